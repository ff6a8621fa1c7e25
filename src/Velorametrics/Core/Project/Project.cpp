#include "Velorametrics/Core/Project/Project.hpp"

#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <unordered_map>

#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/ReleaseOnWorker.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"

namespace velorametrics {

namespace units = customunits::measurement;

namespace {
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Project");
    return instance;
}

std::string dateText(const platform::Date& date) {
    // Short date and medium time in UTC, as they read in the en_US_POSIX locale ("6/5/26, 3:07:09 PM").
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    return fmt::format("{}/{}/{:02}, {}:{:02}:{:02} {}", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100, hour, tm.tm_min,
                       tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
}
} // namespace

const std::string& applicationVersion() {
    static const std::string text = VELO_APPLICATION_VERSION;
    return text;
}
const std::string& applicationBuild() {
    static const std::string text = VELO_APPLICATION_BUILD;
    return text;
}

std::optional<std::int64_t> parseBuildNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (negative) {
        if (magnitude > 9223372036854775808ull) return std::nullopt;
        return magnitude == 9223372036854775808ull ? std::numeric_limits<std::int64_t>::min()
                                                   : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

Project::CSVExportItems Project::defaultCSVExportItems() {
    return {{CSVExportItem::lineName, true}, {CSVExportItem::mass, true}, {CSVExportItem::area, true}};
}

Project::Project() { VELO_PROJECT_FIELDS(VELO_FIELD_INITIALISE) }

Project::~Project() {
    constexpr std::size_t spectraFreedHere = 1000;
    std::vector<std::shared_ptr<Spectrum>> spectra;
    spectra_.withLock([&](std::vector<std::shared_ptr<Spectrum>>& held) {
        if (held.size() > spectraFreedHere) spectra.swap(held);
    });
    if (spectra.empty()) return;
    // A campaign's spectra, and the snapshots that share their lines, go on a worker with the
    // lists that refer to them.
    platform::releaseOnWorker(std::make_tuple(std::move(spectra), std::move(snapshots_), std::move(snapshotSources_),
                                              std::move(snapshotPlaces_)));
}

bool operator==(const Project::StoredValues& a, const Project::StoredValues& b) {
    return true VELO_PROJECT_FIELDS(VELO_FIELD_SAME);
}

Project::StoredValues Project::storedValues() const {
    StoredValues to;
    const Project& from = *this;
    VELO_PROJECT_FIELDS(VELO_FIELD_COPY)
    return to;
}

void Project::restoreStoredValues(const StoredValues& values, const StoredValues& leaving) {
    VELO_PROJECT_FIELDS(VELO_FIELD_RESTORE)
}

std::shared_ptr<Project> Project::makeNew() {
    auto project = std::make_shared<Project>();
    project->lineTypeLibrary_ = chemistry::LineTypeLibrary::withDefault(true);
    project->spectrometers_ = Spectrometer::predefinedSettingsCopies();
    return project;
}

std::vector<std::shared_ptr<const Spectrum>> Project::spectra() const {
    // Copied once, under the list's lock: a window lists a campaign's spectra at every change.
    return spectra_.withLock([](const std::vector<std::shared_ptr<Spectrum>>& list) {
        return std::vector<std::shared_ptr<const Spectrum>>(list.begin(), list.end());
    });
}
std::vector<std::shared_ptr<const Spectrum>> Project::spectra(std::size_t first) const {
    return spectra_.withLock([first](const std::vector<std::shared_ptr<Spectrum>>& list) {
        if (first >= list.size()) return std::vector<std::shared_ptr<const Spectrum>>{};
        return std::vector<std::shared_ptr<const Spectrum>>(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
    });
}
void Project::setSpectra(std::vector<std::shared_ptr<Spectrum>> spectra) { spectra_.setWrappedValue(std::move(spectra)); }

std::size_t Project::spectrumCount() const {
    return spectra_.withLock([](const std::vector<std::shared_ptr<Spectrum>>& list) { return list.size(); });
}

std::shared_ptr<const Spectrum> Project::spectrum(const std::optional<platform::UUID>& id) const {
    if (!id) return nullptr;
    return spectra_.withLock([&](const std::vector<std::shared_ptr<Spectrum>>& list) -> std::shared_ptr<const Spectrum> {
        for (const auto& spectrum : list)
            if (spectrum && spectrum->id() == *id) return spectrum;
        return nullptr;
    });
}

bool Project::anySpectrum(const std::function<bool(const Spectrum&)>& test) const {
    return spectra_.withLock([&](const std::vector<std::shared_ptr<Spectrum>>& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& spectrum) { return spectrum && test(*spectrum); });
    });
}
Project::JoiningSnapshot Project::joiningSnapshot(const Spectrum& spectrum) {
    JoiningSnapshot taken;
    // Read before the copy: a write meanwhile leaves the snapshot older, never newer.
    taken.valueWrites = spectrum.valueWrites();
    taken.snapshot = spectrum.snapshot(&taken.revision);
    return taken;
}

void Project::appendSpectra(std::span<const std::shared_ptr<Spectrum>> spectra,
                            std::span<const JoiningSnapshot> snapshots) {
    const auto before = spectra_.withLock([&](std::vector<std::shared_ptr<Spectrum>>& list) {
        const auto size = list.size();
        list.insert(list.end(), spectra.begin(), spectra.end());
        return size;
    });
    // A loading appends a run at a time: the snapshots of a list that was complete grow with it,
    // so that no reader takes the whole campaign's at once. A list another reader holds stays
    // as it is and is taken again when asked for.
    if (!snapshots_ && before == 0) {
        snapshots_ = std::make_shared<std::vector<std::shared_ptr<const Spectrum>>>();
        snapshotSources_.clear();
        snapshotPlaces_.clear();
    }
    if (!snapshots_ || snapshots_.use_count() != 1 || snapshotSources_.size() != before) return;
    auto& list = *snapshots_;
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        const auto& spectrum = spectra[i];
        if (spectrum && !snapshotPlaces_.empty()) snapshotPlaces_.add(spectrum.get(), list.size());
        const auto taken = !spectrum ? JoiningSnapshot{}
                           : i < snapshots.size() && snapshots[i].snapshot ? snapshots[i]
                                                                           : joiningSnapshot(*spectrum);
        list.push_back(taken.snapshot);
        snapshotSources_.push_back({spectrum, taken.revision, taken.valueWrites, spectrum.get()});
    }
}

