/*
 * Drives the import sheet through two published values: a change of importSumSpectra rebuilds the
 * list, which sends a new selection, which in turn starts a preview. Previews are computed from
 * copies on a worker and come back through a weak pointer, so a closed sheet is not kept alive by
 * them. Importing works on the listed spectrum that matches the selection and writes to the shared
 * carrier project only after every step that can be refused has succeeded.
 */
#include "Velorametrics/Core/Import/ImportSelectionViewModel.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

namespace {
// The logger is built on first use, and the language makes that initialisation happen once even
// with several threads.
const platform::Logger& logger() {
    static const platform::Logger logger(std::string(applicationIdentifier), "ImportSelectionViewModel");
    return logger;
}
} // namespace

std::shared_ptr<ImportSelectionViewModel>
ImportSelectionViewModel::make(ImportedData data, dataplot::PlotTheme theme, std::shared_ptr<SpectrumPlotDataBuilder> builder) {
    // Observing has to wait until a shared_ptr owns the model: inside the constructor
    // weak_from_this() is still empty, and the sinks would find no model to act on.
    auto model = std::make_shared<ImportSelectionViewModel>(std::move(data), theme, std::move(builder));
    model->observeChanges();
    return model;
}

// baseName_ reads data_, not the parameter, which has been moved from by then. This relies on
// data_ being declared before baseName_ in the class.
ImportSelectionViewModel::ImportSelectionViewModel(ImportedData data, dataplot::PlotTheme theme,
                                                   std::shared_ptr<SpectrumPlotDataBuilder> builder)
    : data_(std::move(data)), theme_(theme), builder_(std::move(builder)),
      baseName_(data_.project ? data_.project->projectName : std::string()) {}

void ImportSelectionViewModel::observeChanges() {
    // Dropping the old subscriptions first keeps a second call from handling each change twice.
    subscriptions_.clear();
    // The model owns these subscriptions, so a strong pointer in the sinks would form a cycle and
    // the model would never be freed.
    std::weak_ptr<ImportSelectionViewModel> weak = weak_from_this();
    // Without removeDuplicates, sending the same flag again would rebuild the list and throw the
    // user's selection back to the first entry. The first delivery fills the list before the
    // selection is observed below.
    importSumSpectra.publisher().removeDuplicates().sink([weak](const bool& sums) {
        if (auto self = weak.lock()) self->updateSpectra(sums);
    }).store(subscriptions_);
    selection.publisher().sink([weak](const std::optional<platform::UUID>& id) {
        auto self = weak.lock();
        if (!self || !id) return;
        const auto it = std::find_if(self->spectra_.begin(), self->spectra_.end(),
                                     [&](const H5Spectrum& spectrum) { return spectrum.isIdentified(id); });
        if (it != self->spectra_.end()) self->showPreview(*it);
    }).store(subscriptions_);
}

// Sum spectra are listed only when there are some; with the flag set and none in the data, the
// single spectra are shown instead. Both sorts are stable, so entries with equal titles or event
// times keep the order of the data. A sum spectrum without a title sorts as an empty text.
void ImportSelectionViewModel::updateSpectra(std::optional<bool> sumSpectra) {
    const bool sums = sumSpectra.value_or(importSumSpectra.value());
    std::vector<H5Spectrum> listed;
    if (sums && !data_.sumSpectra.empty()) {
        listed = data_.sumSpectra;
        std::stable_sort(listed.begin(), listed.end(), [](const H5Spectrum& a, const H5Spectrum& b) {
            return platform::localizedCaseInsensitiveCompare(a.title.value_or(""), b.title.value_or("")) < 0;
        });
    } else {
        listed = data_.spectra;
        std::stable_sort(listed.begin(), listed.end(),
                         [](const H5Spectrum& a, const H5Spectrum& b) { return a.eventTime < b.eventTime; });
    }
    // The list is replaced before the selection is sent, because the selection's sink looks the
    // identity up in spectra_ and would otherwise search the former list.
    spectra_ = std::move(listed);
    selection.send(spectra_.empty() ? std::nullopt : std::optional<platform::UUID>(spectra_.front().uuid));
}

