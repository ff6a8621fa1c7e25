#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

#include <algorithm>
#include <utility>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace {

/// Hands every value assigned after now (the current one is skipped) to `write`.
template <class T, class Write> platform::Cancellable writeBack(platform::Published<T>& published, Write write) {
    auto first = std::make_shared<bool>(true);
    return published.sink([first, write](const T& value) {
        if (std::exchange(*first, false)) return;
        write(value);
    });
}

} // namespace

ProjectViewModel::ProjectViewModel() { lineCatalogUUID.send(chemistry::LineTypeLibrary::defaultLibraryUUID()); }

ProjectViewModel::ProjectViewModel(const std::shared_ptr<Project>& project) : ProjectViewModel() { setup(project); }

void ProjectViewModel::setup(const std::shared_ptr<Project>& project) {
    subscriptions_.clear();
    project_ = project;
    if (!project) return;
    const Project& p = *project;
    projectName.send(p.projectName);
    generated.send(p.projectGenerated);
    changed.send(p.projectLastChanged);
    projectDescription.send(p.projectDescription);
    clusterBackbone.send(p.clusterBackbone);
    defaultLineProfileIndex.send(p.defaultLineProfile.index());
    ionType.send(p.ionType);
    instrument.send(p.instrument);
    currentInstrument = p.instrument;
    if (const auto entry = currentEntry()) load(*entry);
    accelerationVoltage.send(p.accelerationVoltage.value());
    reflectronVoltage.send(p.reflectronVoltage.value());
    plasmaTemperature.send(p.plasmaTemperature.value());
    minimumAbundance.send(p.minimumAbundance);
    ionRetentionTime.send(p.ionRetentionTime);
    ionDecayTime.send(p.ionDecayTime);
    ionRetentionTimeMinus.send(p.ionRetentionTimeMinus);
    ionDecayTimeMinus.send(p.ionDecayTimeMinus);
    mixing.send(p.mixing);
    try {
        lineCatalogMapping = chemistry::LineTypeLibrary::catalogList(false);
    } catch (const std::exception&) {
        lineCatalogMapping.clear(); // no catalogs to choose from; nothing to report
    }
    if (p.lineCatalogUUID)
        lineCatalogUUID.send(*p.lineCatalogUUID);
    else if (!lineCatalogMapping.empty())
        lineCatalogUUID.send(lineCatalogMapping.front().second);
    if (p.lineTypeLibrary)
        if (const auto clusters = p.lineTypeLibrary->clusterTypeLibrary()) {
            clusterBackbones.clear();
            for (const auto& clusterType : clusters->catalogItems()) {
                auto backbone = clusterType.cluster();
                const bool listed = std::any_of(clusterBackbones.begin(), clusterBackbones.end(),
                                                [&](const auto& type) { return type.uuid == backbone.uuid; });
                if (!listed) clusterBackbones.push_back(std::move(backbone));
            }
        }
    // Made last, so that nothing loaded above is written back.
    subscribe();
}

void ProjectViewModel::load(const Spectrometer& entry) {
    spectrometerType.send(entry.type);
    driftLength.send(entry.driftLength.value());
    detectorResponse.send(entry.detectorResponse);
    massResolution.send(entry.massResolution);
    resolutionType.send(entry.resolutionType);
    referenceVoltage.send(entry.referenceVoltage.value());
    stretchParameter.send(entry.stretchParameter);
}

std::shared_ptr<Spectrometer> ProjectViewModel::currentEntry() const {
    const auto project = project_.lock();
    if (!project) return nullptr;
    const auto found = project->spectrometers.find(currentInstrument);
    return found == project->spectrometers.end() ? nullptr : found->second;
}

void ProjectViewModel::setToDefaults() {
    const auto& predefined = Spectrometer::predefinedSettings();
    const auto found = predefined.find(instrument.value());
    const Spectrometer defaults = found != predefined.end() && found->second ? *found->second : Spectrometer();
    load(defaults);
}

void ProjectViewModel::subscribe() {
    const std::weak_ptr<Project> weak = project_;
    // A project field: the value goes straight into the copy.
    const auto field = [&](auto& published, auto write) {
        subscriptions_.push_back(writeBack(published, [weak, write](const auto& value) {
            if (const auto project = weak.lock()) write(*project, value);
        }));
    };
    // A spectrometer field: into the entry of the instrument shown, when there is one.
    const auto entryField = [&](auto& published, auto write) {
        subscriptions_.push_back(writeBack(published, [this, write](const auto& value) {
            if (const auto entry = currentEntry()) write(*entry, value);
        }));
    };
    field(projectName, [](Project& p, const std::string& v) { p.projectName = v; });
    field(generated, [](Project& p, const platform::Date& v) { p.projectGenerated = v; });
    field(changed, [](Project& p, const platform::Date& v) { p.projectLastChanged = v; });
    field(projectDescription, [](Project& p, const std::string& v) { p.projectDescription = v; });
    field(clusterBackbone, [](Project& p, const std::optional<platform::UUID>& v) { p.clusterBackbone = v; });
    field(minimumAbundance, [](Project& p, double v) { p.minimumAbundance = v; });
    field(defaultLineProfileIndex,
          [](Project& p, std::int64_t v) { p.defaultLineProfile = chemistry::LineShapeModel::fromIndex(v); });
    field(ionRetentionTime, [](Project& p, double v) { p.ionRetentionTime = v; });
    field(ionDecayTime, [](Project& p, double v) { p.ionDecayTime = v; });
    field(ionRetentionTimeMinus, [](Project& p, double v) { p.ionRetentionTimeMinus = v; });
    field(ionDecayTimeMinus, [](Project& p, double v) { p.ionDecayTimeMinus = v; });
    field(mixing, [](Project& p, double v) { p.mixing = v; });
    field(ionType, [](Project& p, customunits::IonType v) { p.ionType = v; });
    field(accelerationVoltage, [](Project& p, double v) { p.accelerationVoltage.setValue(v); });
    field(reflectronVoltage, [](Project& p, double v) { p.reflectronVoltage.setValue(v); });
    field(plasmaTemperature, [](Project& p, double v) { p.plasmaTemperature.setValue(v); });
    field(lineCatalogUUID, [](Project& p, const platform::UUID& v) { p.lineCatalogUUID = v; });
    subscriptions_.push_back(writeBack(instrument, [this](Instrument chosen) {
        if (project_.expired()) return;
        currentInstrument = chosen;
        if (const auto entry = currentEntry()) load(*entry);
    }));
    entryField(spectrometerType, [](Spectrometer& s, InstrumentType v) { s.type = v; });
    entryField(driftLength, [](Spectrometer& s, double v) { s.driftLength.setValue(v); });
    entryField(detectorResponse, [](Spectrometer& s, double v) { s.detectorResponse = v; });
    entryField(massResolution, [](Spectrometer& s, double v) { s.massResolution = v; });
    entryField(resolutionType, [](Spectrometer& s, ResolutionType v) { s.resolutionType = v; });
    entryField(referenceVoltage, [](Spectrometer& s, double v) { s.referenceVoltage.setValue(v); });
    entryField(stretchParameter, [](Spectrometer& s, double v) { s.stretchParameter = v; });
}

} // namespace velorametrics
