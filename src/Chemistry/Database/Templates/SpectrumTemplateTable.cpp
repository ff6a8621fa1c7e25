#include "Chemistry/Database/Templates/SpectrumTemplateTable.hpp"

#include "Chemistry/Database/Templates/TemplateTypeTable.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

struct Row {
    SpectrumTemplateRecord record;
    std::optional<UUIDArray> templateTypes;
};

const std::vector<std::string_view> writtenColumns{
    "uuid",    "createdOn",     "templateName", "templateIDLName", "templateIdentifier", "version",      "revision",
    "privateAccess", "isDefault", "notes",      "build",           "lastSaved",          "lastRevisedBy"};

std::optional<Row> templateRow(const RowReader& row) {
    const auto uuid = row.key("uuid");
    if (!uuid) return std::nullopt;
    Row result;
    auto& t = result.record;
    t.uuid = *uuid;
    // Read back, so that an update keeps the template's provenance.
    t.createdOn = row.text("createdOn");
    t.name = row.text("templateName");
    t.nameIDL = row.optionalText("templateIDLName");
    t.identifier = row.text("templateIdentifier");
    t.version = row.float32("version");
    t.revision = row.integer("revision");
    t.privateAccess = row.boolean("privateAccess");
    t.isDefault = row.boolean("isDefault");
    t.notes = row.optionalText("notes");
    t.lastSaved = row.date("lastSaved");
    t.lastRevisedBy = row.text("lastRevisedBy");
    result.templateTypes = row.uuidList("templateTypes");
    return result;
}

std::vector<SpectrumTemplateRecord> withTemplateTypes(std::vector<Row> rows, referencedatabase::Connection& c) {
    std::vector<SpectrumTemplateRecord> result;
    for (auto& row : rows) {
        if (row.templateTypes) row.record.catalogItems = TemplateTypeTable::query(row.templateTypes->uuids(), c);
        result.push_back(std::move(row.record));
    }
    return result;
}

void bindRow(Statement& statement, const SpectrumTemplateRecord& t, std::int64_t revision) {
    statement.bindAll(t.uuid, t.createdOn, t.name, t.nameIDL, t.identifier, static_cast<double>(t.version), revision,
                      t.privateAccess, t.isDefault, t.notes, ChemistryInfo::buildNumber(), detail::nowText(),
                      t.lastRevisedBy);
}

std::optional<SpectrumTemplateRecord> firstWith(std::string_view column, const std::string& value,
                                                referencedatabase::Connection& connection) {
    const auto uuid = convertingErrors([&]() -> std::optional<platform::UUID> {
        Statement statement(connection, "SELECT \"uuid\" FROM \"SpectrumTemplateTable\" WHERE " +
                                            referencedatabase::quoteIdentifier(column) + " = ?");
        statement.bind(1, value);
        if (!statement.step()) return std::nullopt;
        return platform::UUID::fromString(statement.text(0));
    });
    if (!uuid) return std::nullopt;
    return SpectrumTemplateTable::item(*uuid, connection);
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

void SpectrumTemplateTable::dropTable(Connection& connection) { schema().dropTable(connection); }
void SpectrumTemplateTable::createTable(Connection& connection) { schema().createTable(connection); }
bool SpectrumTemplateTable::tableExists(Connection& connection) { return schema().tableExists(connection); }
bool SpectrumTemplateTable::columnExists(const std::string& column, Connection& connection) {
    return schema().columnExists(column, connection);
}
bool SpectrumTemplateTable::contains(const platform::UUID& uuid, Connection& connection) {
    return schema().contains(uuid, connection);
}
bool SpectrumTemplateTable::containsItem(const SpectrumTemplateRecord& t, Connection& connection) {
    return contains(t.uuid, connection);
}

void SpectrumTemplateTable::insert(const SpectrumTemplateRecord& t, Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            Statement statement(connection, schema().insertSQL(writtenColumns));
            bindRow(statement, t, t.revision);
            statement.run();
            insertTemplateTypes(t.catalogItems, t.uuid, connection);
        });
    });
}

bool SpectrumTemplateTable::update(const SpectrumTemplateRecord& t, Connection& connection) {
    return update(t, t.uuid, connection);
}

bool SpectrumTemplateTable::update(const SpectrumTemplateRecord& t, const platform::UUID& uuid,
                                   Connection& connection) {
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            const auto stored = storedRevision(uuid, connection);
            if (!stored) return false;
            const auto next = detail::nextRevision(*stored);
            updateTemplateTypes(t.catalogItems, uuid, connection);
            Statement statement(connection, schema().updateSQL(writtenColumns));
            bindRow(statement, t, next);
            statement.bind(static_cast<int>(writtenColumns.size()) + 1, uuid);
            return statement.run() == 1;
        });
    });
}

