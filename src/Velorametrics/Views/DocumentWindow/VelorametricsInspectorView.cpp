/*
 * Fills the inspector pane from its view model and rebuilds it from nothing on a change, rather
 * than updating labels in place. The constructor sets up an empty content widget, subscribes to
 * the model's validity signal and draws once; later signals run render() again, which first
 * empties the layout. texts() reads the shown strings back from that same layout, so it depends on
 * the row structure render() leaves there.
 */
#include "Velorametrics/Views/DocumentWindow/VelorametricsInspectorView.hpp"

#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Velorametrics/Core/DocumentWindow/VelorametricsInspectorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"

namespace velorametrics {
namespace {

QFont captionFont(const QWidget& widget, double scale) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

// The owner lends only its font. The label has no parent until the layout it is added to hands it
// to content_.
QWidget* sectionHeader(const QString& title, QWidget& owner) {
    auto* label = new QLabel(title);
    label->setFont(captionFont(owner, 0.75));
    label->setObjectName("sectionHeader");
    return label;
}

/// A name right-aligned in a 55-point column, then its value.
QWidget* valueRow(const QString& name, const QString& value, QWidget& owner) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nameLabel = new QLabel(name);
    nameLabel->setFont(captionFont(owner, 0.85));
    nameLabel->setFixedWidth(55);
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameLabel->setForegroundRole(QPalette::PlaceholderText);
    nameLabel->setObjectName("name");
    auto* valueLabel = new QLabel(value);
    valueLabel->setFont(captionFont(owner, 0.85));
    valueLabel->setObjectName("value");
    layout->addWidget(nameLabel);
    layout->addWidget(valueLabel, 1);
    return row;
}

} // namespace

VelorametricsInspectorView::VelorametricsInspectorView(std::shared_ptr<DocumentWindowModel> windowModel,
                                                       QWidget* parent)
    : QWidget(parent), model_(windowModel->inspector()) {
    auto* outer = new QVBoxLayout(this);
    content_ = new QWidget(this);
    contentLayout_ = new QVBoxLayout(content_);
    outer->addWidget(content_);
    outer->addStretch(1);
    subscriptions_.push_back(model_->isValidChanged.sink([this](bool) { render(); }));
    render();
}

// The subscription captures this, so it is dropped before the members and child widgets go.
VelorametricsInspectorView::~VelorametricsInspectorView() { subscriptions_.clear(); }

void VelorametricsInspectorView::render() {
    // takeAt() passes ownership of the item to the caller and returns null once the layout is
    // empty. The widget must be read from the item before the item is deleted; for spacing it is
    // null, and deleting null does nothing.
    while (auto* item = contentLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!model_->isValid()) {
        auto* empty = new QLabel(tr("no Data"));
        empty->setAlignment(Qt::AlignCenter);
        contentLayout_->addWidget(empty);
        return;
    }
    contentLayout_->addWidget(sectionHeader(tr("Spectrum"), *this));
    contentLayout_->addWidget(valueRow("Spectrum", QString::fromStdString(model_->name()), *this));
    if (model_->clusterFractions().empty()) return;
    contentLayout_->addSpacing(4);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    contentLayout_->addWidget(divider);
    contentLayout_->addSpacing(6);
    contentLayout_->addWidget(sectionHeader(tr("Cluster"), *this));
    for (const auto& row : model_->clusterFractions())
        contentLayout_->addWidget(
            valueRow(QString::fromStdString(row.cluster), QString::fromStdString(row.fraction), *this));
}

std::vector<QString> VelorametricsInspectorView::texts() const {
    std::vector<QString> out;
    for (int i = 0; i < contentLayout_->count(); ++i) {
        auto* widget = contentLayout_->itemAt(i)->widget();
        // Spacing items hold no widget. The divider is a widget but no QLabel, and having no
        // labels inside it adds nothing below.
        if (!widget) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            out.push_back(label->text());
            continue;
        }
        for (auto* label : widget->findChildren<QLabel*>()) out.push_back(label->text());
    }
    return out;
}

} // namespace velorametrics
