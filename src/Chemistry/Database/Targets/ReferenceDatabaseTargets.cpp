/*
 * Moves targets between their table rows and the Target objects the rest of the program uses, with
 * TargetRecord as the form in between. A lookup turns a row into a record and made() turns that
 * into a Target that keeps the record as its stored read. Saving goes the other way: the Target
 * becomes a record again, and saveTarget compares it with that read, so changes made to the row in
 * the meantime survive. storeContamination separately brings a contamination and its species into
 * the database within the caller's connection.
 */
#include "Chemistry/Database/Targets/ReferenceDatabaseTargets.hpp"

#include "Chemistry/Database/Catalogs/CatalogMerge.hpp"
#include "Chemistry/Database/Catalogs/ChangedFields.hpp"
#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Database/Contaminations/ContaminationTable.hpp"
#include "Chemistry/Database/Contaminations/ReferenceDatabaseContamination.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

// The logger is built on the first call and then shared, so it does not depend on the
// initialization order of other globals.
const platform::Logger& logger() {
    static const platform::Logger logger("Chemistry", "ReferenceDataBase+Targets");
    return logger;
}

} // namespace

bool targetTableExists(const ReferenceDatabase& database) { return database.tableExists<TargetTable>(); }

bool targetColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<TargetTable>(column);
}

void createTargetTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        // A target's record carries its contaminations, so the two tables are created together,
        // and dropTargetTables drops them together.
        ContaminationTable::createTable(c);
        TargetTable::createTable(c);
    });
}

void dropTargetTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        ContaminationTable::dropTable(c);
        TargetTable::dropTable(c);
    });
}

// Only the id counts: a record whose other values differ from the row is still reported as
// contained.
bool containsTarget(const ReferenceDatabase& database, const TargetRecord& target) {
    return containsTarget(database, target.id);
}

bool containsTarget(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<TargetTable>(uuid);
}

bool containsTargetIdentifier(const ReferenceDatabase& database, const std::string& identifier) {
    return database.check([&](Connection& c) { return TargetTable::containsIdentifier(identifier, c); });
}

std::optional<TargetRecord> target(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<TargetTable>(uuid);
}

std::optional<TargetRecord> targetIdentifier(const ReferenceDatabase& database, const std::string& identifier) {
    return database.withConnection([&](Connection& c) { return TargetTable::targetWithIdentifier(identifier, c); });
}

std::optional<TargetRecord> firstTarget(const ReferenceDatabase& database, const std::string& name) {
    return database.firstItemMatching<TargetTable>(name);
}

std::vector<TargetRecord> allTargets(const ReferenceDatabase& database) { return database.allItems<TargetTable>(); }

// A map holds one UUID per name, so targets sharing a name collapse into one entry.
// targetCatalogList returns pairs and has room for all of them.
std::map<std::string, platform::UUID> targetNameDictionary(const ReferenceDatabase& database) {
    return database.nameDictionary<TargetTable>();
}

std::vector<std::pair<std::string, platform::UUID>> targetCatalogList(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return TargetTable::catalogList(c); });
}

// Three-way merge: stored is the row as it is now, read is the row as the target first saw it, and
// window holds the values to save. If read and window both have serial "S1" while the row now has
// "S2", "S2" stays; had window "S3", that would be written. Fields not named here, such as
// revision, lastSaved and createdOn, keep the stored value, so a new editable field must be added
// to the list.
TargetRecord mergedTarget(TargetRecord stored, const TargetRecord& read, const TargetRecord& window) {
    detail::takeChangedFields(stored, read, window, &TargetRecord::name, &TargetRecord::identifier, &TargetRecord::type,
                              &TargetRecord::material, &TargetRecord::serial, &TargetRecord::solventID,
                              &TargetRecord::solute1ID, &TargetRecord::solute2ID, &TargetRecord::solute3ID,
                              &TargetRecord::solute1Molarity, &TargetRecord::solute2Molarity,
                              &TargetRecord::solute3Molarity, &TargetRecord::info, &TargetRecord::privateAccess,
                              &TargetRecord::isDefault);
    // Taken from window without comparison, so these two always describe the latest save, even if
    // the row changed since the read.
    stored.version = window.version;
    stored.lastRevisedBy = window.lastRevisedBy;
    // Mind the argument order: the read list comes last here, whereas takeChangedFields takes it
    // second.
    stored.references = detail::mergedUUIDs(stored.references, window.references, read.references);
    stored.contaminations = detail::mergedOwnMembers(stored.contaminations, window.contaminations, read.contaminations,
                                                     [](const Contamination& a, const Contamination& b) { return a == b; });
    return stored;
}

