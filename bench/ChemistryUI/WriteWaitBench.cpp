// The main thread's longest wait while a window writes the reference database and another
// connection holds an immediate transaction (as an update does) for 300 ms: for each road by which
// the windows write (a merge, a material, a spectrum template, a target, a contamination, a
// catalog, the type store), the longest stretch in which the main thread ran no event, from the
// Save until the write has landed. On the windows' road (argument 1) the write asked on the main
// thread is handed back, its wait for the write lock runs on a worker and the main thread runs its
// events meanwhile, then asks the write again; off the main thread (argument 0) the write waits
// where it is called, as a tool's does. Beside it, the same writes while another connection
// only reads (a read transaction held for 300 ms): in the write-ahead log the program uses the
// commit goes on beside the reader; in a rollback journal the main thread's commit is refused at
// once ("refused" counts those) rather than waiting for the reader. Measured, not asserted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/Contaminations/ReferenceDatabaseContamination.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/Targets/ReferenceDatabaseTargets.hpp"
#include "Chemistry/Database/Templates/ReferenceDatabaseSpectrumTemplates.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/WriteAheadLog.hpp"
#include "TemporaryReferenceDatabase.hpp"
#include "../../tests/ThreadExecutor.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using customunits::IonType;

/// The main thread's heartbeat: the longest time between two of its turns.
struct Heartbeat {
    Clock::time_point last = Clock::now();
    double longest = 0;
    void beat() {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
};

struct Fixture {
    std::shared_ptr<benchsupport::TemporaryReferenceDatabase> database =
        std::make_shared<benchsupport::TemporaryReferenceDatabase>();
    chemistry::ClusterType water;
    std::vector<chemistry::LineType> merging;

