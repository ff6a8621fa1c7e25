#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>

#include "Velorametrics/SpectrumPlot/ClusterFilterDialogViewModel.hpp"

class QCheckBox;
class QAbstractButton;

namespace velorametrics {

/// The cluster filter sheet: one switch per cluster type of the project. "OK" hands the
/// switched-off types to `onDismiss` and closes; "Cancel" only closes.
class ClusterFilterDialog : public QDialog {
public:
    using OnDismiss = std::function<void(const std::vector<platform::UUID>&)>;

    ClusterFilterDialog(std::shared_ptr<ClusterFilterDialogViewModel> model, OnDismiss onDismiss,
                        QWidget* parent = nullptr);

    ClusterFilterDialogViewModel& model() noexcept { return *model_; }
    const std::vector<QCheckBox*>& switches() const noexcept { return switches_; }
    QAbstractButton* okButton() const noexcept { return ok_; }
    QAbstractButton* cancelButton() const noexcept { return cancel_; }

private:
    std::shared_ptr<ClusterFilterDialogViewModel> model_;
    OnDismiss onDismiss_;
    std::vector<QCheckBox*> switches_;
    QAbstractButton* ok_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

} // namespace velorametrics
