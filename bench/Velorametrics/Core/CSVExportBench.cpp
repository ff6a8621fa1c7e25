// The CSV text of a spectrum of 2,000 lines with every column chosen: one line-type lookup in the
// reference database per line, the rest number formatting.

#include <benchmark/benchmark.h>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "TemporaryReferenceDatabase.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Export/CSVExportViewModel.hpp"

namespace {

using namespace velorametrics;

// Only prepareExport is timed; the project, its spectrum and the stored line types are made
// beforehand. The lines refer to their types by UUID, so the temporary database is installed as
// the program database before the export and taken out afterwards.
void BM_CSVText(benchmark::State& state) {
    auto database = std::make_shared<benchsupport::TemporaryReferenceDatabase>();
    chemistry::setUpLineTypeTables(*database);
    chemistry::setProgramDatabase(database);

    std::vector<platform::UUID> types;
    for (int i = 1; i <= 100; ++i) {
        auto type = chemistry::LineType::fromDescriptiveString("C!L" + std::to_string(i) + "!NH", std::nullopt,
                                                               customunits::IonType::cation);
        chemistry::insertLineType(*database, type);
        types.push_back(type.uuid);
    }
    std::vector<Line> lines;
    for (int l = 0; l < 2000; ++l) {
        Line line;
        line.lineTypeUUID = types[l % types.size()];
        line.massAtPeak = 1.0 + l * 0.37;
        line.area = 1.0 + (l % 13) * 0.25;
        line.height = 0.5;
        lines.push_back(std::move(line));
    }
    auto spectrum = Spectrum::makeUntitled();
    spectrum->setLines(std::move(lines));
    spectrum->area = 5000;
    auto project = std::make_shared<Project>();
    project->setSpectra({spectrum});
    CSVExportViewModel model(project, std::make_shared<ProjectEditHistory>(project));
    model.selectAll();
    for (auto _ : state) benchmark::DoNotOptimize(model.prepareExport());
    // Reads the document left in the model by the last iteration.
    state.counters["bytes"] = static_cast<double>(model.csvDocument.csv.size());
    // The global reference is dropped here so that the database can go with the local pointer,
    // whose destructor closes the connection and removes the folder.
    chemistry::setProgramDatabase(nullptr);
}
BENCHMARK(BM_CSVText)->Unit(benchmark::kMillisecond);

} // namespace

