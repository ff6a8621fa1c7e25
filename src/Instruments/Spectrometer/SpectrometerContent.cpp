// A spectrometer to and from the data service's instrument record. Every channel travels as one
// waveform-definition record told apart by its flags; electrodes, artefacts and orbit observables
// travel as JSON texts.

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Spectrometer/WaveformDefinitionContent.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikModels/Coding/ContentConvertable.hpp"

namespace instruments {

namespace {

namespace z = zorvikmodels;

// The switch has no default, so a compiler can warn when an enumerator is added without a case. A
// value outside the enumerators ends up as positive, as it does in modelPolarity() for the way
// back.
z::SpectrometerPolarity recordPolarity(customunits::Polarity polarity) {
    switch (polarity) {
    case customunits::Polarity::negative: return z::SpectrometerPolarity::negative;
    case customunits::Polarity::positive: return z::SpectrometerPolarity::positive;
    case customunits::Polarity::dual: return z::SpectrometerPolarity::dual;
    }
    return z::SpectrometerPolarity::positive;
}

customunits::Polarity modelPolarity(z::SpectrometerPolarity polarity) {
    switch (polarity) {
    case z::SpectrometerPolarity::negative: return customunits::Polarity::negative;
    case z::SpectrometerPolarity::positive: return customunits::Polarity::positive;
    case z::SpectrometerPolarity::dual: return customunits::Polarity::dual;
    }
    return customunits::Polarity::positive;
}

// Two fallbacks in turn: a missing name is replaced by fallbackName before the lookup, and a name
// that the lookup does not know gives the fallback object. The caller gets an object in either
// case.
spice::SpiceObject spiceObject(const std::optional<std::string>& name, const char* fallbackName,
                               spice::SpiceObject fallback) {
    return spice::spiceObjectFromName(name.value_or(fallbackName)).value_or(fallback);
}

} // namespace

static_assert(z::ContentConvertable<Spectrometer>);

// Waveforms go out as auxiliaries, then the spectrum, then the gain stages. fromContent() sorts
// them back by flag, so only the order within the auxiliaries and within the stages matters.
// Fields that are not set here, such as impactTarget, do not survive a round trip.
z::ZorvikInstrumentDTO Spectrometer::content() const {
    z::ZorvikInstrumentDTO r;
    // The namespace is spelled out because a plain content(...) inside this member would find
    // Spectrometer::content() first and not compile.
    for (const auto& definition : auxiliaryDefinitions()) r.waveforms.push_back(instruments::content(definition, uuid(), true));
    r.waveforms.push_back(instruments::content(spectrumDefinition(), uuid(), false));
    for (const auto& stage : dynodesDefinition())
        r.waveforms.push_back(instruments::content(stage, gainStageWaveformDefinition(), uuid()));

    // A definition that cannot be written fails the whole record: an instrument sent without
    // its electrodes or artefacts would overwrite the service's copy with less.
    for (const auto& electrode : electrodeDefinitions()) r.electrodeDefinitions.push_back(electrode.jsonString());
    for (const auto& artefact : artefacts()) {
        // A null entry is skipped; only an artefact that exists but yields no text counts as a
        // failure.
        if (!artefact) continue;
        auto text = artefact->jsonString();
        if (!text) throw platform::EncodingError({"artefacts"}, "Artefact " + artefact->name() + " cannot be encoded.");
        r.artefacts.push_back(std::move(*text));
    }

    r.id = uuid();
    r.instrumentName = name();
    r.instrumentFamily = family();
    r.version = version();
    r.spectrometerType = detail::sameCase<z::SpectrometerType>(spectrometerType());
    r.sensorType = detail::sameCase<z::SensorType>(sensorType());
    r.sensorBrand = sensorIdentifier();
    r.sensorResponseTime = static_cast<double>(sensorResponseTime());
    r.sensorGain = static_cast<double>(sensorGain());
    r.dynodesNumber = dynodesNumber();
    r.isGainStage = isGainStage();
    r.targetMaterial = targetMaterial();
    r.polarity = recordPolarity(polarity());
    r.referenceTime = detail::sameCase<z::ReferenceTime>(referenceTime());
    r.hasTimeRange = hasTimeRange();
    r.timeRange = timeRange();
    r.hasMassRange = hasMassRange();
    r.massRange = massRange();
    // The range alone decides the flag: an empty range sends hasVariableStretch as false and
    // leaves the range unset.
    const auto stretchRange = stretchParameterRange();
    r.hasVariableStretch = !stretchRange.empty();
    r.stretchParameter = stretchParameter();
    if (!stretchRange.empty()) r.stretchParameterRange = stretchRange;
    r.accelerationLength = accelerationLength();
    r.reflectronLength = reflectronLength();
    r.needsLabData = needsLabData();
    // The presence of spiceSC is what carries needsSpiceData, since fromContent() sets it from
    // has_value(). Writing the name unconditionally would make every instrument come back as
    // needing SPICE data.
    if (needsSpiceData()) {
        r.spiceSC = spice::displayName(spiceSC());
        r.spiceOrigin = spice::displayName(spiceOrigin());
    }
    r.isArticulatable = isArticulatable();
    r.sensitiveArea = static_cast<double>(sensitiveArea());
    r.hasPreprocessedData = hasPreprocessedData();
    r.hasAdcNoise = hasAdcNoise();
    // An empty noise list leaves the field unset, and fromContent() turns an unset field back into
    // an empty list.
    if (const auto noise = adcNoise(); !noise.empty()) r.adcNoise = std::vector<double>(noise.begin(), noise.end());
    r.eventDataSource = detail::sameCase<z::EventDataSource>(eventDataSource());
    r.notes = notes();
    // An observable without a text is left out and the others still go, whereas an artefact
    // without one stops the whole record.
    if (const auto observables = orbitObservables())
        for (const auto& item : *observables)
            if (auto text = item.jsonString()) r.orbitObservables.push_back(std::move(*text));
    return r;
}

// Decodes the nested parts into locals, then fills Values and builds the spectrometer from it.
// Absent optional fields get the defaults written here. Properties that the record does not carry
// are set to fixed values, among them an empty stretchParameterScript, revision 0 and a default
// gainStageWaveformDefinition.
std::shared_ptr<Spectrometer> Spectrometer::fromContent(const z::ZorvikInstrumentDTO& r) {
    // Everything that can fail comes first: no spectrometer is made from a broken record.
    WaveformDefinitions auxiliaries;
    // The three waveform loops each test their own flag, so a record with none of the flags set is
    // ignored.
    for (const auto& w : r.waveforms)
        if (w.isAuxiliaryWaveform) auxiliaries.push_back(waveformDefinition(w));
    WaveformDefinition spectrum;
    // The first time-of-flight record wins because of the break. Without such a record the
    // spectrum stays a default WaveformDefinition.
    for (const auto& w : r.waveforms)
        if (w.isTimeOfFlightWaveform) {
            spectrum = waveformDefinition(w);
            break;
        }
    GainStages stages;
    for (const auto& w : r.waveforms)
        if (w.isGainStageWaveform) stages.push_back(gainStageDefinition(w));
    ElectrodeDefinitions electrodes;
    // No text is skipped here; the two loops below pass over a text that yields no item.
    for (const auto& text : r.electrodeDefinitions)
        electrodes.push_back(platform::JSONDecoder().decode<ElectrodeDefinition>(text));
    std::vector<spice::SpiceItem> observables;
    for (const auto& text : r.orbitObservables)
        if (auto item = spice::SpiceItem::fromJSONString(text)) observables.push_back(std::move(*item));
    Artefacts artefacts;
    for (const auto& text : r.artefacts)
        if (auto artefact = waveforms::ArtefactDefinition::fromJSONString(text)) artefacts.push_back(artefact->copy());

    Values v;
    // A record without an id gets a new random one, so converting it twice gives two spectrometers
    // with different identities.
    v.uuid = r.id.value_or(platform::UUID::random());
    v.name = r.instrumentName;
    v.family = r.instrumentFamily;
    v.version = r.version;
    v.spectrometerType = detail::sameCase<SpectrometerType>(r.spectrometerType);
    v.polarity = modelPolarity(r.polarity);
    v.sensorType = detail::sameCase<SensorType>(r.sensorType);
    v.sensorIdentifier = r.sensorBrand.value_or("");
    // Narrowed from double to float. A value that content() widened from a float comes back
    // unchanged.
    v.sensorResponseTime = static_cast<float>(r.sensorResponseTime.value_or(0.0));
    v.sensorGain = static_cast<float>(r.sensorGain.value_or(0.0));
    v.dynodesNumber = r.dynodesNumber.value_or(0);
    v.isGainStage = r.isGainStage;
    v.gainStageWaveformDefinition = WaveformDefinition();
    v.dynodesDefinition = std::move(stages);
    v.targetMaterial = r.targetMaterial;
    v.impactTarget = std::nullopt;
    v.referenceTime = detail::sameCase<ReferenceTime>(r.referenceTime);
    v.hasTimeRange = r.hasTimeRange;
    v.timeRange = r.timeRange.value_or(Doubles{0.0, 0.0000064});
    v.hasMassRange = r.hasMassRange;
    v.massRange = r.massRange.value_or(Doubles{0.0, 500.0});
    // The type follows the flag alone; a range sent along with a false flag is still stored, but
    // the type is fix.
    v.stretchParameterType = r.hasVariableStretch ? StretchParameterType::variable : StretchParameterType::fix;
    v.stretchParameter = r.stretchParameter.value_or(0.0000007);
    v.stretchParameterRange = r.stretchParameterRange.value_or(Doubles{0.0006, 0.000001});
    v.stretchParameterScript = "";
    v.hasAdcNoise = r.hasAdcNoise;
    // Cleared first so that the list holds the record's values and nothing that Values may start
    // with.
    v.adcNoise.clear();
    if (r.adcNoise)
        for (double x : *r.adcNoise) v.adcNoise.push_back(static_cast<float>(x));
    v.hasPreprocessedData = r.hasPreprocessedData;
    v.spectrumDefinition = std::move(spectrum);
    v.artefacts = std::move(artefacts);
    v.isArticulatable = r.isArticulatable;
    v.sensitiveAreaTable = "";
    v.sensitiveArea = static_cast<float>(r.sensitiveArea);
    v.needsLabData = r.needsLabData;
    v.accelerationLength = r.accelerationLength.value_or(0.0);
    v.reflectronLength = r.reflectronLength.value_or(0.0);
    v.auxiliaryDefinitions = std::move(auxiliaries);
    v.electrodeDefinitions = std::move(electrodes);
    // Must follow spiceSC only: a record that has just spiceOrigin does not switch SPICE data on.
    v.needsSpiceData = r.spiceSC.has_value();
    // Both objects are filled even when needsSpiceData is false, so the fields hold Cassini and
    // Saturn rather than nothing.
    v.spiceSC = spiceObject(r.spiceSC, "Cassini", spice::SpiceObject::cassini);
    v.spiceOrigin = spiceObject(r.spiceOrigin, "Saturn", spice::SpiceObject::saturn);
    // No observables is stored as nullopt, so a list that is present is never empty.
    v.orbitObservables = observables.empty() ? std::nullopt : std::optional(std::move(observables));
    v.eventDataSource = detail::sameCase<EventDataSource>(r.eventDataSource);
    v.notes = r.notes;
    v.catalogVersion = 0.0f;
    v.revision = 0;
    // The time of this conversion, not a time taken from the record.
    v.lastSaved = platform::Date::now();
    v.lastRevisedBy = "";
    return std::make_shared<Spectrometer>(v);
}

} // namespace instruments
