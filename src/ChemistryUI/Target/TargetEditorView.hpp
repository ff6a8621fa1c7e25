#pragma once

// The target editor of the target window: the "Target Type" picker ("Metal", "Ice") over the
// metal or the ice form. It owns the editor model, loads it from the bound target when it is
// first shown and again whenever a target with another id is bound (then the window's undo
// stack is cleared; the same target bound again reloads nothing), and hands every target the
// model announces to `onChange`. It never writes through the binding. Main thread only.
//
//     auto* editor = new TargetEditorView(Binding<std::shared_ptr<Target>>::to(model.target),
//                                         std::nullopt, Polarity::positive, false,
//                                         [&model](const auto& target) { model.applyEdits(*target); });

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Target/TargetEditorViewModel.hpp"
#include "UIExtensions/Binding.hpp"

class QComboBox;
class QVBoxLayout;

namespace chemistryui {

class IceTargetEditorView;
class MetalTargetEditorView;

class TargetEditorView : public QWidget {
public:
    using OnChange = std::function<void(const std::shared_ptr<chemistry::Target>&)>;

    TargetEditorView(uiextensions::Binding<std::shared_ptr<chemistry::Target>> target,
                     std::optional<platform::UUID> lineCatalogID, customunits::Polarity polarity, bool archive,
                     OnChange onChange, QWidget* parent = nullptr);
    ~TargetEditorView() override;

    const std::shared_ptr<TargetEditorViewModel>& model() const noexcept { return model_; }
    QComboBox* typePicker() const noexcept { return typePicker_; }
    /// The form shown now: one of the two is none.
    MetalTargetEditorView* metalForm() const noexcept { return metal_; }
    IceTargetEditorView* iceForm() const noexcept { return ice_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(const std::shared_ptr<chemistry::Target>& target);
    void showForm();

    uiextensions::Binding<std::shared_ptr<chemistry::Target>> target_;
    OnChange onChange_;
    std::shared_ptr<TargetEditorViewModel> model_;
    QComboBox* typePicker_;
    QVBoxLayout* formHost_;
    MetalTargetEditorView* metal_ = nullptr;
    IceTargetEditorView* ice_ = nullptr;
    std::optional<platform::UUID> loadedID_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
