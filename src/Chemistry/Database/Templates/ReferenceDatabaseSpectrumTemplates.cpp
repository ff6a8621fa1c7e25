/*
 * Reads, saves, merges and deletes spectrum templates and their template types in a reference
 * database. The free functions take the database and hand the work to SpectrumTemplateTable or
 * TemplateTypeTable on a connection obtained from it. The SpectrumTemplateRows methods sit on top
 * and translate between records and SpectrumTemplate objects: a loaded object carries a second
 * copy of what was read, and its save passes that copy on so that mergedSpectrumTemplate can keep
 * what others stored in the meantime. addTemplateType and the LineTypeTemplateLinks methods run on
 * a connection their caller already holds.
 */
#include "Chemistry/Database/Templates/ReferenceDatabaseSpectrumTemplates.hpp"

#include "Chemistry/Database/Catalogs/CatalogMerge.hpp"
#include "Chemistry/Database/Catalogs/ChangedFields.hpp"
#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Database/Catalogs/CatalogTableAccess.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTemplateLinks.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

// Created on first use, so logging does not depend on the start-up order of static objects in
// other sources.
const platform::Logger& logger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabase+SpectrumTemplates");
    return logger;
}

} // namespace

std::optional<SpectrumTemplateRecord> spectrumTemplate(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<SpectrumTemplateTable>(uuid);
}

std::optional<SpectrumTemplateRecord> firstSpectrumTemplate(const ReferenceDatabase& database,
                                                            const std::string& name) {
    return database.firstItemMatching<SpectrumTemplateTable>(name);
}

std::optional<SpectrumTemplateRecord> spectrumTemplateIdentifier(const ReferenceDatabase& database,
                                                                 const std::string& identifier) {
    return database.withConnection(
        [&](Connection& c) { return SpectrumTemplateTable::templateWithIdentifier(identifier, c); });
}

std::optional<SpectrumTemplateRecord> spectrumTemplateNameIDL(const ReferenceDatabase& database,
                                                              const std::string& nameIDL) {
    return database.withConnection([&](Connection& c) { return SpectrumTemplateTable::templateWithIDLName(nameIDL, c); });
}

std::map<std::string, platform::UUID> spectrumTemplateNameDictionary(const ReferenceDatabase& database) {
    return database.nameDictionary<SpectrumTemplateTable>();
}

std::vector<std::pair<std::string, platform::UUID>> spectrumTemplateCatalogList(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return SpectrumTemplateTable::catalogList(c); });
}

std::vector<std::pair<std::string, platform::UUID>> spectrumTemplateIdentifierList(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return SpectrumTemplateTable::identifierList(c); });
}

// Three-way merge that starts from the row as stored now and puts the window's edits onto it. If
// the name was read as "A", is now stored as "B" and is still "A" in the window, "B" stays; if the
// window holds "C", "C" wins. Fields not named here, such as uuid, revision and createdOn, keep
// their stored values.
SpectrumTemplateRecord mergedSpectrumTemplate(SpectrumTemplateRecord stored, const SpectrumTemplateRecord& read,
                                              const SpectrumTemplateRecord& window) {
    detail::takeChangedFields(stored, read, window, &SpectrumTemplateRecord::name, &SpectrumTemplateRecord::nameIDL,
                              &SpectrumTemplateRecord::identifier, &SpectrumTemplateRecord::notes,
                              &SpectrumTemplateRecord::privateAccess, &SpectrumTemplateRecord::isDefault);
    // Taken from the window without a comparison, because they describe this save itself: even if
    // nobody else changed the row, it must show the version and reviser of the window being saved.
    stored.version = window.version;
    stored.lastRevisedBy = window.lastRevisedBy;
    // A template type's every field counts, its colour and flags too.
    stored.catalogItems = detail::mergedOwnMembers(
        stored.catalogItems, window.catalogItems, read.catalogItems, [](const TemplateType& a, const TemplateType& b) {
            // The comparison decides whether a member counts as changed, so a field left out of it
            // could be edited in the window and the edit lost in the merge. Mind the argument
            // order above: stored, window, read, whereas takeChangedFields takes stored, read,
            // window. The lists have the same type, so swapping them would still compile.
            return a == b && a.createdOn == b.createdOn && a.color == b.color && a.privateAccess == b.privateAccess &&
                   a.isDefault == b.isDefault;
        });
    return stored;
}

