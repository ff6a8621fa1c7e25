/*
 * Describes the table to the InstrumentTable base, which takes this class as a template argument:
 * its name, columns and key, and the conversions between item and row. An item's UUID identifies
 * it across a write and a read, since its id changes.
 */
#pragma once

// "SpiceItem": the orbit observables of spectrometers, one row each. "id" is written but never
// read: an item read takes the next value of the SPICE item counter.

#include <array>

#include "Instruments/Tables/InstrumentTable.hpp"
#include "Instruments/Tables/SpiceColumnValues.hpp"
#include "Spice/Items/SpiceItem.hpp"

namespace instruments {

class SpiceItemTable : public detail::InstrumentTable<SpiceItemTable, spice::SpiceItem> {
public:
    static constexpr std::string_view tableName = "SpiceItem";
    // After uuid, the order here must match the order in which bindValues passes its values:
    // symbol is the fourth column and the third value passed. A column added or moved here needs
    // the same change there, and a renamed one needs its new name in fromRow.
    static constexpr std::array<detail::Column, 15> columns{{{"uuid", "TEXT"},
                                                             {"id", "INTEGER"},
                                                             {"itemName", "TEXT"},
                                                             {"symbol", "TEXT"},
                                                             {"observable", "INTEGER"},
                                                             {"target", "INTEGER"},
                                                             {"observer", "INTEGER"},
                                                             {"origin", "INTEGER"},
                                                             {"primary", "INTEGER"},
                                                             {"frame", "INTEGER"},
                                                             {"unit", "REAL"},
                                                             {"unitName", "TEXT"},
                                                             {"valueFormat", "TEXT"},
                                                             {"scPosition", "INTEGER"},
                                                             {"impactSpeed", "INTEGER"}}};
    // Must name an entry of columns; it holds the item's name field.
    static constexpr std::string_view nameColumn = "itemName";
    static constexpr bool updateSetsKey = false;

    // fromRow puts the row's key back into this same field, so the UUID survives a round trip.
    static platform::UUID uuidOf(const Item& item) { return item.uuid; }
    static int bindValues(referencedatabase::Statement& statement, int first, const Item& item);
    static Item fromRow(const detail::Row& row);
};

} // namespace instruments