// Has three ways to write: merge into the row when read belongs to it, overwrite the row when
// there is no fitting read, and insert when there is no row. The read fits only if its id equals
// the target's; a target read as A but saved under a new id B is therefore inserted as B and not
// refused as deleted.
void saveTarget(const ReferenceDatabase& database, const TargetRecord& target, const std::optional<TargetRecord>& read) {
    bool stored = false;
    referencedatabase::write(database, "the target \"" + target.name + "\"", [&](Connection& c) {
        // The row is fetched inside the write operation, so the choice and the merge rest on its
        // present content and not on what the caller read earlier.
        const auto current = TargetTable::item(target.id, c);
        stored = current.has_value();
        // A target read from its row and deleted since is not stored again under its UUID.
        if (!stored && read && read->id == target.id)
            catalogs::refuseDeletedSinceRead("the target \"" + read->name + "\"");
        if (stored && read && read->id == target.id)
            TargetTable::update(mergedTarget(*current, *read, target), target.id, c);
        else if (stored)
            TargetTable::update(target, target.id, c);
        else
            TargetTable::insert(target, c);
    });
    // Reached only when the write did not throw. The flag lives outside the lambda so that the
    // message can tell update from insert.
    logger().info("{}{}", stored ? " updated target " : " inserted new target ", target.name);
}

void deleteTarget(const ReferenceDatabase& database, const TargetRecord& target) {
    referencedatabase::deleteRow<TargetTable>(database, target.id,
                                              "the deletion of the target \"" + target.name + "\"");
}

// Gives back the contamination the caller should go on with, or none when one of its species could
// not be matched. The result can be an equal row already stored, so use the returned value and its
// uuid, not the one passed in.
std::optional<Contamination> storeContamination(const ReferenceDatabase& database, const Contamination& contamination,
                                                Connection& connection) {
    enum class Outcome { stored, unmatched, matched, added };
    // A return inside the lambda below leaves only the lambda, so the result is carried out in
    // this variable. It starts as stored, the case of the early return.
    Outcome outcome = Outcome::stored;
    Contamination result = contamination;
    detail::inSavepoint(connection, [&] {
        if (ContaminationTable::contains(contamination.uuid, connection)) return;
        // The species as the database keeps them (added when no stored line type matches).
        const auto stored = [&](const std::optional<LineType>& lineType) -> std::optional<std::optional<LineType>> {
            // The outer optional tells whether the lookup worked, the inner one whether there is a
            // species at all. No species is a success with an empty inner value, while an empty
            // outer value means no match.
            if (!lineType) return std::optional<LineType>();
            auto found = matchLineType(database, *lineType, std::nullopt, std::nullopt);
            if (!found) return std::nullopt;
            return found;
        };
        const auto specie = stored(result.specie());
        // The reference species is looked up only after the first species succeeded, so a failure
        // there does not touch the second.
        const auto reference = specie ? stored(result.referenceSpecie()) : std::nullopt;
        if (!specie || !reference) {
            outcome = Outcome::unmatched;
            return;
        }
        // The links must point to the stored line types before the comparison and the insert
        // below; otherwise the row would refer to the UUIDs the caller came with.
        if (*specie) result.specieUUID = (*specie)->uuid;
        if (*reference) result.referenceSpecieUUID = (*reference)->uuid;
        const auto uuidOf = [](const std::optional<LineType>& l) {
            return l ? std::optional(l->uuid) : std::nullopt;
        };
        // Narrows the search to rows with the same two species, then compares whole values. The
        // first equal row wins and nothing is inserted.
        for (auto& candidate : ContaminationTable::items(uuidOf(*specie), uuidOf(*reference), connection)) {
            if (candidate == result) {
                result = std::move(candidate);
                outcome = Outcome::matched;
                return;
            }
        }
        ContaminationTable::insert(result, connection);
        outcome = Outcome::added;
    });
    switch (outcome) {
    // Returns the argument itself: the row with this uuid was only checked for, its values were
    // not read.
    case Outcome::stored: return contamination;
    case Outcome::unmatched: return std::nullopt;
    case Outcome::matched:
        logger().info("matched existing contamination {} in reference database", specieFormula(result));
        return result;
    case Outcome::added:
        logger().notice("added contamination {} to reference database", specieFormula(result));
        return result;
    }
    return std::nullopt;
}

