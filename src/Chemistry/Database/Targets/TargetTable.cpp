#include "Chemistry/Database/Targets/TargetTable.hpp"

#include "Chemistry/Database/Targets/ContaminationTable.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

/// A row as stored, read before any contamination lookup runs.
struct Row {
    TargetRecord record;
    std::optional<UUIDArray> contaminations;
};

std::optional<TargetRecord::Molarity> molarity(const RowReader& row, std::string_view column) {
    const auto value = row.optionalReal(column);
    if (!value) return std::nullopt;
    return TargetRecord::Molarity(*value, customunits::UnitMolarConcentration::molar());
}

std::optional<Row> targetRow(const RowReader& row) {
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
    if (const auto references = row.uuidList("references")) t.references = references->uuids();
    t.info = row.optionalText("info");
    result.contaminations = row.uuidList("contaminations");
    return result;
}

std::vector<TargetRecord> withContaminations(std::vector<Row> rows, referencedatabase::Connection& connection) {
    std::vector<TargetRecord> result;
    for (auto& row : rows) {
        if (row.contaminations)
            row.record.contaminations = ContaminationTable::query(row.contaminations->uuids(), connection);
        result.push_back(std::move(row.record));
    }
    return result;
}

std::optional<double> number(const std::optional<TargetRecord::Molarity>& m) {
    if (!m) return std::nullopt;
    return m->value();
}

// The columns every write binds, in this order; the insert adds "createdOn" and "build".
const std::vector<std::string_view> updatedColumns{
    "targetName", "targetIdentifier", "version",        "revision",  "lastSaved",       "lastRevisedBy",
    "privateAccess", "isDefault",     "material",       "serial",    "info",            "contaminations",
    "type",       "solventID",        "solute1ID",      "solute1Molarity", "solute2ID", "solute2Molarity",
    "solute3ID",  "solute3Molarity",  "references",     "build"};

void bindRow(Statement& statement, int first, const TargetRecord& t, std::int64_t revision) {
    int i = first;
    const auto bind = [&](const auto& value) { statement.bind(i++, value); };
    bind(t.name);
    bind(t.identifier);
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

void TargetTable::dropTable(Connection& connection) { schema().dropTable(connection); }
void TargetTable::createTable(Connection& connection) { schema().createTable(connection); }
bool TargetTable::tableExists(Connection& connection) { return schema().tableExists(connection); }
bool TargetTable::columnExists(const std::string& column, Connection& connection) {
    return schema().columnExists(column, connection);
}
bool TargetTable::contains(const platform::UUID& uuid, Connection& connection) {
    return schema().contains(uuid, connection);
}
bool TargetTable::containsItem(const TargetRecord& target, Connection& connection) {
    return contains(target.id, connection);
}

void TargetTable::insert(const TargetRecord& target, Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            std::vector<std::string_view> columns{"uuid"};
            columns.insert(columns.end(), updatedColumns.begin(), updatedColumns.end() - 1);
            columns.push_back("createdOn");
            columns.push_back("build");
            Statement statement(connection, schema().insertSQL(columns));
            statement.bind(1, target.id);
            bindRow(statement, 2, target, target.revision);
            statement.bind(static_cast<int>(columns.size()) - 1, target.createdOn);
            statement.bind(static_cast<int>(columns.size()), ChemistryInfo::buildNumber());
            statement.run();
            saveContaminations(target.contaminations, target.id, connection);
        });
    });
}

bool TargetTable::update(const TargetRecord& target, Connection& connection) {
    return update(target, target.id, connection);
}

bool TargetTable::update(const TargetRecord& target, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            const auto stored = storedRevision(uuid, connection);
            if (!stored) return false;
            const auto next = detail::nextRevision(*stored);
            saveContaminations(target.contaminations, uuid, connection);
            Statement statement(connection, schema().updateSQL(updatedColumns));
            bindRow(statement, 1, target, next);
            const int build = static_cast<int>(updatedColumns.size());
            statement.bind(build, ChemistryInfo::buildNumber());
            statement.bind(build + 1, uuid);
            return statement.run() == 1;
        });
    });
}

void TargetTable::delete_(const platform::UUID& uuid, Connection& connection) { deleteAll({uuid}, connection); }

void TargetTable::deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection) {
    schema().deleteAll(uuids, connection);
}

void TargetTable::deleteTargets(const std::vector<TargetRecord>& targets, Connection& connection) {
    std::vector<platform::UUID> uuids;
    for (const auto& target : targets) uuids.push_back(target.id);
    deleteAll(uuids, connection);
}

std::vector<TargetRecord> TargetTable::allItems(Connection& connection) {
    return withContaminations(schema().rows<Row>(connection, {}, targetRow), connection);
}

std::optional<TargetRecord> TargetTable::item(const platform::UUID& uuid, Connection& connection) {
    auto rows = schema().rows<Row>(connection, "\"uuid\" = ?", targetRow, uuid);
    if (rows.empty()) return std::nullopt;
    rows.resize(1);
    return std::move(withContaminations(std::move(rows), connection).front());
}

std::vector<TargetRecord> TargetTable::query(const std::vector<platform::UUID>& uuids, Connection& connection) {
    return detail::itemsInOrder<TargetTable>(uuids, connection);
}

std::vector<TargetRecord> TargetTable::query(const std::string& name, Connection& connection) {
    return withContaminations(schema().rows<Row>(connection, "\"targetName\" = ?", targetRow, name), connection);
}

std::map<std::string, platform::UUID> TargetTable::getNameDictionary(Connection& connection) {
    return schema().nameDictionary("targetName", connection);
}

TargetTable::Pairs TargetTable::catalogList(Connection& connection) {
    return schema().catalogList("targetName", connection);
}

TargetTable::Pairs TargetTable::identifierList(Connection& connection) {
    return schema().keyedTexts("targetIdentifier", connection);
}

bool TargetTable::containsIdentifier(const std::string& identifier, Connection& connection) {
    return schema().countIs1("targetIdentifier", identifier, connection);
}

std::optional<TargetRecord> TargetTable::targetWithIdentifier(const std::string& identifier,
                                                              Connection& connection) {
    const auto uuid = convertingErrors([&]() -> std::optional<platform::UUID> {
        Statement statement(connection, "SELECT \"uuid\" FROM \"TargetTable\" WHERE (\"targetIdentifier\" = ?)");
        statement.bind(1, identifier);
        if (!statement.step()) return std::nullopt;
        return platform::UUID::fromString(statement.text(0));
    });
    if (!uuid) return std::nullopt;
    return item(*uuid, connection);
}

std::optional<std::int64_t> TargetTable::storedRevision(const platform::UUID& uuid, Connection& connection) {
    return schema().storedRevision(uuid, connection);
}

void TargetTable::saveContaminations(const std::vector<Contamination>& contaminations, const platform::UUID& uuid,
                                     Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            if (!storedRevision(uuid, connection)) return;
            detail::saveEach<ContaminationTable>(contaminations, connection);
            schema().setChildList("contaminations", detail::uuidsOf(contaminations), uuid, connection);
        });
    });
}

bool TargetTable::setContaminationUUIDs(const std::optional<UUIDArray>& list, const platform::UUID& uuid,
                                        Connection& connection) {
    return schema().setChildList("contaminations", list, uuid, connection);
}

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

void TargetTable::addIsDefaultColumn(Connection& connection) {
    schema().addColumn("\"isDefault\" INTEGER NOT NULL DEFAULT 0", connection);
}

void TargetTable::addSerialColumn(Connection& connection) { schema().addColumn("\"serial\" TEXT", connection); }

} // namespace chemistry
