#include "Velorametrics/Core/Project/ProjectEdit.hpp"

#include <utility>

#include "Platform/Concurrency/Executor.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

ProjectStatus willChangeNotice(const ProjectStatus& didChange) {
    using Kind = ProjectStatus::Kind;
    switch (didChange.kind()) {
    case Kind::spectrometerDidChange: return ProjectStatus::spectrometerWillChange(*didChange.instrument());
    case Kind::projectDidChange: return Kind::projectWillChange;
    case Kind::selectionDidChange: return Kind::selectionWillChange;
    case Kind::spectraDidChange: return Kind::spectraWillChange;
    case Kind::spectrumDidChange: return Kind::spectrumWillChange;
    case Kind::stretchDidChange: return Kind::stretchWillChange;
    case Kind::linesDidChange: return Kind::linesWillChange;
    case Kind::lineParametersDidChange: return Kind::lineParametersWillChange;
    case Kind::lineShapesDidChange: return Kind::lineShapesWillChange;
    case Kind::spectraTimeRangeDidChange: return Kind::spectraTimeRangeWillChange;
    case Kind::lineCatalogDidChange: return Kind::lineCatalogWillChange;
    case Kind::clusterCatalogDidChange: return Kind::clusterCatalogWillChange;
    case Kind::clusterBackboneDidChange: return Kind::clusterBackboneWillChange;
    default: return didChange;
    }
}

