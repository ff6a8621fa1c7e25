/*
 * Stores a grid sensor across two tables: its own row keeps the list of grid UUIDs, and the grids
 * go through GridDefinitionTable. Insert and update run both writes inside one savepoint; item
 * follows the UUID list back to the grids.
 */
#include "Instruments/Tables/GridSensorDefinitionTable.hpp"

#include "Instruments/Tables/GridDefinitionTable.hpp"
#include "ReferenceDatabase/Savepoint.hpp"

namespace instruments {

using referencedatabase::convertingErrors;

int GridSensorDefinitionTable::bindValues(referencedatabase::Statement& statement, int first, const Item& item) {
    // A sensor without grids stores the blob of an empty list, never NULL.
    const auto grids = UUIDArray::of(item.grids, [](const GridDefinition& grid) { return grid.uuid; });
    return detail::bindFrom(statement, first, item.name, databaseValue(item.featureType), grids.columnValue());
}

GridSensorDefinitionTable::Item GridSensorDefinitionTable::fromRow(const detail::Row& row) {
    return GridSensorDefinition(row.key(), row.text("name"), row.enumeration<GridFeatureType>("featureType"), {});
}

void GridSensorDefinitionTable::insert(const Item& item, Connection& connection) {
    convertingErrors([&] {
        referencedatabase::inSavepoint(connection, [&] {
            // The qualified name reaches the template's plain row insert; an unqualified call
            // would recurse into this function.
            InstrumentTable::insert(item, connection);
            GridDefinitionTable::save(item.grids, connection);
        });
    });
}

// The template's two-argument update also ends up here through Table::update. Grids dropped from
// the item's list keep their own rows, since save only updates or inserts.
bool GridSensorDefinitionTable::update(const Item& item, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        return referencedatabase::inSavepointIfTrue(connection, [&] {
            GridDefinitionTable::save(item.grids, connection);
            // This result must be the one returned: false, meaning no single row changed, also
            // undoes the grids saved just before.
            return InstrumentTable::update(item, uuid, connection);
        });
    });
}

std::optional<GridSensorDefinitionTable::Item> GridSensorDefinitionTable::item(const platform::UUID& uuid,
                                                                               Connection& connection) {
    return convertingErrors([&]() -> std::optional<Item> {
        // The grids are read once the sensor's statement is done.
        auto rows = selectRows(connection, " WHERE (\"uuid\" = ?)", uuid.uuidString(), [](const detail::Row& row) {
            return std::make_pair(fromRow(row), row.optionalBlob("grids"));
        });
        if (rows.empty()) return std::nullopt;
        auto& [sensor, blob] = rows.front();
        // A NULL column or an archive without a root object leaves the sensor with no grids
        // instead of failing.
        if (blob)
            if (auto list = UUIDArray::fromColumnValue(*blob)) sensor.grids = GridDefinitionTable::query(list->uuids, connection);
        // `sensor` is a structured binding, which a plain return would copy, so the move is
        // spelled out.
        return std::move(sensor);
    });
}

} // namespace instruments
