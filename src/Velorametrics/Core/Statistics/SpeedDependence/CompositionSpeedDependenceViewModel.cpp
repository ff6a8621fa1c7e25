#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependenceViewModel.hpp"

#include <algorithm>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Files.hpp"

#include "Velorametrics/Core/Statistics/StatisticsNeeds.hpp"

namespace velorametrics {

namespace {

constexpr const char* speedRangePurpose = "to see the ion fractions of their species over the impact speed";

} // namespace

platform::Alert compositionErrorAlert(const CompositionSpeedDependencError& error) {
    using Case = CompositionSpeedDependencError::Case;
    switch (error.kind()) {
    case Case::inconsistentData:
        return platform::Alert("Inconsistent line area data!",
                                  std::string("If the spectra contain lines that are selected to be ignored, please "
                                              "verify that these types are indeed being ignored in all spectra."));
    case Case::undefinedClusterType:
        return platform::Alert("Undefined cluster type " + error.name() + "!");
    case Case::undefinedLineType:
        break;
    }
    return platform::Alert("Undefined line type!");
}

CompositionSpeedDependenceViewModel::CompositionSpeedDependenceViewModel(
    std::shared_ptr<const Project> project, std::shared_ptr<SequenceSettings> settings,
    SequencePDFExport<CompositionSpeedDependencePlotData> pdfExport, std::shared_ptr<CSVFileChooser> csvChooser,
    std::shared_ptr<platform::Executor> worker)
    : SequenceWindowCore(std::move(pdfExport), std::move(worker)),
      project(std::move(project)),
      settings_(std::move(settings)),
      csvChooser_(std::move(csvChooser)) {}

std::shared_ptr<CompositionSpeedDependenceViewModel> CompositionSpeedDependenceViewModel::make(
    std::shared_ptr<const Project> project, std::shared_ptr<SequenceSettings> settings,
    SequencePDFExport<CompositionSpeedDependencePlotData> pdfExport, std::shared_ptr<CSVFileChooser> csvChooser,
    std::shared_ptr<platform::Executor> worker) {
    auto model = std::make_shared<CompositionSpeedDependenceViewModel>(
        std::move(project), std::move(settings), std::move(pdfExport), std::move(csvChooser), std::move(worker));
    model->update();
    return model;
}

void CompositionSpeedDependenceViewModel::update() {
    subscriptions.clear();
    windowTitle.send(std::string("Composition Speed Dependence"));
    const auto self = shared_from_this();
    subscribeToPlotRequests(self);
    subscribeToProject(self, project, true);
    presentPlot.send(true);
}

CompositionSpeedDependencePlotModel CompositionSpeedDependenceViewModel::makePlotModel(dataplot::PlotTheme theme) const {
    // The workers read copies, never the spectra that edits change meanwhile.
    return makePlotModel(theme, project ? *project->spectrumSnapshots() : std::vector<std::shared_ptr<const Spectrum>>{});
}

CompositionSpeedDependencePlotModel
CompositionSpeedDependenceViewModel::makePlotModel(dataplot::PlotTheme theme,
                                                   const std::vector<std::shared_ptr<const Spectrum>>& snapshots) {
    auto selection = selectedSpeedRange(snapshots, theme);
    CompositionSpeedDependencePlotModel model;
    model.theme = selection.theme;
    model.spectra = std::move(selection.spectra);
    model.speedRange = {selection.lowest, selection.highest};
    return model;
}

void CompositionSpeedDependenceViewModel::plot() {
    // The worker gets the copies of the model alone: a data problem comes back as the task's
    // error, shown only when the task is still the newest.
    // The selected spectra are picked on the worker: the main thread's share is the same at any
    // size of the project.
    const auto spectra = project ? project->spectrumSnapshots() : noSpectra();
    const auto theme = settings_->projectPlotTheme();
    startPlot(
        shared_from_this(),
        [spectra, theme](std::stop_token stop) -> std::optional<CompositionSpeedDependencePlotData> {
            const auto model = makePlotModel(theme, *spectra);
            // Over one speed the stacked fractions have no width: nothing to draw but the labels.
            if (!(model.speedRange.x0 < model.speedRange.x1)) return std::nullopt;
            return model.plotData(stop);
        },
        [spectra, theme](std::stop_token stop) { return missingDataOf(makePlotModel(theme, *spectra).spectra, stop); });
}

void CompositionSpeedDependenceViewModel::showError(const CompositionSpeedDependencError& error) {
    alert = compositionErrorAlert(error);
    presentAlert.send(true);
}

bool CompositionSpeedDependenceViewModel::showPlotFailure(const std::exception& error) {
    return showExportFailure(error);
}

bool CompositionSpeedDependenceViewModel::showExportFailure(const std::exception& error) {
    const auto* data = dynamic_cast<const CompositionSpeedDependencError*>(&error);
    if (!data) return false;
    showError(*data);
    return true;
}

std::string CompositionSpeedDependenceViewModel::proposedFileName() const {
    return withoutTrailingBlanks(project ? project->projectName : std::string()) + "_CompositionSpeedDependency";
}

void CompositionSpeedDependenceViewModel::savePDF(const std::optional<PlotViewSize>& view) {
    // A data problem of the white record shows its own alert, not "Failed to write PDF".
    const auto model = makePlotModel(dataplot::PlotTheme::white);
    exportPDF(shared_from_this(), proposedFileName(), view,
              [model](std::stop_token stop) { return model.plotData(stop); });
}

void CompositionSpeedDependenceViewModel::saveCSV() {
    platform::assertMainThread();
    // The table is of the spectra selected now, whatever happens while the panel is open.
    const auto model = makePlotModel(dataplot::PlotTheme::black);
    if (!csvChooser_) return;
    // The speeds are read here, before the panel; the species with the table, on the worker.
    if (const auto missing = missingImpactSpeeds(model.spectra))
        return showCSVFailure(platform::Alert("Failed to save data as CSV", *missing));
    const auto file = csvChooser_->chooseCSVFile(proposedFileName());
    if (!file) return;
    writeCSV(*file, model);
}

void CompositionSpeedDependenceViewModel::writeCSV(const std::filesystem::path& file,
                                                   const CompositionSpeedDependencePlotModel& model) {
    std::weak_ptr<CompositionSpeedDependenceViewModel> weak = weak_from_this();
    // What the table lacks, as the pane would say it; a table of one speed is one row, which the
    // plot cannot draw but the table can.
    using Table = std::pair<std::optional<std::string>, std::string>;
    platform::startTask(worker(),
                        [model](std::stop_token stop) -> Table {
                            auto missing = missingDataOf(model.spectra, stop);
                            if (missing && missing == missingSpeedRange(model.spectra, speedRangePurpose)) missing.reset();
                            if (missing) return {missing, {}};
                            return {std::nullopt, model.csvText(stop)};
                        })
        .onCompletion([weak, file](const platform::TaskResult<Table>& result) {
            const auto owner = weak.lock();
            if (!owner) return;
            try {
                const auto& [missing, text] = result.value();
                if (missing) return owner->showCSVFailure(platform::Alert("Failed to save data as CSV", *missing));
                if (text.empty())
                    return owner->showCSVFailure(platform::Alert("Failed to save data as CSV",
                                                                    std::string(noCSVDataMessage)));
                platform::writeFileAtomically(file, std::string_view(text));
            } catch (const CompositionSpeedDependencError& error) {
                owner->showError(error);
            } catch (const std::exception& error) {
                owner->showCSVFailure(platform::Alert("Failed to save data as CSV", error));
            }
        });
}

void CompositionSpeedDependenceViewModel::showCSVFailure(platform::Alert failure) {
    alert = std::move(failure);
    presentAlert.send(true);
}

std::optional<std::string>
CompositionSpeedDependenceViewModel::missingDataOf(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                  const std::stop_token& stop) {
    if (auto speeds = missingImpactSpeeds(spectra)) return speeds;
    // The species are the stored line types of the lines, as the plot finds them: lines as
    // imported name types of their own, which no database holds, and make no composition.
    CompositionSpeedDependencePlotModel::SpeciesCensus census;
    try {
        census = CompositionSpeedDependencePlotModel::speciesCensus(spectra, stop);
    } catch (const CompositionSpeedDependencError&) {
        return std::nullopt; // the plot's alert tells what failed
    }
    if (!census.anySpecies)
        return "No identified lines in the selected spectra with an impact speed: identify their lines (line editor, "
               "Specie) to see the ion fractions of their species over the impact speed";
    if (!census.unidentified.empty()) return unidentifiedLinesMessage(census.unidentified);
    return missingSpeedRange(spectra, speedRangePurpose);
}

std::string unidentifiedLinesMessage(const std::vector<CompositionSpeedDependencePlotModel::UnidentifiedLines>& spectra) {
    // A campaign may hold thousands: the first few are named, the rest counted.
    constexpr std::size_t named = 6;
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string text = count(spectra.size(), "selected spectrum", "selected spectra") +
                       " with an impact speed still " + (spectra.size() == 1 ? "holds" : "hold") +
                       " unidentified lines: ";
    for (std::size_t i = 0; i < std::min(named, spectra.size()); ++i)
        text += (i ? ", " : "") + spectra[i].spectrum + " (" + count(spectra[i].lines, "line", "lines") + ")";
    if (spectra.size() > named) text += " and " + std::to_string(spectra.size() - named) + " more";
    return text + ". The ion fractions need every line that is not ignored to be of a species: identify them "
                  "(line editor, Specie) or mark them ignored to see the composition over the impact speed";
}

} // namespace velorametrics
