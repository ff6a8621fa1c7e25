/*
 * Describes the electrode table to the shared InstrumentTable template, which derives the SQL and
 * all operations from these constants and calls uuidOf, bindValues and fromRow to move values in
 * and out.
 */
#pragma once

// "ElectrodeDefinition": the electrodes of spectrometers, one row each; "type" holds the
// ElectrodeType's ordinal (others read as `other`).

#include <array>

#include "Instruments/ElectrodeDefinition.hpp"
#include "Instruments/Tables/InstrumentTable.hpp"

namespace instruments {

class ElectrodeDefinitionTable : public detail::InstrumentTable<ElectrodeDefinitionTable, ElectrodeDefinition> {
public:
    static constexpr std::string_view tableName = "ElectrodeDefinition";
    // None is marked nullable, so each becomes NOT NULL. "index" is an SQL keyword and works as a
    // name only because makeStatements quotes it. Reordering entries requires the same change in
    // bindValues.
    static constexpr std::array<detail::Column, 8> columns{{{"uuid", "TEXT"},
                                                            {"id", "INTEGER"},
                                                            {"index", "INTEGER"},
                                                            {"electrodeName", "TEXT"},
                                                            {"shortName", "TEXT"},
                                                            {"symbol", "TEXT"},
                                                            {"unit", "TEXT"},
                                                            {"type", "INTEGER"}}};
    static constexpr std::string_view nameColumn = "electrodeName";
    // An update leaves "uuid" out of its SET list, so the row keeps its key even if the item
    // carries another.
    static constexpr bool updateSetsKey = false;

    static platform::UUID uuidOf(const Item& item) { return item.uuid; }
    static int bindValues(referencedatabase::Statement& statement, int first, const Item& item);
    static Item fromRow(const detail::Row& row);
};

} // namespace instruments