// Chooses between merge, full overwrite and insert by looking at the row inside the write itself,
// so the choice and the change use the same connection. A read copy counts only if it has the UUID
// being saved; one with another UUID is ignored, and the template is then written whole or
// inserted.
void saveSpectrumTemplate(const ReferenceDatabase& database, const SpectrumTemplateRecord& spectrumTemplate,
                          const std::optional<SpectrumTemplateRecord>& read) {
    // Three outcomes in one value: none means inserted, true means a row was updated, false means
    // the update changed no row. The log lines below depend on none being left untouched by the
    // insert branch.
    std::optional<bool> updated;
    referencedatabase::write(database, "the spectrum template \"" + spectrumTemplate.name + "\"", [&](Connection& c) {
        // Fetched again here because the row may have changed since the window read it; merging
        // onto the older copy would undo those changes.
        const auto current = SpectrumTemplateTable::item(spectrumTemplate.uuid, c);
        // A template read from its row and deleted since is not stored again under its UUID.
        if (!current && read && read->uuid == spectrumTemplate.uuid)
            catalogs::refuseDeletedSinceRead("the template \"" + read->name + "\"");
        // Reaching this point with no current row means an insert is allowed. The refusal above
        // must therefore leave by an exception, since a normal return would fall through to the
        // insert branch.
        if (current && read && read->uuid == spectrumTemplate.uuid)
            updated = SpectrumTemplateTable::update(mergedSpectrumTemplate(*current, *read, spectrumTemplate),
                                                    spectrumTemplate.uuid, c);
        else if (current)
            updated = SpectrumTemplateTable::update(spectrumTemplate, spectrumTemplate.uuid, c);
        else
            SpectrumTemplateTable::insert(spectrumTemplate, c);
    });
    // Logged after the write has returned, so a save that fails with an exception leaves no
    // message claiming success.
    if (!updated)
        logger().info(" inserted new template {}", spectrumTemplate.name);
    else if (*updated)
        logger().info(" updated template {}", spectrumTemplate.name);
    else
        logger().warning("The template {} was not updated: no row changed.", spectrumTemplate.name);
}

void deleteSpectrumTemplate(const ReferenceDatabase& database, const SpectrumTemplateRecord& spectrumTemplate) {
    referencedatabase::deleteRow<SpectrumTemplateTable>(
        database, spectrumTemplate.uuid, "the deletion of the spectrum template \"" + spectrumTemplate.name + "\"");
}

// Only the UUID counts: a record whose name or items differ from the stored row is still reported
// as contained.
bool containsSpectrumTemplate(const ReferenceDatabase& database, const SpectrumTemplateRecord& spectrumTemplate) {
    return containsSpectrumTemplate(database, spectrumTemplate.uuid);
}

bool containsSpectrumTemplate(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<SpectrumTemplateTable>(uuid);
}

bool containsSpectrumTemplateIdentifier(const ReferenceDatabase& database, const std::string& identifier) {
    return database.check([&](Connection& c) { return SpectrumTemplateTable::containsIdentifier(identifier, c); });
}

bool spectrumTemplateTableExists(const ReferenceDatabase& database) {
    return database.tableExists<SpectrumTemplateTable>();
}

bool spectrumTemplateColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<SpectrumTemplateTable>(column);
}

// Template types come first, so an error while creating their table ends the call before the
// template table is attempted.
void createSpectrumTemplateTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        TemplateTypeTable::createTable(c);
        SpectrumTemplateTable::createTable(c);
    });
}

void dropSpectrumTemplateTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        TemplateTypeTable::dropTable(c);
        SpectrumTemplateTable::dropTable(c);
    });
}

bool containsTemplateType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<TemplateTypeTable>(uuid);
}

std::optional<TemplateType> templateType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<TemplateTypeTable>(uuid);
}

std::vector<TemplateType> allTemplateTypes(const ReferenceDatabase& database) {
    return database.allItems<TemplateTypeTable>();
}

// Always inserts, without looking for a row with the same UUID first; saveTemplateType is the call
// for a type that may already be stored.
void insertTemplateType(const ReferenceDatabase& database, const TemplateType& type) {
    referencedatabase::write(database, "the template type", [&](Connection& c) { TemplateTypeTable::insert(type, c); });
}

// The lookup and the write that follows share one write call and one connection. The result is
// what the update reports for a type already present, and true after an insert.
bool saveTemplateType(const ReferenceDatabase& database, const TemplateType& type) {
    return referencedatabase::write(database, "the template type", [&](Connection& c) {
        if (TemplateTypeTable::containsItem(type, c)) return TemplateTypeTable::update(type, c);
        TemplateTypeTable::insert(type, c);
        return true;
    });
}

