#pragma once

// "GridDefinitionTable": the grids of grid sensors, one row each. Position in metres,
// orientation in degrees and the optional time constant in seconds are stored as the numbers
// the measurements hold. An update rewrites "uuid" too: the row takes the item's identity.

#include <array>

#include "Instruments/GridDefinition.hpp"
#include "Instruments/Tables/InstrumentTable.hpp"

namespace instruments {

class GridDefinitionTable : public detail::InstrumentTable<GridDefinitionTable, GridDefinition> {
public:
    static constexpr std::string_view tableName = "GridDefinitionTable";
    static constexpr std::array<detail::Column, 7> columns{{{"uuid", "TEXT"},
                                                            {"name", "TEXT"},
                                                            {"position", "REAL"},
                                                            {"orientation", "REAL"},
                                                            {"isOnGround", "INTEGER"},
                                                            {"transmission", "REAL"},
                                                            {"timeConstant", "REAL", true}}};
    static constexpr std::string_view nameColumn = "name";
    static constexpr bool updateSetsKey = true;

    static platform::UUID uuidOf(const Item& item) { return item.uuid; }
    static int bindValues(referencedatabase::Statement& statement, int first, const Item& item);
    static Item fromRow(const detail::Row& row);

    /// Each grid by contains, then update or insert, in list order.
    static void save(const std::vector<GridDefinition>& grids, Connection& connection);
};

} // namespace instruments