namespace {

/// A snapshot of the spectrum, with what it was taken of recorded in `source`.
template <class Source>
std::shared_ptr<const Spectrum> snapshotOf(const Spectrum& spectrum, Source& source) {
    // Read before the copy: a write meanwhile leaves the snapshot older, never newer.
    source.valueWrites = spectrum.valueWrites();
    return spectrum.snapshot(&source.revision);
}

} // namespace

Project::SpectrumSnapshots Project::spectrumSnapshots() const {
    // Read before anything else: a write after it leaves the next call looking again.
    const auto writes = Spectrum::writesOfAnySpectrum();
    // Compared by owner, so that a new spectrum at a freed one's address is not taken for it.
    const auto sameOwner = [](const auto& a, const auto& b) { return !a.owner_before(b) && !b.owner_before(a); };
    // The same spectra in the list as when it was taken? Looked at under the list's lock, without
    // copying it or reading the spectra.
    const bool sameSpectra = snapshots_ && spectra_.withLock([&](const std::vector<std::shared_ptr<Spectrum>>& list) {
        if (list.size() != snapshotSources_.size()) return false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!sameOwner(snapshotSources_[i].spectrum, list[i])) return false;
        return true;
    });
    // No spectrum written since: the list holds.
    if (sameSpectra && writes == snapshotWrites_) return snapshots_;
    const auto isSource = [&sameOwner](const SnapshotSource& source, const std::shared_ptr<Spectrum>& spectrum) {
        return sameOwner(source.spectrum, spectrum) &&
               (!spectrum ||
                (source.revision == spectrum->revision() && source.valueWrites == spectrum->valueWrites()));
    };
    // Some spectra written since (an edit): only those are looked at, not each of a campaign's.
    if (std::vector<const Spectrum*> written;
        sameSpectra && Spectrum::spectraWrittenBetween(snapshotWrites_, writes, written)) {
        if (snapshotPlaces_.empty())
            for (std::size_t i = 0; i < snapshotSources_.size(); ++i)
                if (snapshotSources_[i].address) snapshotPlaces_.add(snapshotSources_[i].address, i);
        bool intact = true;
        for (const auto* candidate : written) {
            const std::size_t* place = snapshotPlaces_.find(candidate);
            if (!place) continue; // another project's, or a snapshot
            const std::size_t i = *place;
            const auto spectrum = spectra_.withLock([&](const std::vector<std::shared_ptr<Spectrum>>& list) {
                return i < list.size() ? list[i] : nullptr;
            });
            // The list changed meanwhile: it is looked at whole below.
            if (spectrum.get() != candidate || !sameOwner(snapshotSources_[i].spectrum, spectrum)) {
                intact = false;
                break;
            }
            if (isSource(snapshotSources_[i], spectrum)) continue;
            // Whoever holds the list keeps it as it was.
            if (snapshots_.use_count() > 1)
                snapshots_ = std::make_shared<std::vector<std::shared_ptr<const Spectrum>>>(*snapshots_);
            (*snapshots_)[i] = snapshotOf(*spectrum, snapshotSources_[i]);
        }
        if (intact) {
            snapshotWrites_ = writes;
            return snapshots_;
        }
    }
    const auto current = writableSpectra();
    if (snapshots_ && snapshotSources_.size() == current.size()) {
        std::size_t i = 0;
        while (i < current.size() && isSource(snapshotSources_[i], current[i])) ++i;
        if (i == current.size()) {
            snapshotWrites_ = writes;
            return snapshots_;
        }
    }
    // The snapshots still current are kept: at the same place in a list that kept its order (an
    // edit of some spectra), else found by the spectrum they were taken of.
    std::unordered_map<const Spectrum*, std::size_t> held;
    const auto heldElsewhere = [&](const std::shared_ptr<Spectrum>& spectrum) -> std::optional<std::size_t> {
        if (held.empty())
            for (std::size_t k = 0; k < snapshotSources_.size(); ++k)
                if (const auto source = snapshotSources_[k].spectrum.lock()) held.emplace(source.get(), k);
        const auto found = held.find(spectrum.get());
        if (found == held.end() || !isSource(snapshotSources_[found->second], spectrum)) return std::nullopt;
        return found->second;
    };
    auto list = std::make_shared<std::vector<std::shared_ptr<const Spectrum>>>();
    list->reserve(current.size());
    std::vector<SnapshotSource> sources;
    sources.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) {
        const auto& spectrum = current[i];
        std::optional<std::size_t> at;
        if (snapshots_ && spectrum) {
            const bool samePlace = i < snapshotSources_.size() && sameOwner(snapshotSources_[i].spectrum, spectrum);
            if (!samePlace)
                at = heldElsewhere(spectrum);
            else if (isSource(snapshotSources_[i], spectrum))
                at = i;
        }
        if (at) {
            list->push_back((*snapshots_)[*at]);
            sources.push_back(snapshotSources_[*at]);
            continue;
        }
        SnapshotSource source{spectrum, 0, 0, spectrum.get()};
        if (spectrum) {
            list->push_back(snapshotOf(*spectrum, source));
        } else {
            list->push_back(nullptr);
        }
        sources.push_back(std::move(source));
    }
    snapshots_ = std::move(list);
    snapshotSources_ = std::move(sources);
    snapshotPlaces_.clear();
    snapshotWrites_ = writes;
    return snapshots_;
}
platform::PassthroughSubject<ProjectStatus> Project::statusSubject() const { return statusSubject_.wrappedValue(); }
void Project::send(const Status& status) const { statusSubject().send(status); }

