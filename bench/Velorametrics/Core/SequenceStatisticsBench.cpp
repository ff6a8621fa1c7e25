// The sequence statistics of a spectrum of 2,000 lines, 300 of them members of a water cluster
// series (sizes 1 to 30, ten lines each), against a file-backed reference database: the molecule
// and cluster sequence plot data with their fits, and the speed-dependence plot data of 500 such
// spectra and of 5,000 spectra of the first 400 of these lines (the members and 100 others, to
// keep the memory in bounds), computed on the worker pool (all cores). The speed dependence gives
// wall time and the CPU time of every thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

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
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlotModel.hpp"

namespace {

using namespace velorametrics;

// The first sizes * linesPerSize = 300 lines of the 2,000 are the series members, so that product
// must stay within lineCount. A line limit below 300 would cut the largest clusters off the
// series.
constexpr int lineCount = 2000;
constexpr int sizes = 30;
constexpr int linesPerSize = 10;

// Built once per benchmark, before the timed loop, so neither the 2,000 inserts nor the line
// building counts towards the time. The database is installed for the whole process, which is why
// the destructor has to take it out again.
struct SequenceSetUp {
    SequenceSetUp() : database(std::make_shared<benchsupport::TemporaryReferenceDatabase>()) {
        chemistry::setUpReferenceDatabase(database);
        const auto water = chemistry::LineType::water();
        chemistry::insertLineType(*database, water);
        molecule = water.uuid;
        chemistry::ClusterType cluster;
        cluster.name = "Water";
        cluster.clusterUUID = water.uuid;
        chemistry::ClusterTypeTable::insert(cluster, *database->database());
        // Two different identifiers lead to the same series: the molecule benchmarks select by
        // water's line type, the cluster benchmark by this cluster type, which refers to water
        // through clusterUUID.
        clusterType = cluster.uuid;

        const std::vector<double> curve{40.0, 2.0, 0.9, 200.0};
        for (int i = 0; i < lineCount; ++i) {
            auto type = chemistry::LineType::water();
            // Every line needs a type of its own; without a new identifier all 2,000 would carry
            // the one water() gives.
            type.uuid = platform::UUID::random();
            Line line;
            if (i < sizes * linesPerSize) {
                // Integer division puts ten neighbouring lines in each size: i = 0 to 9 gives 1, i
                // = 299 gives 30.
                const int size = 1 + i / linesPerSize;
                type.clusterIon = chemistry::ClusterIon(std::nullopt, cluster.uuid, size);
                // The small offsets keep the ten lines of a size apart. For i = 25 the size is 3,
                // the mass 54.05, the area 1.05 times the curve's value there, and the abundance
                // 0.75.
                line.typeMass = 18.0 * size + 0.01 * (i % linesPerSize);
                line.area = logisticModel({*line.typeMass}, curve)[0] * (1 + 0.01 * (i % linesPerSize));
                line.abundance = 0.5 + 0.05 * (i % linesPerSize);
            } else {
                // Runs from 91.0 at i = 300 to 600.7 at i = 1999, so these lines lie largely among
                // the masses of the series. They get neither this cluster ion nor an abundance.
                line.typeMass = 1.0 + 0.3 * i;
                line.area = 0.5;
            }
            // The constant part keeps the uncertainty above zero however small the area is; an
            // area of 0.5 gives 0.035.
            line.deltaArea = 0.05 * line.area + 0.01;
            line.massAtPeak = *line.typeMass;
            line.lineTypeUUID = type.uuid;
            chemistry::insertLineType(*database, type);
            lines.push_back(std::move(line));
        }
    }
    ~SequenceSetUp() {
        // Runs before the members are destroyed, so the process-wide settings are cleared while
        // this object still holds the database.
        chemistry::setProgramDatabase(nullptr);
        chemistry::setUpReferenceDatabase(nullptr);
    }
    // Each call copies the lines into a new spectrum. A limit above the stored count is cut to it,
    // and as the members come first, a limit of 400 keeps all 300.
    std::shared_ptr<Spectrum> spectrum(int number, std::size_t lineLimit = lineCount) const {
        auto result = std::make_shared<Spectrum>(
            platform::UUID::random(),
            std::vector<Line>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(lineLimit, lines.size()))),
            "S" + std::to_string(number), 4.71e-7, std::nullopt);
        // Gives each number its own speed: 0 gives 1 km/s, 499 gives 50.9 km/s.
        result->impactSpeed = customunits::measurement::kilometersPerSecond(1.0 + 0.1 * number);
        return result;
    }

    std::shared_ptr<benchsupport::TemporaryReferenceDatabase> database;
    platform::UUID molecule;
    platform::UUID clusterType;
    std::vector<Line> lines;
};

void BM_MoleculeSequenceOf2000Lines(benchmark::State& state) {
    SequenceSetUp setUp;
    MoleculeSequencePlotModel model;
    model.spectrum = setUp.spectrum(0);
    model.moleculeSequence = setUp.molecule;
    for (auto _ : state) {
        const auto data = model.plotData(false);
        // A run without a fit is reported as an error, since its time would not include the work
        // to be measured.
        if (!data || data->xFit.empty()) state.SkipWithError("no fit");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_MoleculeSequenceOf2000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClusterSequenceOf2000Lines(benchmark::State& state) {
    SequenceSetUp setUp;
    ClusterSequencePlotModel model;
    model.spectrum = setUp.spectrum(0);
    model.clusterSequence = setUp.clusterType;
    for (auto _ : state) {
        const auto data = model.plotData(false);
        if (!data || !data->fitData) state.SkipWithError("no fit");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ClusterSequenceOf2000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpeedDependence(benchmark::State& state) {
    SequenceSetUp setUp;
    const auto previous = platform::installExecutors({nullptr, primitives::PoolExecutor::shared()});
    const auto count = static_cast<int>(state.range(0));
    MoleculeSpeedDependencePlotModel model;
    model.moleculeSequence = setUp.molecule;
    // The spectra share no lines: 500 of 2,000 hold a million copies, 5,000 of 400 two million.
    for (int i = 0; i < count; ++i) model.spectra.push_back(setUp.spectrum(i, static_cast<std::size_t>(state.range(1))));
    for (auto _ : state) {
        const auto data = model.plotData(false);
        // One entry is expected per spectrum, so a run that dropped some does not pass as a faster
        // one.
        if (!data || static_cast<int>(data->plotData.size()) != count) state.SkipWithError("missing spectra");
        benchmark::DoNotOptimize(data);
    }
    // Puts back the executors found at the start, so later benchmarks in the same process don't
    // inherit the pool.
    platform::installExecutors(previous);
}
BENCHMARK(BM_SpeedDependence)
    ->ArgNames({"spectra", "lines"})
    ->Args({500, lineCount})
    ->Args({5000, 400})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace
