/*
 * Translates contaminations to rows of the "Contamination" table and back. One schema object
 * supplies the column list and SQL for inserts and updates, and a single binding function fills
 * the placeholders of both, so the column order in the schema and the order of the bound values
 * must stay the same. Reading goes by column name and does not depend on that order. Besides
 * access by the row's own UUID, rows can be found through either of the two species they refer to,
 * and these two references can be changed without rewriting the row.
 */
#include "Chemistry/Database/Contaminations/ContaminationTable.hpp"

#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/Error.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::ReferenceDatabaseError;
using referencedatabase::Statement;

// Yields nothing when "uuid" gives no usable key. The columns "id", "build" and "updatedAt" are
// written but not read here, so they do not survive in the returned object.
std::optional<Contamination> ContaminationTable::fromRow(const RowReader& row) {
    const auto uuid = row.key("uuid");
    if (!uuid) return std::nullopt;
    return Contamination(*uuid, row.real("mass"), row.optionalUUID("specieUUID"),
                         row.optionalUUID("referenceSpecieUUID"),
                         row.enumeration<ControlParameterColumn>("controlParameter"),
                         row.enumeration<ContaminationModelColumn>("contaminationModel"),
                         row.doubles("contaminationModelParameters"), row.doubles("contaminationModelParametersSigma"),
                         row.boolean("hasLowerThreshold"), row.real("lowerThreshold"),
                         row.boolean("hasUpperThreshold"), row.real("upperThreshold"));
}

namespace {

// Binds fifteen values in exactly the order of the schema's columns. A column added, removed or
// moved there needs the same change here, or values land in the wrong columns. "id" is written as
// -1 each time, the two parameter lists become blobs, and the build number and current time record
// the write itself, not anything the contamination holds.
void bindContamination(Statement& statement, const Contamination& c) {
    statement.bindAll(c.uuid, std::int64_t{-1}, c.mass, c.specieUUID, c.referenceSpecieUUID,
                      ControlParameterColumn::value(c.controlParameter),
                      ContaminationModelColumn::value(c.contaminationModel),
                      DoubleArray(c.contaminationModelParameters).columnValue(),
                      DoubleArray(c.contaminationModelParametersSigma).columnValue(), c.hasLowerThreshold,
                      c.lowerThreshold, c.hasUpperThreshold, c.upperThreshold, ChemistryInfo::buildNumber(),
                      detail::nowText());
}

// Changes one reference and refreshes "build" and "updatedAt", leaving the other columns alone.
// The result is false when no row has the UUID.
bool setColumn(std::string_view column, const platform::UUID& value, const platform::UUID& uuid,
               referencedatabase::Connection& connection) {
    return convertingErrors([&] {
        // A column name cannot be bound as a parameter, so it is quoted into the SQL text, while
        // the values go through the four placeholders in the order value, build, time, UUID.
        Statement statement(connection, "UPDATE \"Contamination\" SET " + referencedatabase::quoteIdentifier(column) +
                                            " = ?, \"build\" = ?, \"updatedAt\" = ? WHERE (\"uuid\" = ?)");
        statement.bindAll(value, ChemistryInfo::buildNumber(), detail::nowText(), uuid);
        return statement.run() == 1;
    });
}

} // namespace

// Built once and shared by all calls. The order of the entries is the binding order of
// bindContamination. The two entries with a trailing true are the species references, which
// fromRow reads as optional.
const detail::TableSchema& ContaminationTable::schema() {
    static const detail::TableSchema schema(tableName, {{"uuid", "TEXT"},
                                                        {"id", "INTEGER"},
                                                        {"mass", "REAL"},
                                                        {"specieUUID", "TEXT", true},
                                                        {"referenceSpecieUUID", "TEXT", true},
                                                        {"controlParameter", "INTEGER"},
                                                        {"contaminationModel", "INTEGER"},
                                                        {"contaminationModelParameters", "BLOB"},
                                                        {"contaminationModelParametersSigma", "BLOB"},
                                                        {"hasLowerThreshold", "INTEGER"},
                                                        {"lowerThreshold", "REAL"},
                                                        {"hasUpperThreshold", "INTEGER"},
                                                        {"upperThreshold", "REAL"},
                                                        {"build", "INTEGER"},
                                                        {"updatedAt", "TEXT"}});
    return schema;
}

void ContaminationTable::insert(const Contamination& contamination, Connection& connection) {
    convertingErrors([&] {
        Statement statement(connection, schema().insertSQL(schema().columns()));
        bindContamination(statement, contamination);
        statement.run();
    });
}

