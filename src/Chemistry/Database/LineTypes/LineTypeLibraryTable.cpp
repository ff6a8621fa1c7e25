/*
 * Stores line type catalogs as rows of "LineTypeLibrary", each naming its line types by a list of
 * UUIDs in one blob column, while the line types themselves live in LineTypeTable. Reading takes
 * two passes: rows() copies the matching rows, then filled() looks up the listed line types.
 * Writes of whole catalogs save the line types and the list in one savepoint, and updates derive
 * the new revision from the stored one. setUpLineTypeTables creates the tables and adds the
 * columns they lack, which the other operations rely on.
 */
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"

#include <algorithm>
#include <set>

#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "Chemistry/Database/Schema/TableSchema.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"

namespace chemistry {

using referencedatabase::Connection;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

// The columns the reader takes, in this order (indices below).
constexpr const char* selectColumns =
    "SELECT \"uuid\", \"createdOn\", \"libraryName\", \"idlLibraryName\", \"libraryIdentifier\", \"version\", "
    "\"revision\", \"privateAccess\", \"isDefault\", \"lastRevisedBy\", \"catalogIsotopes\", \"clusterCatalogUUID\", "
    "\"clusterCatalogName\", \"clusterCatalogNameIDL\", \"clusterCatalogIdentifier\", \"clusterCatalogRevision\", "
    "\"lineTypes\" FROM \"LineTypeLibrary\"";

std::string now() { return detail::databaseDateText(platform::Date::now()); }

// Keeps NULL apart from an empty text, for the columns that may hold no value.
std::optional<std::string> optionalText(const Statement& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return row.text(column);
}

/// A row as stored, read before any line type lookup runs.
struct Row {
    LineTypeLibraryRecord record;
    std::optional<platform::Data> lineTypes;
};

// Appends `where` to the SELECT as it stands, so it must begin with a space and be constant SQL;
// changing values belong in `values`, bound to its question marks in order. An empty `where` reads
// the whole table.
template <typename... Values>
std::vector<Row> rows(Connection& connection, const std::string& where, const Values&... values) {
    return convertingErrors([&] {
        Statement statement(connection, std::string(selectColumns) + where);
        statement.bindAll(values...);
        std::vector<Row> result;
        while (statement.step()) {
            const auto uuid = detail::keyUUID(statement.text(0), "LineTypeLibrary", "uuid");
            // A row whose key yields no UUID is left out, and the reading goes on with the next
            // one.
            if (!uuid) continue;
            Row row;
            auto& r = row.record;
            r.uuid = *uuid;
            // The catalog columns are read by a shared helper, and the lines below go on from
            // index 9 by position. Adding or moving a column in selectColumns means changing these
            // numbers with it.
            detail::readCatalogColumns(statement, r);
            r.lastRevisedBy = statement.text(9);
            r.catalogIsotopes = statement.int64(10) != 0;
            // Text that is no UUID gives the default cluster library. NULL does occur here: the
            // column is added to existing tables without a default, so rows older than it have no
            // value.
            r.clusterCatalogUUID = platform::UUID::fromString(optionalText(statement, 11).value_or(""))
                                       .value_or(ClusterTypeLibrary::defaultLibraryUUID());
            r.clusterCatalogName = statement.text(12);
            r.clusterCatalogNameIDL = optionalText(statement, 13);
            r.clusterCatalogIdentifier = statement.text(14);
            r.clusterCatalogRevision = statement.int64(15);
            // A NULL list stays an empty optional, which filled() takes as a catalog without a
            // list.
            if (!statement.isNull(16)) row.lineTypes = statement.blob(16);
            result.push_back(std::move(row));
        }
        return result;
    });
}

/// The row's catalog with the line types its list names, in list order or sorted by mass.
LineTypeLibraryRecord filled(Row row, bool sortedByMass, Connection& connection) {
    // Without a list, or with one that cannot be decoded below, the catalog is still returned,
    // only with no line types filled in.
    if (!row.lineTypes) return std::move(row.record);
    const auto list = convertingErrors([&] { return UUIDArray::fromColumnValue(*row.lineTypes); });
    if (!list) return std::move(row.record);
    // A catalog lists each line type once; a list that names one twice (written by earlier
    // builds after a merge) is read with its first mention only.
    std::vector<platform::UUID> uuids;
    // For a stored list A, B, A the second A is already in `seen`, so `uuids` becomes A, B and
    // keeps the order of first mentions.
    std::set<platform::UUID> seen;
    for (const auto& uuid : list->uuids())
        if (seen.insert(uuid).second) uuids.push_back(uuid);
    auto items = LineTypeTable::query(uuids, connection);
    // The sort is stable, so line types of equal mass keep their list order: masses 23, 17, 17
    // become 17, 17, 23 with the two 17s as listed. Without sorting, the order of the query stays.
    if (sortedByMass)
        std::stable_sort(items.begin(), items.end(),
                         [](const LineType& a, const LineType& b) { return a.mass() < b.mass(); });
    row.record.catalogItems = std::move(items);
    return std::move(row.record);
}

// Keeps the order of the rows; each row is moved from, so `found` is used up.
std::vector<LineTypeLibraryRecord> filledAll(std::vector<Row> found, bool sortedByMass, Connection& connection) {
    std::vector<LineTypeLibraryRecord> result;
    result.reserve(found.size());
    for (auto& row : found) result.push_back(filled(std::move(row), sortedByMass, connection));
    return result;
}

// The order of the vector becomes the stored order, which later reads return unless they sort by
// mass.
UUIDArray uuidList(const std::vector<LineType>& lineTypes) {
    std::vector<platform::UUID> uuids;
    uuids.reserve(lineTypes.size());
    for (const auto& lineType : lineTypes) uuids.push_back(lineType.uuid);
    return UUIDArray(std::move(uuids));
}

/// The row's "build", "updatedAt", "revision" and "lineTypes"; true when one row changed.
bool writeList(const UUIDArray& list, std::int64_t revision, const platform::UUID& library, Connection& connection) {
    // Writes the UUIDs only and saves no line type. The callers run it inside a savepoint together
    // with the reading of the old revision, so the number cannot be based on a row changed in
    // between on this connection.
    Statement statement(connection, "UPDATE \"LineTypeLibrary\" SET \"build\" = ?, \"updatedAt\" = ?, "
                                    "\"revision\" = ?, \"lineTypes\" = ? WHERE \"uuid\" = ?");
    statement.bindAll(ChemistryInfo::buildNumber(), now(), revision, list.columnValue(), library);
    return statement.run() == 1;
}

// A column name cannot be bound as a value, so `column` is put into the SQL text and must be a
// constant that brings its own quotes. Each pair holds the column's text first and the catalog's
// UUID second, in whatever order the database returns the rows.
LineTypeLibraryTable::Pairs columnPairs(Connection& connection, const char* column) {
    return convertingErrors([&] {
        LineTypeLibraryTable::Pairs result;
        Statement statement(connection, std::string("SELECT \"uuid\", ") + column + " FROM \"LineTypeLibrary\"");
        while (statement.step())
            if (const auto uuid = detail::keyUUID(statement.text(0), "LineTypeLibrary", "uuid"))
                result.emplace_back(statement.text(1), *uuid);
        return result;
    });
}

// `definition` becomes part of the statement: the quoted column name, its type and its
// constraints.
void addColumn(Connection& connection, const char* definition) {
    detail::executeSchema(connection, std::string("ALTER TABLE \"LineTypeLibrary\" ADD COLUMN ") + definition);
}

// The two lists run in parallel: entry i of both comes from reference i, so neither may be sorted
// or filtered alone.
std::pair<std::vector<std::string>, std::vector<std::string>> namesAndIdentifiers(
    const std::vector<CatalogReference>& references) {
    std::pair<std::vector<std::string>, std::vector<std::string>> lists;
    for (const auto& reference : references) {
        lists.first.push_back(reference.name);
        lists.second.push_back(reference.identifier);
    }
    return lists;
}

} // namespace

