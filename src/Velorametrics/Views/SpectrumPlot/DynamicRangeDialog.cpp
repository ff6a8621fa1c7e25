#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UIExtensions/PrimaryButtonStyle.hpp"

namespace velorametrics {

DynamicRangeDialog::DynamicRangeDialog(double dynamicRange, std::function<void(double)> completion, QWidget* parent,
                                       platform::Locale locale)
    : SheetBase(parent), model_(dynamicRange, std::move(locale)) {
    setResultHandler<double>([completion = std::move(completion)](std::optional<double> range) {
        if (range && completion) completion(*range);
    });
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
    addButtonRow(layout, QStringLiteral("OK"), true, 20);
    connect(field_, &QLineEdit::editingFinished, this, &DynamicRangeDialog::commitField);
    connect(okButton(), &QAbstractButton::clicked, this, [this] {
        commitField();
        finish<double>(model_.dynamicRange());
    });
}

void DynamicRangeDialog::commitField() {
    // A text that is no finite number above 0 shows the value kept.
    if (!model_.commit(field_->text().toStdString())) field_->setText(QString::fromStdString(model_.text()));
}

} // namespace velorametrics
