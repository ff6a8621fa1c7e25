#include "Chemistry/Database/References/ReferenceLibraryTable.hpp"

#include "Chemistry/Database/References/ReferenceTable.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

struct Row {
    ReferenceLibraryRecord record;
    std::optional<UUIDArray> references;
};

const std::vector<std::string_view> writtenColumns{
    "id",    "createdOn", "libraryName", "libraryIDLName", "libraryIdentifier", "version",
    "revision", "build",  "lastSaved",   "lastRevisedBy",  "privateAccess",     "isDefault"};

std::optional<Row> libraryRow(const RowReader& row) {
    const auto id = row.key("id");
    if (!id) return std::nullopt;
    Row result;
    auto& l = result.record;
    l.id = *id;
    // Read back, so that an update keeps the library's provenance.
    l.createdOn = row.text("createdOn");
    l.name = row.text("libraryName");
    l.version = row.float32("version");
    l.revision = row.integer("revision");
    l.lastSaved = row.date("lastSaved");
    l.lastRevisedBy = row.text("lastRevisedBy");
    l.privateAccess = row.boolean("privateAccess");
    l.isDefault = row.boolean("isDefault");
    result.references = row.uuidList("references");
    return result;
}

std::vector<ReferenceLibraryRecord> withReferences(std::vector<Row> rows, referencedatabase::Connection& c) {
    std::vector<ReferenceLibraryRecord> result;
    for (auto& row : rows) {
        if (row.references) row.record.references = ReferenceTable::query(row.references->uuids(), c);
        result.push_back(std::move(row.record));
    }
    return result;
}

UUIDArray idsOf(const std::vector<Reference>& references) {
    std::vector<platform::UUID> ids;
    for (const auto& r : references) ids.push_back(r.id);
    return UUIDArray(std::move(ids));
}

void bindRow(Statement& statement, const ReferenceLibraryRecord& l, std::int64_t revision) {
    // A reference library has no IDL name and the empty identifier.
    statement.bindAll(l.id, l.createdOn, l.name, std::optional<std::string>(), std::string(),
                      static_cast<double>(l.version), revision, ChemistryInfo::buildNumber(), detail::nowText(),
                      l.lastRevisedBy, l.privateAccess, l.isDefault);
}

std::optional<ReferenceLibraryRecord> firstWith(std::string_view column, const std::string& value,
                                                referencedatabase::Connection& connection) {
    auto rows = ReferenceLibraryTable::schema().rows<Row>(
        connection, referencedatabase::quoteIdentifier(column) + " = ?", libraryRow, value);
    if (rows.empty()) return std::nullopt;
    rows.resize(1);
    return std::move(withReferences(std::move(rows), connection).front());
}

} // namespace

const detail::TableSchema& ReferenceLibraryTable::schema() {
    static const detail::TableSchema schema(tableName, {{"id", "TEXT"},
                                                        {"createdOn", "TEXT"},
                                                        {"libraryName", "TEXT"},
                                                        {"libraryIDLName", "TEXT", true},
                                                        {"libraryIdentifier", "TEXT"},
                                                        {"version", "REAL"},
                                                        {"revision", "INTEGER"},
                                                        {"build", "INTEGER"},
                                                        {"lastSaved", "TEXT"},
                                                        {"lastRevisedBy", "TEXT"},
                                                        {"references", "BLOB", true},
                                                        {"privateAccess", "INTEGER"},
                                                        {"isDefault", "INTEGER"}});
    return schema;
}

void ReferenceLibraryTable::dropTable(Connection& connection) { schema().dropTable(connection); }
void ReferenceLibraryTable::createTable(Connection& connection) { schema().createTable(connection); }
bool ReferenceLibraryTable::tableExists(Connection& connection) { return schema().tableExists(connection); }
bool ReferenceLibraryTable::columnExists(const std::string& column, Connection& connection) {
    return schema().columnExists(column, connection);
}
bool ReferenceLibraryTable::contains(const platform::UUID& uuid, Connection& connection) {
    return schema().contains(uuid, connection);
}
bool ReferenceLibraryTable::containsItem(const ReferenceLibraryRecord& library, Connection& connection) {
    return contains(library.id, connection);
}

void ReferenceLibraryTable::insert(const ReferenceLibraryRecord& library, Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            Statement statement(connection, schema().insertSQL(writtenColumns));
            bindRow(statement, library, library.revision);
            statement.run();
            insertReferences(library.references, library.id, connection);
        });
    });
}

bool ReferenceLibraryTable::update(const ReferenceLibraryRecord& library, Connection& connection) {
    return update(library, library.id, connection);
}

