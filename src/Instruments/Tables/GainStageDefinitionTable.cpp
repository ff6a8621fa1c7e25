/*
 * Binds and reads gain-stage rows, stops the program for operations that need a name column, and
 * upgrades tables that lack "waveformType".
 */
#include "Instruments/Tables/GainStageDefinitionTable.hpp"

#include "Platform/Foundation/Error.hpp"

namespace instruments {

int GainStageDefinitionTable::bindValues(referencedatabase::Statement& statement, int first, const Item& item) {
    // Single-precision fields are widened to double, which is exact, and `single` narrows them
    // back to the same value on reading.
    return detail::bindFrom(statement, first, item.identifier, item.nr, static_cast<double>(item.gain),
                            databaseValue(item.waveformType), static_cast<double>(item.scale),
                            static_cast<double>(item.voltage), item.offset, static_cast<double>(item.clippingAmplitude),
                            item.isDynode, item.isAnode, item.isConverter, item.useForMerging);
}

GainStageDefinitionTable::Item GainStageDefinitionTable::fromRow(const detail::Row& row) {
    return GainStageDefinition(row.key(), row.text("identifier"), row.integer("nr"), row.single("gain"),
                               row.enumeration<waveforms::WaveformType>("waveformType"), row.single("scale"),
                               row.single("voltage"), row.real("offset"), row.single("clippingAmplitude"),
                               row.boolean("isDynode"), row.boolean("isAnode"), row.boolean("isConverter"),
                               row.boolean("useForMerging"));
}

void GainStageDefinitionTable::unsupported() {
    platform::fatalError("Method cannot be called on GainStageDefinitionTable");
}

// SQLite accepts a NOT NULL column on an existing table only with a non-null default. The new
// column lands last in the table, which is harmless because the statements name their columns. A
// second call fails on the duplicate name.
void GainStageDefinitionTable::addWaveformTypeColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "waveformType", "INTEGER NOT NULL DEFAULT 0");
}

} // namespace instruments
