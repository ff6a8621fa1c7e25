#pragma once

// The sheet in which one cluster type is edited: the cluster type form under the sheet's title,
// "Save" at the leading and "Cancel" at the trailing edge. "Save" (enabled once the form
// reported a change, or always when the opener allows it) closes the sheet and hands the merged
// copy to the opener's save action; "Cancel" hands back nothing. The sheet stores nothing.
// Main thread only.

#include <memory>

#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorDialogModel.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorRequest.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorView.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "UIExtensions/SheetBase.hpp"

class QLabel;
class QPushButton;

namespace chemistryui {

class ClusterTypeEditorDialogView : public TypeEditorSheet {
public:
    ClusterTypeEditorDialogView(ClusterTypeEditorRequest request, LineTypePicker picker = {}, QWidget* parent = nullptr);

    ClusterTypeEditorDialogModel& model() noexcept { return model_; }
    ClusterTypeEditorView* form() const noexcept { return form_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* cancelButton() const noexcept { return cancel_; }
    QLabel* header() const noexcept { return header_; }

    void save();
    void cancel();

protected:
    bool typeDidChange() override { return model_.didChange.value(); }
    void saveType() override { save(); }

private:
    void refresh();

    ClusterTypeEditorRequest request_;
    ClusterTypeEditorDialogModel model_;
    ClusterTypeEditorView* form_;
    QLabel* header_;
    QPushButton* save_;
    QPushButton* cancel_;
    platform::Cancellable didChange_;
};

} // namespace chemistryui