// Copies everything but the catalog source, which the record does not hold. A field added to the
// record has to be copied here and in target(const TargetRecord&), or it is lost on the way to or
// from the row.
TargetRecord targetRecord(const Target& t) {
    TargetRecord r;
    r.id = t.uuid();
    r.name = t.name();
    r.identifier = t.identifier();
    r.version = t.version();
    r.revision = t.revision();
    r.lastSaved = t.lastSaved();
    r.lastRevisedBy = t.lastRevisedBy();
    r.type = t.type();
    r.contaminations = t.contaminations();
    r.material = t.material();
    r.serial = t.serial();
    r.solventID = t.solventID();
    r.solute1ID = t.solute1ID();
    r.solute2ID = t.solute2ID();
    r.solute3ID = t.solute3ID();
    r.solute1Molarity = t.solute1Molarity();
    r.solute2Molarity = t.solute2Molarity();
    r.solute3Molarity = t.solute3Molarity();
    r.references = t.references();
    r.info = t.info();
    r.privateAccess = t.privateAccess();
    r.isDefault = t.isDefault();
    r.createdOn = t.createdOn();
    return r;
}

std::shared_ptr<Target> target(const TargetRecord& r) {
    Target::Values v;
    v.id = r.id;
    v.name = r.name;
    v.identifier = r.identifier;
    // Fixed and not copied, since a target built from a record counts as coming from the database.
    v.source = CatalogSource::dataBase;
    v.version = r.version;
    v.revision = r.revision;
    v.lastSaved = r.lastSaved;
    v.lastRevisedBy = r.lastRevisedBy;
    v.createdOn = r.createdOn;
    v.privateAccess = r.privateAccess;
    v.isDefault = r.isDefault;
    v.type = r.type;
    v.material = r.material;
    v.serial = r.serial;
    v.solventID = r.solventID;
    v.solute1ID = r.solute1ID;
    v.solute1Molarity = r.solute1Molarity;
    v.solute2ID = r.solute2ID;
    v.solute2Molarity = r.solute2Molarity;
    v.solute3ID = r.solute3ID;
    v.solute3Molarity = r.solute3Molarity;
    v.references = r.references;
    v.info = r.info;
    v.contaminations = r.contaminations;
    return std::make_shared<Target>(std::move(v));
}

namespace {
// Turns a missing row into nullptr, so the lookups below pass on "not found" without a check of
// their own.
std::shared_ptr<Target> made(const std::optional<TargetRecord>& r) {
    if (!r) return nullptr;
    auto made = target(*r);
    // The target remembers what it read, so that its save writes only what it changed.
    made->setStoredRead(*r);
    return made;
}
} // namespace

std::shared_ptr<Target> TargetRows::item(const Database& d, const platform::UUID& uuid) { return made(target(d, uuid)); }
std::shared_ptr<Target> TargetRows::firstItem(const Database& d, const std::string& name) {
    return made(firstTarget(d, name));
}
bool TargetRows::contains(const Database& d, const platform::UUID& uuid) { return containsTarget(d, uuid); }
CatalogList TargetRows::catalogList(const Database& d) {
    return d.fetch([](Connection& c) { return TargetTable::catalogList(c); });
}
// The stored read goes along as the basis of the merge; a target that was never read has none and
// is written whole.
void TargetRows::save(const Database& d, const Target& t) { saveTarget(d, targetRecord(t), t.storedRead()); }
TargetRecord TargetRows::record(const Target& t) { return targetRecord(t); }
// The row is found by the id alone, so unsaved changes in the target do not matter; its name only
// serves the description of the operation.
void TargetRows::remove(const Database& d, const Target& t) { deleteTarget(d, targetRecord(t)); }
std::shared_ptr<Target> TargetRows::withIdentifier(const Database& d, const std::string& identifier) {
    return made(targetIdentifier(d, identifier));
}
std::vector<std::shared_ptr<Target>> TargetRows::all(const Database& d) {
    std::vector<std::shared_ptr<Target>> result;
    // Going through made() gives each target its own stored read, so any of them can later be
    // saved by its changes alone.
    for (const auto& r : allTargets(d)) result.push_back(made(r));
    return result;
}


} // namespace chemistry
