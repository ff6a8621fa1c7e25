#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"

#include <utility>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UIExtensions/NumberRefusal.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "Velorametrics/Views/Kit/QuantityFieldRange.hpp"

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
    connect(field_, &QLineEdit::textEdited, this, [this] { refused_ = false; });
    connect(okButton(), &QAbstractButton::clicked, this, [this] {
        // A refused text keeps the sheet open once, its words beneath the field and the value
        // kept in it (the click that took the focus from the field may have refused it already).
        commitField();
        if (std::exchange(refused_, false)) return;
        finish<double>(model_.dynamicRange());
    });
}

bool DynamicRangeDialog::commitField() {
    const QString typed = field_->text().trimmed();
    // The value as shown is no entry: the words of a refusal just said stay.
    if (typed.toStdString() == model_.text()) return true;
    // A text that is no number of the range says so and shows the value kept.
    if (!model_.commit(typed.toStdString())) {
        refused_ = true;
        uiextensions::sayNumberRefused(field_, typed, fieldRange(quantityranges::dynamicRange));
        field_->setText(QString::fromStdString(model_.text()));
        return false;
    }
    refused_ = false;
    uiextensions::clearNumberRefusal(field_);
    field_->setText(QString::fromStdString(model_.text()));
    return true;
}

} // namespace velorametrics