    Fixture() {
        chemistry::setUpReferenceDatabase(database);
        chemistry::prepareReferenceDatabase(*database);
        sqlite3_busy_timeout(database->database()->getHandle(), 10'000);
        const auto ion = chemistry::LineType::fromDescriptiveString("K", std::nullopt, IonType::cation);
        const auto cluster = chemistry::LineType::fromDescriptiveString("H2O", std::nullopt, IonType::undefined);
        chemistry::saveLineType(*database, ion);
        chemistry::saveLineType(*database, cluster);
        water = chemistry::ClusterType(platform::UUID::random(), 1, ion.uuid, std::nullopt, cluster.uuid, "W", "WxK",
                                       chemistry::systemBlueColor(), "bench", false, false);
        chemistry::saveClusterType(*database, water);
        for (int i = 0; i < 2; ++i) {
            auto type = chemistry::LineType::fromDescriptiveString("Na", std::nullopt, IonType::cation);
            type.note = "note " + std::to_string(i);
            chemistry::saveLineType(*database, type);
            merging.push_back(std::move(type));
        }
    }
    ~Fixture() { chemistry::setUpReferenceDatabase(nullptr); }

    /// The write of one road, as its window's Save makes it.
    std::function<void()> road(int index, int iteration) {
        const auto& db = *database;
        const auto name = std::to_string(iteration);
        switch (index) {
        case 0:
            return [this, name] {
                const auto model = chemistryui::LineTypeMaintenanceViewModel::make(database);
                chemistryui::LineTypeMaintenanceViewModel::Rows rows;
                chemistryui::LineTypeMaintenanceViewModel::Selection selection;
                for (const auto& type : merging) {
                    rows.push_back(std::make_shared<chemistryui::LineTypeTableRow>(type, nullptr));
                    selection.append(type.uuid);
                }
                model->rows.send(rows);
                model->selectedRowIDs.send(selection);
                if (const auto merged = model->mergeTypes(merging.front())) {
                    auto target = *merged;
                    target.note = "merged " + name;
                    if (const auto refused = model->saveMerge(target))
                        throw std::runtime_error(refused->message.value_or(refused->title));
                }
                // The next iteration merges anew.
                auto again = chemistry::LineType::fromDescriptiveString("Na", std::nullopt, IonType::cation);
                chemistry::saveLineType(*database, again);
                merging = {merging.front(), again};
            };
        case 1:
            return [&db, name] {
                chemistry::Material material;
                material.material = "Olivine " + name;
                chemistry::saveMaterial(db, material);
            };
        case 2:
            return [&db, name] {
                chemistry::SpectrumTemplateRecord record;
                record.uuid = platform::UUID();
                record.name = "Ice grains " + name;
                record.identifier = "ice." + name;
                chemistry::saveSpectrumTemplate(db, record);
            };
        case 3:
            return [&db, name] {
                chemistry::TargetRecord target;
                target.id = platform::UUID();
                target.name = "Water beam " + name;
                target.identifier = "beam." + name;
                chemistry::saveTarget(db, target);
            };
        case 4:
            return [&db] {
                chemistry::Contamination contamination;
                contamination.mass = 28.0;
                chemistry::saveContamination(db, contamination);
            };
        case 5:
            return [this, &db, name] {
                chemistry::ClusterTypeCatalogRecord catalog;
                catalog.uuid = platform::UUID();
                catalog.name = "Clusters " + name;
                catalog.identifier = "clusters." + name;
                catalog.catalogItems = {water};
                chemistry::saveClusterTypeLibrary(db, catalog);
            };
        default:
            return [this, &db, name] {
                const auto read = *chemistry::readClusterType(db, water.uuid);
                auto renamed = read.value;
                renamed.name = "WxK " + name;
                chemistry::writeClusterTypeEdit(db, read.value, renamed, read.revision);
            };
        }
    }
};

const char* roadNames[] = {"merge", "material", "template", "target", "contamination", "catalog", "store"};

void writeWhileAnotherConnectionWrites(benchmark::State& state) {
    const int road = int(state.range(0));
    const bool answering = state.range(1) != 0;
    const auto queue = std::make_shared<testsupport::ThreadMainQueue>();
    const auto workers = std::make_shared<testsupport::ThreadExecutor>(2);
    // Without a main queue the bench's thread is no main thread: its write waits where it is.
    const auto previous = platform::installExecutors({answering ? queue : nullptr, workers});
    Fixture fixture;
    Heartbeat heartbeat;
    double longest = 0;
    int iteration = 0;
    for (auto _ : state) {
        const auto write = fixture.road(road, iteration++);
        auto other = referencedatabase::openConnection(*fixture.database->databaseURL(), false, false);
        referencedatabase::execute(*other, "BEGIN IMMEDIATE");
        std::thread holder([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            referencedatabase::execute(*other, "COMMIT");
        });
        heartbeat = {};
        if (answering) {
            std::optional<std::chrono::steady_clock::time_point> deadline;
            for (bool done = false; !done;) {
                try {
                    const referencedatabase::BusyWrites way(referencedatabase::BusyWrites::Way::handBack, deadline);
                    write();
                    done = true;
                } catch (const referencedatabase::WriteMustWait& waits) {
                    deadline = waits.deadline;
                    auto turn = platform::startTask(workers, [waits](std::stop_token stop) {
                        return referencedatabase::waitForWriteTurn(waits.path, waits.deadline, stop);
                    });
                    while (!turn.isDone()) {
                        heartbeat.beat();
                        queue->drain();
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                }
            }
        } else {
            write();
        }
        heartbeat.beat();
        holder.join();
        queue->drain();
        longest = std::max(longest, heartbeat.longest);
    }
    platform::installExecutors(previous);
    state.SetLabel(std::string(roadNames[road]) + (answering ? ", handed back to the main thread" : ", waiting where it is"));
    state.counters["main_longest_ms"] = longest;
}
BENCHMARK(writeWhileAnotherConnectionWrites)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void writeWhileAnotherConnectionReads(benchmark::State& state) {
    const int road = int(state.range(0));
    const bool writeAheadLog = state.range(1) != 0;
    const auto queue = std::make_shared<testsupport::ThreadMainQueue>();
    const auto workers = std::make_shared<testsupport::ThreadExecutor>(2);
    const auto previous = platform::installExecutors({queue, workers});
    Fixture fixture;
    auto& connection = *fixture.database->database();
    if (writeAheadLog) {
        if (const auto kept = referencedatabase::useWriteAheadLog(connection)) throw std::runtime_error(*kept);
    } else {
        referencedatabase::execute(connection, "PRAGMA journal_mode = DELETE");
    }
    Heartbeat heartbeat;
    double longest = 0;
    int iteration = 0;
    int refused = 0;
    for (auto _ : state) {
        const auto write = fixture.road(road, iteration++);
        auto reader = referencedatabase::openConnection(*fixture.database->databaseURL(), true, false);
        referencedatabase::execute(*reader, "BEGIN");
        referencedatabase::Statement(*reader, "SELECT count(*) FROM \"LineType\"").scalarInt64();
        std::thread holder([reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            referencedatabase::execute(*reader, "COMMIT");
        });
        heartbeat = {};
        try {
            // On the windows' road; nobody else writes, so nothing is handed back.
            const referencedatabase::BusyWrites way(referencedatabase::BusyWrites::Way::handBack);
            write();
        } catch (...) {
            ++refused;
        }
        heartbeat.beat();
        holder.join();
        queue->drain();
        longest = std::max(longest, heartbeat.longest);
    }
    platform::installExecutors(previous);
    state.SetLabel(std::string(roadNames[road]) + (writeAheadLog ? ", write-ahead log" : ", rollback journal"));
    state.counters["main_longest_ms"] = longest;
    state.counters["refused"] = refused;
}
BENCHMARK(writeWhileAnotherConnectionReads)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
