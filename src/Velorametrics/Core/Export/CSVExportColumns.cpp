/*
 * Looks up the toggle title and undo action name of a CSV export column in one constant table,
 * which both functions index by the item's raw value.
 */
#include "Velorametrics/Core/Export/CSVExportColumns.hpp"

namespace velorametrics {

namespace {
struct ColumnTexts {
    // Both views point at string literals, so returned texts stay valid for the whole run.
    std::string_view title;
    std::string_view undoActionName;
};

// Indexed by the case's raw value.
constexpr std::array<ColumnTexts, 8> columnTexts{{{"Specie", "Export Specie Name"},
                                                  {"Time", "Export Time"},
                                                  {"Mass", "Export Type Mass"},
                                                  {"Abundance", "Export Abundance"},
                                                  {"Sensitivity", "Export Sensitivity"},
                                                  {"Area", "Export Area"},
                                                  {"Relative Area", "Export Relative Area"},
                                                  {"Height", "Export Height"}}};
} // namespace

std::string_view csvToggleTitle(CSVExportItem item) noexcept {
    // The index is unchecked: raw values must stay within 0 to 7 and follow the row order. Raw
    // value 2, for instance, gives "Mass" here and "Export Type Mass" below.
    return columnTexts[static_cast<std::size_t>(item)].title;
}

std::string_view csvUndoActionName(CSVExportItem item) noexcept {
    return columnTexts[static_cast<std::size_t>(item)].undoActionName;
}

} // namespace velorametrics
