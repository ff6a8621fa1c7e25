/*
 * Converts between a SPICE item and its row: bindValues passes fields by position, while fromRow
 * looks them up by column name.
 */
#include "Instruments/Tables/SpiceItemTable.hpp"

namespace instruments {

using spice::SpiceFrame;
using spice::SpiceItem;
using spice::SpiceObject;

// Passes 14 values, one for each column except uuid, in the order of the columns array. Swapping
// two integers such as target and observer would put each in the other's column.
int SpiceItemTable::bindValues(referencedatabase::Statement& statement, int first, const Item& item) {
    return detail::bindFrom(statement, first, item.id, item.name, item.symbol, databaseValue(item.observable),
                            databaseValue(item.target), databaseValue(item.observer), databaseValue(item.origin),
                            databaseValue(item.primary), databaseValue(item.frame), item.unit, item.unitName,
                            item.valueFormat, item.scPosition, item.impactSpeed);
}

SpiceItemTable::Item SpiceItemTable::fromRow(const detail::Row& row) {
    SpiceItem item; // takes the next counter value as its id
    item.uuid = row.key();
    item.name = row.text("itemName");
    item.symbol = row.text("symbol");
    // An unrecognised integer becomes the fallback case, so writing the item back replaces the
    // stored number with the fallback's value.
    item.observable = row.enumeration<SpiceItem::Observable>("observable");
    item.target = row.enumeration<SpiceObject>("target");
    item.observer = row.enumeration<SpiceObject>("observer");
    item.origin = row.enumeration<SpiceObject>("origin");
    item.primary = row.enumeration<SpiceObject>("primary");
    item.frame = row.enumeration<SpiceFrame>("frame");
    item.unit = row.real("unit");
    item.unitName = row.text("unitName");
    item.valueFormat = row.text("valueFormat");
    item.scPosition = row.boolean("scPosition");
    item.impactSpeed = row.boolean("impactSpeed");
    return item;
}

} // namespace instruments
