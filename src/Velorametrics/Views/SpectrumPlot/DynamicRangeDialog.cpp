#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Velorametrics/Views/SpectrumPlot/SpectrumSheetButtons.hpp"

namespace velorametrics {

DynamicRangeDialog::DynamicRangeDialog(double dynamicRange, std::function<void(double)> completion, QWidget* parent,
                                       platform::Locale locale)
    : QDialog(parent), model_(dynamicRange, std::move(locale)), completion_(std::move(completion)) {
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* header = new QLabel(QStringLiteral("Set the Dynamic Range"), this);
    header->setForegroundRole(QPalette::PlaceholderText);
    QFont small = header->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    header->setFont(small);
    layout->addWidget(header);
    auto* form = new QFormLayout;
    uiextensions::groupedFormStyle(*form);
    field_ = new QLineEdit(QString::fromStdString(model_.text()), this);
    field_->setMinimumWidth(120);
    form->addRow(QStringLiteral("Dynamic Range:"), field_);
    layout->addLayout(form);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    auto buttons = makeSpectrumSheetButtons(this, 20);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(field_, &QLineEdit::editingFinished, this, &DynamicRangeDialog::commitField);
    connect(ok_, &QAbstractButton::clicked, this, [this] {
        commitField();
        accept();
        if (completion_) completion_(model_.dynamicRange());
    });
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
}

void DynamicRangeDialog::commitField() {
    // A text that is no finite number above 0 shows the value kept.
    if (!model_.commit(field_->text().toStdString())) field_->setText(QString::fromStdString(model_.text()));
}

} // namespace velorametrics
