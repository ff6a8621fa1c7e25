// Loading, saving and deleting targets, their lists and the reference database's target table.

#include "Chemistry/Catalogs/CatalogDatabase.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("Chemistry", "Target+TypeCatalog");
    return logger;
}

// The map is built on first use and shared by the whole process. It holds shared pointers, so a
// cached target is the same object its other holders see, not a snapshot.
GlobalLockBox<std::map<platform::UUID, std::shared_ptr<Target>>>& cacheBox() {
    static GlobalLockBox<std::map<platform::UUID, std::shared_ptr<Target>>> box;
    return box;
}

// Signature and line are handed in as plain values, so renaming or moving a method here leaves the
// error texts unchanged.
std::string prefix(std::string_view signature, int line) {
    return catalogs::errorPrefix(Target::typeName, signature, line);
}

using catalogs::throughDatabase;
using catalogs::throughProgramDatabase;

// Line numbers of the texts that carry one; fixed so that the texts do not move with the code.
constexpr int saveDirectoryLine = 287;
constexpr int saveArchiveLine = 293;
constexpr int deleteNilLine = 421;
constexpr int deleteMissingLine = 432;

} // namespace

// ---- Reference database -----------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> Target::appDatabase() { return programDatabase(); }

bool Target::exists(const std::optional<platform::UUID>& uuid) {
    // The test of `uuid` must stay on the left: it short-circuits before the lambda can
    // dereference an empty optional.
    return uuid && withProgramDatabase(false, [&](const auto& d) { return TargetRows::contains(d, *uuid); });
}

std::shared_ptr<Target> Target::databaseCopy(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    // Starts from a default target, so a UUID without a stored row still gives a non-null result,
    // which then carries its own id and not the one asked for. Use exists() to tell the two cases
    // apart.
    auto result = std::make_shared<Target>();
    if (const auto found = withProgramDatabase(nullptr, [&](const auto& d) { return TargetRows::item(d, *uuid); }))
        result->copy(*found);
    return result;
}

std::vector<std::shared_ptr<Target>> Target::allFromDatabase() {
    auto targets =
        withProgramDatabase(std::vector<std::shared_ptr<Target>>{}, [](const auto& d) { return TargetRows::all(d); });
    // This only adds or replaces entries: a target cached earlier whose row has since gone stays
    // until resetTargetCache(). Null items are skipped because the key is read from the target
    // itself.
    cacheBox().modify([&](auto& cache) {
        for (const auto& target : targets)
            if (target) cache.insert_or_assign(target->uuid(), target);
    });
    return targets;
}

// The caller gets its own copy of the map, so adding or erasing entries there does not alter the
// cache; the targets in it are still shared.
std::map<platform::UUID, std::shared_ptr<Target>> Target::targetCache() { return cacheBox().get(); }
void Target::resetTargetCache() { cacheBox().set({}); }

// ---- Loading ----------------------------------------------------------------------------------

void Target::resetToDefault() {
    setName(std::string(defaultCatalogName));
    setIdentifier(newCatalogIdentifier());
    setVersion(currentVersion);
    // A new target starts at revision 0, a reset one at 1, so the first save after a reset stamps
    // 2.
    setRevision(1);
}

void Target::load(const std::optional<platform::UUID>& uuid, CatalogSource source) {
    // Tested before the source, so a missing UUID needs neither the database nor the archive.
    if (!uuid) {
        resetToDefault();
        log().info(" Loaded default target");
        return;
    }
    if (source == CatalogSource::dataBase) {
        const auto found = throughProgramDatabase(nullptr, [&](const auto& d) { return TargetRows::item(d, *uuid); });
        // Raised before copy(), so a failed lookup leaves this target's values as they were.
        if (!found) throw TypeCatalogError::archiveIsUndefined("Target " + uuid->uuidString() + " is not in data base");
        copy(*found);
        log().info(" Loaded target {} ({}) from data base", name(), uuid->uuidString());
        return;
    }
    const auto archived = archivedName(*uuid);
    if (!archived) throw TypeCatalogError::archiveIsUndefined("Target " + uuid->uuidString() + " is not archived");
    // Only the name decides here. resetToDefault() does not touch the id, so the target keeps its
    // own UUID and does not take the one passed in.
    if (*archived == defaultCatalogName)
        resetToDefault();
    else
        loadArchiveUUID(*uuid, std::nullopt);
}

void Target::load(const std::string& name, const std::optional<std::string>& producer, bool archive) {
    // Comes before the choice of store, so "Clean" ignores both `producer` and `archive`. The
    // match is exact: "clean" goes on to the lookup.
    if (name == defaultCatalogName) {
        resetToDefault();
        return;
    }
    if (archive) {
        loadArchive(name, producer);
        return;
    }
    // `producer` plays no part in the database lookup; it narrows the archive branch only.
    const auto found = throughProgramDatabase(nullptr, [&](const auto& d) { return TargetRows::firstItem(d, name); });
    if (!found) throw TypeCatalogError::archiveIsUndefined("Target " + name + " is not in data base");
    copy(*found);
    log().info(" Loaded target {} ({}) from data base", name, uuid().uuidString());
}

