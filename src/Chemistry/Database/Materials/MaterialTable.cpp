/*
 * Translates between Material values and rows of "MaterialTable", on a connection the caller
 * already holds. Insert and update build their SQL from one column list, and bindMaterial supplies
 * the values by position, so the list and the binding must change together. The "name" column is
 * part of each write but not of a newly created table, so addNameColumn has to run before the
 * first insert or update.
 */
#include "Chemistry/Database/Materials/MaterialTable.hpp"

#include <algorithm>

#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Foundation/Error.hpp"

namespace chemistry {

using detail::ColumnDefinition;
using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

// Insert and update name the columns in this order.
const std::vector<std::string_view> writtenColumns{"id",      "name",    "material",         "batch",
                                                   "sample",  "producer", "produced",        "density",
                                                   "isCoated", "coating", "coatingThickness", "coatingDensity",
                                                   "note"};

} // namespace

// Reads columns by name, so their order in the table does not matter, which tables with a later
// added "name" rely on. A row without a readable key gives no material at all, while an empty
// optional column only leaves its own field unset.
std::optional<Material> MaterialTable::fromRow(const RowReader& row) {
    const auto id = row.key("id");
    if (!id) return std::nullopt;
    // Keeps an absent density apart from a density of 0. A stored 7850 becomes 7850 kilograms per
    // cubic meter.
    const auto density = [&](std::string_view column) -> std::optional<Material::Density> {
        const auto value = row.optionalReal(column);
        if (!value) return std::nullopt;
        return Material::Density(*value, customunits::UnitDensity::kilogramsPerCubicMeter());
    };
    std::optional<Material::Length> thickness;
    if (const auto value = row.optionalReal("coatingThickness"))
        thickness = Material::Length(*value, platform::UnitLength::meters());
    return Material(*id, row.text("name"), row.text("material"), row.optionalText("batch"),
                    row.optionalText("sample"), row.optionalText("producer"), row.optionalDate("produced"),
                    density("density"), row.boolean("isCoated"), row.optionalText("coating"), thickness,
                    density("coatingDensity"), row.optionalText("note"), std::nullopt, std::nullopt);
}

namespace {

// Passes on the bare number without its unit; an absent measurement stays absent instead of
// turning into 0.
template <typename M> std::optional<double> number(const std::optional<M>& measurement) {
    if (!measurement) return std::nullopt;
    return measurement->value();
}

// Fills parameters 1 to 13 in the order of writtenColumns: the id is 1, the batch 4, the note 13.
// A value out of place would end up in another column.
void bindMaterial(Statement& statement, const Material& m) {
    std::optional<std::string> produced;
    if (m.produced) produced = detail::databaseDateText(*m.produced);
    statement.bindAll(m.id(), m.name, m.material, m.batch, m.sample, m.producer, produced, number(m.density()),
                      m.isCoated, m.coating, number(m.coatingThickness()), number(m.coatingDensity()), m.note);
}

} // namespace

const detail::TableSchema& MaterialTable::schema() {
    // Built on the first call and shared by the later ones. "name" is handed over apart from the
    // other columns because createTable leaves it out.
    static const detail::TableSchema schema(
        tableName,
        {{"id", "TEXT"},
         {"material", "TEXT"},
         {"batch", "TEXT", true},
         {"sample", "TEXT", true},
         {"producer", "TEXT", true},
         {"produced", "TEXT", true},
         {"density", "REAL", true},
         {"isCoated", "INTEGER"},
         {"coating", "TEXT", true},
         {"coatingThickness", "REAL", true},
         {"coatingDensity", "REAL", true},
         {"note", "TEXT", true}},
        {ColumnDefinition{"name", "TEXT"}});
    return schema;
}

bool MaterialTable::containsItem(const Material& material, Connection& connection) {
    return contains(material.id(), connection);
}

void MaterialTable::insert(const Material& material, Connection& connection) {
    convertingErrors([&] {
        Statement statement(connection, schema().insertSQL(writtenColumns));
        bindMaterial(statement, material);
        statement.run();
    });
}

bool MaterialTable::update(const Material& material, Connection& connection) {
    return update(material, material.id(), connection);
}

// The UUID selects the row and the material supplies the new values, its id among them. With the
// UUID A and a material whose id is B, row A becomes row B. Without a row A nothing changes and
// the result is false.
bool MaterialTable::update(const Material& material, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, schema().updateSQL(writtenColumns));
        bindMaterial(statement, material);
        // The 13 written values come first, so the key of the WHERE clause is parameter 14.
        statement.bind(static_cast<int>(writtenColumns.size()) + 1, uuid);
        return statement.run() == 1;
    });
}

std::vector<Material> MaterialTable::query(const std::string& text, Connection& connection) {
    return itemsWhere("material", text, connection);
}

std::map<std::string, platform::UUID> MaterialTable::getNameDictionary(Connection&) {
    platform::fatalError("getNameDictionary(from:) -> [String : UUID] must not be called on MaterialTable");
}

void MaterialTable::addNameColumn(Connection& connection) {
    // Adding a column that exists is an error in SQLite. Once "name" is added the stored CREATE
    // text contains it, so a repeated call does nothing.
    const bool mentioned = convertingErrors([&] {
        Statement probe(connection, "SELECT count(*) FROM sqlite_master WHERE tbl_name = 'MaterialTable' AND sql "
                                    "LIKE '%name%'");
        return probe.scalarInt64() != std::int64_t{0};
    });
    // SQLite adds a NOT NULL column only with a default that is not NULL; the empty text also
    // fills the rows already there.
    if (!mentioned) schema().addColumn("\"name\" TEXT NOT NULL DEFAULT ''", connection);
}

std::vector<std::string> MaterialTable::distinctMaterials(Connection& connection) {
    return convertingErrors([&] {
        std::vector<std::string> result;
        Statement statement(connection, "SELECT \"material\" FROM \"MaterialTable\"");
        while (statement.step()) {
            auto text = statement.text(0);
            // The linear search keeps the order of first appearance, which a sorted set would
            // lose: Ti, Au, Ti gives Ti, Au. Texts are compared exactly, so "Au" and "au" stay two
            // entries.
            if (std::find(result.begin(), result.end(), text) == result.end()) result.push_back(std::move(text));
        }
        return result;
    });
}

std::vector<std::pair<std::string, platform::UUID>> MaterialTable::catalogList(Connection& connection) {
    return schema().catalogList("material", connection);
}

} // namespace chemistry
