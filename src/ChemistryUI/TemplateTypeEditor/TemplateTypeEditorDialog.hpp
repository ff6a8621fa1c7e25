#pragma once

// The window-modal dialog that edits one template line in three tabs ("Line Type",
// "Probability", "Line Profile", chosen by a segmented bar, opening on the first). It works on a
// copy, taken in when the dialog is first shown; "Save" (left, enabled by an edit or by
// `alwaysAllowSave`) closes the dialog and then hands the edited copy to `saveAction`;
// "Cancel" (right) closes it and drops the edits. The dialog keeps its own undo stack. A quit
// asks about its edits as the type editors ask.
// Main thread only.

#include <functional>
#include <memory>
#include <vector>


#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Templates/TemplateType.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "ChemistryUI/Kit/CloseQuestion.hpp"

class QPushButton;
class QStackedWidget;
class QTabBar;
class QUndoStack;

namespace chemistryui {

class TemplateTypeEditorLineTypeView;
class TemplateTypeEditorProbabilityView;
class TemplateTypeEditorProfileView;

class TemplateTypeEditorDialog : public TypeEditorSheet {
public:
    using SaveAction = std::function<void(const chemistry::TemplateType&)>;
    enum class Tab { lineType, probability, profile };

    TemplateTypeEditorDialog(chemistry::TemplateType templateType, bool alwaysAllowSave,
                             std::vector<chemistry::LineType> lineTypes, SaveAction saveAction, QWidget* parent = nullptr);
    ~TemplateTypeEditorDialog() override;

    const std::shared_ptr<TemplateTypeEditorViewModel>& model() const noexcept { return model_; }
    Tab selectedTab() const;
    void selectTab(Tab tab);

    QTabBar* tabBar() const noexcept { return tabBar_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* cancelButton() const noexcept { return cancel_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }
    TemplateTypeEditorLineTypeView* lineTypeView() const noexcept { return lineTypeView_; }
    TemplateTypeEditorProbabilityView* probabilityView() const noexcept { return probabilityView_; }
    TemplateTypeEditorProfileView* profileView() const noexcept { return profileView_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool typeDidChange() override { return model_->templateTypeDidChange; }
    void saveType() override;

private:
    void refresh();

    std::shared_ptr<TemplateTypeEditorViewModel> model_;
    chemistry::TemplateType templateType_;
    bool alwaysAllowSave_;
    SaveAction saveAction_;
    bool shown_ = false;
    QUndoStack* undoStack_;
    QTabBar* tabBar_;
    QStackedWidget* pages_;
    TemplateTypeEditorLineTypeView* lineTypeView_;
    TemplateTypeEditorProbabilityView* probabilityView_;
    TemplateTypeEditorProfileView* profileView_;
    QPushButton* save_;
    QPushButton* cancel_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