std::shared_ptr<const Spectrometer> Project::spectrometer(Instrument key) const {
    const auto it = spectrometers_.find(key);
    return it == spectrometers_.end() ? nullptr : it->second;
}

void Project::setSpectrometer(Instrument key, std::shared_ptr<const Spectrometer> settings) {
    if (settings)
        spectrometers_.insert_or_assign(key, std::move(settings));
    else
        spectrometers_.erase(key);
}

void Project::changeSpectrometer(Instrument key, const std::function<void(Spectrometer&)>& change) {
    const auto it = spectrometers_.find(key);
    if (it == spectrometers_.end() || !it->second) return;
    auto changed = std::make_shared<Spectrometer>(*it->second);
    change(*changed);
    it->second = std::move(changed);
}

std::optional<ResolutionType> Project::resolutionType() const {
    const auto settings = spectrometer(instrument);
    if (!settings) return std::nullopt;
    return settings->resolutionType;
}
std::optional<double> Project::detectorResponse() const {
    const auto settings = spectrometer(instrument);
    if (!settings) return std::nullopt;
    return settings->detectorResponse;
}
std::optional<Project::Length> Project::driftLength() const {
    const auto settings = spectrometer(instrument);
    if (!settings) return std::nullopt;
    return settings->driftLength;
}
std::optional<double> Project::stretchParameter() const {
    if (instrument == recordedWith) {
        try {
            return velorametrics::stretchParameter(instrument, accelerationVoltage.value(), spectrometers_);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    const auto settings = spectrometer(instrument);
    if (!settings) return std::nullopt;
    return settings->stretchParameter;
}
std::optional<Project::Length> Project::reflectronLength() const {
    try {
        return velorametrics::reflectronLength(instrument, accelerationVoltage.value(), reflectronVoltage.value(),
                                               spectrometers_);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<chemistry::ClusterType> Project::clusterTypes() const {
    // Each line type read once for the whole project, not once per line.
    auto result = clusterTypesOfLines(spectra());
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return platform::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return result;
}

void Project::takeOverImported(const Project& from) {
    Project& to = *this;
    VELO_PROJECT_IMPORTED_NAMES(VELO_FIELD_TAKE)
    if (from.lineCatalogUUID) {
        lineCatalogUUID = from.lineCatalogUUID;
        lineTypeLibrary_ = from.lineTypeLibrary_;
        lineCatalogName = from.lineCatalogName;
        lineCatalogRevision = from.lineCatalogRevision;
    }
    VELO_PROJECT_IMPORTED_SETTINGS(VELO_FIELD_TAKE)
}

std::shared_ptr<Project> Project::settingsCopy(bool deep) const {
    auto copy = std::make_shared<Project>();
    {
        Project& to = *copy;
        const Project& from = *this;
        VELO_PROJECT_FIELDS(VELO_FIELD_COPY)
    }
    if (deep) {
        for (const auto& [key, settings] : spectrometers_)
            copy->spectrometers_[key] = settings ? Spectrometer::makeCopying(*settings) : nullptr;
    } else {
        copy->spectrometers_ = spectrometers_;
    }
    copy->windowState().selectedSpectrumIDSubject.send(windowState().selectedSpectrumIDSubject.value());
    copy->lineTypeLibrary_ = lineTypeLibrary_;
    copy->lineCatalogFallback_ = lineCatalogFallback_;
    return copy;
}

std::shared_ptr<const Project> Project::copy(bool deep) const {
    auto copy = settingsCopy(deep);
    copy->setSpectra(writableSpectra());
    copy->statusSubject_.setWrappedValue(statusSubject());
    return copy;
}

namespace {

/// Loads the stored default line catalog into `library` in place of the project's own, which
/// cannot be read; the built-in content when the stored one cannot be read either. What the
/// project tells its window, naming both catalogs: the gone one by its identifier, and by its
/// name when `goneName` knows it (the project's stored catalog name may be that of an earlier
/// catalog: a file of an earlier build stored only the identifier of a catalog picked).
platform::UserAlert takeDefaultCatalog(chemistry::LineTypeLibrary& library, const Project& project,
                                       const std::optional<std::string>& goneName, const std::string& reason) {
    std::string used;
    try {
        library.load(chemistry::LineTypeLibrary::defaultLibraryUUID(), false, chemistry::CatalogSource::dataBase);
        used = "the stored line catalog " + library.name() + " (" + library.uuid().uuidString() + ")";
        logger().info("Loaded Line Types Catalog <{} - ({}> in place of the project's", library.name(),
                      library.uuid().uuidString());
    } catch (const std::exception& error) {
        library.resetToDefault();
        used = "the program's built-in line catalog " + library.name() +
               ", since the stored default catalog cannot be read either";
        logger().error("Failed to load the default Line Catalog -> {}", error.what());
    }
    const auto uuid = project.lineCatalogUUID ? project.lineCatalogUUID->uuidString() : std::string("none");
    const auto named = goneName ? *goneName + " (" + uuid + ")" : uuid;
    return {"The project's line catalog is gone",
            "The project " + project.projectName + " names the line catalog " + named +
                ", which the reference database no longer holds (" + reason + "). It uses " + used +
                " instead. Choose its line catalog in Project Settings under Reference."};
}

} // namespace

void Project::handle(const ReferenceStatus& referenceStatus) const {
    using Kind = ReferenceStatus::Kind;
    switch (referenceStatus.kind) {
    case Kind::lineCatalogWillChange:
    case Kind::clusterCatalogWillChange: return;
    case Kind::lineCatalogDidChange: {
        if (!lineTypeLibrary_ || lineTypeLibrary_->uuid() != referenceStatus.uuid) return;
        send(Status::Kind::lineCatalogWillChange);
        chemistry::LineType::clearReferenceTypes();
        std::optional<platform::UserAlert> fallback;
        try {
            reloadCatalog([&](chemistry::LineTypeLibrary& library) {
                try {
                    library.load(library.uuid(), false, chemistry::CatalogSource::dataBase);
                } catch (const chemistry::TypeCatalogError& error) {
                    // Deleted in another window: the project goes on as an opening would.
                    const auto database = chemistry::LineType::appDatabase();
                    if (!database || library.uuid() == chemistry::LineTypeLibrary::defaultLibraryUUID() ||
                        chemistry::containsLineTypeLibrary(*database, library.uuid()))
                        throw;
                    logger().error("Failed to load Line Catalog -> {}", error.what());
                    fallback = takeDefaultCatalog(library, *this, library.name(), error.what());
                }
                library.loadClusterTypeLibrary(false);
            });
        } catch (...) {
            if (fallback) lineCatalogFallback_ = std::move(fallback);
            throw;
        }
        if (fallback) lineCatalogFallback_ = std::move(fallback);
        else if (lineTypeLibrary_ && lineCatalogUUID == lineTypeLibrary_->uuid()) lineCatalogFallback_.reset();
        send(Status::Kind::lineCatalogDidChange);
        return;
    }
    case Kind::clusterCatalogDidChange: {
        if (!lineTypeLibrary_) return;
        const auto clusterLibrary = lineTypeLibrary_->clusterTypeLibrary();
        if (!clusterLibrary || clusterLibrary->uuid() != referenceStatus.uuid) return;
        // Deleted in another window: the project keeps the cluster types it has until it is
        // opened again.
        if (!chemistry::ClusterTypeLibrary::databaseContains(referenceStatus.uuid) &&
            referenceStatus.uuid != chemistry::ClusterTypeLibrary::defaultLibraryUUID())
            return;
        send(Status::Kind::clusterCatalogWillChange);
        chemistry::ClusterType::reset();
        reloadCatalog([](chemistry::LineTypeLibrary& library) { library.loadClusterTypeLibrary(false); });
        send(Status::Kind::clusterCatalogDidChange);
        return;
    }
    }
}

void Project::logSummary() const {
    if (!logger().isEnabled(platform::Logger::Level::notice)) return;
    logger().notice("Velora Metrics v{} ({})", projectVersion, projectBuild);
    logger().notice("  Project: {} generated @ {} last changed @ {}", projectName, dateText(projectGenerated),
                    dateText(projectLastChanged));
    logger().notice("  Line Catalog: {} ({})", lineTypeLibrary_ ? lineTypeLibrary_->name() : std::string(),
                    lineTypeLibrary_ ? lineTypeLibrary_->uuid().uuidString() : std::string());
    const auto& defaults = platform::UserDefaults::standard();
    logger().notice("Autosave: {}\nAsynchronous saving: ({}",
                    defaults.boolForKey("enablesAutosaveInPlace") ? "Enabled" : "Disabled",
                    defaults.boolForKey("enablesAsynchronousSaving") ? "Enabled" : "Disabled");
}

void Project::setUpCatalogs() {
    if (!lineCatalogUUID) {
        if (lineCatalogName == chemistry::LineTypeLibrary::defaultCatalogName)
            lineCatalogUUID.reset();
        else if (lineTypeLibrary_)
            lineCatalogUUID = lineTypeLibrary_->uuid();
    }
    loadCatalogs();
    // The stored name is that of the catalog loaded (a file may carry an earlier catalog's name),
    // so that the next save stores the catalog the project runs on by name and identifier.
    if (lineTypeLibrary_ && lineCatalogUUID == lineTypeLibrary_->uuid()) lineCatalogName = lineTypeLibrary_->name();
}

namespace {

/// Whether the reference database holds the line catalog; one that cannot be read holds none.
bool databaseHoldsLineCatalog(const platform::UUID& uuid) {
    const auto database = chemistry::LineTypeLibrary::appDatabase();
    if (!database) return false;
    try {
        return chemistry::containsLineTypeLibrary(*database, uuid);
    } catch (const std::exception& error) {
        logger().error("Failed to look up Line Catalog {} -> {}", uuid.uuidString(), error.what());
        return false;
    }
}

} // namespace

void Project::loadCatalogs() {
    const auto uuid = lineCatalogUUID;
    // A project naming the default catalog runs on the built-in content where the reference
    // database holds no catalog of its identifier (nor its cluster catalog); the catalog the
    // database holds under the identifier is loaded, whatever name the project stored with it.
    if (lineCatalogName == chemistry::LineTypeLibrary::defaultCatalogName &&
        (!uuid || !databaseHoldsLineCatalog(*uuid))) {
        lineTypeLibrary_ = chemistry::LineTypeLibrary::withDefault(true);
        lineCatalogFallback_.reset();
        return;
    }
    std::optional<platform::UserAlert> fallback;
    // The catalog's name is known where it is the one loaded now (a reload).
    std::optional<std::string> loadedName;
    if (lineTypeLibrary_ && uuid && lineTypeLibrary_->uuid() == *uuid) loadedName = lineTypeLibrary_->name();
    reloadCatalog([&](chemistry::LineTypeLibrary& library) {
        try {
            library.load(uuid, false, chemistry::CatalogSource::dataBase);
            logger().info("Loaded Line Types Catalog <{} - ({}>", library.name(), library.uuid().uuidString());
        } catch (const std::exception& error) {
            logger().error("Failed to load Line Catalog -> {}", error.what());
            // The default catalog itself not stored (a database of an early build): its built-in
            // content is that catalog, nothing to tell.
            if (uuid == chemistry::LineTypeLibrary::defaultLibraryUUID())
                library.resetToDefault();
            else
                fallback = takeDefaultCatalog(library, *this, loadedName, error.what());
        }
        logger().debug("Try to load cluster type libray");
        try {
            library.loadClusterTypeLibrary(false);
        } catch (const std::exception& error) {
            logger().error("Failed to load Cluster Type Catalog -> {}", error.what());
        }
    });
    lineCatalogFallback_ = std::move(fallback);
}

void Project::reloadCatalog(const std::function<void(chemistry::LineTypeLibrary&)>& load) const {
    // A duplicate of the loaded catalog (its identity included) takes the load; whatever the load
    // leaves, also after a failure, becomes the project's catalog.
    const auto library = lineTypeLibrary_ ? chemistry::LineTypeLibrary::copying(*lineTypeLibrary_, true)
                                          : chemistry::LineTypeLibrary::withDefault(true);
    try {
        load(*library);
    } catch (...) {
        lineTypeLibrary_ = library;
        throw;
    }
    lineTypeLibrary_ = library;
}

void Project::updateLineCatalogInfo() {
    if (!lineTypeLibrary_) return;
    lineCatalogUUID = lineTypeLibrary_->uuid();
    lineCatalogName = lineTypeLibrary_->name();
    lineCatalogRevision = lineTypeLibrary_->revision();
}

void Project::takeLineCatalog(const std::optional<platform::UUID>& uuid, const std::string& name) {
    lineCatalogUUID = uuid;
    lineCatalogName = name;
    loadCatalogs();
    // The catalog loaded is stored by its name and revision with its identifier; one that cannot
    // be loaded keeps the name it was picked by.
    if (lineTypeLibrary_ && uuid == lineTypeLibrary_->uuid()) {
        lineCatalogName = lineTypeLibrary_->name();
        lineCatalogRevision = lineTypeLibrary_->revision();
    }
}

} // namespace velorametrics
