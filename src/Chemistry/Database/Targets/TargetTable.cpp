/*
 * Maps a TargetRecord to and from its table row: fromRow reads the columns by name, while
 * bindInsert and bindUpdate write them by position through the shared bindRow. The positions come
 * from rowColumns, from which insertColumns and updateColumns are built, so that list and the bind
 * calls must change together. Contaminations pass through here only as a list of UUIDs. The schema
 * names the columns, and the add-column steps extend tables that lack some of them.
 */
#include "Chemistry/Database/Targets/TargetTable.hpp"

#include "Chemistry/Database/Contaminations/ContaminationTable.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

// A NULL column stays none instead of becoming 0 M, so a solute without a molarity differs from
// one stored as 0. A stored 0.5 comes back as 0.5 M.
std::optional<TargetRecord::Molarity> molarity(const RowReader& row, std::string_view column) {
    const auto value = row.optionalReal(column);
    if (!value) return std::nullopt;
    return TargetRecord::Molarity(*value, customunits::UnitMolarConcentration::molar());
}

} // namespace

std::optional<TargetTable::Row> TargetTable::fromRow(const RowReader& row) {
    const auto uuid = row.key("uuid");
    if (!uuid) return std::nullopt;
    Row result;
    auto& t = result.record;
    t.id = *uuid;
    t.name = row.text("targetName");
    t.identifier = row.text("targetIdentifier");
    t.version = row.float32("version");
    t.revision = row.integer("revision");
    t.lastSaved = platform::Date::now();
    t.lastRevisedBy = row.text("lastRevisedBy");
    t.createdOn = row.text("createdOn");
    t.privateAccess = row.boolean("privateAccess");
    t.isDefault = row.boolean("isDefault");
    t.type = row.enumeration<TargetTypeColumn>("type");
    t.material = row.optionalText("material");
    t.serial = row.optionalText("serial");
    t.solventID = row.optionalUUID("solventID");
    t.solute1ID = row.optionalUUID("solute1ID");
    t.solute1Molarity = molarity(row, "solute1Molarity");
    t.solute2ID = row.optionalUUID("solute2ID");
    t.solute2Molarity = molarity(row, "solute2Molarity");
    t.solute3ID = row.optionalUUID("solute3ID");
    t.solute3Molarity = molarity(row, "solute3Molarity");
    // A row without a list leaves the vector empty, so an absent list and an empty one look the
    // same in the record.
    if (const auto references = row.uuidList("references")) t.references = references->uuids();
    t.info = row.optionalText("info");
    // The record's own contaminations stay empty; the listed UUIDs travel beside it, and turning
    // them into contaminations takes a further read of their table.
    result.children = row.uuidList("contaminations");
    return result;
}

namespace {

// None is passed on as none and not as 0, so that molarity can tell the two apart on reading.
std::optional<double> number(const std::optional<TargetRecord::Molarity>& m) {
    if (!m) return std::nullopt;
    return m->value();
}

// The columns every write binds, in this order; the insert adds "createdOn" and "build".
const std::vector<std::string_view> rowColumns{
    "targetName", "targetIdentifier", "version",        "revision",  "lastSaved",       "lastRevisedBy",
    "privateAccess", "isDefault",     "material",       "serial",    "info",            "contaminations",
    "type",       "solventID",        "solute1ID",      "solute1Molarity", "solute2ID", "solute2Molarity",
    "solute3ID",  "solute3Molarity",  "references"};

// Each bind call advances the index, so the order of the calls alone decides which column gets
// which value. With first = 2 the name goes to parameter 2 and the references to 22; with first =
// 1 they go to 1 and 21. The revision is an argument because an update may store another one than
// the record holds.
void bindRow(Statement& statement, int first, const TargetRecord& t, std::int64_t revision) {
    int i = first;
    const auto bind = [&](const auto& value) { statement.bind(i++, value); };
    bind(t.name);
    bind(t.identifier);
    // Widening is exact: 1.1f is stored as about 1.10000002, and float32 in fromRow narrows it
    // back to the same float. A query comparing the column with 1.1 would not match it.
    bind(static_cast<double>(t.version));
    bind(revision);
    bind(detail::nowText());
    bind(t.lastRevisedBy);
    bind(t.privateAccess);
    bind(t.isDefault);
    bind(t.material);
    bind(t.serial);
    bind(t.info);
    bind(detail::uuidsOf(t.contaminations).columnValue());
    bind(TargetTypeColumn::value(t.type));
    bind(t.solventID);
    bind(t.solute1ID);
    bind(number(t.solute1Molarity));
    bind(t.solute2ID);
    bind(number(t.solute2Molarity));
    bind(t.solute3ID);
    bind(number(t.solute3Molarity));
    bind(UUIDArray(t.references).columnValue());
}

} // namespace

