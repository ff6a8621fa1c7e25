// Saving and reloading 100 spectrometers with all their definition rows (gain stages, waveform
// definitions with grid sensors and fit parameters, electrodes, artefacts, SPICE items) in a
// temporary reference database.

#include <benchmark/benchmark.h>

#include <memory>

#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Instruments/Tables/ReferenceDatabaseInstruments.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "TemporaryReferenceDatabase.hpp"

using namespace instruments;

namespace {

constexpr int spectrometerCount = 100;

class TemporaryDatabase : public benchsupport::TemporaryReferenceDatabase {
public:
    // The base class is constructed first, so the tables are set up on a database that already
    // exists, before a benchmark saves to it.
    TemporaryDatabase() { setUpInstrumentTables(*this); }
};

WaveformDefinition waveform(bool withGridSensor) {
    WaveformDefinition definition;
    // Each entry is an object of its own, so no two definitions share a parameter.
    for (int i = 0; i < 3; ++i) definition.waveformModelParameterInfo.push_back(std::make_shared<numericalmethods::ParameterInfo>());
    if (withGridSensor)
        definition.gridSensorDefinition =
            GridSensorDefinition(std::nullopt, "QP", GridFeatureType::triangle, {GridDefinition(), GridDefinition()});
    return definition;
}

std::vector<std::shared_ptr<Spectrometer>> spectrometerList() {
    std::vector<std::shared_ptr<Spectrometer>> list;
    for (int i = 0; i < spectrometerCount; ++i) {
        auto s = std::make_shared<Spectrometer>();
        // Ten families of ten, with a version unique over the whole list: i = 23 gives "Family 3",
        // version 23.
        s->setFamily("Family " + std::to_string(i % 10));
        s->setVersion(i);
        s->setDynodesDefinition({GainStageDefinition(), GainStageDefinition()});
        // With the spectrum definition below this makes four waveforms and twelve fit parameters
        // per spectrometer, and a grid sensor on the first waveform only.
        s->setAuxiliaryDefinitions({waveform(true), waveform(false), waveform(false)});
        s->setElectrodeDefinitions({ElectrodeDefinition(), ElectrodeDefinition()});
        s->setArtefacts({std::make_shared<waveforms::ArtefactDefinition>(platform::UUID(), "A", 0.0, 1.0, 0.0f)});
        s->setOrbitObservables(std::vector<spice::SpiceItem>{spice::SpiceItem()});
        s->setSpectrumDefinition(waveform(false));
        list.push_back(std::move(s));
    }
    return list;
}

void BM_SaveSpectrometers(benchmark::State& state) {
    // Built once, outside the timing; every iteration saves the same objects.
    const auto list = spectrometerList();
    for (auto _ : state) {
        // Each iteration starts from a new database, so the saves never meet rows of an earlier
        // one. Its set-up is kept out of the time.
        state.PauseTiming();
        TemporaryDatabase database;
        state.ResumeTiming();
        for (const auto& s : list) save(database, *s);
    }
    state.SetItemsProcessed(state.iterations() * spectrometerCount);
}
BENCHMARK(BM_SaveSpectrometers)->Unit(benchmark::kMillisecond);

void BM_ReloadSpectrometers(benchmark::State& state) {
    TemporaryDatabase database;
    // Filled once before the loop, so the time covers the reloads and not the saves.
    for (const auto& s : spectrometerList()) save(database, *s);
    for (auto _ : state) benchmark::DoNotOptimize(allSpectrometers(database));
    // One reload counts as 100 items, which gives a rate per spectrometer, comparable with that of
    // saving.
    state.SetItemsProcessed(state.iterations() * spectrometerCount);
}
BENCHMARK(BM_ReloadSpectrometers)->Unit(benchmark::kMillisecond);

} // namespace
