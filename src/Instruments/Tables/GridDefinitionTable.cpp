/*
 * Converts grids to and from rows and saves whole lists of them, choosing update or insert per
 * grid.
 */
#include "Instruments/Tables/GridDefinitionTable.hpp"

namespace instruments {

int GridDefinitionTable::bindValues(referencedatabase::Statement& statement, int first, const Item& item) {
    // The time constant is the one nullable column; an absent value is stored as NULL and comes
    // back as absent.
    const auto timeConstant = item.timeConstant ? std::optional<double>(item.timeConstant->value()) : std::nullopt;
    return detail::bindFrom(statement, first, item.name, item.position.value(), item.orientation.value(),
                            item.isOnGround, item.transmission, timeConstant);
}

GridDefinitionTable::Item GridDefinitionTable::fromRow(const detail::Row& row) {
    std::optional<Duration> timeConstant;
    if (auto seconds = row.optionalReal("timeConstant")) timeConstant = Duration(*seconds, platform::UnitDuration::seconds());
    return GridDefinition(row.key(), row.text("name"), Length(row.real("position"), platform::UnitLength::meters()),
                          Angle(row.real("orientation"), platform::UnitAngle::degrees()), row.boolean("isOnGround"),
                          row.real("transmission"), timeConstant);
}

// A grid listed twice is inserted first and then updated, so its last entry wins. No savepoint is
// opened here: a caller that needs all or nothing, such as GridSensorDefinitionTable, must open
// one around the call.
void GridDefinitionTable::save(const std::vector<GridDefinition>& grids, Connection& connection) {
    for (const auto& grid : grids) {
        if (contains(grid.uuid, connection))
            update(grid, grid.uuid, connection);
        else
            insert(grid, connection);
    }
}

} // namespace instruments
