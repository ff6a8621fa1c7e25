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

#include "DataPlot/PlotTheme.hpp"
#include "Platform/Concurrency/LatestTask.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Import/ImportedData.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotting.hpp"

namespace velorametrics {

class Spectrum;

class ImportSelectionViewModel : public std::enable_shared_from_this<ImportSelectionViewModel> {
public:
    /// The carrier project with the chosen spectrum, or the failure.
    using Result = std::variant<std::shared_ptr<const Project>, ImportError>;
    /// A model that lists the single spectra, selects the first and starts its preview. `theme`
    /// is the project plot theme setting; `builder` makes the preview's plot data off the main
    /// thread (without one nothing is previewed).
    static std::shared_ptr<ImportSelectionViewModel> make(ImportedData data, dataplot::PlotTheme theme,
                                                          std::shared_ptr<SpectrumPlotDataBuilder> builder);
    /// Use `make`: the model must be shared before it observes its own state.
    ImportSelectionViewModel(ImportedData data, dataplot::PlotTheme theme,
                             std::shared_ptr<SpectrumPlotDataBuilder> builder);
    ImportSelectionViewModel(const ImportSelectionViewModel&) = delete;
    ImportSelectionViewModel& operator=(const ImportSelectionViewModel&) = delete;

    // Published state.
    platform::Published<std::optional<platform::UUID>> selection{std::nullopt};
    platform::Published<PlotAction> plotAction{PlotAction::show(nullptr, dataplot::PlotRange{0.0, 1.0})};
    platform::Published<bool> importSumSpectra{false};

    /// The listed spectra.
    const std::vector<H5Spectrum>& spectra() const noexcept { return spectra_; }
    /// The plot data of the last applied preview.
    const std::shared_ptr<const SpectrumPlotData>& plotData() const noexcept { return plotData_; }
    const ImportedData& data() const noexcept { return data_; }
    /// The carrier project: the object of `data().project`, not a copy.
    std::shared_ptr<const Project> project() const noexcept { return data_.project; }

    /// Rebuilds the list from the flag (none: the current `importSumSpectra`) and selects its
    /// first spectrum (none for an empty list).
    void updateSpectra(std::optional<bool> sumSpectra = std::nullopt);
    /// Starts the preview of `spectrum` (its plot data over 0 to 200 u, filled); returns at once.
    void showPreview(const H5Spectrum& spectrum);
    /// The preview's plot model of a spectrum.
    VelorametricsPlotModel previewPlotModel(const H5Spectrum& spectrum) const;
    /// Makes the selected spectrum the carrier project's only spectrum, extends the project's
    /// name by its title (or " Spectrum <nr>"), sets the ion type by its polarity and the
    /// acceleration voltage for its stretch parameter, and reports the project. On failure the
    /// project stays as it was. `completion` is called once, before this returns.
    void importSelectedSpectrum(const std::function<void(const Result&)>& completion);

    /// Empties the subscriptions and observes `importSumSpectra` (relists) and `selection`
    /// (previews a listed spectrum); both deliver their current value at once.
    void observeChanges();

private:
    ImportedData data_;
    dataplot::PlotTheme theme_;
    std::shared_ptr<SpectrumPlotDataBuilder> builder_;
    /// The project's name before any import, so that a second import does not extend it twice.
    std::string baseName_;
    std::vector<H5Spectrum> spectra_;
    std::shared_ptr<const SpectrumPlotData> plotData_;
    /// Only the latest preview's result is applied.
    platform::LatestTask<std::shared_ptr<const SpectrumPlotData>> preview_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
