// Opening and saving a project document of 500, 1,000 and 5,000 spectra with 100 lines each: wall
// time and the CPU time of every thread of the process (decoding and refreshing run side by side).
// Opening looks the lines' types up in a copy of the database the program ships. The lines of a
// campaign's project are identified with the database's types; those of impacts just imported
// are unidentified, each with a type identifier of its own that the database does not hold.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/Memory.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/SpectraRefresh.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/ShippedDatabase.hpp"

namespace {

using namespace velorametrics;
using benchsupport::ShippedDatabase;

/// The lines' types: identified with the types of the reference database (the program's, or
/// none), else unidentified.
enum class LineTypes { identified, unidentified };

/// Types of the program's reference database, in the order of their masses (none without one).
std::vector<chemistry::LineType> storedLineTypes() {
    const auto database = chemistry::LineType::appDatabase();
    if (!database) return {};
    auto types = database->fetch([](referencedatabase::Connection& c) {
        return chemistry::LineTypeTable::query(chemistry::LineTypeTable::storedUUIDs(c), c);
    });
    std::sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.mass() < b.mass(); });
    return types;
}

std::shared_ptr<Project> largeProject(std::int64_t spectrumCount, LineTypes lineTypes = LineTypes::identified) {
    auto project = Project::makeNew();
    const auto types = lineTypes == LineTypes::identified ? storedLineTypes() : std::vector<chemistry::LineType>{};
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (std::int64_t s = 0; s < spectrumCount; ++s) {
        std::vector<Line> lines;
        for (int l = 0; l < 100; ++l) {
            Line line;
            line.massAtPeak = 1.0 + l * 1.7;
            if (types.empty()) {
                line.lineTypeUUID = platform::UUID::random();
                // As the import gives an unidentified line.
                if (lineTypes == LineTypes::unidentified) line.molecule.clear();
            } else {
                const auto& type = types[static_cast<std::size_t>(l) % types.size()];
                line.lineTypeUUID = type.uuid;
                line.molecule = type.shortName.empty() ? type.orderedFormula() : type.shortName;
                line.abundance = type.abundance;
                line.massAtPeak = type.mass();
            }
            line.area = 1.0 + (l % 7);
            line.shapeParameter = {4.71e-7 * std::sqrt(line.massAtPeak), 2e-9, 1e5 * line.area};
            line.deltaMass = 0.01;
            line.deltaTime = 2e-9;
            lines.push_back(std::move(line));
        }
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines),
                                                     "Spectrum " + std::to_string(s), 4.71e-7, std::nullopt));
    }
    project->setSpectra(std::move(spectra));
    return project;
}

/// A project's file on disk (in the page cache after the first read, as a file just saved).
struct ProjectFile {
    explicit ProjectFile(std::int64_t spectrumCount, LineTypes lineTypes = LineTypes::identified)
        : path(std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString() + ".vlr")) {
        platform::writeFileAtomically(path, VelorametricsDocument::fileData(*largeProject(spectrumCount, lineTypes)));
    }
    ~ProjectFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    std::filesystem::path path;
};

// The allocator set as the program sets it when it starts, for every benchmark.
[[maybe_unused]] const bool allocatorSet = (platform::returnFreedMemoryPromptly(), true);

/// The worker pool of all cores for the duration of a benchmark, as in the program.
struct PoolExecutors {
    PoolExecutors() : previous(platform::installExecutors({nullptr, primitives::PoolExecutor::shared()})) {}
    ~PoolExecutors() { platform::installExecutors(previous); }
    platform::Executors previous;
};

/// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