bool ReferenceLibraryTable::update(const ReferenceLibraryRecord& library, const platform::UUID& uuid,
                                   Connection& connection) {
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            const auto stored = storedRevision(uuid, connection);
            if (!stored) return false;
            const auto next = detail::nextRevision(*stored);
            updateReferences(library.references, uuid, connection);
            Statement statement(connection, schema().updateSQL(writtenColumns));
            bindRow(statement, library, next);
            statement.bind(static_cast<int>(writtenColumns.size()) + 1, uuid);
            return statement.run() == 1;
        });
    });
}

void ReferenceLibraryTable::delete_(const platform::UUID& uuid, Connection& connection) {
    deleteAll({uuid}, connection);
}
void ReferenceLibraryTable::deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection) {
    schema().deleteAll(uuids, connection);
}
void ReferenceLibraryTable::deleteLibraries(const std::vector<ReferenceLibraryRecord>& libraries,
                                            Connection& connection) {
    std::vector<platform::UUID> uuids;
    for (const auto& l : libraries) uuids.push_back(l.id);
    deleteAll(uuids, connection);
}

std::vector<ReferenceLibraryRecord> ReferenceLibraryTable::allItems(Connection& connection) {
    return withReferences(schema().rows<Row>(connection, {}, libraryRow), connection);
}

std::optional<ReferenceLibraryRecord> ReferenceLibraryTable::item(const platform::UUID& uuid,
                                                                  Connection& connection) {
    return firstWith("id", uuid.uuidString(), connection);
}

std::vector<ReferenceLibraryRecord> ReferenceLibraryTable::query(const std::vector<platform::UUID>& uuids,
                                                                 Connection& connection) {
    return detail::itemsInOrder<ReferenceLibraryTable>(uuids, connection);
}

std::vector<ReferenceLibraryRecord> ReferenceLibraryTable::query(const std::string& name, Connection& connection) {
    return withReferences(schema().rows<Row>(connection, "\"libraryName\" = ?", libraryRow, name), connection);
}

std::map<std::string, platform::UUID> ReferenceLibraryTable::getNameDictionary(Connection& connection) {
    return schema().nameDictionary("libraryName", connection);
}

std::optional<ReferenceLibraryRecord> ReferenceLibraryTable::libraryWithIDLName(const std::string& nameIDL,
                                                                                Connection& connection) {
    return firstWith("libraryIDLName", nameIDL, connection);
}

std::optional<ReferenceLibraryRecord> ReferenceLibraryTable::libraryWithIdentifier(const std::string& identifier,
                                                                                   Connection& connection) {
    return firstWith("libraryIdentifier", identifier, connection);
}

bool ReferenceLibraryTable::containsIdentifier(const std::string& identifier, Connection& connection) {
    return schema().countIs1("libraryIdentifier", identifier, connection);
}

ReferenceLibraryTable::Pairs ReferenceLibraryTable::catalogList(Connection& connection) {
    return schema().catalogList("libraryName", connection);
}

ReferenceLibraryTable::Pairs ReferenceLibraryTable::identifierList(Connection& connection) {
    return schema().keyedTexts("libraryIdentifier", connection);
}

std::optional<std::int64_t> ReferenceLibraryTable::storedRevision(const platform::UUID& uuid,
                                                                  Connection& connection) {
    return schema().storedRevision(uuid, connection);
}

void ReferenceLibraryTable::insertReferences(const std::vector<Reference>& references, const platform::UUID& uuid,
                                             Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            detail::saveEach<ReferenceTable>(references, connection);
            Statement statement(connection, "UPDATE \"ReferenceLibraryTable\" SET \"build\" = ?, \"references\" = "
                                            "? WHERE (\"id\" = ?)");
            statement.bindAll(ChemistryInfo::buildNumber(), idsOf(references).columnValue(), uuid);
            statement.run();
        });
    });
}

bool ReferenceLibraryTable::updateReferences(const std::vector<Reference>& references, const platform::UUID& uuid,
                                             Connection& connection) {
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            if (!storedRevision(uuid, connection)) return false;
            detail::saveEach<ReferenceTable>(references, connection);
            return schema().setChildList("references", idsOf(references), uuid, connection);
        });
    });
}

bool ReferenceLibraryTable::setReferenceUUIDs(const UUIDArray& list, const platform::UUID& uuid,
                                              Connection& connection) {
    return schema().setChildList("references", list, uuid, connection);
}

std::map<platform::UUID, UUIDArray> ReferenceLibraryTable::referenceUUIDsByLibrary(Connection& connection) {
    return schema().childLists("references", connection);
}

void ReferenceLibraryTable::addIsDefaultColumn(Connection& connection) {
    schema().addColumn("\"isDefault\" INTEGER NOT NULL DEFAULT 0", connection);
}

} // namespace chemistry
