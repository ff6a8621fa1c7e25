/*
 * Defines how a reference library's own row is laid out, read and written; the inherited
 * OwnerTable operations use these pieces. Inserts and updates share one column list and one
 * binding function and differ only in the revision they bind. The list of reference UUIDs is kept
 * out of both and handled by the child operations.
 */
#include "Chemistry/Database/References/ReferenceLibraryTable.hpp"

#include "Chemistry/Database/References/ReferenceTable.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

// The order must match the values in bindRow, twelve on each side, since they are paired by
// position. "references" is absent, so rewriting a row leaves its stored list alone.
const std::vector<std::string_view> writtenColumns{
    "id",    "createdOn", "libraryName", "libraryIDLName", "libraryIdentifier", "version",
    "revision", "build",  "lastSaved",   "lastRevisedBy",  "privateAccess",     "isDefault"};

} // namespace

// Fills the record but leaves its references empty; their UUIDs go into children, from which they
// can be loaded.
std::optional<ReferenceLibraryTable::Row> ReferenceLibraryTable::fromRow(const RowReader& row) {
    const auto id = row.key("id");
    if (!id) return std::nullopt;
    Row result;
    auto& l = result.record;
    l.id = *id;
    detail::readCatalogProvenance(row, "libraryName", l);
    result.children = row.uuidList("references");
    return result;
}

namespace {

// The revision is a separate argument because an update stores a different one than the record
// holds. Build number and save time are taken at the moment of binding, not from the record.
void bindRow(Statement& statement, const ReferenceLibraryRecord& l, std::int64_t revision) {
    // A reference library has no IDL name and the empty identifier.
    statement.bindAll(l.id, l.createdOn, l.name, std::optional<std::string>(), std::string(),
                      static_cast<double>(l.version), revision, ChemistryInfo::buildNumber(), detail::nowText(),
                      l.lastRevisedBy, l.privateAccess, l.isDefault);
}

} // namespace

const detail::TableSchema& ReferenceLibraryTable::schema() {
    // The two columns flagged true are those that an insert leaves without a value.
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

// Copies of writtenColumns, which must stay defined above them: globals of one source file are
// initialized in order of definition.
const std::vector<std::string_view> ReferenceLibraryTable::insertColumns = writtenColumns;
const std::vector<std::string_view> ReferenceLibraryTable::updateColumns = writtenColumns;

// A record with revision 4 is stored with 4; nothing is added on insert.
void ReferenceLibraryTable::bindInsert(Statement& statement, const ReferenceLibraryRecord& library) {
    bindRow(statement, library, library.revision);
}

void ReferenceLibraryTable::bindUpdate(Statement& statement, const ReferenceLibraryRecord& library,
                                       std::int64_t revision) {
    bindRow(statement, library, revision);
}

void ReferenceLibraryTable::addIsDefaultColumn(Connection& connection) {
    // The default is needed because the column forbids NULL: rows already present receive 0,
    // meaning false.
    schema().addColumn("\"isDefault\" INTEGER NOT NULL DEFAULT 0", connection);
}

} // namespace chemistry
