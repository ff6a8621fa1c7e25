#pragma once

// The "Alternatives" page of the line type editor: the formulas of the line type's alternative
// molecule formulations, "No Alternative Molecule Formulations" over an empty list, and under it
// the list bar with "plus" (opens the molecule editor "Edit Formula" on a copy of the main
// molecule; Done appends the result as a new alternative with an identifier of its own) and
// "minus" (removes every alternative with the selected identifier; also the Delete key). The
// selection stays after a removal; the page registers no undo steps.
//
// Main thread only.

#include <memory>
#include <optional>

#include "ChemistryUI/LineTypeEditor/LineTypeEditorPage.hpp"

class QLabel;
class QListWidget;

namespace uiextensions { class IconButton; }

namespace chemistryui {

class LineTypeEditorAlternativesView : public LineTypeEditorPage {
public:
    explicit LineTypeEditorAlternativesView(std::shared_ptr<LineTypeEditorViewModel> model,
                                            QWidget* parent = nullptr);

    QListWidget* list() const noexcept { return list_; }
    /// "No Alternative Molecule Formulations", shown over an empty list.
    QLabel* emptyOverlay() const noexcept { return overlay_; }
    uiextensions::IconButton* addButton() const noexcept { return add_; }
    uiextensions::IconButton* removeButton() const noexcept { return remove_; }
    const std::optional<platform::UUID>& selection() const noexcept { return selection_; }
    /// The molecule the open molecule editor edits; none while it is closed.
    const std::optional<chemistry::Molecule>& addMolecule() const noexcept { return addMolecule_; }

    void add();
    void remove();

protected:
    void refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOverlay();
    void updateRemoveButton();

    QListWidget* list_ = nullptr;
    QLabel* overlay_ = nullptr;
    uiextensions::IconButton* add_ = nullptr;
    uiextensions::IconButton* remove_ = nullptr;
    std::optional<platform::UUID> selection_;
    std::optional<chemistry::Molecule> addMolecule_;
    bool refreshing_ = false;
};

} // namespace chemistryui
