/*
 * Binds an electrode's seven values after "uuid" and rebuilds the electrode from a row read by
 * column name.
 */
#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"

namespace instruments {

// With `first` 2 (insert) this answers 9; with 1 (update) it answers 8, where the WHERE key is
// bound.
int ElectrodeDefinitionTable::bindValues(referencedatabase::Statement& statement, int first, const Item& item) {
    return detail::bindFrom(statement, first, item.id, item.index, item.name, item.shortName, item.symbol, item.unit,
                            databaseValue(item.type));
}

ElectrodeDefinitionTable::Item ElectrodeDefinitionTable::fromRow(const detail::Row& row) {
    return ElectrodeDefinition(row.integer("id"), row.key(), row.integer("index"), row.text("electrodeName"),
                               row.text("shortName"), row.text("symbol"), row.text("unit"),
                               row.enumeration<ElectrodeType>("type"));
}

} // namespace instruments
