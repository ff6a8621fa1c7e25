#pragma once

// The base of the application's sheets: a window-modal dialog (shown with `openSheet()`) that
// ends in one centred button row (a QDialogButtonBox with the confirming button in the theme's
// green and Cancel in its gray), shows its own alerts over itself one at a time (the alert
// hook), and closes with a typed result that its result handler and the window's presenter
// read.
//
//     class RangeSheet : public uiextensions::SheetBase {
//         RangeSheet(std::function<void(std::optional<double>)> done, QWidget* parent) : SheetBase(parent) {
//             setResultHandler<double>(std::move(done));
//             auto* layout = new QVBoxLayout(this);
//             ... fields ...
//             addButtonRow(layout);
//             connect(okButton(), &QAbstractButton::clicked, this, [this] { finish<double>(value()); });
//         }
//     };
//
// Cancel, Escape and the window's close button end the sheet with no result. Return commits the
// focused field (its editingFinished) and closes nothing, unless the sheet made one of its
// buttons the default itself (a harmless confirmation, such as choosing from a list): the
// confirming button of the row is never the default by itself.
//
// Before the sheet ends (Cancel, Escape, a result, `done()`), it sends itself a `SheetEndAsked`:
// a filter that must hold the end back (a write of the sheet still waits) accepts it and keeps
// its `carryOut`, which ends the sheet as asked once it may.
//
// A quit asks a sheet with typed changes about them before it goes (`mayQuit`): Save takes the
// sheet's confirming button (its own road, writing through its own command), Don't Save its
// Cancel, and Cancel keeps the sheet and the program. Typed changes are, unless the sheet knows
// better (`hasTypedChanges`), the fields the user typed into, toggled or picked from whose value
// now differs from what the field showed before the user's first touch of it; search fields,
// lists and tables are no typed work. A sheet that only chooses (an import, a password) asks
// nothing (`setAsksAtQuit(false)`). The program asked to end asks nothing, and the log names the
// sheet whose typed changes went.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariant>

#include "Platform/Foundation/UserAlert.hpp"

class QAbstractButton;
class QBoxLayout;
class QKeyEvent;
class QShowEvent;
class QDialogButtonBox;
class QMessageBox;

namespace platform {
class PresentationQueue;
}

namespace uiextensions {

class Presenter;

/// Asks whether a sheet may end now; accepted by a filter, the end is held back (see above).
class SheetEndAsked : public QEvent {
public:
    explicit SheetEndAsked(std::function<void()> carryOut);
    static QEvent::Type eventType();
    /// Ends the sheet as it was asked to (does nothing once the sheet is gone).
    const std::function<void()> carryOut;
};

/// Makes `field`, a widget of several parts (a formula's chips and the tail being typed), one
/// field of a sheet's typed work, whose value `value` tells.
void markAsTypedField(QWidget* field, std::function<QVariant()> value);

class SheetBase : public QDialog {
public:
    explicit SheetBase(QWidget* parent = nullptr);
    ~SheetBase() override;

    /// Opens the sheet window-modal over its window (returns at once).
    void openSheet();

    /// Adds the sheet's button row to `layout`, after a divider when `divider` is set: the
    /// confirming button titled `okTitle` and Cancel, centred, `spacing` apart (the style's when
    /// negative). Cancel rejects the sheet; the subclass connects the confirming button.
    QDialogButtonBox* addButtonRow(QBoxLayout* layout, const QString& okTitle = QStringLiteral("OK"),
                                   bool divider = false, int spacing = -1);
    QDialogButtonBox* buttonBox() const noexcept { return buttonBox_; }
    QPushButton* okButton() const noexcept { return ok_; }
    QPushButton* cancelButton() const noexcept { return cancel_; }

    /// The alert hook: shows `alert` over the sheet once the alerts before it have closed;
    /// `dismissed` runs when it has closed.
    void presentAlert(platform::UserAlert alert, std::function<void()> dismissed = {});
    /// The sheet's own queue of alerts.
    platform::PresentationQueue& alerts() const;
    /// The alert shown over the sheet, while one is.
    QMessageBox* alertBox() const;