void LineTypeLibraryTable::dropTable(Connection& connection) {
    referencedatabase::table::dropTable(connection, tableName);
}

// Creates the table without "clusterCatalogUUID", which the SELECT, the insert and the update all
// name. A new table is therefore complete only after addClusterCatalogUUIDColumn has run, as
// setUpLineTypeTables sees to. "lineTypes" and the two IDL names may be NULL.
void LineTypeLibraryTable::createTable(Connection& connection) {
    detail::executeSchema(
        connection,
        "CREATE TABLE \"LineTypeLibrary\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"createdOn\" TEXT NOT NULL, "
        "\"libraryName\" TEXT NOT NULL, \"idlLibraryName\" TEXT, \"libraryIdentifier\" TEXT NOT NULL, \"version\" "
        "REAL NOT NULL, \"revision\" INTEGER NOT NULL, \"privateAccess\" INTEGER NOT NULL, \"isDefault\" INTEGER NOT "
        "NULL, \"build\" INTEGER NOT NULL, \"updatedAt\" TEXT NOT NULL, \"lastRevisedBy\" TEXT NOT NULL, "
        "\"lineTypes\" BLOB, \"catalogIsotopes\" INTEGER NOT NULL, \"clusterCatalogName\" TEXT NOT NULL, "
        "\"clusterCatalogNameIDL\" TEXT, \"clusterCatalogIdentifier\" TEXT NOT NULL, \"clusterCatalogRevision\" "
        "INTEGER NOT NULL)");
}