namespace {

/// Resets a flag when the scope ends, also by an exception.
class Applying {
public:
    explicit Applying(bool& flag) : flag_(flag) { flag_ = true; }
    ~Applying() { flag_ = false; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    bool& flag_;
};

} // namespace

ProjectEditHistory::ProjectEditHistory(std::shared_ptr<Project> project) : project_(std::move(project)) {}

ProjectEditHistory::State ProjectEditHistory::capture(const ProjectEdit& edit) const {
    State state;
    if (edit.changesSpectrumList) state.spectrumList = project_->spectra();
    for (const auto& spectrum : edit.spectra) {
        if (!spectrum) continue;
        state.spectra.push_back({spectrum, spectrum->lines(), spectrum->stretchParameter, spectrum->largestLineAmplitude,
                                 spectrum->area, spectrum->totalArea, spectrum->name, spectrum->isSelected,
                                 spectrum->impactSpeed});
    }
    if (edit.changesSettings) {
        const Project& p = *project_;
        SettingsState values{p.projectName,         p.projectGenerated,   p.projectLastChanged,    p.projectDescription,
                             p.projectTimeZone,     p.clusterBackbone,    p.csvExportItems,        p.lineCatalogUUID,
                             p.ionType,             p.instrument,         p.minimumAbundance,      p.accelerationVoltage,
                             p.reflectronVoltage,   p.plasmaTemperature,  p.defaultLineProfile,    p.ionRetentionTime,
                             p.ionDecayTime,        p.ionRetentionTimeMinus, p.ionDecayTimeMinus,  p.mixing,
                             p.dynamicRange,        p.removedClusters,    {}};
        for (const auto& [instrument, s] : p.spectrometers) {
            SpectrometerState entry{s, Spectrometer()};
            if (s) entry.values.copy(*s);
            values.spectrometers.emplace(instrument, std::move(entry));
        }
        state.settings = std::move(values);
    }
    return state;
}

void ProjectEditHistory::restore(const State& state, const State& other) {
    // Only what differs between the two states is written back: values the step did not change
    // may have been changed since by something else, which an undo must not take back.
    const auto take = [](auto& field, const auto& value, const auto& otherValue) {
        if (!(value == otherValue)) field = value;
    };
    if (state.spectrumList && other.spectrumList && *state.spectrumList != *other.spectrumList)
        project_->setSpectra(*state.spectrumList);
    for (std::size_t i = 0; i < state.spectra.size() && i < other.spectra.size(); ++i) {
        const SpectrumState& values = state.spectra[i];
        const SpectrumState& others = other.spectra[i];
        Spectrum& spectrum = *values.spectrum;
        const bool linesDiffer = values.lines != others.lines || values.stretchParameter != others.stretchParameter ||
                                 values.largestLineAmplitude != others.largestLineAmplitude ||
                                 values.area != others.area || values.totalArea != others.totalArea;
        if (linesDiffer) {
            spectrum.setLines(values.lines);
            spectrum.stretchParameter = values.stretchParameter;
            spectrum.largestLineAmplitude = values.largestLineAmplitude;
            spectrum.area = values.area;
            spectrum.totalArea = values.totalArea;
        }
        take(spectrum.name, values.name, others.name);
        take(spectrum.isSelected, values.isSelected, others.isSelected);
        take(spectrum.impactSpeed, values.impactSpeed, others.impactSpeed);
    }
    if (state.settings && other.settings) {
        const SettingsState& v = *state.settings;
        const SettingsState& o = *other.settings;
        Project& p = *project_;
        const bool catalogChanged = v.lineCatalogUUID != o.lineCatalogUUID;
        take(p.projectName, v.projectName, o.projectName);
        take(p.projectGenerated, v.projectGenerated, o.projectGenerated);
        take(p.projectLastChanged, v.projectLastChanged, o.projectLastChanged);
        take(p.projectDescription, v.projectDescription, o.projectDescription);
        take(p.projectTimeZone, v.projectTimeZone, o.projectTimeZone);
        take(p.clusterBackbone, v.clusterBackbone, o.clusterBackbone);
        take(p.csvExportItems, v.csvExportItems, o.csvExportItems);
        take(p.lineCatalogUUID, v.lineCatalogUUID, o.lineCatalogUUID);
        take(p.ionType, v.ionType, o.ionType);
        take(p.instrument, v.instrument, o.instrument);
        take(p.minimumAbundance, v.minimumAbundance, o.minimumAbundance);
        take(p.accelerationVoltage, v.accelerationVoltage, o.accelerationVoltage);
        take(p.reflectronVoltage, v.reflectronVoltage, o.reflectronVoltage);
        take(p.plasmaTemperature, v.plasmaTemperature, o.plasmaTemperature);
        take(p.defaultLineProfile, v.defaultLineProfile, o.defaultLineProfile);
        take(p.ionRetentionTime, v.ionRetentionTime, o.ionRetentionTime);
        take(p.ionDecayTime, v.ionDecayTime, o.ionDecayTime);
        take(p.ionRetentionTimeMinus, v.ionRetentionTimeMinus, o.ionRetentionTimeMinus);
        take(p.ionDecayTimeMinus, v.ionDecayTimeMinus, o.ionDecayTimeMinus);
        take(p.mixing, v.mixing, o.mixing);
        take(p.dynamicRange, v.dynamicRange, o.dynamicRange);
        take(p.removedClusters, v.removedClusters, o.removedClusters);
        // The entries themselves come back (an applied settings sheet may have put in others),
        // each with the values it had.
        for (const auto& [instrument, entry] : v.spectrometers) {
            const auto found = o.spectrometers.find(instrument);
            if (found != o.spectrometers.end() && found->second == entry) continue;
            p.spectrometers[instrument] = entry.object;
            if (entry.object) entry.object->copy(entry.values);
        }
        for (const auto& [instrument, entry] : o.spectrometers)
            if (!v.spectrometers.contains(instrument)) p.spectrometers.erase(instrument);
        // The loaded catalog follows its identifier (a failure is logged and keeps the default).
        if (catalogChanged) p.loadCatalogs();
    }
}

bool ProjectEditHistory::apply(ProjectEdit edit) {
    platform::assertMainThread();
    State before = capture(edit);
    {
        Applying applying(applying_);
        project_->send(willChangeNotice(edit.notice));
        try {
            if (edit.change) edit.change(*project_);
        } catch (...) {
            // A failed change leaves the project as it was: the values it touched come back.
            restore(before, capture(edit));
            project_->send(edit.notice);
            throw;
        }
        project_->send(edit.notice);
    }
    State after = capture(edit);
    const bool changed = !(after == before);
    if (changed) {
        steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(index_), steps_.end());
        if (clean_ && *clean_ > index_) clean_.reset(); // the saved state can no longer be reached
        steps_.push_back({edit.name, edit.notice, std::move(before), std::move(after)});
        ++index_;
        events.send({Action::applied, edit.name, edit.notice});
    }
    return changed;
}

std::optional<std::string> ProjectEditHistory::undoName() const {
    if (!canUndo()) return std::nullopt;
    return steps_[index_ - 1].name;
}

std::optional<std::string> ProjectEditHistory::redoName() const {
    if (!canRedo()) return std::nullopt;
    return steps_[index_].name;
}

void ProjectEditHistory::restoreStep(const Step& step, const State& state, const State& other, Action action) {
    {
        Applying applying(applying_);
        project_->send(willChangeNotice(step.notice));
        restore(state, other);
        project_->send(step.notice);
    }
    events.send({action, step.name, step.notice});
}

void ProjectEditHistory::undo() {
    platform::assertMainThread();
    if (!canUndo()) return;
    --index_;
    restoreStep(steps_[index_], steps_[index_].before, steps_[index_].after, Action::undone);
}

void ProjectEditHistory::redo() {
    platform::assertMainThread();
    if (!canRedo()) return;
    ++index_;
    restoreStep(steps_[index_ - 1], steps_[index_ - 1].after, steps_[index_ - 1].before, Action::redone);
}

void ProjectEditHistory::clear() {
    steps_.clear();
    index_ = 0;
    clean_ = 0;
}

} // namespace velorametrics
