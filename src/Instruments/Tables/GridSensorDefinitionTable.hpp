#pragma once

// "GridSensorDefinition": the grid sensors of waveform definitions, one row each. "grids" holds
// the UUID list of the sensor's grids, whose rows live in "GridDefinitionTable". Writing a
// sensor writes its grids as well, all or nothing; reading one by UUID reads its grids back,
// while the list reads (all items, by name) give sensors without grids.

#include <array>
#include <utility>

#include "Instruments/GridDefinition.hpp"
#include "Instruments/Tables/InstrumentTable.hpp"
#include "Instruments/Tables/UUIDArray.hpp"

namespace instruments {

class GridSensorDefinitionTable
    : public detail::InstrumentTable<GridSensorDefinitionTable, GridSensorDefinition> {
public:
    static constexpr std::string_view tableName = "GridSensorDefinition";
    static constexpr std::array<detail::Column, 4> columns{
        {{"uuid", "TEXT"}, {"name", "TEXT"}, {"featureType", "INTEGER"}, {"grids", "BLOB", true}}};
    static constexpr std::string_view nameColumn = "name";
    static constexpr bool updateSetsKey = true;

    static platform::UUID uuidOf(const Item& item) { return item.uuid; }
    static int bindValues(referencedatabase::Statement& statement, int first, const Item& item);
    /// The sensor of a row, without grids.
    static Item fromRow(const detail::Row& row);

    /// The sensor row, then each grid (contains, then update or insert); all or nothing.
    static void insert(const Item& item, Connection& connection);
    using InstrumentTable::update;
    /// Each grid, then the sensor row of `uuid` (its "uuid" set from the item); nothing stays
    /// written when the sensor row does not change or a statement fails.
    static bool update(const Item& item, const platform::UUID& uuid, Connection& connection);
    /// The sensor with its grids, in the stored order; grids without a row are left out.
    static std::optional<Item> item(const platform::UUID& uuid, Connection& connection);
};

} // namespace instruments
