#include "Velorametrics/Views/SpectrumPlot/ClusterFilterDialog.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {

ClusterFilterDialog::ClusterFilterDialog(std::shared_ptr<ClusterFilterDialogViewModel> model, OnDismiss onDismiss,
                                         QWidget* parent)
    : SheetBase(parent), model_(std::move(model)) {
    using Excluded = std::vector<platform::UUID>;
    setResultHandler<Excluded>([onDismiss = std::move(onDismiss)](const std::optional<Excluded>& excluded) {
        if (excluded && onDismiss) onDismiss(*excluded);
    });
    auto* layout = new QVBoxLayout(this);
    auto* section = new QGroupBox(QStringLiteral("Include Cluster Lines of Type"), this);
    auto* list = new QVBoxLayout(section);
    for (const auto& entry : model_->filteredClusters) {
        auto* toggle = new QCheckBox(QString::fromStdString(entry->cluster.name), section);
        toggle->setChecked(entry->selected);
        connect(toggle, &QCheckBox::toggled, this, [entry](bool on) { entry->selected = on; });
        list->addWidget(toggle);
        switches_.push_back(toggle);
    }
    layout->addWidget(section);
    addButtonRow(layout);
    connect(okButton(), &QAbstractButton::clicked, this, [this] {
        std::optional<Excluded> excluded;
        model_->apply([&excluded](const Excluded& ids) { excluded = ids; });
        finish<Excluded>(excluded.value_or(Excluded{}));
    });
    alertSubscription_ = presentSheetAlerts(*this, *model_);
}

ClusterFilterDialog::~ClusterFilterDialog() { alertSubscription_.cancel(); }

} // namespace velorametrics
