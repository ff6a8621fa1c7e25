#pragma once

// The column values of the SPICE enumerations in the instrument tables: declared INTEGER, the
// stored value is the case's raw value (the NAIF code of a SpiceObject), and a stored integer
// that names no case reads as the fallback case below. Read and write them with
// databaseValue / fromDatabaseValue of InstrumentEnumerations.hpp.

#include "Instruments/InstrumentEnumerations.hpp"
#include "Spice/Bodies/SpiceObject.hpp"
#include "Spice/Frames/SpiceFrame.hpp"
#include "Spice/Items/SpiceItem.hpp"

namespace instruments {

template <> struct DatabaseFallback<spice::SpiceFrame> {
    static constexpr auto value = spice::SpiceFrame::undefined;
};
template <> struct DatabaseFallback<spice::SpiceItem::Observable> {
    static constexpr auto value = spice::SpiceItem::Observable::none;
};
template <> struct DatabaseFallback<spice::SpiceObject> {
    static constexpr auto value = spice::SpiceObject::unknown;
};

} // namespace instruments
