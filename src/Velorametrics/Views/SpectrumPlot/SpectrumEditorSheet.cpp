#include "Velorametrics/Views/SpectrumPlot/SpectrumEditorSheet.hpp"

#include <cmath>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "Velorametrics/Core/Instruments/QuantityRanges.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"

namespace velorametrics {

SpectrumEditorSheet::SpectrumEditorSheet(std::shared_ptr<const Spectrum> spectrum, OnDismiss onDismiss, QWidget* parent)
    : SheetBase(parent), model_(std::move(spectrum)), speedFormatter_(VelorametricsFormatter().speedFormatter) {
    setWindowTitle(QStringLiteral("Edit Spectrum"));
    using Edited = std::shared_ptr<const Spectrum>;
    setResultHandler<Edited>([onDismiss = std::move(onDismiss)](std::optional<Edited> edited) {
        if (onDismiss) onDismiss(edited.value_or(nullptr));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QFormLayout;
    uiextensions::groupedFormStyle(*form);
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(220);
    form->addRow(QStringLiteral("Name"), name_);
    selected_ = new QCheckBox(QStringLiteral("Selected"), this);
    form->addRow(selected_);
    layout->addLayout(form);
    auto* section = new QGroupBox(this);
    auto* speedForm = new QFormLayout(section);
    uiextensions::groupedFormStyle(*speedForm);
    hasSpeed_ = new QCheckBox(QStringLiteral("Has Speed assigned"), section);
    speedForm->addRow(hasSpeed_);
    // The field's row and an empty page of its size: the sheet keeps its size as the field
    // comes and goes, so that OK stays under the pointer.
    speedRow_ = new QStackedWidget(section);
    auto* row = new QWidget(speedRow_);
    auto* rowForm = new QFormLayout(row);
    uiextensions::groupedFormStyle(*rowForm);
    rowForm->setContentsMargins(0, 0, 0, 0);
    speedLabel_ = new QLabel(QStringLiteral("Speed"), row);
    speed_ = new QLineEdit(row);
    rowForm->addRow(speedLabel_, speed_);
    speedRow_->addWidget(row);
    speedRow_->addWidget(new QWidget(speedRow_));
    speedForm->addRow(speedRow_);
    layout->addWidget(section);
    addButtonRow(layout);

    subscriptions_.push_back(model_.name.publisher().sink([this](const std::string& text) {
        const auto shown = QString::fromStdString(text);
        if (name_->text() != shown) name_->setText(shown);
    }));
    subscriptions_.push_back(model_.isSelected.publisher().sink([this](const bool& on) { selected_->setChecked(on); }));
    subscriptions_.push_back(model_.hasSpeed.publisher().sink([this](const bool& on) {
        hasSpeed_->setChecked(on);
        speedRow_->setCurrentIndex(on ? 0 : 1);
    }));
    subscriptions_.push_back(model_.speed.publisher().sink([this](const double& value) {
        speed_->setText(QString::fromStdString(platform::exactString(*speedFormatter_, value).value_or("")));
    }));
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.name.send(text.toStdString()); });
    connect(selected_, &QCheckBox::toggled, this, [this](bool on) { model_.isSelected.send(on); });
    connect(hasSpeed_, &QCheckBox::toggled, this, [this](bool on) { model_.hasSpeed.send(on); });
    connect(speed_, &QLineEdit::editingFinished, this, &SpectrumEditorSheet::commitSpeedText);
    connect(okButton(), &QAbstractButton::clicked, this, [this] {
        if (model_.hasSpeed.value() && !commitSpeedText()) return;
        // A spectrum without a name would be a blank row in the navigator.
        if (QString::fromStdString(model_.name.value()).trimmed().isEmpty()) {
            refuse(name_, "The spectrum was not changed",
                   "A spectrum needs a name. Enter one, or press Cancel to keep \"" +
                       (model_.spectrum() ? model_.spectrum()->name : std::string()) + "\".");
            return;
        }
        finish<std::shared_ptr<const Spectrum>>(model_.edited());
    });
}

QString SpectrumEditorSheet::shownSpeed() const {
    // With the digits the speed needs to read back as itself (12.25 km/s, not 12.2 km/s).
    return QString::fromStdString(platform::exactString(*speedFormatter_, model_.speed.value()).value_or(""));
}

bool SpectrumEditorSheet::commitSpeedText() {
    // The field reads "12.3 km/s" or a bare number of at least 0; anything else is refused and
    // stays in the field to be corrected.
    const std::string text = speed_->text().trimmed().toStdString();
    // The text as shown is no entry: its rounded value would replace the stored speed.
    if (text == shownSpeed().toStdString()) return true;
    auto value = speedFormatter_->number(text);
    if (!value) {
        platform::NumberFormatter plain;
        plain.locale = speedFormatter_->locale;
        value = plain.number(text);
    }
    if (!value || !std::isfinite(*value)) {
        refuse(speed_, "The speed was not changed",
               "\"" + text + "\" is no speed. Enter the impact speed in km/s, such as 12.5.");
        return false;
    }
    if (*value < 0) {
        refuse(speed_, "The speed was not changed",
               "\"" + text + "\" is no impact speed: a grain hits the target at a speed of 0 km/s or more. Enter "
               "the impact speed in km/s, such as 12.5.");
        return false;
    }
    if (!quantityranges::impactSpeed.holds(*value)) {
        refuse(speed_, "The speed was not changed",
               "\"" + text + "\" is no impact speed: it is not " + quantityranges::impactSpeed.words +
                   ". Enter the impact speed in km/s, such as 12.5.");
        return false;
    }
    // "-0" is the speed 0 and reads so: stored with its sign it would show as "-0.0 km/s".
    model_.speed.send(*value == 0 ? 0.0 : *value);
    return true;
}

void SpectrumEditorSheet::refuse(QLineEdit* field, const std::string& title, const std::string& message) {
    if (alertBox()) return; // the one on show says it already
    presentAlert(platform::UserAlert{title, message}, [field] {
        field->setFocus();
        field->selectAll();
    });
}

} // namespace velorametrics