// Built on the first call and shared by later ones. The columns marked true may be NULL and are
// read as optional in fromRow. A new column that both writes store needs an entry here, one in
// rowColumns and a bind call at the same place in bindRow.
const detail::TableSchema& TargetTable::schema() {
    static const detail::TableSchema schema(tableName,
                                            {{"uuid", "TEXT"},
                                             {"targetName", "TEXT"},
                                             {"targetIdentifier", "TEXT"},
                                             {"version", "REAL"},
                                             {"revision", "INTEGER"},
                                             {"lastSaved", "TEXT"},
                                             {"lastRevisedBy", "TEXT"},
                                             {"privateAccess", "INTEGER"},
                                             {"isDefault", "INTEGER"},
                                             {"material", "TEXT", true},
                                             {"info", "TEXT", true},
                                             {"contaminations", "BLOB", true},
                                             {"createdOn", "TEXT"},
                                             {"build", "INTEGER"}},
                                            {{"serial", "TEXT", true},
                                             {"type", "INTEGER"},
                                             {"solventID", "TEXT", true},
                                             {"solute1ID", "TEXT", true},
                                             {"solute1Molarity", "REAL", true},
                                             {"solute2ID", "TEXT", true},
                                             {"solute2Molarity", "REAL", true},
                                             {"solute3ID", "TEXT", true},
                                             {"solute3Molarity", "REAL", true},
                                             {"references", "BLOB", true}});
    return schema;
}

// rowColumns must stay defined above this list: both are initialised in the order of their
// definitions, and copying from a later one would read a vector not yet constructed. The result
// has 24 entries: "uuid" at 1, rowColumns at 2 to 22, "createdOn" at 23 and "build" at 24.
const std::vector<std::string_view> TargetTable::insertColumns = [] {
    std::vector<std::string_view> columns{"uuid"};
    columns.insert(columns.end(), rowColumns.begin(), rowColumns.end());
    columns.push_back("createdOn");
    columns.push_back("build");
    return columns;
}();

// Has 22 entries, rowColumns at 1 to 21 and "build" at 22. bindUpdate binds just these, so the
// UUID that selects the row is left to its caller.
const std::vector<std::string_view> TargetTable::updateColumns = [] {
    auto columns = rowColumns;
    columns.push_back("build");
    return columns;
}();

void TargetTable::bindInsert(Statement& statement, const TargetRecord& target) {
    statement.bind(1, target.id);
    bindRow(statement, 2, target, target.revision);
    // Counting from the end keeps the two extra columns right when rowColumns grows, as long as
    // "createdOn" and "build" stay last in that order.
    const auto last = static_cast<int>(insertColumns.size());
    statement.bind(last - 1, target.createdOn);
    statement.bind(last, ChemistryInfo::buildNumber());
}

void TargetTable::bindUpdate(Statement& statement, const TargetRecord& target, std::int64_t revision) {
    bindRow(statement, 1, target, revision);
    statement.bind(static_cast<int>(updateColumns.size()), ChemistryInfo::buildNumber());
}

// The nine steps share one savepoint, so a failure at the fifth also undoes the first four. "type"
// is NOT NULL and needs its default because rows already present must get a value. "references" is
// an SQL keyword and has to stay quoted.
void TargetTable::addSolventColumns(Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            for (const char* definition :
                 {"\"type\" INTEGER NOT NULL DEFAULT 0", "\"solventID\" TEXT", "\"solute1ID\" TEXT",
                  "\"solute1Molarity\" REAL", "\"solute2ID\" TEXT", "\"solute2Molarity\" REAL", "\"solute3ID\" TEXT",
                  "\"solute3Molarity\" REAL", "\"references\" BLOB"})
                schema().addColumn(definition, connection);
        });
    });
}

// Rows already present get 0, so their targets read as not default.
void TargetTable::addIsDefaultColumn(Connection& connection) {
    schema().addColumn("\"isDefault\" INTEGER NOT NULL DEFAULT 0", connection);
}

void TargetTable::addSerialColumn(Connection& connection) { schema().addColumn("\"serial\" TEXT", connection); }

} // namespace chemistry
