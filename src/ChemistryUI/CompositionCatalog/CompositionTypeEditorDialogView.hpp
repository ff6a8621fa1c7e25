#pragma once

// The sheet in which one composition type is edited: the composition type form over "Save" and
// "Cancel". "Save" (enabled once the form reported a change, or always when the opener allows
// it) closes the sheet and hands the merged copy to the opener's save action; "Cancel" hands
// back nothing. Main thread only.

#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorDialogModel.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorRequest.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorView.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "UIExtensions/SheetBase.hpp"

class QPushButton;

namespace chemistryui {

class CompositionTypeEditorDialogView : public TypeEditorSheet {
public:
    explicit CompositionTypeEditorDialogView(CompositionTypeEditorRequest request, QWidget* parent = nullptr);

    CompositionTypeEditorDialogModel& model() noexcept { return model_; }
    CompositionTypeEditorView* form() const noexcept { return form_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* cancelButton() const noexcept { return cancel_; }

    void save();

protected:
    bool typeDidChange() override { return model_.didChange.value(); }
    void saveType() override { save(); }

private:
    CompositionTypeEditorRequest request_;
    CompositionTypeEditorDialogModel model_;
    CompositionTypeEditorView* form_;
    QPushButton* save_;
    QPushButton* cancel_;
    platform::Cancellable didChange_;
};

} // namespace chemistryui