bool LineTypeLibraryTable::tableExists(Connection& connection) {
    return referencedatabase::table::tableExists(connection, tableName);
}

bool LineTypeLibraryTable::columnExists(const std::string& column, Connection& connection) {
    return referencedatabase::table::columnExists(connection, tableName, column);
}

bool LineTypeLibraryTable::contains(const platform::UUID& uuid, Connection& connection) {
    return detail::countIs1(connection, tableName, "uuid", uuid.uuidString());
}

bool LineTypeLibraryTable::containsItem(const LineTypeLibraryRecord& library, Connection& connection) {
    return contains(library.uuid, connection);
}

bool LineTypeLibraryTable::containsIdentifier(const std::string& identifier, Connection& connection) {
    return detail::countIs1(connection, tableName, "libraryIdentifier", identifier);
}

// Stores the record's own revision as given, where the updates compute a new one. A UUID already
// in the table breaks the primary key and fails the whole insert.
void LineTypeLibraryTable::insert(const LineTypeLibraryRecord& l, Connection& connection) {
    convertingErrors([&] {
        // The catalog row and its line types are written together, so a failure while saving a
        // line type does not leave a catalog that lists it.
        detail::inSavepoint(connection, [&] {
            Statement statement(
                connection,
                "INSERT INTO \"LineTypeLibrary\" (\"uuid\", \"createdOn\", \"libraryName\", \"idlLibraryName\", "
                "\"libraryIdentifier\", \"version\", \"revision\", \"privateAccess\", \"isDefault\", \"build\", "
                "\"updatedAt\", \"lastRevisedBy\", \"lineTypes\", \"catalogIsotopes\", \"clusterCatalogUUID\", "
                "\"clusterCatalogName\", \"clusterCatalogNameIDL\", \"clusterCatalogIdentifier\", "
                "\"clusterCatalogRevision\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // The 19 values follow the column list of the statement exactly, and a change to one
            // needs the same change in the other. "version" is a REAL column, hence the cast.
            statement.bindAll(l.uuid, l.createdOn, l.name, l.nameIDL, l.identifier, static_cast<double>(l.version),
                              l.revision, l.privateAccess, l.isDefault, ChemistryInfo::buildNumber(), now(),
                              l.lastRevisedBy, uuidList(l.catalogItems).columnValue(), l.catalogIsotopes,
                              l.clusterCatalogUUID, l.clusterCatalogName, l.clusterCatalogNameIDL,
                              l.clusterCatalogIdentifier, l.clusterCatalogRevision);
            statement.run();
            // Saves the line types themselves. It also writes "build" and the same list to the new
            // row once more, in a savepoint nested in this one.
            storeLineTypes(l.catalogItems, l.uuid, connection);
        });
    });
}

bool LineTypeLibraryTable::update(const LineTypeLibraryRecord& library, Connection& connection) {
    return update(library, library.uuid, connection);
}

// Writes the record into the row of `uuid`. "uuid" and "createdOn" are not among the columns set,
// so the row keeps its key and creation date even when `l` carries others.
bool LineTypeLibraryTable::update(const LineTypeLibraryRecord& l, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            const auto stored = storedRevision(uuid, connection);
            // Stops before any line type is saved, so an update of an unknown catalog writes
            // nothing and returns false.
            if (!stored) return false;
            // The record's own revision is ignored: with 3 in `l` and 7 in the row, the next
            // number is derived from 7. A caller holding an older copy thus cannot set the count
            // back to its own value.
            const auto next = detail::nextRevision(*stored);
            // Line types go first, so that the row never lists one that has yet to be saved.
            LineTypeTable::saveAll(l.catalogItems, connection);
            Statement statement(
                connection,
                "UPDATE \"LineTypeLibrary\" SET \"libraryName\" = ?, \"idlLibraryName\" = ?, \"libraryIdentifier\" = "
                "?, \"version\" = ?, \"revision\" = ?, \"privateAccess\" = ?, \"isDefault\" = ?, \"build\" = ?, "
                "\"updatedAt\" = ?, \"lastRevisedBy\" = ?, \"lineTypes\" = ?, \"catalogIsotopes\" = ?, "
                "\"clusterCatalogUUID\" = ?, \"clusterCatalogName\" = ?, \"clusterCatalogNameIDL\" = ?, "
                "\"clusterCatalogIdentifier\" = ?, \"clusterCatalogRevision\" = ? WHERE \"uuid\" = ?");
            // Seventeen values for the SET list in its order, then `uuid` for the WHERE clause.
            statement.bindAll(l.name, l.nameIDL, l.identifier, static_cast<double>(l.version), next, l.privateAccess,
                              l.isDefault, ChemistryInfo::buildNumber(), now(), l.lastRevisedBy,
                              uuidList(l.catalogItems).columnValue(), l.catalogIsotopes, l.clusterCatalogUUID,
                              l.clusterCatalogName, l.clusterCatalogNameIDL, l.clusterCatalogIdentifier,
                              l.clusterCatalogRevision, uuid);
            return statement.run() == 1;
        });
    });
}

