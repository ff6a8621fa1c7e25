/*
 * Converts template types to and from their rows and runs the statements that insert, rewrite and
 * re-point them. Insert and update share one column list and one bind function, matched purely by
 * position; insert puts "id" in front, which shifts the other values by one. Statements run inside
 * convertingErrors, and updates report through the changed-row count whether the row was there.
 * Searches by line type go through the inherited row query, which builds each result with fromRow.
 */
#include "Chemistry/Database/Templates/TemplateTypeTable.hpp"

#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/Error.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

// Fifteen names in the order bindType binds them; a column added here needs its bind at the same
// place. "id" is missing on purpose of the update: a rewritten row keeps the one it has.
const std::vector<std::string_view> updatedColumns{
    "uuid",       "lineTypeUUID", "createdOn",      "detectionProbability", "controlParameter",
    "thresholdModel", "controlParameterThresholds", "canTrigger", "massMargin", "color",
    "lineShapeModel", "privateAccess", "isDefault", "build", "updatedAt"};

} // namespace

std::optional<TemplateType> TemplateTypeTable::fromRow(const RowReader& row) {
    const auto uuid = row.key("uuid");
    const auto lineType = row.key("lineTypeUUID");
    if (!uuid || !lineType) return std::nullopt;
    // An unreadable colour must not cost the template type: the label colour stands in (logged).
    auto color = ColorColumn::color(row.blob("color"));
    // The constructor takes its arguments in its own order, which is not the column order. The
    // neighbouring booleans privateAccess and isDefault, and the two reals after them, would swap
    // without a compiler error.
    return TemplateType(*uuid, *lineType, row.enumeration<ControlParameterColumn>("controlParameter"),
                        row.enumeration<ThresholdModelColumn>("thresholdModel"),
                        row.doubles("controlParameterThresholds"), row.boolean("canTrigger"),
                        color ? std::move(*color) : labelColor(),
                        LineShapeModel::fromDatabaseValue(row.integer("lineShapeModel")), row.text("createdOn"),
                        row.boolean("privateAccess"), row.boolean("isDefault"), row.real("detectionProbability"),
                        row.real("massMargin"));
}

namespace {

/// Binds the written columns from `first` on, in the order of `updatedColumns`.
void bindType(Statement& statement, int first, const TemplateType& t) {
    // Parameters count from 1. An update starts at 1 and fills 1 to 15; an insert starts at 2,
    // because "id" holds 1, and fills 2 to 16.
    int i = first;
    const auto bind = [&](const auto& value) { statement.bind(i++, value); };
    bind(t.uuid);
    bind(t.lineTypeUUID);
    bind(t.createdOn);
    bind(t.detectionProbability);
    // Enumerations and the colour are written through the same column helpers that fromRow reads
    // them with, so a change of encoding belongs in the helper and not here.
    bind(ControlParameterColumn::value(t.controlParameter));
    bind(ThresholdModelColumn::value(t.thresholdModel));
    bind(DoubleArray(t.controlParameterThresholds).columnValue());
    bind(t.canTrigger);
    bind(t.massMargin);
    bind(ColorColumn::value(t.color));
    bind(t.lineShapeModel.databaseValue());
    bind(t.privateAccess);
    bind(t.isDefault);
    // Build and "updatedAt" describe this write and are not part of the template type, so fromRow
    // does not read them back.
    bind(ChemistryInfo::buildNumber());
    bind(detail::nowText());
}

} // namespace

const detail::TableSchema& TemplateTypeTable::schema() {
    static const detail::TableSchema schema(tableName, {{"uuid", "TEXT"},
                                                        {"id", "INTEGER"},
                                                        {"lineTypeUUID", "TEXT"},
                                                        {"createdOn", "TEXT"},
                                                        {"detectionProbability", "REAL"},
                                                        {"controlParameter", "INTEGER"},
                                                        {"thresholdModel", "INTEGER"},
                                                        {"controlParameterThresholds", "BLOB"},
                                                        {"canTrigger", "INTEGER"},
                                                        {"massMargin", "REAL"},
                                                        {"color", "BLOB"},
                                                        {"lineShapeModel", "INTEGER"},
                                                        {"privateAccess", "INTEGER"},
                                                        {"isDefault", "INTEGER"},
                                                        {"build", "INTEGER"},
                                                        {"updatedAt", "TEXT"}});
    return schema;
}

