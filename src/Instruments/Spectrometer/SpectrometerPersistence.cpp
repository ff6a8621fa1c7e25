// Loading, saving and removing a spectrometer in either store: the reference database (the
// spectrometer table's rows on the program's database) or the archive folder. The two stores are
// independent.

#include <algorithm>
#include <exception>
#include <numeric>

#include <fmt/format.h>

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Spectrometer/SpectrometerLog.hpp"
#include "Instruments/Tables/ReferenceDatabaseInstruments.hpp"
#include "Platform/Foundation/Files.hpp"

namespace instruments {

namespace {

using referencedatabase::ReferenceDatabaseError;

// Runs a table operation; its failure becomes referenceDatabaseError.
template <typename F> auto databaseCall(F&& body) -> decltype(body()) {
    try {
        // The return also compiles for a body without a result, as in save() and remove().
        // Exceptions of other types pass through unchanged.
        return body();
    } catch (const ReferenceDatabaseError& error) {
        throw SpectrometerError::referenceDatabaseError(error);
    }
}

void logMissingDirectory() { detail::spectrometerLog().error("Project's spectrometers directory does not exist!"); }

} // namespace

// Takes the database record with this uuid and copies it over the present object. An unknown uuid
// is reported as a ReferenceDatabaseError, not as a SpectrometerError, so a caller that catches
// only the latter will not see it.
void Spectrometer::load(const platform::UUID& uuid) {
    const auto database = appDatabase();
    if (!database) throw SpectrometerError::noReferenceDatabase();
    const auto found = instruments::spectrometer(*database, uuid);
    if (!found)
        throw ReferenceDatabaseError::notFound("Spectrometer " + uuid.uuidString() + " is not in data base");
    copy(*found);
}

std::shared_ptr<Spectrometer> Spectrometer::withUUID(const platform::UUID& uuid) {
    auto spectrometer = std::make_shared<Spectrometer>();
    spectrometer->load(uuid);
    return spectrometer;
}

// Exactly one match is required in the database; the object changes only after both checks have
// passed.
void Spectrometer::load(const std::string& family, std::int64_t version, bool archive) {
    if (archive) {
        loadArchive(family, version);
        return;
    }
    std::vector<std::shared_ptr<Spectrometer>> found;
    // Without a database the list stays empty, so that case ends in the same archiveIsUndefined
    // error as a search with no match.
    if (const auto database = appDatabase())
        found = databaseCall([&] { return instruments::spectrometers(*database, family, version); });
    if (found.empty())
        throw SpectrometerError::archiveIsUndefined(fmt::format("Spectrometer {}.{} is not in data base", family, version));
    if (found.size() > 1) throw SpectrometerError::notUnique(family, version);
    copy(*found.front());
}

// Reads from the database, never from the archive, and overwrites unsaved changes with the stored
// state.
void Spectrometer::reload() { load(family(), version(), false); }

void Spectrometer::loadArchive(const std::string& family, std::int64_t version) {
    // The list of known archives is read only when it is empty; refreshKnownSpectrometers() reads
    // it regardless.
    if (knownSpectrometers().empty()) loadKnownSpectrometers();
    // One local copy serves both lookups, so the iterators and end() belong to the same map, and
    // the file found stays valid during the load.
    const auto known = knownSpectrometers();
    if (auto f = known.find(family); f != known.end())
        if (auto v = f->second.find(version); v != f->second.end()) {
            load(v->second);
            return;
        }
    throw SpectrometerError::archiveIsUndefined(fmt::format("Spectrometer {}.{} is not known!", family, version));
}

// The result depends on the store: without a database it is false, a name that the database lacks
// throws, and a name that no archive has gives false.
bool Spectrometer::load(const std::string& name, bool archive) {
    if (!archive) {
        const auto database = appDatabase();
        if (!database) return false;
        const auto found = databaseCall([&] { return instruments::spectrometerNamed(*database, name); });
        if (!found)
            throw SpectrometerError::archiveIsUndefined(
                fmt::format("Spectrometer {}.{} is not in data base", family(), version()));
        copy(*found);
        return true;
    }
    if (knownSpectrometers().empty()) loadKnownSpectrometers();
    for (const auto& [family, versions] : knownSpectrometers())
        for (const auto& [version, file] : versions) {
            // The name is known only after reading the file, so archives are loaded one by one
            // until one matches. A separate candidate keeps this object untouched by the misses.
            // Each load also runs upgrade(), which can save an older candidate to the database
            // even if its name does not match.
            auto candidate = std::make_shared<Spectrometer>();
            candidate->load(file);
            if (candidate->name() == name) {
                copy(*candidate);
                return true;
            }
        }
    return false;
}

void Spectrometer::save(bool archive) { save(archive, true); }

// Both stores are checked before anything is stamped. requireStore matters only for a missing
// database: true throws, false returns without a change. A missing archive folder always throws.
void Spectrometer::save(bool archive, bool requireStore) {
    const auto database = appDatabase();
    const auto folder = spectrometersDirectory();
    if (!archive && !database) {
        if (requireStore) throw SpectrometerError::noReferenceDatabase();
        return;
    }
    if (archive && !folder) {
        logMissingDirectory();
        throw SpectrometerError::directoryDoesNotExist("Project's spectrometers directory does not exist!");
    }
    // The stamps belong to what is written: nothing written, nothing stamped.
    const auto previousRevision = revision();
    const auto previousSaved = lastSaved();
    const auto previousCatalogVersion = catalogVersion();
    // The stamps are set before writing because the record contains them: revision 4 is written as
    // 5, and a failed write puts 4 back.
    setRevision(previousRevision + 1);
    setLastSaved(platform::Date::now());
    setCatalogVersion(currentCatalogVersion);
    try {
        if (archive) {
            writeArchive(*folder / archiveName());
        } else {
            detail::spectrometerDatabaseLog().info("Update Spectrometer {}.{} in data base", family(), version());
            databaseCall([&] { instruments::save(*database, *this); });
        }
    } catch (...) {
        // Catches everything, so that any failure restores the three stamps; the rethrow hands the
        // original error to the caller.
        setRevision(previousRevision);
        setLastSaved(previousSaved);
        setCatalogVersion(previousCatalogVersion);
        throw;
    }
}

// A missing store is no error here: without a database or a folder nothing is removed and the call
// returns.
void Spectrometer::remove(bool archive) {
    if (!archive) {
        const auto database = appDatabase();
        if (!database) return;
        databaseCall([&] { instruments::remove(*database, *this); });
        return;
    }
    const auto folder = spectrometersDirectory();
    if (!folder) {
        logMissingDirectory();
        return;
    }
    std::error_code error;
    // The overload with an error code does not throw on file system errors. It returns false when
    // the file did not exist, so removing an archive that is not there also ends in archiveError.
    if (!std::filesystem::remove(*folder / archiveName(), error) || error)
        throw SpectrometerError::archiveError("Failed to remove archive!");
}

std::string Spectrometer::familyAndVersion() const { return fmt::format("{} {}", family(), version()); }

void Spectrometer::load(const std::filesystem::path& file) {
    const auto read = unarchive(file);
    if (!read)
        throw SpectrometerError::unarchiveError("Spectrometer.load(url:):124 Failed to unarchive spectrometer @ " +
                                                file.string() + "!");
    // The copy comes first because upgrade() works on this object, not on the record just read.
    copy(*read);
    detail::spectrometerDatabaseLog().info("Loaded spectrometer <{}.{}>", family(), version());
    upgrade();
}

// Runs after each load from a file. The electrode indices are set anew whatever the version; only
// the steps after the version check are limited to archives of another version.
void Spectrometer::upgrade() {
    auto electrodes = electrodeDefinitions();
    if (!electrodes.empty()) {
        std::vector<std::size_t> positions(electrodes.size());
        std::iota(positions.begin(), positions.end(), 0);
        // Sorts positions, not electrodes, so the list keeps its order. Electrodes with equal ids
        // keep their relative order.
        std::stable_sort(positions.begin(), positions.end(),
                         [&](std::size_t a, std::size_t b) { return electrodes[a].id < electrodes[b].id; });
        for (std::size_t i = 0; i < positions.size(); ++i)
            electrodes[i].index = static_cast<std::int64_t>(positions[i]);
        setElectrodeDefinitions(std::move(electrodes));
    }
    const float previous = catalogVersion();
    // Exact comparison: any other number, lower or higher, leads to the upgrade.
    if (previous == currentCatalogVersion) return;
    detail::spectrometerLog().notice("Upgrade Spectrometer {}.{} from version {:f} to {:f}", family(), version(),
                                     previous, currentCatalogVersion);
    // Set here as well as in save(), because save() returns before stamping when no database is
    // set.
    setCatalogVersion(currentCatalogVersion);
    // Older archives load also where no database is set: the upgrade is saved only where one is.
    save(false, false);
}

// ---- Class queries over either store -----------------------------------------------------------------

std::optional<std::vector<std::string>> Spectrometer::names(bool archive) {
    if (!archive) {
        const auto database = appDatabase();
        if (!database) return std::nullopt;
        // A database without spectrometers gives what the query returns, while an archive folder
        // without readable entries gives none.
        return databaseCall([&] { return instruments::spectrometerNames(*database); });
    }
    const auto folder = spectrometersDirectory();
    if (!folder) {
        logMissingDirectory();
        return std::nullopt;
    }
    std::vector<std::string> result;
    try {
        // Opens each archive in the folder, since the list of known spectrometers holds families,
        // versions and files but no names. Entries that give no spectrometer are passed over.
        for (const auto& entry : archiveFileNames(*folder))
            if (const auto spectrometer = unarchive(*folder / entry)) result.push_back(spectrometer->name());
    } catch (const SpectrometerError&) {
        // Any spectrometer error during the scan is reported as a directory error with the folder
        // path as its message.
        throw SpectrometerError::directoryDoesNotExist(folder->string());
    }
    if (result.empty()) return std::nullopt;
    return result;
}

std::optional<std::vector<std::string>> Spectrometer::families(bool archive) {
    if (!archive) {
        const auto database = appDatabase();
        if (!database) return std::nullopt;
        return databaseCall([&] { return instruments::spectrometerFamilies(*database); });
    }
    // Unlike names(), an archive without entries gives an empty list here, not none.
    if (knownSpectrometers().empty()) loadKnownSpectrometers();
    std::vector<std::string> result;
    for (const auto& [family, versions] : knownSpectrometers()) result.push_back(family); // the map is sorted
    return result;
}

namespace {

// None means that no database is set; an unknown family in the archive gives an empty list. The
// numbers are ascending for either store, and latestVersion() and earliestVersion() rely on this.
std::optional<std::vector<std::int64_t>> versionNumbers(const std::string& family, bool archive) {
    if (!archive) {
        const auto database = Spectrometer::appDatabase();
        if (!database) return std::nullopt;
        auto versions = databaseCall([&] { return instruments::spectrometerVersions(*database, family); });
        // Sorted as numbers before versions() turns them into text, so 10 comes after 9; as text
        // it would come before.
        std::sort(versions.begin(), versions.end());
        return versions;
    }
    if (Spectrometer::knownSpectrometers().empty()) Spectrometer::loadKnownSpectrometers();
    const auto known = Spectrometer::knownSpectrometers();
    std::vector<std::int64_t> versions;
    if (auto f = known.find(family); f != known.end())
        for (const auto& [version, file] : f->second) versions.push_back(version); // ascending
    return versions;
}

} // namespace

std::optional<std::vector<std::string>> Spectrometer::versions(const std::string& family, bool archive) {
    const auto numbers = versionNumbers(family, archive);
    if (!numbers) return std::nullopt;
    std::vector<std::string> result;
    for (auto v : *numbers) result.push_back(std::to_string(v));
    return result;
}

std::optional<std::int64_t> Spectrometer::latestVersion(const std::string& family, bool archive) {
    const auto numbers = versionNumbers(family, archive);
    // Both no database and no versions give none; the second test also keeps back() from being
    // called on an empty list.
    if (!numbers || numbers->empty()) return std::nullopt;
    // The last of the ascending numbers: 1, 2, 5 gives 5, and earliestVersion() takes 1 from the
    // front.
    return numbers->back();
}

std::optional<std::int64_t> Spectrometer::earliestVersion(const std::string& family, bool archive) {
    const auto numbers = versionNumbers(family, archive);
    if (!numbers || numbers->empty()) return std::nullopt;
    return numbers->front();
}

void Spectrometer::refreshKnownSpectrometers() { loadKnownSpectrometers(); }

} // namespace instruments
