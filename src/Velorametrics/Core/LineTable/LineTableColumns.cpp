/*
 * Puts the rows of the line table in order and decides the text, colour and marker of their cells.
 * Sorting walks the keys of the sort order and resolves one key at a time by a three-way
 * comparison (-1, 0, 1), to which the direction is applied afterwards. Text and colour are chosen
 * by column id from the row as it is at the time of the call, with nothing cached between calls.
 * Units, digits and the empty text for a missing value come from the number helpers that massText,
 * percentText and plainText share.
 */
#include "Velorametrics/Core/LineTable/LineTableColumns.hpp"

#include <algorithm>
#include <cmath>

#include "Support/Color.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"

namespace velorametrics {

namespace {

using Kind = support::Color::Kind;

platform::PlatformColor platformColor(Kind kind) { return support::Color(kind, 1.0).nsColor(); }

/// Strict weak order with values that are not numbers last.
int compareNumbers(double a, double b) {
    const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    // Two NaNs tie and a single one ranks as the larger. Plain `<` would make NaN equal to every
    // number, so 1 and 2 would both tie with it yet differ from each other, and std::stable_sort
    // requires ties to be transitive.
    if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares by character code, independent of locale: "Z" comes before "a".
int compareTexts(const std::string& a, const std::string& b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareBy(RowSortKey key, const LineTableRow& a, const LineTableRow& b) {
    switch (key) {
    case RowSortKey::mass: return compareNumbers(a.mass(), b.mass());
    case RowSortKey::molecule: return compareTexts(a.molecule, b.molecule);
    case RowSortKey::cluster: return compareTexts(a.cluster, b.cluster);
    case RowSortKey::abundance: return compareNumbers(a.abundance(), b.abundance());
    case RowSortKey::relativeArea: return compareNumbers(a.relativeArea(), b.relativeArea());
    case RowSortKey::height: return compareNumbers(a.height(), b.height());
    case RowSortKey::shape: return compareTexts(a.shape(), b.shape());
    case RowSortKey::massResolution: return compareNumbers(a.massResolution(), b.massResolution());
    case RowSortKey::deltaMass: return compareNumbers(a.deltaMass(), b.deltaMass());
    case RowSortKey::sensitivity: return compareNumbers(a.sensitivity(), b.sensitivity());
    }
    // Reached only for a value outside the enumerators, which then counts as a tie.
    return 0;
}

/// Halves away from zero, as the table rounds.
std::optional<double> rounded(double value) {
    // Rounding happens before formatting with no fraction digits, so the formatter receives a
    // whole number and its own treatment of halves has no effect: 2.5 becomes 3.
    if (!std::isfinite(value)) return value;
    return std::round(value);
}

} // namespace

void sortRows(std::vector<LineTableRow>& rows, const RowSortOrder& order) {
    if (order.empty()) return;
    // The first key that differs decides; for equal mass and a second key `height`, height does.
    // Rows tied on every key keep their previous relative order, in descending order too, because
    // the comparison is reversed rather than the result.
    std::stable_sort(rows.begin(), rows.end(), [&](const LineTableRow& a, const LineTableRow& b) {
        for (const auto& descriptor : order) {
            const int c = compareBy(descriptor.key, a, b);
            if (c != 0) return descriptor.ascending ? c < 0 : c > 0;
        }
        // A full tie must give false: the sort needs a strict order in which no row precedes an
        // equal one.
        return false;
    });
}

const std::array<LineTableColumn, lineTableColumnCount>& lineTableColumns() {
    using ID = LineTableColumnID;
    using Key = RowSortKey;
    // Built once, on the first call. A new column needs its enumerator, the count and its entry
    // here at the same position; with too few entries the array still compiles and ends in blank
    // columns that carry the first id. Time can sort by mass because its value grows with the
    // square root of the mass, as long as the rows share one positive stretch parameter.
    static const std::array<LineTableColumn, lineTableColumnCount> columns{{
        {ID::nominalMass, "", Key::mass, 25, 30, 35, ""},
        {ID::molecule, "Molecule", Key::molecule, 100, 130, 200, "molecule"},
        {ID::cluster, "Cluster", Key::cluster, 100, 130, 200, "cluster"},
        {ID::mass, "Mass", Key::mass, 70, 70, 75, "mass"},
        {ID::abundance, "Abundance", Key::abundance, 75, 76, 80, "abundance"},
        {ID::relativeArea, "Area", Key::relativeArea, 50, 55, 60, "relativeArea"},
        {ID::height, "Height", Key::height, 40, 45, 50, "height"},
        {ID::shape, "Shape", Key::shape, 53, 53, 53, "shape"},
        {ID::isLineIgnored, " ", std::nullopt, 15, 15, 15, "isLineIgnored"},
        {ID::massResolution, "m/\u0394m", Key::massResolution, 30, 37, 37, "massResolution"},
        {ID::deltaMass, "\u0394m", Key::deltaMass, 65, 70, 75, "deltaMass"},
        {ID::isotopologue, "Isotopologue", Key::mass, 90, 120, 200, "isotopologue"},
        {ID::sensitivity, "Sensitiv.", Key::sensitivity, 45, 50, 55, "sensitivity"},
        {ID::time, "Time", Key::mass, 60, 60, 70, "time"},
    }};
    return columns;
}

std::string cellText(const LineTableRow& row, LineTableColumnID column, const platform::Locale& locale) {
    using ID = LineTableColumnID;
    const Line& line = row.line;
    switch (column) {
    case ID::nominalMass: return std::to_string(row.nominalMass());
    case ID::molecule: return row.molecule;
    case ID::cluster: return row.cluster;
    case ID::mass: return massText(row.mass(), 4, locale);
    case ID::abundance: return percentText(line.abundance, 5, locale);
    case ID::relativeArea: return percentText(row.relativeArea(), 4, locale);
    case ID::height: return plainText(line.height, 4, locale);
    case ID::shape: return row.shape();
    case ID::isLineIgnored: return "";
    case ID::massResolution: return plainText(rounded(row.massResolution()), 0, locale);
    case ID::deltaMass: return massText(line.deltaMass, 5, locale);
    case ID::isotopologue: return row.name;
    case ID::sensitivity: return percentText(line.sensitivity, 1, locale);
    // Time is the stretch parameter times the square root of the mass, in seconds, scaled to
    // nanoseconds: 1e-6 and mass 100 give 1e-5 s, shown as 10000 ns.
    case ID::time: return numberText(rounded(row.stretchParameter * std::sqrt(row.mass()) * 1e9), 0, "# ns", locale);
    }
    return "";
}

platform::PlatformColor cellColor(const LineTableRow& row, LineTableColumnID column) {
    using ID = LineTableColumnID;
    const Line& line = row.line;
    if (column == ID::cluster) return row.clusterColor;
    // Tested before the grey of ignored lines, like the cluster column, so both keep their own
    // colour on an ignored row.
    if (column == ID::isLineIgnored)
        return platformColor(line.isIgnored ? Kind::macOsSystemRed : Kind::macOsSystemGreen);
    if (line.isIgnored) return platformColor(Kind::macOsGray);
    switch (column) {
    case ID::nominalMass:
    // The remainder repeats the colours every sixteen groups: groups 3 and 19 look alike.
    case ID::mass: return support::Color::plotColor(line.massGroup % 16).nsColor();
    case ID::molecule:
    case ID::isotopologue: return row.color.nsColor();
    case ID::relativeArea:
    case ID::height: return color(line.source);
    case ID::deltaMass: return platformColor(line.mergedWith.empty() ? Kind::macOsSystemGreen : Kind::macOsSystemRed);
    default: return platformColor(Kind::macOsLabelColor);
    }
}

// Reads the flag of the line, as `cellColor` does, and not the row's own `isIgnored`, so symbol
// and colour agree.
std::string_view ignoredMarkerSymbol(const LineTableRow& row) {
    return row.line.isIgnored ? "x.square" : "checkmark.square";
}

} // namespace velorametrics
