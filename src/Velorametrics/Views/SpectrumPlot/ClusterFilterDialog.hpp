#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Core/SpectrumPlot/ClusterFilterDialogViewModel.hpp"

class QCheckBox;

namespace velorametrics {

/// The cluster filter sheet: one switch per cluster type of the project. "OK" hands the
/// switched-off types to `onDismiss` and closes; "Cancel" only closes. The model's alert shows
/// over the sheet.
class ClusterFilterDialog : public uiextensions::SheetBase {
public:
    using OnDismiss = std::function<void(const std::vector<platform::UUID>&)>;

    ClusterFilterDialog(std::shared_ptr<ClusterFilterDialogViewModel> model, OnDismiss onDismiss,
                        QWidget* parent = nullptr);
    ~ClusterFilterDialog() override;

    ClusterFilterDialogViewModel& model() noexcept { return *model_; }
    const std::vector<QCheckBox*>& switches() const noexcept { return switches_; }

private:
    std::shared_ptr<ClusterFilterDialogViewModel> model_;
    std::vector<QCheckBox*> switches_;
    platform::Cancellable alertSubscription_;
};

} // namespace velorametrics