// None means that no row has this UUID, and the updating functions use it as their test for
// existence. "revision" is NOT NULL, so a row found always has a number.
std::optional<std::int64_t> LineTypeLibraryTable::storedRevision(const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&]() -> std::optional<std::int64_t> {
        Statement statement(connection, "SELECT \"revision\" FROM \"LineTypeLibrary\" WHERE \"uuid\" = ?");
        statement.bind(1, uuid);
        if (!statement.step()) return std::nullopt;
        return statement.int64(0);
    });
}

// Leaves "revision" and "updatedAt" as they are; updateLineTypes is the call that moves both. With
// an unknown `library` the line types are still saved, the UPDATE matches no row and nothing is
// reported.
void LineTypeLibraryTable::storeLineTypes(const std::vector<LineType>& lineTypes, const platform::UUID& library,
                                          Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            LineTypeTable::saveAll(lineTypes, connection);
            Statement statement(connection,
                                "UPDATE \"LineTypeLibrary\" SET \"build\" = ?, \"lineTypes\" = ? WHERE \"uuid\" = ?");
            statement.bindAll(ChemistryInfo::buildNumber(), uuidList(lineTypes).columnValue(), library);
            statement.run();
        });
    });
}

// Replaces a catalog's line types and counts it as a revision, but leaves its names, version and
// other fields as stored. False, with no line type saved, when the catalog has no row.
bool LineTypeLibraryTable::updateLineTypes(const std::vector<LineType>& lineTypes, const platform::UUID& library,
                                           Connection& connection) {
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            const auto stored = storedRevision(library, connection);
            if (!stored) return false;
            const auto next = detail::nextRevision(*stored);
            LineTypeTable::saveAll(lineTypes, connection);
            return writeList(uuidList(lineTypes), next, library, connection);
        });
    });
}