    /// The result the sheet closed with; empty while open or when it closed without one.
    const std::any& sheetResult() const noexcept { return result_; }
    bool isFinished() const noexcept { return finished_; }

    /// No result, for Cancel, Escape and the close button.
    void reject() override;
    /// Every end of the sheet, held back while a filter holds it (see above).
    void done(int result) override;

    /// The program quits: whether the sheet may go as Cancel would have it. One that holds typed
    /// changes asks about them first, once at a time (false), and the quit waits for the answer.
    /// The program asked to end asks nothing: the sheet may go, and the log says what it drops.
    bool mayQuit();
    /// Whether the Save answered at a quit left the sheet open (its confirming button refused or
    /// was disabled, its words on the sheet): the quit stops there. Told once.
    bool takeRefusedSaveAtQuit() { return std::exchange(saveRefusedAtQuit_, false); }
    /// How the log names the sheet: its title, else the words it heads its fields with.
    QString quitTitle() const;

    /// What a quit asks a sheet with typed changes.
    struct QuitQuestion {
        std::string text;
        std::string informativeText;
        std::string save = "Save";
        std::string discard = "Don't Save";
    };

protected:
    /// Whether the user typed changes into the sheet that its confirming button would keep.
    virtual bool hasTypedChanges();
    /// The question of a quit: the document's close question, said of the sheet.
    virtual QuitQuestion quitQuestion() const;
    /// Save at a quit: the focused field's typing is committed, then the confirming button clicked.
    virtual void saveAtQuit();
    /// Commits the text being typed in the focused field, as leaving the field would.
    void commitTyping();
    /// Don't Save at a quit: the sheet ends as its Cancel would, without a further question.
    virtual void discardAtQuit() { SheetBase::reject(); }
    /// The button Save at a quit clicks, for a sheet whose button row is its own.
    void setConfirmingButton(QAbstractButton* button) { confirming_ = button; }
    /// A sheet that only chooses (what to import, a password) asks nothing at a quit.
    void setAsksAtQuit(bool asks) noexcept { asksAtQuit_ = asks; }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    /// Who hears the result when the sheet closes (once; none when it closes without one).
    template <class Result> void setResultHandler(std::function<void(std::optional<Result>)> handler) {
        if (!handler) return resultHandler_ = nullptr, void();
        resultHandler_ = [handler = std::move(handler)](const std::any& result) {
            handler(result.has_value() ? std::optional<Result>(std::any_cast<Result>(result)) : std::nullopt);
        };
    }
    /// Ends the sheet with `result` (accepted with a value, rejected without); a sheet already
    /// ended stays as it is.
    template <class Result> void finish(std::optional<Result> result) {
        finishWith(result ? std::any(std::move(*result)) : std::any());
    }
    void finishWith(std::any result);

private:
    /// Whether a filter holds the end back; it then calls `carryOut` once the sheet may end.
    bool endIsHeld(std::function<void()> carryOut);

    std::any result_;
    std::function<void(const std::any&)> resultHandler_;
    bool finished_ = false;
    QDialogButtonBox* buttonBox_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    Presenter* alertPresenter_ = nullptr;
    /// Whether the sheet chose a default button before the button row was shown.
    bool hasChosenDefault_ = false;

    friend class TypedFieldWatch;
    /// A field as it was before the user's first touch of it.
    struct FieldRead {
        QPointer<QWidget> field;
        QVariant read;
        /// Whether it differed when last looked at (a field gone keeps what it showed last).
        bool differs = false;
    };
    /// The user is about to touch `widget` of the sheet: the fields are looked at first (a pane
    /// about to be replaced keeps its typed state), and a field touched for the first time keeps
    /// what it shows now.
    void aboutToBeTouched(QWidget* widget);
    void lookAtFields();
    std::vector<FieldRead> reads_;
    QPointer<QAbstractButton> confirming_;
    bool asksAtQuit_ = true;
    bool askingAtQuit_ = false;
    bool dropLogged_ = false;
    bool saveRefusedAtQuit_ = false;
    /// Whether the last end asked was held back by a filter.
    bool endHeld_ = false;
};

} // namespace uiextensions