void TemplateTypeTable::insert(const TemplateType& type, Connection& connection) {
    convertingErrors([&] {
        std::vector<std::string_view> columns{"id"};
        columns.insert(columns.end(), updatedColumns.begin(), updatedColumns.end());
        Statement statement(connection, schema().insertSQL(columns));
        statement.bind(1, std::int64_t{-1});
        bindType(statement, 2, type);
        statement.run();
    });
}

bool TemplateTypeTable::update(const TemplateType& type, Connection& connection) {
    // The row is looked up by the type's own UUID, so the UUID written equals the one already
    // stored.
    return update(type, type.uuid, connection);
}

// The UUID to find and the UUID to write may differ: "uuid" is among the columns set, so the row
// found under `uuid` takes over type.uuid.
bool TemplateTypeTable::update(const TemplateType& type, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, schema().updateSQL(updatedColumns));
        bindType(statement, 1, type);
        // The key of the WHERE clause follows the fifteen SET values, so it is parameter 16.
        // Taking it from the list's size keeps it right when a column is added.
        statement.bind(static_cast<int>(updatedColumns.size()) + 1, uuid);
        return statement.run() == 1;
    });
}

std::vector<TemplateType> TemplateTypeTable::query(const std::string&, Connection&) {
    platform::fatalError("Method must not be called on TemplateTypeTable");
}

std::map<std::string, platform::UUID> TemplateTypeTable::getNameDictionary(Connection&) {
    platform::fatalError("getNameDictionary(from:) -> [String : UUID] must not be called on TemplateType");
}

std::vector<TemplateType> TemplateTypeTable::templateTypesForLineType(const platform::UUID& lineType,
                                                                      Connection& connection) {
    // The key is compared in its text form, as the column is TEXT.
    return itemsWhere("lineTypeUUID", lineType.uuidString(), connection);
}

std::vector<TemplateType> TemplateTypeTable::templateTypesForLineTypes(const std::vector<platform::UUID>& lineTypes,
                                                                       Connection& connection) {
    std::vector<TemplateType> result;
    // Runs one query per line type, so the cost grows with the list. An empty list gives an empty
    // result without touching the database.
    for (const auto& lineType : lineTypes)
        for (auto& type : templateTypesForLineType(lineType, connection)) result.push_back(std::move(type));
    return result;
}

bool TemplateTypeTable::setLineType(const platform::UUID& lineType, const platform::UUID& uuid,
                                    Connection& connection) {
    // Writes only the line type and the two stamps, so the caller needs no full template type and
    // the other columns keep their values. The bind order follows the question marks, with the
    // row's UUID last. An unknown UUID changes no row and gives false, not an error.
    return convertingErrors([&] {
        Statement statement(connection, "UPDATE \"TemplateType\" SET \"lineTypeUUID\" = ?, \"build\" = ?, "
                                        "\"updatedAt\" = ? WHERE (\"uuid\" = ?)");
        statement.bindAll(lineType, ChemistryInfo::buildNumber(), detail::nowText(), uuid);
        return statement.run() == 1;
    });
}

void TemplateTypeTable::addIsDefaultColumn(Connection& connection) {
    // The default 0 fills the rows that already exist, which then read as not default.
    schema().addColumn("\"isDefault\" INTEGER NOT NULL DEFAULT 0", connection);
}

void TemplateTypeTable::addPrivateAccessColumn(Connection& connection) {
    schema().addColumn("\"privateAccess\" INTEGER NOT NULL DEFAULT 0", connection);
}

} // namespace chemistry
