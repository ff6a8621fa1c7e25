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

/// How a stored value is shown in the sheet (the forms of ProjectSheetFields.hpp).
struct same {
    template <class T> static const T& shown(const T& stored) { return stored; }
    template <class T> static void store(T& stored, const T& value) { stored = value; }
};
struct volts {
    template <class M> static double shown(const M& stored) { return stored.value(); }
    template <class M> static void store(M& stored, double value) { stored.setValue(value); }
};
struct shapeIndex {
    static std::int64_t shown(const chemistry::LineShapeModel& stored) { return stored.index(); }
    static void store(chemistry::LineShapeModel& stored, std::int64_t value) {
        stored = chemistry::LineShapeModel::fromIndex(value);
    }
};

} // namespace

ProjectViewModel::ProjectViewModel() { lineCatalogUUID.send(chemistry::LineTypeLibrary::defaultLibraryUUID()); }

ProjectViewModel::ProjectViewModel(const std::shared_ptr<Project>& project) : ProjectViewModel() { setup(project); }

void ProjectViewModel::setup(const std::shared_ptr<Project>& project) {
    subscriptions_.clear();
    project_ = project;
    if (!project) return;
    const Project& p = *project;
#define VELO_SHEET_FIELD_LOAD(Type, published, stored, initial, form) published.send(Type(form::shown(p.stored)));
    VELO_PROJECT_SHEET_FIELDS(VELO_SHEET_FIELD_LOAD)
#undef VELO_SHEET_FIELD_LOAD
    instrument.send(p.instrument);
    currentInstrument = p.instrument;
    if (const auto entry = currentEntry()) load(*entry);
    try {
        lineCatalogMapping = chemistry::LineTypeLibrary::catalogList(false);
    } catch (const std::exception&) {
        lineCatalogMapping.clear(); // no catalogs to choose from; nothing to report
    }
    if (p.lineCatalogUUID)
        lineCatalogUUID.send(*p.lineCatalogUUID);
    else if (!lineCatalogMapping.empty())
        lineCatalogUUID.send(lineCatalogMapping.front().second);
    if (const auto library = p.lineTypeLibrary())
        if (const auto clusters = library->clusterTypeLibrary()) {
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

std::shared_ptr<const Spectrometer> ProjectViewModel::currentEntry() const {
    const auto project = project_.lock();
    return project ? project->spectrometer(currentInstrument) : nullptr;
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
            if (const auto project = project_.lock())
                project->changeSpectrometer(currentInstrument, [&](Spectrometer& entry) { write(entry, value); });
        }));
    };
#define VELO_SHEET_FIELD_WRITE(Type, published, stored, initial, form)                                                    \
    field(published, [](Project& p, const Type& v) { form::store(p.stored, v); });
    VELO_PROJECT_SHEET_FIELDS(VELO_SHEET_FIELD_WRITE)
#undef VELO_SHEET_FIELD_WRITE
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
