#pragma once

// The line type editor: a window-modal sheet that edits a copy of one line type in six tabs
// ("Definition", "Molecule", "Properties", "Ion", "Cluster", "Alternatives"), each page built anew
// when its tab is chosen, and hands the edited line type to its opener only on "Save". Save is
// available once anything was edited, or at once with `alwaysAllowSave` (a merge result), and only
// for a type with a formula that weighs something (a SMILES text alone gives none; the button's
// tool tip says what is missing); it calls the save action once and, unless the action refuses
// the type (then the sheet stays open with what was typed and shows why), clears the opener's
// flag and closes.
// "Cancel" only closes; Escape and the close button ask first when something was edited (the
// catalog windows' unsaved-changes question). The model's alerts (the mass alert, a finished SMILES
// text that does not parse) show over the sheet with one button.
//
//     presentSheet(*this, "editLineType", [=](QWidget* window) {
//         return new LineTypeEditorDialog({.lineType = type, .isPresented = flag, .clusterTypes = types,
//                                          .saveAction = [=](const chemistry::LineType& t) { store(t); }},
//                                         window);
//     });
//
// The sheet keeps an undo stack of its own (Ctrl+Z, Ctrl+Shift+Z) for its pages' steps.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/Kit/EditorSaveAction.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/SheetBase.hpp"

class QPushButton;
class QTabBar;
class QUndoStack;
class QVBoxLayout;

namespace chemistryui {

class LineTypeEditorPage;

class LineTypeEditorDialog : public TypeEditorSheet {
public:
    /// A refused save (it answers with why) keeps the sheet open with what was typed.
    using SaveAction = EditorSaveAction<chemistry::LineType>;

    /// What the opener hands in, in the order openers pass it.
    struct Arguments {
        chemistry::LineType lineType;
        uiextensions::Binding<bool> isPresented = uiextensions::Binding<bool>::stored(true);
        std::vector<chemistry::ClusterType> clusterTypes;
        std::vector<chemistry::LineType> mainIsotopologues;
        /// Kept; the dialog looks the same either way.
        bool hasTitle = false;
        bool developer = false;
        /// Save without any edit (the result of a merge).
        bool alwaysAllowSave = false;
        SaveAction saveAction;
        /// The window's title; empty: "Merge Types" for a merge's result (`alwaysAllowSave`),
        /// else "Edit " and the line type's formula.
        std::string title;
    };

    /// The window title the arguments give.
    static std::string titleFor(const Arguments& arguments);
    /// The title of the editor for a line type not in the catalog yet (new, or a copy).
    static constexpr std::string_view newLineTypeTitle = "New Line Type";

    enum class Tab { definition, molecule, properties, ion, cluster, alternatives };

    explicit LineTypeEditorDialog(Arguments arguments, QWidget* parent = nullptr);
    ~LineTypeEditorDialog() override;

    const std::shared_ptr<LineTypeEditorViewModel>& model() const noexcept { return model_; }
    QTabBar* tabBar() const noexcept { return tabs_; }
    Tab selectedTab() const noexcept { return selectedTab_; }
    void setSelectedTab(Tab tab);
    /// The page of the chosen tab.
    LineTypeEditorPage* page() const noexcept { return page_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* cancelButton() const noexcept { return cancel_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }
    bool hasTitle() const noexcept { return arguments_.hasTitle; }

    /// Escape and the close button: closes at once without edits, else asks first.
    void reject() override;
protected:
    void showEvent(QShowEvent* event) override;
    bool typeDidChange() override;
    void saveType() override { save(); }

private:
    /// Copies the opener's lists and then its line type into the model (no edit).
    void appear();
    void showPage();
    void updateSaveButton();
    /// Save: the action first, then the sheet closes unless the action refused.
    void save();

    Arguments arguments_;
    std::shared_ptr<LineTypeEditorViewModel> model_;
    Tab selectedTab_ = Tab::definition;
    QTabBar* tabs_ = nullptr;
    QVBoxLayout* pageArea_ = nullptr;
    LineTypeEditorPage* page_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    bool askingToDiscard_ = false;
    platform::Cancellable lineTypeChanges_;
    platform::Cancellable alertChanges_;
};

} // namespace chemistryui
