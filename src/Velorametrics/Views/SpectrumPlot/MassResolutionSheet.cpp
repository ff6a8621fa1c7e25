/*
 * Ties a number field and a footer to the view model. Two subscriptions carry the model's values
 * into them; typed text goes back when editing finishes, and is then parsed and either sent to the
 * model or refused. OK runs the same check before it closes, so the drift length handed out
 * follows from the last accepted resolution.
 */
#include "Velorametrics/Views/SpectrumPlot/MassResolutionSheet.hpp"

#include <string>
#include <utility>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "Velorametrics/Core/SpectrumPlot/SheetFormatters.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"
#include "Velorametrics/Views/Kit/QuantityFieldRange.hpp"

namespace velorametrics {

MassResolutionSheet::MassResolutionSheet(std::shared_ptr<MassResolutionViewModel> model, const Line& line,
                                         OnDismiss onDismiss, QWidget* parent)
    : SheetBase(parent), model_(std::move(model)), formatter_(decimalFormatter()) {
    // Cancel and OK without a drift length both hand nothing.
    setResultHandler<std::optional<double>>([onDismiss = std::move(onDismiss)](std::optional<std::optional<double>> length) {
        if (onDismiss) onDismiss(length.value_or(std::nullopt));
    });
    auto* layout = new QVBoxLayout(this);
    auto* section = new QGroupBox(this);
    section->setFixedWidth(350);
    auto* form = new QFormLayout(section);
    uiextensions::groupedFormStyle(*form);
    field_ = new QLineEdit(section);
    form->addRow(QStringLiteral("Mass Resolution"), field_);
    footer_ = new QLabel(section);
    footer_->setForegroundRole(QPalette::PlaceholderText);
    QFont small = footer_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    footer_->setFont(small);
    form->addRow(footer_);
    layout->addWidget(section, 0, Qt::AlignHCenter);
    addButtonRow(layout);

    // An accepted resolution comes back through here too, so the field shows it as the formatter
    // writes it. setText also clears the modified flag, which marks the text as shown, not typed.
    subscriptions_.push_back(model_->massResolution.publisher().sink([this](const double& value) {
        field_->setText(QString::fromStdString(platform::exactString(*formatter_, value).value_or("")));
    }));
    subscriptions_.push_back(model_->stretchParameterString.publisher().sink(
        [this](const std::string& text) { footer_->setText(QStringLiteral("a: ") + QString::fromStdString(text)); }));
    // textEdited fires for typing but not for setText, so putting the old value back after a
    // refusal leaves refused_ set for OK to see.
    connect(field_, &QLineEdit::textEdited, this, [this] { refused_ = false; });
    connect(field_, &QLineEdit::editingFinished, this, [this] {
        // Only what the user typed is a new mass resolution, not the value shown.
        if (!field_->isModified()) return;
        // Cleared before the check, so that a second editingFinished for the same text, as from
        // Return and then a loss of focus, does nothing.
        field_->setModified(false);
        // A resolution within what a spectrometer has, as in the project settings, and one that
        // gives a drift length an instrument can have.
        auto range = fieldRange(quantityranges::massResolution);
        const auto value = formatter_->number(field_->text().toStdString());
        const auto length = value ? model_->driftLength(*value) : std::nullopt;
        // A resolution within its own range can still give a drift length outside the
        // instrument's. The local range then gets new words and a test that always fails, which
        // sends the value into the refusal below. Without a drift length this step is skipped and
        // the resolution is accepted.
        if (value && range.holds(*value) && length && !quantityranges::driftLength.holds(*length)) {
            auto mm = *VelorametricsFormatter().mmFormatter;
            mm.usesSignificantDigits = true;
            mm.maximumSignificantDigits = 3;
            mm.maximumFractionDigits.reset();
            range.words = std::string("a resolution that gives a drift length of the spectrometer's (") +
                          quantityranges::driftLength.words + "; it gives " + mm.string(*length).value_or("?") + ")";
            range.contains = [](double) { return false; };
        }
        if (value && range.holds(*value)) {
            uiextensions::clearNumberRefusal(field_);
            model_->massResolution.send(*value);
        } else {
            refused_ = true;
            uiextensions::sayNumberRefused(field_, field_->text(), range);
            field_->setText(
                QString::fromStdString(platform::exactString(*formatter_, model_->massResolution.value()).value_or("")));
        }
    });
    connect(okButton(), &QAbstractButton::clicked, this, [this] {
        // Commits text still in the field if the click did not move the focus. If it did, the
        // handler returns at once and refused_ still holds the outcome.
        emit field_->editingFinished();
        // A refused text keeps the sheet open once, its words beneath the field.
        if (std::exchange(refused_, false)) return;
        finish<std::optional<double>>(model_->driftLength());
    });
    model_->update(line);
}

} // namespace velorametrics