void SpectrumTemplateTable::delete_(const platform::UUID& uuid, Connection& connection) {
    deleteAll({uuid}, connection);
}
void SpectrumTemplateTable::deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection) {
    schema().deleteAll(uuids, connection);
}
void SpectrumTemplateTable::deleteTemplates(const std::vector<SpectrumTemplateRecord>& templates,
                                            Connection& connection) {
    std::vector<platform::UUID> uuids;
    for (const auto& t : templates) uuids.push_back(t.uuid);
    deleteAll(uuids, connection);
}

std::vector<SpectrumTemplateRecord> SpectrumTemplateTable::allItems(Connection& connection) {
    return withTemplateTypes(schema().rows<Row>(connection, {}, templateRow), connection);
}

std::optional<SpectrumTemplateRecord> SpectrumTemplateTable::item(const platform::UUID& uuid,
                                                                  Connection& connection) {
    auto rows = schema().rows<Row>(connection, "\"uuid\" = ?", templateRow, uuid);
    if (rows.empty()) return std::nullopt;
    rows.resize(1);
    return std::move(withTemplateTypes(std::move(rows), connection).front());
}

std::vector<SpectrumTemplateRecord> SpectrumTemplateTable::query(const std::vector<platform::UUID>& uuids,
                                                                 Connection& connection) {
    return detail::itemsInOrder<SpectrumTemplateTable>(uuids, connection);
}

std::vector<SpectrumTemplateRecord> SpectrumTemplateTable::query(const std::string& name, Connection& connection) {
    return withTemplateTypes(schema().rows<Row>(connection, "\"templateName\" = ?", templateRow, name), connection);
}

std::map<std::string, platform::UUID> SpectrumTemplateTable::getNameDictionary(Connection& connection) {
    return schema().nameDictionary("templateName", connection);
}

SpectrumTemplateTable::Pairs SpectrumTemplateTable::catalogList(Connection& connection) {
    return schema().catalogList("templateName", connection);
}

SpectrumTemplateTable::Pairs SpectrumTemplateTable::identifierList(Connection& connection) {
    return schema().keyedTexts("templateIdentifier", connection);
}

bool SpectrumTemplateTable::containsIdentifier(const std::string& identifier, Connection& connection) {
    return schema().countIs1("templateIdentifier", identifier, connection);
}

std::optional<SpectrumTemplateRecord> SpectrumTemplateTable::templateWithIdentifier(const std::string& identifier,
                                                                                    Connection& connection) {
    return firstWith("templateIdentifier", identifier, connection);
}

std::optional<SpectrumTemplateRecord> SpectrumTemplateTable::templateWithIDLName(const std::string& nameIDL,
                                                                                 Connection& connection) {
    return firstWith("templateIDLName", nameIDL, connection);
}

std::optional<std::int64_t> SpectrumTemplateTable::storedRevision(const platform::UUID& uuid,
                                                                  Connection& connection) {
    return schema().storedRevision(uuid, connection);
}

std::map<platform::UUID, UUIDArray> SpectrumTemplateTable::templateTypeUUIDsByTemplate(Connection& connection) {
    return schema().childLists("templateTypes", connection);
}

bool SpectrumTemplateTable::setTemplateTypeUUIDs(const UUIDArray& list, const platform::UUID& uuid,
                                                 Connection& connection) {
    return schema().setChildList("templateTypes", list, uuid, connection);
}

void SpectrumTemplateTable::insertTemplateTypes(const std::vector<TemplateType>& types, const platform::UUID& uuid,
                                                Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            detail::saveEach<TemplateTypeTable>(types, connection);
            Statement statement(connection,
                                "UPDATE \"SpectrumTemplateTable\" SET \"build\" = ?, \"templateTypes\" = ? WHERE "
                                "\"uuid\" = ?");
            statement.bindAll(ChemistryInfo::buildNumber(), detail::uuidsOf(types).columnValue(), uuid);
            statement.run();
        });
    });
}

bool SpectrumTemplateTable::updateTemplateTypes(const std::vector<TemplateType>& types, const platform::UUID& uuid,
                                                Connection& connection) {
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            if (!storedRevision(uuid, connection)) return false;
            detail::saveEach<TemplateTypeTable>(types, connection);
            return schema().setChildList("templateTypes", detail::uuidsOf(types), uuid, connection);
        });
    });
}

void SpectrumTemplateTable::addNotesColumn(Connection& connection) { schema().addColumn("\"notes\" TEXT", connection); }

void SpectrumTemplateTable::addPrivateAccessColumn(Connection& connection) {
    schema().addColumn("\"privateAccess\" INTEGER NOT NULL DEFAULT 0", connection);
}

void SpectrumTemplateTable::addIsDefaultColumn(Connection& connection) {
    schema().addColumn("\"isDefault\" INTEGER NOT NULL DEFAULT 0", connection);
}

} // namespace chemistry
