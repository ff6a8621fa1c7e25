/*
 * Builds one richly filled set of spectrometer values and compares spectrometers with it field by
 * field. A test typically passes `sampleValues` to the constructor, sends the object through a
 * copy, an archive or the database, and hands the result to `expectValues` or `expectSameValues`.
 * Both rely on `sameValue`, which looks at the content of artefacts instead of their addresses.
 * The guard at the end is independent of this and protects the class-level state shared by all
 * tests in the process.
 */
#pragma once

// Shared fixtures of the spectrometer tests: a spectrometer whose every property differs from
// its initial value, comparisons over every property, and a guard that resets the class-level
// values a test changes.

#include <gtest/gtest.h>

#include "Instruments/Spectrometer/Spectrometer.hpp"

namespace testsupport {

// Artefacts are held by pointer, so the general template below would compare addresses and reject
// equal copies. This overload compares the objects in order and checks `flatAmplitude` in addition
// to their `==`. As a non-template it is preferred for this type. The pointers are dereferenced
// and must not be null.
inline bool sameValue(const instruments::Spectrometer::Artefacts& a, const instruments::Spectrometer::Artefacts& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(*a[i] == *b[i]) || a[i]->flatAmplitude() != b[i]->flatAmplitude()) return false;
    return true;
}
template <typename T> bool sameValue(const T& a, const T& b) { return a == b; }

inline instruments::Spectrometer::Values sampleValues() {
    using namespace instruments;
    Spectrometer::Values v;
    // A fixed identifier, equal to `builtInIdentifier1`, so separate samples share one identity.
    v.uuid = *platform::UUID::fromString("4DC7F89D-3C73-41CB-9AF5-02BBBA60DEF3");
    v.name = "Cosmic Dust Analyser";
    v.family = "CDA";
    v.version = 3;
    v.spectrometerType = SpectrometerType::reflectron;
    v.polarity = customunits::Polarity::dual;
    v.sensorType = SensorType::channeltron;
    v.sensorIdentifier = "CEM-7";
    v.sensorResponseTime = 3.5e-9f;
    v.sensorGain = 2.5e6f;
    v.dynodesNumber = 12;
    v.isGainStage = false;
    v.gainStageWaveformDefinition.name = "stages";
    GainStageDefinition stage;
    stage.nr = 1;
    stage.gain = 10;
    stage.waveformType = waveforms::WaveformType::lowGainWaveform;
    // The second stage is derived from the first and then given its own number, so the two differ
    // and a swapped order would be noticed.
    v.dynodesDefinition = {stage, GainStageDefinition(stage, false)};
    v.dynodesDefinition[1].nr = 2;
    v.targetMaterial = "Rhodium";
    v.impactTarget = 2;
    v.referenceTime = ReferenceTime::triggerTime;
    v.hasTimeRange = true;
    v.timeRange = {1e-7, 5e-6};
    v.hasMassRange = true;
    v.massRange = {1, 250};
    v.stretchParameterType = StretchParameterType::variable;
    v.stretchParameter = 7.5e-7;
    v.stretchParameterRange = {0.0005, 2e-6};
    v.stretchParameterScript = "s = 1";
    v.hasAdcNoise = true;
    v.adcNoise = {0.5f, 0.25f};
    v.hasPreprocessedData = true;
    v.spectrumDefinition.name = "Time of flight";
    v.spectrumDefinition.rawDataSource = waveforms::RawDataSource::dnSignal;
    v.artefacts = {std::make_shared<waveforms::ArtefactDefinition>(platform::UUID(), "flash", 1e-6, 2e-6, 0.5f),
                   std::make_shared<waveforms::ArtefactDefinition>(platform::UUID(), "ring", 3e-6, 4e-6, 0.0f)};
    v.isArticulatable = true;
    v.sensitiveAreaTable = "area";
    v.sensitiveArea = 0.1f;
    v.needsLabData = true;
    v.accelerationLength = 0.23;
    v.reflectronLength = 0.12;
    WaveformDefinition aux;
    aux.name = "Ion grid";
    aux.channel = AuxiliaryChannel::wf3;
    aux.waveformType = waveforms::WaveformType::ionGridWaveform;
    v.auxiliaryDefinitions = {aux};
    ElectrodeDefinition electrode;
    electrode.id = 4;
    electrode.name = "Acceleration";
    electrode.type = ElectrodeType::accelerationV;
    v.electrodeDefinitions = {electrode};
    v.needsSpiceData = true;
    v.spiceSC = spice::SpiceObject::earth;
    v.spiceOrigin = spice::SpiceObject::sun;
    spice::SpiceItem item;
    item.name = "Distance";
    v.orbitObservables = std::vector<spice::SpiceItem>{item};
    v.eventDataSource = EventDataSource::ccsdsPackets;
    v.notes = "notes";
    // Lower than `currentCatalogVersion`, which is 2.0. Tests of the upgrade overwrite it with 1.0
    // to have an archive that is clearly older.
    v.catalogVersion = 1.5f;
    v.revision = 7;
    v.lastSaved = platform::Date(700000000.5);
    v.lastRevisedBy = "tester";
    return v;
}

/// Every property of `s` equals the one in `values`.
inline void expectValues(const instruments::Spectrometer& s, const instruments::Spectrometer::Values& values) {
// Expands to one check for each entry of the field list, so a field added to that list is compared
// without a change here. It needs a getter and a `Values` member of the same name. `#name` puts
// the field's name in the failure text, as the check itself only yields true or false.
#define VELO_SPECTROMETER_EXPECT(Type, name, Name, initial, rule) EXPECT_TRUE(sameValue(s.name(), values.name)) << #name;
    VELO_SPECTROMETER_BOXED_FIELDS(VELO_SPECTROMETER_EXPECT)
#undef VELO_SPECTROMETER_EXPECT
    EXPECT_TRUE(s.spectrumDefinition() == values.spectrumDefinition);
}

/// Every property of `s` equals the one of `other`; the artefacts are other objects.
inline void expectSameValues(const instruments::Spectrometer& s, const instruments::Spectrometer& other,
                             bool checkObjects = true) {
    // Goes through a snapshot of `other`, so both comparisons share the same field list.
    expectValues(s, other.values());
    // Pass false where the two spectrometers may share their artefact objects.
    if (!checkObjects) return;
    const auto a = s.artefacts(), b = other.artefacts();
    // Compares pointers, not content. Stopping at the shorter list avoids reading past its end; a
    // difference in length has already been reported by `expectValues`.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) EXPECT_NE(a[i], b[i]);
}

/// Restores the class-level values when the test ends.
struct ClassLevelReset {
    // Being a destructor, it also runs when a failed `ASSERT` leaves the test early. Declare the
    // guard before changing any of these values.
    ~ClassLevelReset() {
        instruments::Spectrometer::setSpectrometersDirectory(std::nullopt);
        instruments::Spectrometer::setKnownSpectrometers({});
        instruments::setProgramDatabase(nullptr);
    }
};

} // namespace testsupport
