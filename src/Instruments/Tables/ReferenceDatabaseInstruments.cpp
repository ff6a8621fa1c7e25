/*
 * Offers the instrument tables as operations on a whole database, so that callers need no
 * connection of their own. Lookups open a connection through the database and hand the question to
 * SpectrometerTable, turning an absent item into a null pointer. Creating and dropping run one
 * action over the full set of tables in a single savepoint. Saving decides between insert and
 * update inside one write transaction, and logs only after that has ended.
 */
#include "Instruments/Tables/ReferenceDatabaseInstruments.hpp"

#include "Instruments/Tables/ArtefactDefinitionTable.hpp"
#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"
#include "Instruments/Tables/GainStageDefinitionTable.hpp"
#include "Instruments/Tables/GridDefinitionTable.hpp"
#include "Instruments/Tables/GridSensorDefinitionTable.hpp"
#include "Instruments/Tables/ParameterInfoTable.hpp"
#include "Instruments/Tables/SpectrometerTable.hpp"
#include "Instruments/Tables/SpiceItemTable.hpp"
#include "Instruments/Tables/WaveformDefinitionTable.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/Savepoint.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace instruments {

using referencedatabase::Connection;
using referencedatabase::ReferenceDatabase;
using referencedatabase::ReferenceDatabaseError;

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Instruments", "ReferenceDatabase+Spectrometer");
    return log;
}

// The table type cannot be deduced from the action's arguments, so it is given explicitly to the
// lambda's call operator. An exception from one table leaves the savepoint and undoes the earlier
// ones: if the third creation fails, the first two tables are gone again.
template <typename... Tables> void forEachTable(const ReferenceDatabase& database, auto action) {
    database.perform([&](Connection& connection) {
        referencedatabase::inSavepoint(connection, [&] { (action.template operator()<Tables>(connection), ...); });
    });
}

template <typename F> void forEachInstrumentTable(const ReferenceDatabase& database, F action) {
    // A new instrument table has to be listed here as well as in setUpInstrumentTables, or
    // creating and dropping the set will miss it.
    forEachTable<SpectrometerTable, WaveformDefinitionTable, GainStageDefinitionTable, ElectrodeDefinitionTable,
                 ArtefactDefinitionTable, GridDefinitionTable, GridSensorDefinitionTable, SpiceItemTable,
                 ParameterInfoTable>(database, action);
}

} // namespace

void createInstrumentTables(const ReferenceDatabase& database) {
    forEachInstrumentTable(database, []<typename Table>(Connection& connection) { Table::createTable(connection); });
}

void dropInstrumentTables(const ReferenceDatabase& database) {
    forEachInstrumentTable(database, []<typename Table>(Connection& connection) { Table::dropTable(connection); });
}

SpectrometerPointer spectrometer(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<SpectrometerTable>(uuid).value_or(nullptr);
}

SpectrometerPointer spectrometerNamed(const ReferenceDatabase& database, const std::string& name) {
    return database.firstItemMatching<SpectrometerTable>(name).value_or(nullptr);
}

std::vector<SpectrometerPointer> spectrometers(const ReferenceDatabase& database, const std::string& family,
                                               std::int64_t version) {
    return database.fetch([&](Connection& c) { return SpectrometerTable::items(family, version, c); });
}

std::vector<SpectrometerPointer> allSpectrometers(const ReferenceDatabase& database) {
    return database.allItems<SpectrometerTable>();
}

bool containsSpectrometer(const ReferenceDatabase& database, const std::string& family, std::int64_t version) {
    // The family is compared after Unicode normalisation, so an "é" stored as one code point also
    // matches "e" with a combining accent. The version must be equal.
    return database.check([&](Connection& c) { return SpectrometerTable::contains(family, version, c); });
}

std::vector<std::string> spectrometerNames(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return SpectrometerTable::instrumentNames(c); });
}

std::vector<std::string> spectrometerFamilies(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return SpectrometerTable::instrumentFamilies(c); });
}

std::vector<std::int64_t> spectrometerVersions(const ReferenceDatabase& database, const std::string& family) {
    // The versions come back in ascending order, one for each matching row, so equal versions
    // repeat. An unknown family gives an empty list.
    return database.fetch([&](Connection& c) { return SpectrometerTable::versions(family, c); });
}

std::vector<std::int64_t> spectrometerIDs(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return SpectrometerTable::ids(c); });
}

void save(const ReferenceDatabase& database, const Spectrometer& spectrometer) {
    const auto uuid = spectrometer.uuid();
    const std::string named = "Spectrometer " + spectrometer.name() + " (" + uuid.uuidString() + ")";
    bool inserted = false;
    try {
        // The flag travels out of the transaction as a return value because the log message below
        // has to wait until the write is complete.
        inserted = database.withConnection([&](Connection& c) {
            bool added = false;
            // One write transaction: it waits its turn while another connection writes.
            referencedatabase::inWriteTransaction(c, [&] {
                // The check belongs inside the write transaction: made before it, another
                // connection could insert the same UUID in between and the insert here would fail.
                if (!SpectrometerTable::contains(uuid, c)) {
                    SpectrometerTable::insert(spectrometer, c);
                    added = true;
                    return;
                }
                // A false update wrote nothing (the savepoint took it back): no success to report.
                if (!SpectrometerTable::update(spectrometer, uuid, c))
                    throw ReferenceDatabaseError::unknown(named + " was not updated: its stored rows did not change.");
            });
            return added;
        });
    } catch (const ReferenceDatabaseError& error) {
        // The savepoint has taken the write back; say which spectrometer it was, keeping the SQLite details.
        if (error.kind() != ReferenceDatabaseError::Kind::sqliteError) throw;
        // Only the message is replaced. Code, SQL text and system error are carried over, so a
        // caller can still tell a busy database from a broken constraint.
        throw ReferenceDatabaseError::sqliteError(named + " was not saved: " + error.message(), error.code(),
                                                  error.statementSQL(), error.systemError());
    }
    // Reached only when nothing was thrown, so a failed save leaves no success message in the log.
    if (inserted)
        logger().info(" inserted new spectrometer {} {}", spectrometer.family(), spectrometer.version());
    else
        logger().info(" updated spectrometer {} {}", spectrometer.family(), spectrometer.version());
}

void remove(const ReferenceDatabase& database, const Spectrometer& spectrometer) {
    referencedatabase::deleteRow<SpectrometerTable>(database, spectrometer.uuid(), "the deletion of the spectrometer");
}

} // namespace instruments
