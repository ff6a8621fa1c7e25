#pragma once

// The frame the three tabs of the material editor share: one grouped form section over the
// editor model, with the edited material's identifier in upper case as its footer, and the
// undo wrapper of its rows (each write becomes one step of the window's undo stack, named after
// the row's label, see Kit/UndoableControls). The forms keep no values of their own. Main
// thread only.

#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Materials/MaterialsEditorViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

class QFormLayout;
class QLabel;

namespace chemistryui {

class MaterialsEditorForm : public QWidget {
public:
    const std::shared_ptr<MaterialsEditorViewModel>& model() const noexcept { return model_; }
    QFormLayout* form() const noexcept { return form_; }
    QLabel* footer() const noexcept { return footer_; }
    /// Shows the identifier of the model's material (after a load).
    void refreshFooter();

protected:
    MaterialsEditorForm(std::shared_ptr<MaterialsEditorViewModel> model, QWidget* parent);

    std::vector<platform::Cancellable> subscriptions_;

private:
    std::shared_ptr<MaterialsEditorViewModel> model_;
    QFormLayout* form_;
    QLabel* footer_;
};

} // namespace chemistryui
