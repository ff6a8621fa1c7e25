/*
 * Describes the fourteen columns of a line table and gives the text and colour of a cell from its
 * row and column number. That number is the position in the array, and both switch statements rely
 * on it, so moving or inserting a column means changing the array, both switches and
 * lineTableMarkerColumn together. A colour of none leaves the cell to the palette.
 */
#include "Velorametrics/Views/LineTableColumns.hpp"

#include <cmath>

#include "Support/Color.hpp"
#include "Velorametrics/Model/LineArray.hpp"
#include "Velorametrics/ViewModels/LineTableRow.hpp"

namespace velorametrics {

namespace {

using Key = LineTableSortKey;

// Isotopologue and Time carry the mass key, so sorting by either orders the rows by mass. The
// marker column has no key, and the first column has no identifier.
const std::array<LineTableViewColumn, lineTableColumnCount> columns{{
    {"", std::nullopt, Key::mass, 25, 30, 35},
    {"Molecule", "molecule", Key::molecule, 100, 130, 200},
    {"Cluster", "cluster", Key::cluster, 100, 130, 200},
    {"Mass", "mass", Key::mass, 70, 70, 75},
    {"Abundance", "abundance", Key::abundance, 75, 76, 80},
    {"Area", "relativeArea", Key::relativeArea, 50, 55, 60},
    {"Height", "height", Key::height, 40, 45, 50},
    {"Shape", "shape", Key::shape, 53, 53, 53},
    {" ", "isLineIgnored", std::nullopt, 15, 15, 15},
    {"m/Δm", "massResolution", Key::massResolution, 30, 37, 37},
    {"Δm", "deltaMass", Key::deltaMass, 65, 70, 75},
    {"Isotopologue", "isotopologue", Key::mass, 90, 120, 200},
    {"Sensitiv.", "sensitivity", Key::sensitivity, 45, 50, 55},
    {"Time", "time", Key::mass, 60, 60, 70},
}};

// Halves go away from zero: 2.5 becomes 3.
double rounded(double value) { return std::round(value); }

platform::PlatformColor colorOf(support::Color::Kind kind) { return support::Color(kind, 1.0).nsColor(); }

/// The label colour is the palette's text colour.
std::optional<platform::PlatformColor> unlessLabel(const platform::PlatformColor& color) {
    if (color == colorOf(support::Color::Kind::macOsLabelColor)) return std::nullopt;
    return color;
}

} // namespace

const std::array<LineTableViewColumn, lineTableColumnCount>& lineTableViewColumns() { return columns; }

std::string lineTableCellText(const LineTableRowView& row, int column, const platform::Locale& locale) {
    const Line& line = row.line;
    const double mass = line.mass();
    switch (column) {
    case 0: {
        const auto nominal = integerMass(mass);
        return nominal ? std::to_string(*nominal) : std::string();
    }
    case 1: return row.molecule;
    case 2: return row.cluster;
    case 3: return massText(mass, 4, locale);
    case 4: return percentText(line.abundance, 5, locale);
    // An ignored line shows zero without the division. Otherwise an area of 5 in a spectrum area
    // of 20 gives the fraction 0.25.
    case 5: return percentText(line.isIgnored ? 0.0 : line.area / row.spectrumArea, 4, locale);
    case 6: return plainText(line.height, 4, locale);
    case 7: return line.shapeModel.shortName();
    case 8: return line.isIgnored ? "☒" : "☑";
    // Mass over peak width, to a whole number: 1000 / 0.25 gives 4000. Without a width the value
    // is 0, which also avoids dividing by nothing.
    case 9: return plainText(line.deltaMass ? rounded(mass / *line.deltaMass) : 0.0, 0, locale);
    case 10: return massText(line.deltaMass, 5, locale);
    case 11: return row.name;
    case 12: return percentText(line.sensitivity, 1, locale);
    // The factor 1e9 turns seconds into the nanoseconds shown: a stretch parameter of 1e-6 and a
    // mass of 400 give 1e-6 * 20 * 1e9 = 20000.
    case 13: return numberText(rounded(row.stretchParameter * std::sqrt(mass) * 1e9), 0, "# ns", locale);
    default: return {};
    }
}

std::optional<platform::PlatformColor> lineTableCellColor(const LineTableRowView& row, int column) {
    using Kind = support::Color::Kind;
    const Line& line = row.line;
    // The order of these three checks matters: cluster and marker cells keep their own colours on
    // an ignored line, and the grey then covers the remaining columns.
    if (column == 2) return unlessLabel(row.clusterColor); // the cluster's colour, ignored or not
    if (column == lineTableMarkerColumn) return colorOf(line.isIgnored ? Kind::macOsSystemRed : Kind::macOsSystemGreen);
    if (line.isIgnored) return colorOf(Kind::macOsGray);
    switch (column) {
    case 0:
    case 3: return row.massGroupColor;
    case 1:
    case 11: return row.color;
    case 5:
    case 6: return unlessLabel(color(line.source));
    // Red as soon as the line is merged with at least one other, green while the list is empty.
    case 10: return colorOf(line.mergedWith.empty() ? Kind::macOsSystemGreen : Kind::macOsSystemRed);
    default: return std::nullopt;
    }
}

} // namespace velorametrics