// With the process's memory before the saves, its peak during them (above what it held before)
// and after them.
void BM_SaveProject(benchmark::State& state) {
    PoolExecutors pool;
    VelorametricsDocument document(largeProject(state.range(0)));
    const auto path = std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString() + ".vlr");
    const double before = statusMegabytes("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from now
    for (auto _ : state) document.save(path);
    state.counters["MB before"] = before;
    state.counters["MB peak"] = statusMegabytes("VmHWM");
    state.counters["MB after"] = statusMegabytes("VmRSS");
    state.counters["MB file"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveProject)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Ten saves as the window makes them: the snapshot
// taken on this thread, encoded and written on a thread of its own. The process's memory before,
// after the first save and after the tenth, which a user's day of saves should not raise.
void BM_SaveProjectTenTimes(benchmark::State& state) {
    PoolExecutors pool;
    VelorametricsDocument document(largeProject(state.range(0)));
    const auto path = std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString() + ".vlr");
    const double before = statusMegabytes("VmRSS");
    double afterFirst = 0;
    for (auto _ : state)
        for (int save = 0; save < 10; ++save) {
            auto snapshot = document.saveSnapshot();
            std::thread([&snapshot, &path] {
                VelorametricsDocument::write(*snapshot.project, path);
                snapshot.project.reset();
            }).join();
            if (save == 0) afterFirst = statusMegabytes("VmRSS");
        }
    state.counters["MB before"] = before;
    state.counters["MB after 1"] = afterFirst;
    state.counters["MB after 10"] = statusMegabytes("VmRSS");
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveProjectTenTimes)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the window waits for when it saves: the snapshot, taken on the main thread (the encoding
// and the write run on a thread of their own meanwhile).
void BM_SaveSnapshot(benchmark::State& state) {
    VelorametricsDocument document(largeProject(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(document.saveSnapshot());
}
BENCHMARK(BM_SaveSnapshot)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same after an edit of one spectrum's lines through the history, as saves follow each
// other in a day's work: the main thread's part of a save of a large campaign (the edit itself
// is not timed).
void BM_SaveSnapshotAfterAnEdit(benchmark::State& state) {
    auto executor = platform::TestExecutor::install();
    VelorametricsDocument document(largeProject(state.range(0)));
    const auto target = document.project->spectra()[static_cast<std::size_t>(state.range(0)) / 2];
    double area = 1;
    for (auto _ : state) {
        state.PauseTiming();
        area += 1;
        document.apply({"Edit", ProjectStatus::Kind::linesDidChange, {target}, [target, area](const ProjectWriter& w) {
                            w.spectrum(target).modifyLines([area](std::vector<Line>& lines) { lines.front().area = area; });
                        }});
        state.ResumeTiming();
        benchmark::DoNotOptimize(document.saveSnapshot());
    }
}
BENCHMARK(BM_SaveSnapshotAfterAnEdit)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the file: unarchiving and decoding, then the migration and refresh of every spectrum
// that opening runs, with the line types looked up in the shipped reference database.
void BM_OpenProject(benchmark::State& state) {
    PoolExecutors pool;
    ShippedDatabase database;
    const ProjectFile file(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(VelorametricsDocument::read(file.path));
}
BENCHMARK(BM_OpenProject)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same with every line unidentified, as just imported: 500,000 identifiers the database lacks.
void BM_OpenProjectOfUnidentifiedLines(benchmark::State& state) {
    PoolExecutors pool;
    ShippedDatabase database;
    const ProjectFile file(state.range(0), LineTypes::unidentified);
    for (auto _ : state) benchmark::DoNotOptimize(VelorametricsDocument::read(file.path));
}
BENCHMARK(BM_OpenProjectOfUnidentifiedLines)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// What opening a file waits for before its window shows: the same without the migration and
// refresh of the spectra, which fill in afterwards. The document (and with it the file's bytes)
// is let go outside the timing, as the window keeps it.
void BM_OpenProjectUntilItsWindowShows(benchmark::State& state) {
    PoolExecutors pool;
    ShippedDatabase database;
    const ProjectFile file(state.range(0));
    for (auto _ : state) {
        auto document = VelorametricsDocument::open(file.path);
        state.PauseTiming();
        document->loading()->cancel();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenProjectUntilItsWindowShows)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// What a reload of the document window runs before the spectrum's rows show: snapshots of every
// spectrum (main thread), their update on them (worker) and the spectra that changed taken back as
// one edit (main thread). Neither a load nor a reload assigns cluster ions, and selecting a
// spectrum runs no refresh at all. The project's lines are identified with the shipped database's
// types, or unidentified as imported (identified:0). Each reload finds a new project whose
// spectra were never updated, as the first reload after a project opens does (a later reload
// updates only the spectra written since).
void BM_RefreshOfEverySpectrumOnReload(benchmark::State& state) {
    const auto main = std::make_shared<platform::TestExecutor>();
    const auto previous = platform::installExecutors({main, primitives::PoolExecutor::shared()});
    {
        ShippedDatabase database;
        for (auto _ : state) {
            state.PauseTiming();
            auto project =
                largeProject(state.range(0), state.range(1) ? LineTypes::identified : LineTypes::unidentified);
            auto history = std::make_unique<ProjectEditHistory>(project);
            state.ResumeTiming();
            auto refresh = SpectraRefresh::take(*project, true, false);
            benchmark::DoNotOptimize(refresh.run({}));
            benchmark::DoNotOptimize(refresh.apply(*history));
            state.PauseTiming();
            history.reset();
            project.reset();
            state.ResumeTiming();
        }
    }
    platform::installExecutors(previous);
}
BENCHMARK(BM_RefreshOfEverySpectrumOnReload)
    ->ArgNames({"spectra", "identified"})
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_DecodeProjectOnly(benchmark::State& state) {
    PoolExecutors pool;
    const auto bytes = VelorametricsDocument::fileData(*largeProject(state.range(0)));
    for (auto _ : state) {
        const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"});
        benchmark::DoNotOptimize(platform::decodePropertyList<std::shared_ptr<Project>>(*root.data()));
    }
}
BENCHMARK(BM_DecodeProjectOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

// The phases of reading and writing one at a time (1,000 spectra), to see where the time goes:
// the archive, the tree of the property list, the records from the tree; the tree of the records,
// the bytes of the tree.
namespace {
using namespace velorametrics;
void BM_PhaseUnarchive(benchmark::State& state) {
    const auto bytes = VelorametricsDocument::fileData(*largeProject(1000));
    for (auto _ : state) benchmark::DoNotOptimize(platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"}));
}
BENCHMARK(BM_PhaseUnarchive)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_PhaseTree(benchmark::State& state) {
    PoolExecutors pool;
    const auto bytes = VelorametricsDocument::fileData(*largeProject(1000));
    const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"});
    for (auto _ : state) benchmark::DoNotOptimize(platform::detail::nodeOfPlistBytes(*root.data()));
}
BENCHMARK(BM_PhaseTree)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_PhaseTreeAndFree(benchmark::State& state) {
    const auto bytes = VelorametricsDocument::fileData(*largeProject(1000));
    const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"});
    for (auto _ : state) {
        auto tree = platform::detail::nodeOfPlistBytes(*root.data());
        state.PauseTiming();
        benchmark::DoNotOptimize(tree);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhaseTreeAndFree)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_PhaseRecords(benchmark::State& state) {
    PoolExecutors pool;
    const auto bytes = VelorametricsDocument::fileData(*largeProject(1000));
    const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"});
    const auto tree = platform::detail::nodeOfPlistBytes(*root.data());
    platform::detail::DecodingContext context;
    for (auto _ : state) benchmark::DoNotOptimize(platform::detail::decodeFrom<std::shared_ptr<Project>>(tree, nullptr, context));
}
BENCHMARK(BM_PhaseRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_PhaseEncodeTree(benchmark::State& state) {
    const auto project = largeProject(1000);
    for (auto _ : state) {
        platform::detail::Node root;
        const platform::detail::EncodingContext context{};
        platform::detail::encodeInto(root, nullptr, context, *project);
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_PhaseEncodeTree)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_PhaseWriteBytes(benchmark::State& state) {
    const auto project = largeProject(1000);
    platform::detail::Node root;
    const platform::detail::EncodingContext context{};
    platform::detail::encodeInto(root, nullptr, context, *project);
    for (auto _ : state) benchmark::DoNotOptimize(platform::detail::binaryPlistOfNode(root));
}
BENCHMARK(BM_PhaseWriteBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_PhaseArchive(benchmark::State& state) {
    const platform::Data bytes = platform::binaryPropertyList(*largeProject(1000));
    for (auto _ : state) benchmark::DoNotOptimize(platform::KeyedArchiver::archivedData(platform::ArchiveValue(bytes)));
}
BENCHMARK(BM_PhaseArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_PhaseWriteFile(benchmark::State& state) {
    const auto bytes = VelorametricsDocument::fileData(*largeProject(1000));
    const auto path = std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString() + ".vlr");
    for (auto _ : state) platform::writeFileAtomically(path, bytes);
    std::filesystem::remove(path);
}
BENCHMARK(BM_PhaseWriteFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
} // namespace
