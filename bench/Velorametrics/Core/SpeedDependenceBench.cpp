// The speed-dependence studies over 500 and 5,000 selected spectra of 500 lines each against a
// file-backed reference database: the line-area plot data of ten cluster types compared with the
// water clusters, and the composition (500 species) as plot data and as CSV text, the spectra
// read on the worker pool (all cores). Time is wall time; CPU is that of every thread.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "TemporaryReferenceDatabase.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependencePlotModel.hpp"

namespace {

using namespace velorametrics;

constexpr int lineCount = 500;
constexpr int comparedCount = 10;
constexpr std::int64_t clusterNumber = 3;

struct SpeedSetUp {
    explicit SpeedSetUp(std::int64_t spectrumCount) : database(std::make_shared<benchsupport::TemporaryReferenceDatabase>()) {
        chemistry::setUpReferenceDatabase(database);
        chemistry::ClusterType::reset();
        const auto water = chemistry::LineType::water();
        chemistry::insertLineType(*database, water);

        // The water clusters (the default cluster type, line #3 has length 4) and ten others.
        for (int c = 0; c <= comparedCount; ++c) {
            chemistry::ClusterType cluster;
            if (c == 0) cluster.uuid = chemistry::ClusterType::wxH();
            cluster.name = "Cluster " + std::to_string(c);
            cluster.clusterUUID = water.uuid;
            chemistry::ClusterTypeTable::insert(cluster, *database->database());
            (c == 0 ? reference : compared.emplace_back()) = cluster;
        }
        // 500 line types, the first eleven line #3 of the cluster types; every spectrum has one
        // line of each, so that the species cover the spectrum's whole area.
        for (int i = 0; i < lineCount; ++i) {
            auto type = chemistry::LineType::water();
            type.uuid = platform::UUID::random();
            type.shortName = "T" + std::to_string(i);
            type.setMass(1.0 + 0.5 * i);
            if (i <= comparedCount) {
                const auto& cluster = i == 0 ? reference : compared[static_cast<std::size_t>(i - 1)];
                type.clusterIon = chemistry::ClusterIon(std::nullopt, cluster.uuid, i == 0 ? clusterNumber + 1 : clusterNumber);
            }
            chemistry::insertLineType(*database, type);
            Line line;
            line.lineTypeUUID = type.uuid;
            line.area = 1.0 + (i % 7);
            line.deltaArea = 0.1;
            lines.push_back(std::move(line));
        }
        for (std::int64_t s = 0; s < spectrumCount; ++s) {
            auto spectrum = std::make_shared<Spectrum>(platform::UUID::random(), lines, "S" + std::to_string(s), 4.71e-7,
                                                       customunits::measurement::kilometersPerSecond(1.0 + 0.01 * s));
            spectra.push_back(std::move(spectrum));
        }
    }
    ~SpeedSetUp() {
        chemistry::ClusterType::reset();
        chemistry::setProgramDatabase(nullptr);
        chemistry::setUpReferenceDatabase(nullptr);
    }

    std::shared_ptr<benchsupport::TemporaryReferenceDatabase> database;
    chemistry::ClusterType reference;
    std::vector<chemistry::ClusterType> compared;
    std::vector<Line> lines;
    std::vector<std::shared_ptr<const Spectrum>> spectra;
};

/// The set-up of the last count asked for (one at a time: 5,000 spectra take some memory).
SpeedSetUp& setUp(std::int64_t spectrumCount) {
    static std::unique_ptr<SpeedSetUp> instance;
    static std::int64_t count = 0;
    if (!instance || count != spectrumCount) {
        instance.reset();
        instance = std::make_unique<SpeedSetUp>(spectrumCount);
        count = spectrumCount;
    }
    return *instance;
}

/// The worker pool of all cores for the duration of a benchmark.
struct PoolExecutors {
    PoolExecutors() : previous(platform::installExecutors({nullptr, primitives::PoolExecutor::shared()})) {}
    ~PoolExecutors() { platform::installExecutors(previous); }
    platform::Executors previous;
};

void BM_LineAreaPlotData(benchmark::State& state) {
    auto& s = setUp(state.range(0));
    PoolExecutors pool;
    const auto model = LineAreaSpeedDependencePlotModel::make(s.spectra, s.reference, s.compared, clusterNumber, true,
                                                              dataplot::PlotTheme::black);
    if (!model) return state.SkipWithError("no reference line type");
    for (auto _ : state) {
        const auto data = model->plotData();
        if (!data || data->plotData.size() != comparedCount) state.SkipWithError("missing series");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_LineAreaPlotData)->ArgName("spectra")->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

CompositionSpeedDependencePlotModel compositionModel(std::int64_t spectrumCount) {
    const auto selected = selectedSpeedRange(setUp(spectrumCount).spectra, dataplot::PlotTheme::black);
    return {selected.theme, selected.spectra, dataplot::PlotRange(selected.lowest, selected.highest)};
}

void BM_CompositionPlotData(benchmark::State& state) {
    PoolExecutors pool;
    const auto model = compositionModel(state.range(0));
    for (auto _ : state) {
        const auto data = model.plotData();
        if (!data || static_cast<std::int64_t>(data->x.size()) != state.range(0) || data->species.size() != lineCount)
            state.SkipWithError("missing rows");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_CompositionPlotData)->ArgName("spectra")->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_CompositionCsvText(benchmark::State& state) {
    PoolExecutors pool;
    const auto model = compositionModel(state.range(0));
    for (auto _ : state) {
        const auto text = model.csvText();
        if (text.empty()) state.SkipWithError("no table");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_CompositionCsvText)->ArgName("spectra")->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
