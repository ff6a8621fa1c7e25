#pragma once

// The formula token field: a chemical formula as a row of token chips with an editable tail, in a
// frame that feels like a text field. Typing a token ("13C2", "¹³C₂") or a plain formula ("K2O",
// "(H2O)5H+") and then "," or Return makes its chips; text that cannot be read stays in the tail
// and the field says why (`problem()`, shown as the tail's tool tip). Element symbols complete
// while typing (Return in the open list takes the text as typed, or the completion picked there
// with the arrow keys or the mouse, one token either way); an atom or closing-bracket chip's
// context menu swaps its isotope, count (from ten on in submenus) or multiplier; Backspace and
// Delete remove chips; Undo and Redo take back token edits once the tail has nothing left to undo;
// copy writes the selected chips as "C,¹³C₂" and paste reads such text, or a plain formula, back.
//
//     auto* field = new MoleculeTokenField(uiextensions::Binding<chemistry::Molecule>(get, set), parent);
//
// The field writes its binding only when its tokens changed, in a main-queue task after the event
// that caused it, and never writes back what it was given: a rewrite from the binding happens with
// the tail's signals blocked and is no user change. It rereads the binding in `refresh()`, which
// runs by itself after its own writes and whenever a binding that reports changes changes.
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QScrollArea>

#include "ChemistryUI/MoleculeTokenField/MoleculeTokenFieldController.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QCompleter;
class QLineEdit;
class QMenu;
class QStringListModel;

namespace chemistryui {

class TokenChip;

class MoleculeTokenField : public QScrollArea {
public:
    /// Over a molecule: always editable, the element completions.
    explicit MoleculeTokenField(uiextensions::Binding<chemistry::Molecule> molecule, QWidget* parent = nullptr);
    /// Over tokens directly, editable as `isEditable` says.
    MoleculeTokenField(MoleculeTokenFieldController::TokensBinding tokens, uiextensions::Binding<bool> isEditable,
                       QWidget* parent = nullptr);
    explicit MoleculeTokenField(std::shared_ptr<MoleculeTokenFieldController> controller, QWidget* parent = nullptr);
    ~MoleculeTokenField() override;

    const std::shared_ptr<MoleculeTokenFieldController>& controller() const noexcept { return controller_; }

    /// Shows the binding's tokens when they differ from what the field was last given, and
    /// follows the editable binding (turning read-only while editing moves the focus away).
    void refresh();
    /// Reads the tail's unfinished text as a token and writes the binding now when the tokens
    /// changed: for a dialog that closes right after.
    void commitEditing();

    /// The tokens of the chips, in order.
    MoleculeTokens shownTokens() const;
    /// The chips and, when it holds text, the unfinished tail.
    std::vector<TokenFieldObject> objects() const;
    QLineEdit* editor() const noexcept { return editor_; }
    QCompleter* completer() const noexcept { return completer_; }
    int chipCount() const noexcept { return static_cast<int>(chips_.size()); }
    QWidget* chip(int index) const;

    // Selection and clipboard.
    void setSelected(int index, bool selected);
    std::vector<int> selectedIndexes() const;
    void selectAllTokens();
    /// Writes the selected chips' display texts joined by "," as plain text; nothing without a
    /// selection (the clipboard is never cleared without writing).
    void copySelection();
    void cutSelection();
    /// The tokens of the clipboard's text after the chips; nothing when it holds none.
    void paste();
    void deleteSelection();

    /// What the last typed or pasted text held that could not be read; none when all was read.
    const std::optional<std::string>& problem() const noexcept { return problem_; }
    /// Take back the last token edit, or bring it again.
    void undoTokens();
    void redoTokens();

    /// Opens the menu of chip `index` at `globalPosition` (beside the chip when none); none for
    /// chips without menu and in a read-only field. The menu lives until it closes.
    QMenu* openTokenMenu(int index, std::optional<QPoint> globalPosition = std::nullopt);
    QMenu* tokenMenu() const;

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TokenChip;

    void build();
    void setChips(const MoleculeTokens& tokens);
    void insertChips(const MoleculeTokens& tokens);
    void removeChips(const std::vector<int>& indexes);
    /// Reads each text before a comma of the tail as one token and keeps the rest in the tail.
    void tokenizeTail(bool all);
    void updateCompletions(const QString& typed);
    void chooseCompletion(const QString& completion);
    void chipPressed(TokenChip* chip, Qt::KeyboardModifiers modifiers);
    /// The user changed the chips: the binding follows after this event.
    void userChanged();
    void relayout();
    void showProblem(const std::optional<std::string>& problem);
    /// Shows tokens as the user's edit, without recording it.
    void restore(const MoleculeTokens& tokens);

    std::shared_ptr<MoleculeTokenFieldController> controller_;
    QWidget* canvas_ = nullptr;
    QLineEdit* editor_ = nullptr;
    QCompleter* completer_ = nullptr;
    QStringListModel* completionModel_ = nullptr;
    std::vector<TokenChip*> chips_;
    QPointer<QMenu> menu_;
    bool wasEditable_ = true;
    std::optional<std::string> problem_;
    /// The tokens after the last recorded edit, and the edits before and after them.
    MoleculeTokens committed_;
    std::vector<MoleculeTokens> undo_;
    std::vector<MoleculeTokens> redo_;
    platform::Cancellable tokenChanges_;
    platform::Cancellable editableChanges_;
};

} // namespace chemistryui