void Target::loadTargetID(const std::string& targetID, bool archive) {
    if (archive) {
        loadArchiveIdentifier(targetID);
    } else {
        const auto found =
            throughProgramDatabase(nullptr, [&](const auto& d) { return TargetRows::withIdentifier(d, targetID); });
        if (!found) throw TypeCatalogError::archiveIsUndefined("Target ID " + targetID + " is not in data base");
        copy(*found);
        log().info(" Loaded target {} ({}) from data base", name(), uuid().uuidString());
    }
    // Must follow both branches, because it judges the version just loaded: 2.5 clears the
    // contamination line types, 3.0 does not.
    upgrade();
}

std::shared_ptr<Target> Target::withUUID(const std::optional<platform::UUID>& uuid, CatalogSource source) {
    auto target = std::make_shared<Target>();
    // A failed load throws out of the factory, so callers get an exception and not a null or
    // half-filled target.
    target->load(uuid, source);
    return target;
}

std::shared_ptr<Target> Target::withName(const std::string& name, const std::optional<std::string>& producer,
                                         bool archive) {
    auto target = std::make_shared<Target>();
    target->load(name, producer, archive);
    return target;
}

std::shared_ptr<Target> Target::withTargetID(const std::string& targetID, bool archive) {
    auto target = std::make_shared<Target>();
    target->loadTargetID(targetID, archive);
    return target;
}

// ---- Saving and deleting ----------------------------------------------------------------------

bool Target::save(const std::optional<std::string>& producer, bool archive) {
    // Stamping comes first so that the row or file carries the new values, for example revision 4
    // written as 5. It has already happened when a missing database returns false below.
    stampSave(currentVersion, producer, archive);
    if (!archive) {
        const auto d = appDatabase();
        if (!d) {
            log().warning("No reference database: target {} was not written", name());
            return false;
        }
        // The last lambda captures the stored read before the write begins, so it can put the old
        // one back if the change does not go through.
        catalogs::inMemoryFollowingCommit(
            *d, lifetime(),
            [&] {
                // The save compares against the previous stored read, so that may be replaced only
                // afterwards; if the write throws, the replacement is not reached.
                throughDatabase([&] { TargetRows::save(*d, *this); });
                // Its next save writes what it changes from now on.
                setStoredRead(TargetRows::record(*this));
            },
            [this, read = storedRead()] { setStoredRead(read); });
        log().info(" Updated target {} ({}) in data base", name(), uuid().uuidString());
        return true;
    }
    const auto id = archiveInDirectory(
        prefix("save(producer:archive:)", saveDirectoryLine) + " Project's directory for " + std::string(typeName) +
            " templates does not exist!",
        [&](const std::filesystem::path&, const std::string& unsafe) {
            return prefix("save(producer:archive:)", saveArchiveLine) + " The identifier " + unsafe + " of target " +
                   name() + " cannot name an archive file";
        });
    log().info(" Saved target <{} - {}>", name(), id);
    // Must follow the write, so that later archive lookups and lists can find the new file.
    refreshArchiveIndex();
    return true;
}

void Target::delete_(const std::shared_ptr<Target>& target, bool archive) {
    if (!target)
        throw TypeCatalogError::archiveIsUndefined(prefix("delete(catalog:archive:)", deleteNilLine) +
                                                   " Target object to delete is nil!");
    // Taken before the deletion because the messages on both paths need it.
    const auto name = target->name();
    if (!archive) {
        const auto d = appDatabase();
        // The lambda dereferences `d`, so it may run only when the flag passed first is true.
        catalogs::deleteFromDatabase(static_cast<bool>(d), name, "target",
                                     [&] { TargetRows::remove(*d, *target); }, log());
        return;
    }
    catalogs::deleteArchive(archiveState(), target->uuid(), name,
                            prefix("delete(catalog:archive:)", deleteMissingLine) + " Target " + name +
                                " does not exist!",
                            prefix("delete(catalog:archive:)", deleteMissingLine), "target", log());
}

// ---- Lists ------------------------------------------------------------------------------------

CatalogList Target::catalogList(CatalogSource source) {
    if (source == CatalogSource::archive) return archivedCatalogList();
    // The empty list is the fallback, so a missing database adds no rows and is not reported as an
    // error here.
    return sortedCatalogList(
        throughProgramDatabase(CatalogList{}, [](const auto& d) { return TargetRows::catalogList(d); }));
}

std::vector<std::string> Target::catalogNames(CatalogSource source) {
    if (source == CatalogSource::archive) return archivedCatalogNames();
    return sortedCatalogNames(
        throughProgramDatabase(CatalogList{}, [](const auto& d) { return TargetRows::catalogList(d); }));
}

} // namespace chemistry
