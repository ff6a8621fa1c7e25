/*
 * Brings a database of any earlier layout up to what the instrument tables need, then makes it the
 * program's database. The work runs in two passes over one connection: tables that do not exist
 * are created, then single columns are added to the gain stage, waveform and spectrometer tables.
 * Both passes test before they act, so a second run on a prepared database changes nothing. The
 * two wider overloads only lead to the one that takes a connection.
 */
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"

#include <initializer_list>
#include <utility>

#include "Instruments/Tables/ArtefactDefinitionTable.hpp"
#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"
#include "Instruments/Tables/GainStageDefinitionTable.hpp"
#include "Instruments/Tables/GridDefinitionTable.hpp"
#include "Instruments/Tables/GridSensorDefinitionTable.hpp"
#include "Instruments/Tables/ParameterInfoTable.hpp"
#include "Instruments/Tables/ReferenceDatabaseInstruments.hpp"
#include "Instruments/Tables/SpectrometerTable.hpp"
#include "Instruments/Tables/SpiceItemTable.hpp"
#include "Instruments/Tables/WaveformDefinitionTable.hpp"
#include "ReferenceDatabase/Savepoint.hpp"

namespace instruments {

using referencedatabase::Connection;

namespace {

// The comma fold visits the tables from left to right. An existing table is left as it is,
// whatever its columns; void() only gives both branches of the conditional the same type.
template <typename... Tables> void createMissing(Connection& connection) {
    ((Tables::tableExists(connection) ? void() : Tables::createTable(connection)), ...);
}

/// Runs the step of each column the table lacks, in order.
template <typename Table>
void addMissingColumns(Connection& connection,
                       std::initializer_list<std::pair<const char*, void (*)(Connection&)>> steps) {
    // The test comes right before each step because adding a column that exists is an error in
    // SQLite. A table that has the first two of three columns thus gets only the third.
    for (const auto& [column, step] : steps)
        if (!Table::columnExists(column, connection)) step(connection);
}

} // namespace

void setUpInstrumentTables(Connection& connection) {
    referencedatabase::convertingErrors([&] {
        referencedatabase::inSavepoint(connection, [&] {
            // Creation must come first: the column steps below need their table to exist, and
            // SpectrometerTable::createTable makes only the leading part of its column list, so
            // even a table created here may still need them.
            createMissing<SpectrometerTable, ArtefactDefinitionTable, ElectrodeDefinitionTable, GainStageDefinitionTable,
                          GridDefinitionTable, GridSensorDefinitionTable, ParameterInfoTable, SpiceItemTable,
                          WaveformDefinitionTable>(
                connection);
            // Older layouts: every write names these columns.
            using G = GainStageDefinitionTable;
            addMissingColumns<G>(connection, {{"waveformType", G::addWaveformTypeColumn}});
            using W = WaveformDefinitionTable;
            addMissingColumns<W>(connection, {{"rawDataConversionMethod", W::addRawDataConversionMethodColumn},
                                              {"waveformModelParameterInfo", W::addWaveformModelParameterInfoColumn},
                                              {"fixedGainRecording", W::addFixedGainRecordingColumn},
                                              {"minimumNoise", W::addMinimumNoiseColumn},
                                              {"waveformType", W::addWaveformTypeColumn},
                                              {"gridSensorDefinition", W::addGridSensorDefinitionColumn},
                                              {"baselineTrendModel", W::addBaselineTrendModelColumn},
                                              {"isReferenceForAlternateTarget", W::addIsReferenceForAlternateTargetColumn}});
            using S = SpectrometerTable;
            addMissingColumns<S>(connection, {{"eventDataSource", S::addEventDataSourceColumn},
                                              {"isGainStage", S::addIsGainStageColumn},
                                              {"gainStageWaveformDefinition", S::addGainStageWaveformDefinitionColumn},
                                              {"notes", S::addNotesColumn},
                                              {"adcNoise", S::addAdcNoiseColumn}});
        });
    });
}

void setUpInstrumentTables(const referencedatabase::ReferenceDatabase& database) {
    database.perform([](Connection& connection) { setUpInstrumentTables(connection); });
}

void setUpReferenceDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
    // Preparation uses the pointer before it is moved away below. If it throws, setProgramDatabase
    // is not reached and the program keeps the database it had. A null pointer skips the
    // preparation but is still passed on.
    if (database) setUpInstrumentTables(*database);
    setProgramDatabase(std::move(database));
}

} // namespace instruments
