/*
 * Lays out two forms whose pickers and fields are bound to the project view model's published
 * properties, then adapts the rows to three of them: instrument, spectrometer type and resolution
 * type. Every row is created once and afterwards shown or hidden, so a field keeps its binding
 * while out of sight. The sinks for the row rules come last in the constructor, because the rules
 * touch widgets from both forms. Bindings and rules share subscriptions_, which the destructor
 * empties.
 */
#include "Velorametrics/Views/ProjectSettings/ProjectInstrumentView.hpp"

#include <string>
#include <string_view>
#include <utility>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Views/Kit/QuantityFieldRange.hpp"
#include "Velorametrics/Views/ProjectSettings/SettingsFields.hpp"

namespace velorametrics {

using namespace settingsfields;

// The model must not be null, since its properties are bound straight away. Rows appear in the
// order they are added here, and shownRows() reports them in that order.
ProjectInstrumentView::ProjectInstrumentView(std::shared_ptr<ProjectViewModel> model, VelorametricsFormatter formatter,
                                             QWidget* parent)
    : QWidget(parent), model_(std::move(model)), formatter_(std::move(formatter)) {
    // With the width fixed, the adjustSize() in applyRowRules changes the height alone.
    setFixedWidth(400);
    auto* layout = new QVBoxLayout(this);
    auto* parameters = new QGroupBox(tr("Spectrometer Parameter"), this);
    parameters_ = new QFormLayout(parameters);
    auto* setup = new QGroupBox(tr("Spectrometer Setup"), this);
    setup_ = new QFormLayout(setup);
    layout->addWidget(parameters);
    layout->addWidget(setup);

    // The choices come from the enumeration's own case list, so a new instrument appears here
    // without a change to the pane.
    std::vector<std::pair<Instrument, QString>> instruments;
    for (const auto& entry : platform::EnumerationTraits<Instrument>::cases) {
        const std::string_view name = displayName(entry.value);
        instruments.emplace_back(entry.value, QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    }
    // Only chooses whose settings are shown: no undo step of its own.
    instrument_ = choicePicker<Instrument>(this, model_->instrument, instruments, std::nullopt, subscriptions_);
    parameters_->addRow(tr("Instrument"), instrument_);

    type_ = choicePicker<InstrumentType>(this, model_->spectrometerType,
                                         {{InstrumentType::linear, "Linear"},
                                          {InstrumentType::reflectron, "Reflectron"},
                                          {InstrumentType::largeAreaReflectron, "Large Area Reflectron"}},
                                         "Spectrometer Type", subscriptions_);
    parameters_->addRow(tr("Spectrometer Type"), type_);

    // Every quantity of the spectrometer is one an instrument can have: a length, a time, a
    // voltage or a resolution of 0 or just above it would put the spectrum at negative or no
    // flight times, one beyond every instrument's at times no detector records.
    namespace ranges = quantityranges;
    const auto length = fieldRange(ranges::driftLength);
    const auto response = fieldRange(ranges::detectorResponse);
    const auto stretch = fieldRange(ranges::stretchParameter);
    const auto resolution = fieldRange(ranges::massResolution);
    // One range serves three fields: the reference, acceleration and reflectron voltages.
    const auto voltage = fieldRange(ranges::voltage);
    driftLength_ = numberField(this, model_->driftLength, "Drift Length", formatter_.mmFormatter, subscriptions_, length);
    parameters_->addRow(tr("Drift Length"), driftLength_);

    resolution_ = choicePicker<ResolutionType>(
        this, model_->resolutionType,
        {{ResolutionType::detectorLimited, "Dectector"}, {ResolutionType::spectrometerLimited, "Spectrometer"}},
        "Resolution Type", subscriptions_);
    parameters_->addRow(tr("Resolution Type"), resolution_);

    // Both rows are made; the resolution type shows one of them in this place.
    detectorResponse_ = numberField(this, model_->detectorResponse, "Detector Response Time",
                                    formatter_.nsFormatter, subscriptions_, response);
    parameters_->addRow(tr("Detector Response Time"), detectorResponse_);
    // A resolution has no unit, so this field takes a separate writer and reader where the other
    // number fields take a single formatter.
    massResolution_ =
        numberField(this, model_->massResolution, "Mass Resolution", plainText(), plainReading(), subscriptions_,
                    resolution);
    parameters_->addRow(tr("Mass Resolution"), massResolution_);

    referenceVoltage_ = numberField(this, model_->referenceVoltage, "Reference Voltage",
                                    formatter_.voltFormatter, subscriptions_, voltage);
    parameters_->addRow(tr("Reference Voltage"), referenceVoltage_);
    stretch_ = numberField(this, model_->stretchParameter, "Stretch @ Reference Voltage",
                           formatter_.stretchFormatter, subscriptions_, stretch);
    parameters_->addRow(tr("Stretch Reference Voltage"), stretch_);

    defaults_ = new QPushButton(tr("Set to Defaults"), this);
    // Added without a label, the button spans both columns; shownRows() therefore looks for it
    // under the spanning role.
    parameters_->addRow(defaults_);
    connect(defaults_, &QPushButton::clicked, this, [this] { model_->setToDefaults(); });

    accelerationVoltage_ =
        numberField(this, model_->accelerationVoltage, "Acceleration Voltage", formatter_.voltFormatter, subscriptions_,
                    voltage);
    setup_->addRow(tr("Acceleration Voltage"), accelerationVoltage_);
    reflectronVoltage_ =
        numberField(this, model_->reflectronVoltage, "Reflectron Voltage", formatter_.voltFormatter, subscriptions_,
                    voltage);
    setup_->addRow(tr("Reflectron Voltage"), reflectronVoltage_);

    // The rules follow every value they depend on; the model's own write-backs (made before the
    // pane) have loaded a new instrument's entry by the time these run.
    subscriptions_.push_back(model_->instrument.sink([this](Instrument) { applyRowRules(); }));
    // Each sink ignores the value it is given and reruns all the rules, so it makes no difference
    // which of the three properties changes first.
    subscriptions_.push_back(model_->spectrometerType.sink([this](InstrumentType) { applyRowRules(); }));
    subscriptions_.push_back(model_->resolutionType.sink([this](ResolutionType) { applyRowRules(); }));
}

// The sinks hold a raw pointer to the pane, so they are dropped before its widgets are destroyed.
ProjectInstrumentView::~ProjectInstrumentView() { subscriptions_.clear(); }

// Works everything out from the model's current values and keeps no state, so repeated calls do no
// harm. For the user's own instrument, linear and detector limited, the type picker is enabled,
// drift length and detector response are shown, and mass resolution and reflectron voltage are
// hidden. Changing the type to large-area reflectron hides the drift length and shows the
// reflectron voltage.
void ProjectInstrumentView::applyRowRules() {
    type_->setEnabled(model_->instrument.value() == Instrument::user);
    const auto type = model_->spectrometerType.value();
    // Visibility is set on the form row, not on the field, so the label goes with it and no gap
    // remains.
    parameters_->setRowVisible(driftLength_, type != InstrumentType::largeAreaReflectron);
    const bool detectorLimited = model_->resolutionType.value() == ResolutionType::detectorLimited;
    parameters_->setRowVisible(detectorResponse_, detectorLimited);
    parameters_->setRowVisible(massResolution_, !detectorLimited);
    setup_->setRowVisible(reflectronVoltage_,
                          type == InstrumentType::reflectron || type == InstrumentType::largeAreaReflectron);
    // The pane is as tall as the rows shown.
    layout()->activate();
    // adjustSize() goes by the layout's size hint; activating the layout first makes that hint
    // count the rows just shown or hidden.
    adjustSize();
}

// Hidden rows are skipped, so the list changes with the row rules. For a linear instrument, for
// example, the setup section contributes its acceleration voltage label alone.
QStringList ProjectInstrumentView::shownRows() const {
    QStringList rows;
    for (const auto* form : {parameters_, setup_})
        for (int row = 0; row < form->rowCount(); ++row) {
            if (!form->isRowVisible(row)) continue;
            // addRow with a text creates a QLabel, which the static cast relies on. A spanning row
            // has no item in the label role and is taken as a button instead; a spanning widget of
            // another kind would be left out.
            if (auto* label = form->itemAt(row, QFormLayout::LabelRole))
                rows << static_cast<QLabel*>(label->widget())->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(form->itemAt(row, QFormLayout::SpanningRole)->widget()))
                rows << button->text();
        }
    return rows;
}

} // namespace velorametrics