void deleteTemplateType(const ReferenceDatabase& database, const TemplateType& type) {
    referencedatabase::deleteRow<TemplateTypeTable>(database, type.uuid, "the deletion of the template type");
}

bool templateTypeTableExists(const ReferenceDatabase& database) { return database.tableExists<TemplateTypeTable>(); }

bool templateTypeColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<TemplateTypeTable>(column);
}

// Finds or creates the stored counterpart of a template type whose line type may be unknown to
// this database. A type whose UUID is present is returned as given. Otherwise its line type is
// matched to a stored one, and an equal template type of that line type is reused or a copy
// inserted. For example, a type pointing to line type X, matched to stored Y, comes back pointing
// to Y. The result is none, with no template type inserted, when no line type matches. Callers
// must go on with the returned value, since its UUID can differ from the argument's.
std::optional<TemplateType> addTemplateType(const ReferenceDatabase& database, const TemplateType& type,
                                            Connection& connection) {
    // Carries the result out of the lambda, where a return merely ends the savepoint's work and
    // not the function. It starts as stored, so the first early return needs no assignment.
    enum class Outcome { stored, unmatched, matched, added };
    Outcome outcome = Outcome::stored;
    TemplateType result = type;
    detail::inSavepoint(connection, [&] {
        if (TemplateTypeTable::containsItem(type, connection)) return;
        // A failing lookup is an error of its own, not a reason to fall back to the default.
        auto lineType = LineType::referenceType(type.lineTypeUUID);
        // An unknown line type is replaced by the default one, so the template type can still be
        // added, though under a different line type than it came with.
        if (!lineType) lineType = LineType::defaultLineType();
        const auto stored = matchLineType(database, *lineType, std::nullopt, std::nullopt);
        if (!stored) {
            outcome = Outcome::unmatched;
            return;
        }
        // Must happen before the loop: the comparison and the insert both use result, and with the
        // foreign UUID the inserted row would point to a line type that this database need not
        // hold.
        result.lineTypeUUID = stored->uuid;
        for (auto& candidate : TemplateTypeTable::templateTypesForLineType(stored->uuid, connection)) {
            // Uses plain ==, without the additional checks on createdOn, color and flags that the
            // merge makes. The stored candidate then replaces the copy entirely, including its
            // UUID.
            if (candidate == result) {
                result = std::move(candidate);
                outcome = Outcome::matched;
                return;
            }
        }
        TemplateTypeTable::insert(result, connection);
        outcome = Outcome::added;
    });
    // Messages are written once the savepoint has ended, so an insert that throws is not reported
    // as added.
    switch (outcome) {
    case Outcome::stored: return type;
    case Outcome::unmatched: return std::nullopt;
    case Outcome::matched:
        logger().info("matched existing template type {} in reference database", result.description());
        return result;
    case Outcome::added:
        logger().notice("added template type {} to reference database", result.description());
        return result;
    }
    return std::nullopt;
}

std::optional<TemplateType> TemplateTypeRows::item(const Database& d, const platform::UUID& uuid) {
    return templateType(d, uuid);
}


// The shared helper fills the fields common to catalogs; the notes are copied separately.
SpectrumTemplateRecord spectrumTemplateRecord(const SpectrumTemplate& t) {
    SpectrumTemplateRecord r;
    detail::fillCatalogRecord(t, r);
    r.notes = t.notes();
    return r;
}

// Builds a new object on each call, which made relies on to get two independent ones from a single
// record. The arguments are positional, and neighbours such as isDefault and privateAccess share a
// type, so their order needs care.
std::shared_ptr<SpectrumTemplate> spectrumTemplate(const SpectrumTemplateRecord& r) {
    return std::make_shared<SpectrumTemplate>(r.uuid, r.name, r.identifier, r.version, r.revision, r.lastSaved,
                                              r.lastRevisedBy, r.nameIDL, r.createdOn, r.privateAccess, r.isDefault,
                                              r.notes, r.catalogItems);
}

namespace {
// Gives null when there is no record. The two conversions are deliberate: if the template served
// as its own read copy, editing it would change both sides and the merge would see no difference.
std::shared_ptr<SpectrumTemplate> made(const std::optional<SpectrumTemplateRecord>& r) {
    if (!r) return nullptr;
    auto made = spectrumTemplate(*r);
    // The template remembers what it read, so that its save writes only what it changed.
    made->setStoredRead(spectrumTemplate(*r));
    return made;
}
} // namespace