// Adds the line type together with the names and identifiers of the catalogs and templates that
// hold it. No catalog row is written here, so a catalog's own list has to be updated separately.
void LineTypeLibraryTable::insertLineType(const LineType& lineType, const std::vector<CatalogReference>& libraries,
                                          const std::vector<CatalogReference>& templates, Connection& connection) {
    auto [libraryNames, libraryIdentifiers] = namesAndIdentifiers(libraries);
    auto [templateNames, templateIdentifiers] = namesAndIdentifiers(templates);
    LineTypeTable::insert(lineType,
                          {std::move(libraryNames), std::move(libraryIdentifiers), std::move(templateNames),
                           std::move(templateIdentifiers)},
                          connection);
}

// Writes one joined text of names and one of identifiers to the line type's row, both in the order
// of `libraries`, so that positions match. The key is the line type's UUID, and the catalogs'
// lists are not touched.
bool LineTypeLibraryTable::setLibraries(const std::vector<CatalogReference>& libraries,
                                        const platform::UUID& lineType, Connection& connection) {
    const auto [names, identifiers] = namesAndIdentifiers(libraries);
    return LineTypeTable::setLibraryLists(commaJoined(names), commaJoined(identifiers), lineType, connection);
}

// Works as setLibraries does, on the lists for templates.
bool LineTypeLibraryTable::setTemplates(const std::vector<CatalogReference>& templates,
                                        const platform::UUID& lineType, Connection& connection) {
    const auto [names, identifiers] = namesAndIdentifiers(templates);
    return LineTypeTable::setTemplateLists(commaJoined(names), commaJoined(identifiers), lineType, connection);
}

// Keeps each catalog's line types in list order, while the reads of single catalogs and those by
// name sort them by mass.
std::vector<LineTypeLibraryRecord> LineTypeLibraryTable::allItems(Connection& connection) {
    return filledAll(rows(connection, ""), false, connection);
}

std::optional<std::vector<LineTypeLibraryRecord>> LineTypeLibraryTable::allItemsIfAny(Connection& connection) {
    auto all = allItems(connection);
    if (all.empty()) return std::nullopt;
    return all;
}

// "uuid" is the primary key, so at most one row comes back.
std::optional<LineTypeLibraryRecord> LineTypeLibraryTable::item(const platform::UUID& uuid, Connection& connection) {
    auto found = rows(connection, " WHERE \"uuid\" = ?", uuid);
    if (found.empty()) return std::nullopt;
    return filled(std::move(found.front()), true, connection);
}

std::vector<LineTypeLibraryRecord> LineTypeLibraryTable::query(const std::vector<platform::UUID>& uuids,
                                                               Connection& connection) {
    return detail::itemsInOrder<LineTypeLibraryTable>(uuids, connection);
}

// The string is a library name to be matched in full, not a piece of SQL. Names need not be
// unique, so several catalogs may be returned.
std::vector<LineTypeLibraryRecord> LineTypeLibraryTable::query(const std::string& name, Connection& connection) {
    return filledAll(rows(connection, " WHERE \"libraryName\" = ?", name), true, connection);
}

std::map<std::string, platform::UUID> LineTypeLibraryTable::getNameDictionary(Connection& connection) {
    std::map<std::string, platform::UUID> result;
    // emplace keeps the first entry for a name. When two catalogs are both called "Dust", the
    // dictionary holds the UUID of the one that libraryNames lists first.
    for (const auto& [name, uuid] : libraryNames(connection)) result.emplace(name, uuid);
    return result;
}