// Uses the contamination's own UUID to find the row, so the row keeps its key.
bool ContaminationTable::update(const Contamination& contamination, Connection& connection) {
    return update(contamination, contamination.uuid, connection);
}

// Finds the row by `uuid` but writes the contamination's own UUID into it, so the row's key
// changes when the two differ.
bool ContaminationTable::update(const Contamination& contamination, const platform::UUID& uuid,
                                Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, schema().updateSQL(schema().columns()));
        bindContamination(statement, contamination);
        // The schema's fifteen columns take placeholders 1 to 15, so the UUID of the WHERE clause
        // is number 16. Computing it from the column count keeps it right when the schema grows.
        statement.bind(static_cast<int>(schema().columns().size()) + 1, uuid);
        return statement.run() == 1;
    });
}

std::vector<Contamination> ContaminationTable::query(const std::vector<platform::UUID>& uuids,
                                                     Connection& connection) {
    try {
        return detail::itemsInOrder<ContaminationTable>(uuids, connection);
    } catch (...) {
        // The lookup's own error, wrapped once more: callers of this table receive it so.
        throw ReferenceDatabaseError::from(std::current_exception());
    }
}

// The table has no name column to search, so a call ends the program instead of throwing an error
// that could be caught.
std::vector<Contamination> ContaminationTable::query(const std::string&, Connection&) {
    platform::fatalError("type method can not be called on ContaminationTable types");
}

std::map<std::string, platform::UUID> ContaminationTable::getNameDictionary(Connection&) {
    platform::fatalError("getNameDictionary(from:) -> [String : UUID] must not be called on Contamination");
}

// Finds the rows that link exactly this pair of species.
std::vector<Contamination> ContaminationTable::items(const std::optional<platform::UUID>& specie,
                                                     const std::optional<platform::UUID>& referenceSpecie,
                                                     Connection& connection) {
    // With either side missing the answer is empty and no query runs. Rows with a NULL reference
    // are not found this way either, since NULL equals nothing in SQL.
    if (!specie || !referenceSpecie) return {};
    // The values follow the order of the placeholders, reference species first, which is the
    // reverse of this function's parameters. Swapping them would still run but look for the
    // opposite pair.
    return schema().rows<Contamination>(connection, "\"referenceSpecieUUID\" = ? AND \"specieUUID\" = ?",
                                        fromRow, *referenceSpecie, *specie);
}

std::vector<Contamination> ContaminationTable::itemsSpecie(const platform::UUID& specie, Connection& connection) {
    return itemsWhere("specieUUID", specie.uuidString(), connection);
}

std::vector<Contamination> ContaminationTable::itemsReferenceSpecie(const platform::UUID& referenceSpecie,
                                                                    Connection& connection) {
    return itemsWhere("referenceSpecieUUID", referenceSpecie.uuidString(), connection);
}

// Runs one query per UUID and appends the results in list order, so rows are grouped by species. A
// UUID given twice yields its rows twice, and an empty list gives an empty result.
std::vector<Contamination> ContaminationTable::itemsSpecies(const std::vector<platform::UUID>& species,
                                                            Connection& connection) {
    std::vector<Contamination> result;
    for (const auto& uuid : species)
        for (auto& found : itemsSpecie(uuid, connection)) result.push_back(std::move(found));
    return result;
}

// Works like itemsSpecies, but on the other reference column. A row comes back for each listed
// UUID that equals its reference species.
std::vector<Contamination> ContaminationTable::itemsReferenceSpecies(
    const std::vector<platform::UUID>& referenceSpecies, Connection& connection) {
    std::vector<Contamination> result;
    for (const auto& uuid : referenceSpecies)
        for (auto& found : itemsReferenceSpecie(uuid, connection)) result.push_back(std::move(found));
    return result;
}

// The UUIDs have the same type, so their order matters: first the new species, then the
// contamination whose row is changed.
bool ContaminationTable::setSpecieUUID(const platform::UUID& specie, const platform::UUID& uuid,
                                       Connection& connection) {
    return setColumn("specieUUID", specie, uuid, connection);
}

bool ContaminationTable::setReferenceSpecieUUID(const platform::UUID& referenceSpecie, const platform::UUID& uuid,
                                                Connection& connection) {
    return setColumn("referenceSpecieUUID", referenceSpecie, uuid, connection);
}

} // namespace chemistry
