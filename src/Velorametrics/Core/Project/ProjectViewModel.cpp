#include "Velorametrics/Core/Project/ProjectViewModel.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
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

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

/// Shows `value`; a value a form cannot give (none where the row shows a plain value) leaves the
/// value shown as it is.
template <class T, class V> void show(platform::Published<T>& published, const V& value) {
    if constexpr (IsOptional<V>::value && !IsOptional<T>::value) {
        if (value) published.send(T(*value));
    } else {
        published.send(T(value));
    }
}

// How a stored value is shown in the sheet (the forms of ProjectSheetFields.hpp).
struct same {
    template <class T> static const T& shown(const T& stored, const ProjectViewModel&) { return stored; }
    template <class T> static void store(T& stored, const T& value) { stored = value; }
};
struct number {
    template <class M> static double shown(const M& stored, const ProjectViewModel&) { return stored.value(); }
    template <class M> static void store(M& stored, double value) { stored.setValue(value); }
};
struct shapeIndex {
    static std::int64_t shown(const chemistry::LineShapeModel& stored, const ProjectViewModel&) { return stored.index(); }
    static void store(chemistry::LineShapeModel& stored, std::int64_t value) {
        stored = chemistry::LineShapeModel::fromIndex(value);
    }
};
struct catalog {
    static std::optional<platform::UUID> shown(const std::optional<platform::UUID>& stored,
                                               const ProjectViewModel& model) {
        if (stored) return stored;
        if (!model.lineCatalogMapping.empty()) return model.lineCatalogMapping.front().second;
        return std::nullopt;
    }
    static void store(std::optional<platform::UUID>& stored, const platform::UUID& value) { stored = value; }
};

} // namespace

template <class Visit> void ProjectViewModel::forEachRow(Visit&& visit) {
#define VELO_SHEET_ROW(Type, published, place, stored, initial, form)                                                    \
    visit(published, sheet::place{}, form{}, [](auto& owner) -> auto& { return owner.stored; });
    VELO_PROJECT_SHEET_FIELDS(VELO_SHEET_ROW)
#undef VELO_SHEET_ROW
}

platform::UUID ProjectViewModel::defaultLineCatalogUUID() { return chemistry::LineTypeLibrary::defaultLibraryUUID(); }

ProjectViewModel::ProjectViewModel() {
    // The picker offers the catalogs as stored: one deleted, renamed or made in another window
    // shows as it is now. The list is read after the notice, on the main queue: a poster may
    // hold the database while it posts. Without a main queue (a tool, a test) it stays.
    catalogObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        chemistry::LineTypeLibrary::didChangeNotification(),
        [this, alive = std::weak_ptr<bool>(alive_)](const platform::Notification&) {
            const auto queue = platform::installedMainQueue();
            if (!queue) return;
            queue->execute([this, alive] {
                if (!alive.lock()) return;
                try {
                    lineCatalogMapping = chemistry::LineTypeLibrary::catalogList(false);
                } catch (const std::exception&) {
                    return;
                }
                lineCatalogMappingDidChange.send({});
            });
        });
}

ProjectViewModel::ProjectViewModel(const std::shared_ptr<Project>& project) : ProjectViewModel() { setup(project); }

void ProjectViewModel::setup(const std::shared_ptr<Project>& project) {
    subscriptions_.clear();
    project_ = project;
    if (!project) return;
    const Project& p = *project;
    try {
        lineCatalogMapping = chemistry::LineTypeLibrary::catalogList(false);
    } catch (const std::exception&) {
        lineCatalogMapping.clear(); // no catalogs to choose from; nothing to report
    }
    // The rows in their order; the entry's rows show the entry the instrument row chose, and
    // keep what they show when there is none.
    std::shared_ptr<const Spectrometer> entry;
    forEachRow([&](auto& published, auto place, auto form, auto access) {
        using Place = decltype(place);
        if constexpr (std::is_same_v<Place, sheet::inEntry>) {
            if (entry) show(published, decltype(form)::shown(access(*entry), *this));
        } else {
            show(published, decltype(form)::shown(access(p), *this));
            if constexpr (std::is_same_v<Place, sheet::choosesEntry>) {
                currentInstrument = published.value();
                entry = currentEntry();
            }
        }
    });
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
    forEachRow([&](auto& published, auto place, auto form, auto access) {
        if constexpr (std::is_same_v<decltype(place), sheet::inEntry>)
            show(published, decltype(form)::shown(access(entry), *this));
    });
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
    forEachRow([&](auto& published, auto place, auto form, auto access) {
        using Place = decltype(place);
        using Form = decltype(form);
        subscriptions_.push_back(writeBack(published, [this, access](const auto& value) {
            const auto project = project_.lock();
            if (!project) return;
            if constexpr (std::is_same_v<Place, sheet::inProject>) {
                Form::store(access(*project), value);
                // The picked catalog's name goes with its identifier.
                if constexpr (std::is_same_v<Form, catalog>)
                    for (const auto& [name, uuid] : lineCatalogMapping)
                        if (uuid == value) {
                            project->lineCatalogName = name;
                            break;
                        }
            } else if constexpr (std::is_same_v<Place, sheet::inEntry>) {
                project->changeSpectrometer(currentInstrument,
                                            [&](Spectrometer& entry) { Form::store(access(entry), value); });
            } else {
                currentInstrument = value;
                if (const auto entry = currentEntry()) load(*entry);
            }
        }));
    });
}

} // namespace velorametrics
