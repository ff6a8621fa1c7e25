// The line type maintenance model over a temporary reference database: loading 10,000 stored
// line types into rows (read, rows, uniqueness marks, sort), deciding the main isotopologue of
// 1,000 undecided types (enumeration and database lookups), writing every one of 10,000 rows
// back, clearing the short names of 1,000 selected types, and merging 50 types into one (the
// rules on fresh copies, then the commit). The test executor stands for the main queue and the workers, so all work is timed on the
// benchmark's thread.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "ChemistryUI/Maintenance/DatabaseIsotopologues.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ReferenceDatabase/Savepoint.hpp"
#include "TemporaryReferenceDatabase.hpp"

using namespace chemistryui;

namespace {

using customunits::IonType;

/// A database handed to the chemistry module while it lives.
struct Database {
    std::shared_ptr<benchsupport::TemporaryReferenceDatabase> database =
        std::make_shared<benchsupport::TemporaryReferenceDatabase>();
    // The constructor hands the database to the module and the destructor withdraws it by setting
    // null. Two of these must not overlap, because the end of the first would also withdraw the
    // second's database.
    Database() { chemistry::setUpReferenceDatabase(database); }
    ~Database() { chemistry::setUpReferenceDatabase(nullptr); }

    void store(const std::vector<chemistry::LineType>& types) const {
        database->perform([&](referencedatabase::Connection& c) {
            // One savepoint encloses all the saves, so the types are written as a unit and not
            // each on its own. saveLineType receives the database and not the connection, so its
            // work runs nested inside perform.
            referencedatabase::inSavepoint(c, [&] {
                for (const auto& type : types) chemistry::saveLineType(*database, type);
            });
        });
    }
};

/// 10,000 decided line types of ten elements in both polarities, many sharing a mass.
std::vector<chemistry::LineType> manyTypes() {
    const char* markups[] = {"H", "C", "N", "O", "Na", "Mg", "Si", "K", "Ca", "Fe"};
    std::vector<chemistry::LineType> types;
    for (int i = 0; i < 10000; ++i) {
        // Works in blocks of twenty, ten cations followed by the same ten formulas as anions: i =
        // 25 is Mg2 as a cation and i = 35 is Mg2 as an anion. The counts run from 1 to 500.
        const std::string markup = std::string(markups[i % 10]) + "!L" + std::to_string(i / 20 + 1) + "!N";
        auto type = chemistry::LineType::fromDescriptiveString(markup, std::nullopt,
                                                               i % 20 < 10 ? IonType::cation : IonType::anion);
        // The flag is set to true or false for every type, so none is left undecided for the
        // assignment that follows a load.
        type.isMainIsotopologue = i % 3 == 0;
        types.push_back(std::move(type));
    }
    return types;
}

/// A row for each type, none selected.
void show(LineTypeMaintenanceViewModel& model, const std::vector<chemistry::LineType>& types) {
    LineTypeMaintenanceViewModel::Rows rows;
    for (const auto& type : types) rows.push_back(std::make_shared<LineTypeTableRow>(type, nullptr));
    model.rows.send(rows);
}

void loadRows(benchmark::State& state) {
    // Installed before the model is made, so that the blocks the model queues wait for this
    // benchmark to run them.
    const auto executor = platform::TestExecutor::install();
    const Database database;
    database.store(manyTypes());
    const auto model = LineTypeMaintenanceViewModel::make(database.database);
    for (auto _ : state) {
        bool applied = false;
        // The loop below runs one queued block at a time and stops as soon as the callback has
        // fired, so blocks queued for later work stay out of the measured time.
        model->loadRows([&] { applied = true; });
        while (!applied) executor->runPendingBlock();
        // The remaining blocks are run with the timer stopped; left in the queue, they would be
        // run and counted in the next iteration.
        state.PauseTiming();
        executor->runUntilIdle(); // the main isotopologue assignment that follows
        state.ResumeTiming();
    }
    state.counters["rows"] = double(model->rows.value().size());
}
BENCHMARK(loadRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void assignMainIsotopologues(benchmark::State& state) {
    const auto executor = platform::TestExecutor::install();
    const Database database;
    // Hydrocarbons and their isotopologues: most of these lie between 1e-4 and 0.5 and need the
    // database to decide.
    std::vector<chemistry::LineType> stored, undecided;
    // Both loops stop once 1,000 undecided types are collected, so the number of base formulas
    // depends on how many isotopologues each one yields.
    for (int c = 1; c <= 40 && undecided.size() < 1000; ++c)
        for (int h = 1; h <= 26 && undecided.size() < 1000; ++h) {
            const auto base = chemistry::LineType::fromDescriptiveString(
                "C!L" + std::to_string(c) + "!NH!L" + std::to_string(h) + "!N", std::nullopt, IonType::cation);
            stored.push_back(base);
            // Without a result the list is empty: the base formula is still stored but adds
            // nothing undecided.
            for (const auto& isotopologue : isotopologueLineTypes(base, 1e-4).value_or(std::vector<chemistry::LineType>{})) {
                // Stored whatever its abundance and even after the undecided list is full, so the
                // database holds the complete enumerated set for each base formula, including the
                // types to be decided.
                stored.push_back(isotopologue);
                if (isotopologue.abundance >= 1e-4 && isotopologue.abundance <= 0.5 && undecided.size() < 1000)
                    undecided.push_back(isotopologue);
            }
        }
    database.store(stored);
    const auto model = LineTypeMaintenanceViewModel::make(database.database);
    show(*model, undecided);
    for (auto _ : state) {
        state.PauseTiming();
        // Drops the cached isotopologues of each type, so that every iteration pays for the
        // enumeration again. This is preparation and stays outside the timer.
        for (const auto& type : undecided) IsotopologueCache::remove(type.uuid);
        state.ResumeTiming();
        bool done = false;
        model->assignMainIsotopologues([&](std::exception_ptr) { done = true; });
        executor->runUntilIdle();
        // The callback sets the flag with or without an exception, so this check tells that the
        // assignment ended, not how.
        if (!done) state.SkipWithError("the assignment did not end");
    }
    state.counters["types"] = double(undecided.size());
}
BENCHMARK(assignMainIsotopologues)->Unit(benchmark::kMillisecond)->Iterations(3);

void updateTypes(benchmark::State& state) {
    const auto executor = platform::TestExecutor::install();
    const Database database;
    const auto types = manyTypes();
    database.store(types);
    const auto model = LineTypeMaintenanceViewModel::make(database.database);
    show(*model, types);
    for (auto _ : state) {
        bool done = false;
        model->updateTypes([&] { done = true; });
        executor->runUntilIdle();
        // Completion alone does not count as success: an alert raised by the model also marks the
        // run as failed.
        if (!done || model->presentAlert.value()) state.SkipWithError("the update failed");
    }
    state.counters["rows"] = double(types.size());
}
BENCHMARK(updateTypes)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A row for each type, all of them selected.
void showSelected(LineTypeMaintenanceViewModel& model, const std::vector<chemistry::LineType>& types) {
    LineTypeMaintenanceViewModel::Rows rows;
    LineTypeMaintenanceViewModel::Selection selection;
    for (const auto& type : types) {
        rows.push_back(std::make_shared<LineTypeTableRow>(type, nullptr));
        selection.append(type.uuid);
    }
    // The rows go first, so the selected IDs refer to rows the model already has.
    model.rows.send(rows);
    model.selectedRowIDs.send(selection);
}

void resetShortName(benchmark::State& state) {
    const auto executor = platform::TestExecutor::install();
    const Database database;
    auto types = manyTypes();
    // Keeps the first 1,000 types, which covers formula counts 1 to 50 in both polarities.
    types.resize(1000);
    // Gives every type a short name, in the database as well as in the rows, so that there is
    // something to clear.
    for (auto& type : types) type.shortName = "name";
    database.store(types);
    const auto model = LineTypeMaintenanceViewModel::make(database.database);
    showSelected(*model, types);
    for (auto _ : state) model->resetShortName();
    state.counters["types"] = double(types.size());
}
BENCHMARK(resetShortName)->Unit(benchmark::kMillisecond)->Iterations(3);

void mergeFiftyTypes(benchmark::State& state) {
    const auto executor = platform::TestExecutor::install();
    for (auto _ : state) {
        state.PauseTiming();
        // A merge uses up its rows, so each iteration starts from a new database and model. Both
        // are local to the loop body, so the previous database is withdrawn before the next one is
        // set up.
        const Database database;
        std::vector<chemistry::LineType> types;
        // Fifty-one types, so that fifty are merged into the first. All are sodium cations, with a
        // different note and a different alternative each (K1 to K51) for the merge to combine.
        for (int i = 0; i < 51; ++i) {
            auto type = chemistry::LineType::fromDescriptiveString("Na", std::nullopt, IonType::cation);
            type.note = "note " + std::to_string(i);
            type.alternatives = std::vector{chemistry::Molecule::fromDescriptiveString("K!L" + std::to_string(i + 1) + "!N", 0.0)};
            types.push_back(std::move(type));
        }
        database.store(types);
        const auto model = LineTypeMaintenanceViewModel::make(database.database);
        showSelected(*model, types);
        state.ResumeTiming();
        // mergeTypes only works out the result and returns nothing usable when the rules refuse;
        // the change itself is made by commitMerge.
        const auto merged = model->mergeTypes(types.front());
        if (!merged) state.SkipWithError("the rules refused the merge");
        else model->commitMerge(*merged);
        state.PauseTiming();
        // The fifty-one rows must have become one by the time commitMerge returns, since no queued
        // blocks are run in between.
        if (model->rows.value().size() != 1) state.SkipWithError("the merged rows stayed");
        // The timer has to be running again when the loop comes round, because the next pass
        // begins by pausing it.
        state.ResumeTiming();
    }
}
BENCHMARK(mergeFiftyTypes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
