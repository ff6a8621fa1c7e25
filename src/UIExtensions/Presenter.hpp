#pragma once

// Shows a window's presentation queue: each alert or confirmation as a window-modal QMessageBox
// with the request's title, message and buttons, each sheet as the window-modal dialog its
// registered factory makes; the next request opens once the shown one has closed, and none while
// a dialog waits in an event loop of its own over this window or another (WindowDialogs.hpp); an
// alert also waits while another window's box is on the screen. The answer
// (button chosen, sheet result) goes back to the queue.
//
//     auto queue = std::make_shared<platform::PresentationQueue>();
//     auto* presenter = new uiextensions::Presenter(queue, window);   // a child of the window
//     presenter->registerSheet("dynamicRange", [](const auto& request, QWidget* parent) { ... });
//     queue->alert({"Failed to write PDF", error.what()});
//
// Widgets find their window's presenter with `presenter(widget)`. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

class QAbstractButton;
class QDialog;
class QMessageBox;
class QWidget;

namespace uiextensions {

class Presenter : public QObject {
public:
    /// Makes the sheet of a request (none: it cannot be shown, and the request ends unanswered).
    using SheetFactory = std::function<QDialog*(const platform::PresentationRequest&, QWidget* parent)>;

    /// Shows `queue` over `window` (the presenter is the window's child and the one
    /// `presenter()` finds for it and its children). A window presenter takes part in the choice
    /// of the frontmost window; a sheet's own presenter does not.
    Presenter(std::shared_ptr<platform::PresentationQueue> queue, QWidget* window, bool windowPresenter = true);
    ~Presenter() override;

    platform::PresentationQueue& queue() const noexcept { return *queue_; }
    const std::shared_ptr<platform::PresentationQueue>& sharedQueue() const noexcept { return queue_; }
    QWidget* window() const noexcept { return window_; }

    /// The factory of the sheets named `name`; one registered before is replaced.
    void registerSheet(const std::string& name, SheetFactory factory);

    /// Makes a sheet that reports its own result (through its own completion) when its turn comes.
    using SheetMaker = std::function<QDialog*(QWidget* parent)>;
    /// Queues the sheet `make` gives, named `name`; `closed` runs once it has closed (or could not
    /// be made).
    std::uint64_t presentSheet(const std::string& name, SheetMaker make, std::function<void()> closed = {});

    /// The request on show, while one is.
    std::optional<platform::PresentationRequest> shownRequest() const;
    /// The box of the alert or confirmation on show, while one is.
    QMessageBox* messageBox() const;
    /// The same, only while the request on show is named `name`.
    QMessageBox* messageBox(const std::string& name) const;
    /// The sheet on show, while one is.
    QDialog* sheet() const;
    /// The same, only while the request on show is named `name`.
    QDialog* sheet(const std::string& name) const;

    /// The presenter of the active window, else of the window that was active last, else of the
    /// window presenter made last; none without one.
    static Presenter* frontmost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const std::optional<platform::PresentationRequest>& request);
    void closeShown();
    void answer(std::any value);

    std::shared_ptr<platform::PresentationQueue> queue_;
    QPointer<QWidget> window_;
    std::map<std::string, SheetFactory> factories_;
    std::optional<platform::PresentationRequest> shown_;
    QPointer<QMessageBox> box_;
    QPointer<QDialog> sheet_;
    std::vector<QAbstractButton*> buttons_;
    bool windowPresenter_;
    /// A request waits for a dialog over the window to return.
    bool waitingForDialogs_ = false;
    /// An alert waits for another window's box to close.
    bool waitingForBox_ = false;
    platform::Cancellable subscription_;
};

/// The answers of the confirmations that presenters show, each once its handler has run: the role
/// of the button chosen, none when the box closed without one. A quit that a window's question
/// held back goes on or ends with the answer.
using ConfirmationAnswer = std::optional<platform::ConfirmationButton::Role>;
platform::PassthroughSubject<ConfirmationAnswer>& confirmationAnswers();
/// Whether a presenter shows a confirmation now.
bool isConfirmationShown();
/// The program ends without asking anything (a termination signal): every confirmation on show is
/// closed without an answer, and from now on the windows close without asking about their
/// unsaved edits (each says in the log what it did not keep).
void endQuestions();
/// Whether `endQuestions` was called (and not undone by `askQuestionsAgain`, for a test that
/// goes on in the same process).
bool areQuestionsEnded();
void askQuestionsAgain();

/// The presenter nearest to `widget` (its own, or its nearest ancestor's); none without one.
Presenter* presenter(const QWidget* widget);
/// The box or sheet named `name` on show by the presenter nearest to `widget`, while there is one.
QMessageBox* shownMessageBox(const QWidget* widget, const std::string& name);
QDialog* shownSheet(const QWidget* widget, const std::string& name);
/// The presenter nearest to `widget`; without one, a new window presenter with a queue of its
/// own is installed on `widget`'s window.
Presenter& presenterFor(QWidget* widget);

/// A new message box for an alert or confirmation request (warning icon for alerts, question
/// otherwise; the title is also its text, as not every desktop shows a dialog's title), its
/// buttons in the request's order with the tones of their roles. The caller opens it.
QMessageBox* makeMessageBox(const platform::PresentationRequest& request, QWidget* parent);
/// The index in `request.buttons` of a button of a box made by `makeMessageBox`; none for another.
std::optional<std::size_t> buttonIndex(const QMessageBox& box, const QAbstractButton* button);

/// Asks at once and waits for the answer (the box window-modal over `parent`): for the few
/// questions that must be answered before the caller returns, such as whether to save before a
/// window closes. `defaultButton` is the index of the button Return presses.
std::optional<std::size_t> askNow(const platform::PresentationRequest& request, QWidget* parent,
                                  std::optional<std::size_t> defaultButton = std::nullopt);

} // namespace uiextensions