// No constraint makes identifiers unique. When several rows match, the first one returned is
// taken, and no ORDER BY settles which that is.
std::optional<LineTypeLibraryRecord> LineTypeLibraryTable::itemWithIdentifier(const std::string& identifier,
                                                                              Connection& connection) {
    auto found = rows(connection, " WHERE \"libraryIdentifier\" = ?", identifier);
    if (found.empty()) return std::nullopt;
    return filled(std::move(found.front()), true, connection);
}

// Catalogs without an IDL name are never found here, since in SQL a comparison with NULL is not
// true. Among several matches the first one is taken.
std::optional<LineTypeLibraryRecord> LineTypeLibraryTable::itemWithIDLName(const std::string& idlName,
                                                                           Connection& connection) {
    auto found = rows(connection, " WHERE \"idlLibraryName\" = ?", idlName);
    if (found.empty()) return std::nullopt;
    return filled(std::move(found.front()), true, connection);
}

LineTypeLibraryTable::Pairs LineTypeLibraryTable::libraryNames(Connection& connection) {
    auto pairs = columnPairs(connection, "\"libraryName\"");
    // Names that differ only in case compare as equal and stay in the order they were read. The
    // sort is done here because it follows the locale, which the plain SELECT does not.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return detail::localizedCaseInsensitiveLess(a.first, b.first);
    });
    return pairs;
}

LineTypeLibraryTable::Pairs LineTypeLibraryTable::libraryIdentifiers(Connection& connection) {
    return columnPairs(connection, "\"libraryIdentifier\"");
}

// The underscore is there because `delete` is a C++ keyword.
void LineTypeLibraryTable::delete_(const platform::UUID& uuid, Connection& connection) {
    deleteUUIDs({uuid}, connection);
}

void LineTypeLibraryTable::deleteItem(const LineTypeLibraryRecord& library, Connection& connection) {
    delete_(library.uuid, connection);
}

// The other deletions all end here. Only rows of this table are named, so the line types that a
// deleted catalog lists keep their own rows.
void LineTypeLibraryTable::deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection) {
    detail::deleteRows(connection, tableName, uuids);
}

void LineTypeLibraryTable::deleteLibraries(const std::vector<LineTypeLibraryRecord>& libraries,
                                           Connection& connection) {
    std::vector<platform::UUID> uuids;
    for (const auto& library : libraries) uuids.push_back(library.uuid);
    deleteUUIDs(uuids, connection);
}

// Gives the lists as stored, so a UUID named twice appears twice, unlike in the catalogs that
// filled() builds. A catalog whose list is NULL or cannot be decoded has no entry, so a missing
// key does not prove that the catalog is missing.
std::map<platform::UUID, std::vector<platform::UUID>> LineTypeLibraryTable::lineTypeUUIDsByLibrary(
    Connection& connection) {
    return convertingErrors([&] {
        std::map<platform::UUID, std::vector<platform::UUID>> result;
        Statement statement(connection, "SELECT \"uuid\", \"lineTypes\" FROM \"LineTypeLibrary\"");
        while (statement.step()) {
            const auto uuid = detail::keyUUID(statement.text(0), tableName, "uuid");
            if (!uuid || statement.isNull(1)) continue;
            if (const auto list = UUIDArray::fromColumnValue(statement.blob(1))) result.emplace(*uuid, list->uuids());
        }
        return result;
    });
}

// The list is a blob that the SQL here does not search, so each default catalog's list is decoded
// and scanned until one holds the line type. More than one catalog may be marked as default.
bool LineTypeLibraryTable::isInDefaultLibrary(const platform::UUID& lineType, Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, "SELECT \"lineTypes\" FROM \"LineTypeLibrary\" WHERE \"isDefault\" != 0");
        while (statement.step()) {
            if (statement.isNull(0)) continue;
            const auto list = UUIDArray::fromColumnValue(statement.blob(0));
            // An unreadable list counts as not holding the line type, and the search goes on with
            // the next catalog.
            if (!list) continue;
            const auto& uuids = list->uuids();
            if (std::find(uuids.begin(), uuids.end(), lineType) != uuids.end()) return true;
        }
        return false;
    });
}

