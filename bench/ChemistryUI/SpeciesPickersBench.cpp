// The contaminations editor's two species pickers ("Contaminant" and "Reference") filled for a
// line catalog of 10,000 line types, as after each catalog load. Goal: under 100 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../OffscreenApplication.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorContaminationView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorModelView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorViewModel.hpp"

namespace {

// Times how long one libraryDidChange notification takes once both picker views exist. The setup
// fills a shared model with the requested number of line types and gives it a contamination, then
// constructs the two views on that same model. All of this happens before the loop, so only the
// sending is measured.
void fillBothSpeciesPickers(benchmark::State& state) {
    benchsupport::ensureOffscreenApplication();
    const auto count = static_cast<std::size_t>(state.range(0));
    auto model = std::make_shared<chemistryui::ContaminationsEditorViewModel>(platform::UUID::random(),
                                                                             customunits::Polarity::dual, false);
    for (std::size_t i = 0; i < count; ++i) {
        chemistry::LineType type;
        type.shortName = "Species " + std::to_string(i);
        type.setMass(1.0 + static_cast<double>(i) * 0.01);
        model->libraryLineTypes.push_back(std::move(type));
    }
    chemistry::Contamination contamination;
    // The contamination points at the middle entry, index 5000 of 10,000, so its species lies far
    // from either end of the list. The count must be at least 1, because an empty list has no such
    // element.
    contamination.specieUUID = model->libraryLineTypes[count / 2].uuid;
    model->update(contamination);
    chemistryui::ContaminationsEditorContaminationView contaminant(model);
    chemistryui::ContaminationsEditorModelView reference(model);
    for (auto _ : state) model->libraryDidChange.send({});
    // Counts each line type twice per notification, once for each picker.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * count));
}
BENCHMARK(fillBothSpeciesPickers)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