std::shared_ptr<SpectrumTemplate> SpectrumTemplateRows::item(const Database& d, const platform::UUID& uuid) {
    return made(spectrumTemplate(d, uuid));
}
std::shared_ptr<SpectrumTemplate> SpectrumTemplateRows::firstItem(const Database& d, const std::string& name) {
    return made(firstSpectrumTemplate(d, name));
}
std::shared_ptr<SpectrumTemplate> SpectrumTemplateRows::withIdentifier(const Database& d,
                                                                       const std::string& identifier) {
    return made(spectrumTemplateIdentifier(d, identifier));
}
bool SpectrumTemplateRows::contains(const Database& d, const platform::UUID& uuid) {
    return containsSpectrumTemplate(d, uuid);
}
CatalogList SpectrumTemplateRows::catalogList(const Database& d) { return spectrumTemplateCatalogList(d); }
CatalogList SpectrumTemplateRows::entries(const Database& d) {
    return d.fetch([](Connection& c) { return SpectrumTemplateTable::schema().keyedTexts("templateName", c); });
}
// Without a remembered read, as for a newly made template, none is passed and an existing row with
// this UUID is overwritten whole. The template is const here, so its remembered read stays as it
// was after the save.
void SpectrumTemplateRows::save(const Database& d, const SpectrumTemplate& t) {
    const auto read = t.storedRead();
    saveSpectrumTemplate(d, spectrumTemplateRecord(t),
                         read ? std::optional(spectrumTemplateRecord(*read)) : std::nullopt);
}
// Goes through the record to get a separate object, which later edits of the template's own fields
// do not reach. The copy is given no remembered read.
std::shared_ptr<const SpectrumTemplate> SpectrumTemplateRows::snapshot(const SpectrumTemplate& t) {
    return spectrumTemplate(spectrumTemplateRecord(t));
}
// The deletion uses just the UUID and, for its description, the name; unsaved edits to other
// fields have no effect on it.
void SpectrumTemplateRows::remove(const Database& d, const SpectrumTemplate& t) {
    deleteSpectrumTemplate(d, spectrumTemplateRecord(t));
}


// Both tables are required, because the links run from a template's list to template types and
// from those to line types.
bool LineTypeTemplateLinks::templateTablesExist(Connection& c) {
    return SpectrumTemplateTable::tableExists(c) && TemplateTypeTable::tableExists(c);
}
// Unpacks each stored list into plain UUIDs, so that callers working on line types need not know
// the column's own list type.
std::map<platform::UUID, LineTypeTemplateLinks::UUIDs> LineTypeTemplateLinks::templateTypeUUIDsByTemplate(Connection& c) {
    std::map<platform::UUID, UUIDs> result;
    for (const auto& [spectrumTemplate, list] : SpectrumTemplateTable::templateTypeUUIDsByTemplate(c))
        result.emplace(spectrumTemplate, list.uuids());
    return result;
}
// Replaces the whole list, so a caller removing one template type must pass all the others, in the
// order they are to keep.
bool LineTypeTemplateLinks::updateTemplateTypeUUIDs(const UUIDs& templateTypes, const platform::UUID& spectrumTemplate,
                                                    Connection& c) {
    return SpectrumTemplateTable::setTemplateTypeUUIDs(UUIDArray(templateTypes), spectrumTemplate, c);
}
LineTypeTemplateLinks::UUIDs LineTypeTemplateLinks::templateTypesReferringTo(const platform::UUID& lineType,
                                                                             Connection& c) {
    UUIDs result;
    for (const auto& templateType : TemplateTypeTable::templateTypesForLineType(lineType, c))
        result.push_back(templateType.uuid);
    return result;
}
// Removes the template type rows only; lists in templates that name these UUIDs are changed
// separately through updateTemplateTypeUUIDs.
void LineTypeTemplateLinks::deleteTemplateTypes(const UUIDs& templateTypes, Connection& c) {
    TemplateTypeTable::deleteAll(templateTypes, c);
}
bool LineTypeTemplateLinks::setLineType(const platform::UUID& lineType, const platform::UUID& templateType,
                                        Connection& c) {
    return TemplateTypeTable::setLineType(lineType, templateType, c);
}

} // namespace chemistry
