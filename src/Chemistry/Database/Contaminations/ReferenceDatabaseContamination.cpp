/*
 * Carries out the operations on single contaminations by handing the row work to
 * ContaminationTable, mostly through the database's templates for one table type. Inserts and
 * saves go through referencedatabase::write with a text that names the contamination by its
 * species' formula. A save looks for the row and picks update or insert on the connection it is
 * given, and ContaminationRows forwards to the same functions.
 */
#include "Chemistry/Database/Contaminations/ReferenceDatabaseContamination.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

const platform::Logger& logger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabase+Contamination");
    return logger;
}

} // namespace

std::string specieFormula(const Contamination& contamination) {
    const auto specie = contamination.specie();
    return specie ? specie->formula() : std::string("?");
}

bool contaminationTableExists(const ReferenceDatabase& database) {
    return database.tableExists<ContaminationTable>();
}

bool contaminationColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<ContaminationTable>(column);
}

bool containsContamination(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<ContaminationTable>(uuid);
}

// Goes straight to the insert without looking for a row; saveContamination is the call that
// accepts a stored UUID.
void insertContamination(const ReferenceDatabase& database, const Contamination& contamination) {
    referencedatabase::write(database, "the contamination " + specieFormula(contamination),
                   [&](Connection& c) { ContaminationTable::insert(contamination, c); });
}

std::optional<Contamination> contamination(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<ContaminationTable>(uuid);
}

std::optional<std::vector<Contamination>> allContaminations(const ReferenceDatabase& database) {
    auto all = database.allItems<ContaminationTable>();
    if (all.empty()) return std::nullopt;
    return all;
}

void saveContamination(const ReferenceDatabase& database, const Contamination& contamination) {
    referencedatabase::write(database, "the contamination " + specieFormula(contamination),
                   [&](Connection& c) { insertOrUpdateContamination(database, contamination, c); });
}

// Works on the given connection alone and leaves the database argument unnamed, so it can run
// inside a write that already holds the connection, as saveContamination does.
void insertOrUpdateContamination(const ReferenceDatabase&, const Contamination& contamination,
                                 Connection& connection) {
    // The lookup and the write it decides on share one savepoint. The log line comes after it, so
    // an error thrown by either leaves nothing logged.
    const bool stored = detail::inSavepoint(connection, [&] {
        const bool found = ContaminationTable::contains(contamination.uuid, connection);
        if (found)
            ContaminationTable::update(contamination, connection);
        else
            ContaminationTable::insert(contamination, connection);
        // Tells which branch ran and so picks the log text.
        return found;
    });
    logger().info("{}{}", stored ? " updated contamination " : " inserted new contamination ",
                  specieFormula(contamination));
}

void deleteContamination(const ReferenceDatabase& database, const Contamination& contamination) {
    // The row is found by UUID alone; the other fields serve only the text.
    referencedatabase::deleteRow<ContaminationTable>(database, contamination.uuid,
                                         "the deletion of the contamination " + specieFormula(contamination));
}

std::optional<Contamination> ContaminationRows::item(const Database& d, const platform::UUID& uuid) {
    return contamination(d, uuid);
}
void ContaminationRows::save(const Database& d, const Contamination& c) { saveContamination(d, c); }


} // namespace chemistry
