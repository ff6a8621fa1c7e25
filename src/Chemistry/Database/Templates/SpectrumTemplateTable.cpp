/*
 * Translates spectrum template records to and from their table rows. Reading yields the record
 * together with the bare UUIDs of its template types; the types themselves are not read here.
 * Inserts and updates share one column list and one bind function and differ only in where the
 * stored revision comes from. Names and bound values pair up by position, so the list and the
 * function must change together.
 */
#include "Chemistry/Database/Templates/SpectrumTemplateTable.hpp"

#include "Chemistry/Database/Templates/TemplateTypeTable.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

// The order must match bindRow value for value, thirteen of each. "templateTypes" is left out, so
// an update through this list leaves the stored child UUIDs as they are.
const std::vector<std::string_view> writtenColumns{
    "uuid",    "createdOn",     "templateName", "templateIDLName", "templateIdentifier", "version",      "revision",
    "privateAccess", "isDefault", "notes",      "build",           "lastSaved",          "lastRevisedBy"};

} // namespace

std::optional<SpectrumTemplateTable::Row> SpectrumTemplateTable::fromRow(const RowReader& row) {
    const auto uuid = row.key("uuid");
    if (!uuid) return std::nullopt;
    Row result;
    auto& t = result.record;
    t.uuid = *uuid;
    detail::readCatalogProvenance(row, "templateName", t);
    t.nameIDL = row.optionalText("templateIDLName");
    t.identifier = row.text("templateIdentifier");
    t.notes = row.optionalText("notes");
    result.children = row.uuidList("templateTypes");
    return result;
}

namespace {

// The revision is an argument and is not read from the record, so an update can store a number
// other than the record's own. Build and save time come from the running program, whatever the
// record holds.
void bindRow(Statement& statement, const SpectrumTemplateRecord& t, std::int64_t revision) {
    statement.bindAll(t.uuid, t.createdOn, t.name, t.nameIDL, t.identifier, static_cast<double>(t.version), revision,
                      t.privateAccess, t.isDefault, t.notes, ChemistryInfo::buildNumber(), detail::nowText(),
                      t.lastRevisedBy);
}

} // namespace

const detail::TableSchema& SpectrumTemplateTable::schema() {
    static const detail::TableSchema schema(tableName,
                                            {{"uuid", "TEXT"},
                                             {"createdOn", "TEXT"},
                                             {"templateName", "TEXT"},
                                             {"templateIDLName", "TEXT", true},
                                             {"templateIdentifier", "TEXT"},
                                             {"version", "REAL"},
                                             {"revision", "INTEGER"},
                                             {"privateAccess", "INTEGER"},
                                             {"isDefault", "INTEGER"},
                                             {"build", "INTEGER"},
                                             {"lastSaved", "TEXT"},
                                             {"lastRevisedBy", "TEXT"},
                                             {"templateTypes", "BLOB", true}},
                                            {{"notes", "TEXT", true}});
    return schema;
}

// Both lists copy writtenColumns during static initialisation. Within one source file such objects
// are set up in order of definition, so writtenColumns must stay above them.
const std::vector<std::string_view> SpectrumTemplateTable::insertColumns = writtenColumns;
const std::vector<std::string_view> SpectrumTemplateTable::updateColumns = writtenColumns;

void SpectrumTemplateTable::bindInsert(Statement& statement, const SpectrumTemplateRecord& t) {
    bindRow(statement, t, t.revision);
}

void SpectrumTemplateTable::bindUpdate(Statement& statement, const SpectrumTemplateRecord& t, std::int64_t revision) {
    bindRow(statement, t, revision);
}

void SpectrumTemplateTable::addNotesColumn(Connection& connection) { schema().addColumn("\"notes\" TEXT", connection); }

void SpectrumTemplateTable::addPrivateAccessColumn(Connection& connection) {
    // Rows already in the table need a value for a NOT NULL column; the default 0 makes them read
    // as not private.
    schema().addColumn("\"privateAccess\" INTEGER NOT NULL DEFAULT 0", connection);
}

void SpectrumTemplateTable::addIsDefaultColumn(Connection& connection) {
    schema().addColumn("\"isDefault\" INTEGER NOT NULL DEFAULT 0", connection);
}

} // namespace chemistry