// Replaces the list from bare UUIDs and counts it as a revision. It neither saves line types nor
// checks that the UUIDs have rows, so the caller sees to that. False when the catalog has no row.
bool LineTypeLibraryTable::updateLineTypeUUIDs(const std::vector<platform::UUID>& lineTypes,
                                               const platform::UUID& library, Connection& connection) {
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            const auto stored = storedRevision(library, connection);
            if (!stored) return false;
            return writeList(UUIDArray(lineTypes), detail::nextRevision(*stored), library, connection);
        });
    });
}

// A NOT NULL column added to a table with rows needs a default for them: catalogs from before this
// column get 0 and read as not private.
void LineTypeLibraryTable::addPrivateAccessColumn(Connection& c) {
    addColumn(c, "\"privateAccess\" INTEGER NOT NULL DEFAULT 0");
}
// Left nullable and without a default; rows() puts the default cluster library where no UUID is
// stored.
void LineTypeLibraryTable::addClusterCatalogUUIDColumn(Connection& c) { addColumn(c, "\"clusterCatalogUUID\" TEXT"); }
// Catalogs that were there before the column get 0, so isInDefaultLibrary passes over them until
// they are marked.
void LineTypeLibraryTable::addIsDefaultColumn(Connection& c) {
    addColumn(c, "\"isDefault\" INTEGER NOT NULL DEFAULT 0");
}

// Brings both tables up to the columns that this code reads and writes. Each step runs only when
// its table or column is missing, so a second call changes nothing. The shared savepoint undoes
// the steps already taken when a later one fails.
void setUpLineTypeTables(const referencedatabase::ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        detail::inSavepoint(c, [&] {
            using Step = void (*)(Connection&);
            // The table must exist before its columns are looked up. A table created just now goes
            // through the same checks as an old one.
            if (!LineTypeTable::tableExists(c)) LineTypeTable::createTable(c);
            // Each entry pairs a column with the step to run when that column is absent, and the
            // steps run in the order listed. A new step needs as its test a column that it adds
            // itself, or it would run again on the next call.
            const std::pair<const char*, Step> lineTypeSteps[] = {
                {"descriptiveString", LineTypeTable::addDescriptiveStringColumn},
                {"orderedChemicalFormula", LineTypeTable::addOrderedChemicalFormulaColumn},
                {"smiles", LineTypeTable::addSmilesColumn},
                {"inChI", LineTypeTable::addInChIColumn},
                {"clusterIonUUID", LineTypeTable::addClusterIonColumns},
                {"mainIsotopologue", LineTypeTable::addMainIsotopologueColumn},
                {"isMainIsotopologue", LineTypeTable::addIsMainIsotopologueColumn},
                {"privateAccess", LineTypeTable::addPrivateAccessColumn},
                {"isDefault", LineTypeTable::addIsDefaultColumn},
            };
            for (const auto& [column, step] : lineTypeSteps)
                if (!LineTypeTable::columnExists(column, c)) step(c);

            if (!LineTypeLibraryTable::tableExists(c)) LineTypeLibraryTable::createTable(c);
            // On a table fresh from createTable only "clusterCatalogUUID" is missing, so the first
            // step runs and the other two are skipped. An older table may need all three.
            const std::pair<const char*, Step> librarySteps[] = {
                {"clusterCatalogUUID", LineTypeLibraryTable::addClusterCatalogUUIDColumn},
                {"privateAccess", LineTypeLibraryTable::addPrivateAccessColumn},
                {"isDefault", LineTypeLibraryTable::addIsDefaultColumn},
            };
            for (const auto& [column, step] : librarySteps)
                if (!LineTypeLibraryTable::columnExists(column, c)) step(c);
        });
    });
}

} // namespace chemistry