// The model holds the converted spectrum by shared pointer and shares no state with the view
// model, so a worker can use it after the list has changed.
VelorametricsPlotModel ImportSelectionViewModel::previewPlotModel(const H5Spectrum& spectrum) const {
    VelorametricsPlotModel model;
    model.theme = theme_;
    const auto converted = makeSpectrum(spectrum);
    model.lines = converted->lines();
    model.spectrum = converted;
    model.resolutionType = ResolutionType::detectorLimited;
    model.detectorResponse = 5e-9;
    model.minimumAbundance = 0.001;
    model.baseline = 0.001;
    model.relativeAmplitudeRange = {0.05, 0.8};
    return model;
}

void ImportSelectionViewModel::showPreview(const H5Spectrum& spectrum) {
    if (!builder_) {
        // Without a builder there is nothing to start, but a preview still running is stopped.
        preview_.cancel();
        return;
    }
    const VelorametricsPlotModel model = previewPlotModel(spectrum);
    std::weak_ptr<ImportSelectionViewModel> weak = weak_from_this();
    // False asks for a filled spectrum.
    preview_.start([builder = builder_, model](std::stop_token stop) {
        return builder->plotData(model, false, 0.0, 200.0, stop);
    }, [weak](const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>& result) {
        auto self = weak.lock();
        // A failed preview keeps what the plot shows.
        if (!self || !result.succeeded()) return;
        self->plotAction.send(PlotAction::show(result.value(), dataplot::PlotRange{0.0, 0.0}));
        self->plotData_ = result.value();
    });
}

void ImportSelectionViewModel::importSelectedSpectrum(const std::function<void(const Result&)>& completion) {
    const auto id = selection.value();
    // The search runs over the listed spectra only, so an identity from the other list counts as
    // not found. The iterator and the reference taken from it hold as long as spectra_ is not
    // rebuilt.
    const auto chosen = std::find_if(spectra_.begin(), spectra_.end(),
                                     [&](const H5Spectrum& spectrum) { return spectrum.isIdentified(id); });
    Project* project = data_.project.get();
    if (chosen == spectra_.end() || !project) {
        logger().error("Failed to fetch selected spectrum");
        completion(ImportError::failedToFetchSpectrum());
        return;
    }
    const H5Spectrum& spectrum = *chosen;

    // Everything is computed first and committed only on success, so that a failed import
    // leaves the carrier project (which the window may hold) as it was.
    const std::string name =
        baseName_ + (spectrum.title ? " " + *spectrum.title : " Spectrum " + std::to_string(spectrum.nr));
    const auto ionType = spectrum.polarity == customunits::Polarity::positive ? customunits::IonType::cation
                                                                               : customunits::IonType::anion;
    std::optional<Project::Voltage> voltage;
    const auto derived = project->stretchParameter();
    const double s = spectrum.stretchParameter;
    // The voltage is left alone when the project already yields exactly this stretch parameter. A
    // NaN compares unequal to everything, so it enters the branch and is refused there.
    if (!derived || *derived != s) {
        try {
            if (!std::isfinite(s) || s <= 0)
                throw ProjectError(ProjectError::ErrorType::unknownError,
                                   "Invalid stretch parameter " + std::to_string(s),
                                   "ImportSelectionViewModel.importSelectedSpectrum");
            // For example, settings of 1e-6 at 2000 V and a spectrum with s = 5e-7 give a ratio of
            // 2 and so 8000 V.
            voltage = accelerationVoltage(project->instrument, s, project->spectrometers());
        } catch (const std::exception& error) {
            logger().error("Failed to compute acceleration voltage for stretch parameter {:f}: {}", s, error.what());
            completion(ImportError::failedToAssignAccelerationVoltage(std::current_exception()));
            return;
        }
    }
    auto converted = makeSpectrum(spectrum);

    project->projectName = name;
    project->ionType = ionType;
    project->setSpectra({std::move(converted)});
    if (voltage) project->accelerationVoltage = *voltage;
    completion(data_.project);
}

} // namespace velorametrics
