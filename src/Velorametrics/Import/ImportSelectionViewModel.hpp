#pragma once

// The logic of the import selection sheet: lists the spectra of an imported data set (single
// spectra by event time, or on request the sum spectra by title), previews the selected one and
// turns it into the only spectrum of the carrier project.
//
//     auto model = ImportSelectionViewModel::make(importedData);               // lists, selects
//     model->selection.send(otherUUID);                                         // previews it
//     model->importSelectedSpectrum([](const ImportSelectionViewModel::Result& result) { ... });
//
// Main thread only. Previews compute their plot data on the worker executor and apply it on
// the main queue; the result of a preview that a later one has superseded is dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Import/ImportedData.hpp"
#include "Velorametrics/Model/Line.hpp"
#include "Velorametrics/Model/ResolutionType.hpp"

namespace velorametrics {

class Spectrum;

/// The inputs of the preview plot of one imported spectrum.
struct ImportPreviewModel {
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    std::vector<Line> lines;
    std::map<platform::UUID, std::optional<support::Color>> colors;
    std::shared_ptr<Spectrum> spectrum;
    ResolutionType resolutionType = ResolutionType::detectorLimited;
    double detectorResponse = 5e-9;
    double minimumAbundance = 0.001;
    double baseline = 0.001;
    std::vector<double> relativeAmplitudeRange{0.05, 0.8};
};

/// Plot data of a preview. The default builder gives the peaks of the lines (mass, height)
/// within the range; a plot view may install a builder of its own richer data.
struct ImportPreviewPlotData {
    virtual ~ImportPreviewPlotData() = default;
    bool fillSpectrum = false;
    dataplot::PlotRange range;
    /// (mass, relative height) of every line that is not ignored, by mass, within the range.
    std::vector<std::pair<double, double>> peaks;
};

/// What the preview plot is told to do: show plot data (none: nothing) over a range, or update
/// the range.
struct ImportPlotAction {
    enum class Kind { show, update };
    Kind kind = Kind::show;
    std::shared_ptr<const ImportPreviewPlotData> plotData;
    dataplot::PlotRange range{0.0, 1.0};
};

class ImportSelectionViewModel : public std::enable_shared_from_this<ImportSelectionViewModel> {
public:
    /// The carrier project with the chosen spectrum, or the failure.
    using Result = std::variant<std::shared_ptr<Project>, ImportError>;
    /// Builds plot data from a plot model off the main thread; may throw (the preview then keeps
    /// what it showed).
    using PlotDataBuilder = std::function<std::shared_ptr<const ImportPreviewPlotData>(
        const ImportPreviewModel& model, bool fillSpectrum, dataplot::PlotRange range, std::stop_token stop)>;

    /// A model that lists the single spectra, selects the first and starts its preview. `theme`
    /// is the project plot theme setting; without a builder the default one is used.
    static std::shared_ptr<ImportSelectionViewModel> make(ImportedData data,
                                                          dataplot::PlotTheme theme = dataplot::PlotTheme::black,
                                                          PlotDataBuilder builder = {});
    /// Use `make`: the model must be shared before it observes its own state.
    ImportSelectionViewModel(ImportedData data, dataplot::PlotTheme theme, PlotDataBuilder builder);
    ImportSelectionViewModel(const ImportSelectionViewModel&) = delete;
    ImportSelectionViewModel& operator=(const ImportSelectionViewModel&) = delete;

    // Published state.
    platform::Published<std::optional<platform::UUID>> selection{std::nullopt};
    platform::Published<ImportPlotAction> plotAction{ImportPlotAction{}};
    platform::Published<bool> importSumSpectra{false};

    /// The listed spectra.
    const std::vector<H5Spectrum>& spectra() const noexcept { return spectra_; }
    /// The plot data of the last applied preview.
    const std::shared_ptr<const ImportPreviewPlotData>& plotData() const noexcept { return plotData_; }
    const ImportedData& data() const noexcept { return data_; }
    /// The carrier project: the object of `data().project`, not a copy.
    const std::shared_ptr<Project>& project() const noexcept { return data_.project; }

    /// Rebuilds the list from the flag (none: the current `importSumSpectra`) and selects its
    /// first spectrum (none for an empty list).
    void updateSpectra(std::optional<bool> sumSpectra = std::nullopt);
    /// Starts the preview of `spectrum`; returns at once.
    void showPreview(const H5Spectrum& spectrum);
    /// The preview's plot model of a spectrum.
    ImportPreviewModel previewPlotModel(const H5Spectrum& spectrum) const;
    /// Makes the selected spectrum the carrier project's only spectrum, extends the project's
    /// name by its title (or " Spectrum <nr>"), sets the ion type by its polarity and the
    /// acceleration voltage for its stretch parameter, and reports the project. On failure the
    /// project stays as it was. `completion` is called once, before this returns.
    void importSelectedSpectrum(const std::function<void(const Result&)>& completion);

    /// The default plot data: the peaks of the model's lines within the range.
    static std::shared_ptr<const ImportPreviewPlotData> linePeaks(const ImportPreviewModel& model, bool fillSpectrum,
                                                                  dataplot::PlotRange range, std::stop_token stop);

    /// Empties the subscriptions and observes `importSumSpectra` (relists) and `selection`
    /// (previews a listed spectrum); both deliver their current value at once.
    void observeChanges();

private:
    ImportedData data_;
    dataplot::PlotTheme theme_;
    PlotDataBuilder builder_;
    /// The project's name before any import, so that a second import does not extend it twice.
    std::string baseName_;
    std::vector<H5Spectrum> spectra_;
    std::shared_ptr<const ImportPreviewPlotData> plotData_;
    /// Counts the previews started; only the latest one's result is applied.
    std::uint64_t previewGeneration_ = 0;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
