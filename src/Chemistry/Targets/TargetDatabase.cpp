/*
 * Maps targets to and from rows of the database's target table and hands the Target class the
 * functions it uses to reach that table. Reads run from a table record through targetFromRecord to
 * a shared Target; save and remove run the other way through targetRecord. The two converters
 * cover the same fields, so a field added to one must be added to the other or it is lost on a
 * round trip.
 */
#include "Chemistry/Targets/TargetDatabase.hpp"

#include "Chemistry/Database/ReferenceDatabaseTargets.hpp"

namespace chemistry {

TargetRecord targetRecord(const Target& target) {
    TargetRecord record;
    record.id = target.uuid();
    record.name = target.name();
    record.identifier = target.identifier();
    record.version = target.version();
    record.revision = target.revision();
    record.lastSaved = target.lastSaved();
    record.lastRevisedBy = target.lastRevisedBy();
    record.type = target.type();
    record.contaminations = target.contaminations();
    record.material = target.material();
    record.serial = target.serial();
    record.solventID = target.solventID();
    record.solute1ID = target.solute1ID();
    record.solute2ID = target.solute2ID();
    record.solute3ID = target.solute3ID();
    record.solute1Molarity = target.solute1Molarity();
    record.solute2Molarity = target.solute2Molarity();
    record.solute3Molarity = target.solute3Molarity();
    record.references = target.references();
    record.info = target.info();
    record.privateAccess = target.privateAccess();
    record.isDefault = target.isDefault();
    record.createdOn = target.createdOn();
    return record;
}

// Each call builds a separate Target, so reading one row twice gives two objects that do not see
// each other's later changes.
std::shared_ptr<Target> targetFromRecord(const TargetRecord& record) {
    Target::Values values;
    values.id = record.id;
    values.name = record.name;
    values.identifier = record.identifier;
    values.version = record.version;
    values.revision = record.revision;
    values.lastSaved = record.lastSaved;
    values.lastRevisedBy = record.lastRevisedBy;
    values.createdOn = record.createdOn;
    values.privateAccess = record.privateAccess;
    values.isDefault = record.isDefault;
    values.type = record.type;
    values.material = record.material;
    values.serial = record.serial;
    values.solventID = record.solventID;
    values.solute1ID = record.solute1ID;
    values.solute1Molarity = record.solute1Molarity;
    values.solute2ID = record.solute2ID;
    values.solute2Molarity = record.solute2Molarity;
    values.solute3ID = record.solute3ID;
    values.solute3Molarity = record.solute3Molarity;
    values.references = record.references;
    values.info = record.info;
    values.contaminations = record.contaminations;
    return std::make_shared<Target>(std::move(values));
}

void installTargetTable() {
    using Database = referencedatabase::ReferenceDatabase;
    // Turns a lookup that found no row into a null pointer instead of an error. It captures
    // nothing and is copied into the functions below, so they stay usable after this function
    // returns.
    const auto made = [](const std::optional<TargetRecord>& record) {
        return record ? targetFromRecord(*record) : nullptr;
    };
    TargetTableAccess access;
    access.item = [made](const Database& database, const platform::UUID& uuid) { return made(target(database, uuid)); };
    access.firstItem = [made](const Database& database, const std::string& name) {
        return made(firstTarget(database, name));
    };
    access.contains = [](const Database& database, const platform::UUID& uuid) {
        return containsTarget(database, uuid);
    };
    access.nameDictionary = [](const Database& database) { return targetNameDictionary(database); };
    // The record is built at the moment of the call, so the row gets the values the target has
    // then.
    access.save = [](const Database& database, const Target& t) { saveTarget(database, targetRecord(t)); };
    access.remove = [](const Database& database, const Target& t) { deleteTarget(database, targetRecord(t)); };
    access.targetWithIdentifier = [made](const Database& database, const std::string& identifier) {
        return made(targetIdentifier(database, identifier));
    };
    // Keeps the order in which allTargets delivers the records. An empty table gives an empty
    // vector, and no entry is null because each one comes from an existing record.
    access.allItems = [](const Database& database) {
        std::vector<std::shared_ptr<Target>> targets;
        for (const auto& record : allTargets(database)) targets.push_back(targetFromRecord(record));
        return targets;
    };
    // Has to come last: access is moved away here, so a function assigned afterwards would not
    // reach Target.
    Target::setTable(std::move(access));
}

} // namespace chemistry
