#pragma once

// What the export sheet shows of each CSV column: the toggle's title and the name its undo step
// carries, and the order in which the toggles are listed (which differs from the column order).

#include <array>
#include <string_view>

#include "Velorametrics/Core/Project/ProjectTypes.hpp"

namespace velorametrics {

/// The eight columns in the order of the CSV text (time of flight before mass).
inline constexpr std::array<CSVExportItem, 8> csvColumnOrder{
    CSVExportItem::lineName,    CSVExportItem::timeOfFlight, CSVExportItem::mass,         CSVExportItem::abundance,
    CSVExportItem::sensitivity, CSVExportItem::area,         CSVExportItem::relativeArea, CSVExportItem::height};

/// The order of the toggles in the export sheet: Specie, Mass, Time, ….
inline constexpr std::array<CSVExportItem, 8> csvToggleOrder{
    CSVExportItem::lineName,    CSVExportItem::mass, CSVExportItem::timeOfFlight, CSVExportItem::abundance,
    CSVExportItem::sensitivity, CSVExportItem::area, CSVExportItem::relativeArea, CSVExportItem::height};

/// The toggle's title ("Specie", "Time", "Mass", …).
std::string_view csvToggleTitle(CSVExportItem item) noexcept;
/// The undo action name of the toggle ("Export Specie Name", "Export Type Mass", …).
std::string_view csvUndoActionName(CSVExportItem item) noexcept;

} // namespace velorametrics
