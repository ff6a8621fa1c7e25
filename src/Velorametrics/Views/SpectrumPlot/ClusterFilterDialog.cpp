#include "Velorametrics/Views/SpectrumPlot/ClusterFilterDialog.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "Velorametrics/Views/SpectrumPlot/SpectrumSheetButtons.hpp"

namespace velorametrics {

ClusterFilterDialog::ClusterFilterDialog(std::shared_ptr<ClusterFilterDialogViewModel> model, OnDismiss onDismiss,
                                         QWidget* parent)
    : QDialog(parent), model_(std::move(model)), onDismiss_(std::move(onDismiss)) {
    setWindowModality(Qt::WindowModal);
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
    auto buttons = makeSpectrumSheetButtons(this);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(ok_, &QAbstractButton::clicked, this, [this] {
        model_->apply(onDismiss_);
        accept();
    });
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
}

} // namespace velorametrics
