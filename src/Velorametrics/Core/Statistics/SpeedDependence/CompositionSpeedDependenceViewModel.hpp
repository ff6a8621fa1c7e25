#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowCore.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencError.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotModel.hpp"

namespace velorametrics {

/// The model of the "Composition Speed Dependence" window: the composition of the project's
/// selected spectra, replotted on the changes that matter and on the theme (at most once per
/// 0.05 s of quiet, the newest plot alone shown), data problems as alerts, and the exports of
/// the plot as PDF and of the table as CSV. Main thread only; the computation runs on the worker.
class CompositionSpeedDependenceViewModel
    : public SequenceWindowCore<CompositionSpeedDependencePlotData>,
      public std::enable_shared_from_this<CompositionSpeedDependenceViewModel> {
public:

    /// Made and set up: the title, the subscriptions and one plot 0.05 s later.
    static std::shared_ptr<CompositionSpeedDependenceViewModel> make(
        std::shared_ptr<const Project> project, std::shared_ptr<SequenceSettings> settings,
        SequencePDFExport<CompositionSpeedDependencePlotData> pdfExport = {},
        std::shared_ptr<CSVFileChooser> csvChooser = nullptr, std::shared_ptr<platform::Executor> worker = nullptr);

    /// Read only: every write goes through the document's history of edits.
    const std::shared_ptr<const Project> project;
    platform::Published<std::string> windowTitle{std::string("Composition Speed Dependence")};

    void plot();
    /// The composition of the selected spectra in `theme`.
    CompositionSpeedDependencePlotModel makePlotModel(dataplot::PlotTheme theme) const;
    /// The same over `snapshots`, the project's for the worker. Any thread.
    static CompositionSpeedDependencePlotModel makePlotModel(dataplot::PlotTheme theme,
                                                             const std::vector<std::shared_ptr<const Spectrum>>& snapshots);
    /// "<project, trailing blanks cut>_CompositionSpeedDependency"; a name of blanks only is kept.
    std::string proposedFileName() const;
    void savePDF(const std::optional<PlotViewSize>& view);
    /// Fixes the selected spectra in the `black` theme, asks for the file and writes the table.
    void saveCSV();
    /// Writes the model's table to `file`; every outcome that writes nothing shows an alert.
    void writeCSV(const std::filesystem::path& file, const CompositionSpeedDependencePlotModel& model);
    /// The alert of a data problem of the computation.
    void showError(const CompositionSpeedDependencError& error);

    CompositionSpeedDependenceViewModel(std::shared_ptr<const Project> project, std::shared_ptr<SequenceSettings> settings,
                                        SequencePDFExport<CompositionSpeedDependencePlotData> pdfExport,
                                        std::shared_ptr<CSVFileChooser> csvChooser,
                                        std::shared_ptr<platform::Executor> worker);

protected:
    bool showExportFailure(const std::exception& error) override;
    /// A data problem shows its alert and empties the plot; other failures are dropped.
    bool showPlotFailure(const std::exception& error) override;

private:
    /// What the study of `spectra` (the selected ones) lacks, the pane's text; run with the
    /// study, on the worker.
    static std::optional<std::string> missingDataOf(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                    const std::stop_token& stop = {});
    void update();
    void showCSVFailure(platform::Alert alert);

    std::shared_ptr<SequenceSettings> settings_;
    std::shared_ptr<CSVFileChooser> csvChooser_;
};

/// The alert of a data problem: its title and, for inconsistent data, the advice.
platform::Alert compositionErrorAlert(const CompositionSpeedDependencError& error);

/// What the pane says of selected spectra that still hold unidentified lines: how many, the first
/// few by name with their counts of such lines, and how to mend it.
std::string unidentifiedLinesMessage(const std::vector<CompositionSpeedDependencePlotModel::UnidentifiedLines>& spectra);

/// The message of a CSV export with nothing to write, under "Failed to save data as CSV".
inline constexpr const char* noCSVDataMessage = "There is no composition data to export.";

} // namespace velorametrics
