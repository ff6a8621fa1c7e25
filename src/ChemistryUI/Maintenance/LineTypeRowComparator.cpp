/*
 * Puts the maintenance table's rows in order by a list of sort keys. Each comparator reduces its
 * column to -1, 0 or 1, then applies its direction, and sortRows asks the comparators in turn
 * until one gives a nonzero result.
 */
#include "ChemistryUI/Maintenance/LineTypeRowComparator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace chemistryui {

namespace {

int compareNumbers(double a, double b) {
    // NaN after every number keeps the order total, which the sort needs.
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    // Two NaNs give 1 - 1 = 0 and tie; NaN against 5.0 gives 1 - 0 = 1.
    if (nanA || nanB) return int(nanA) - int(nanB);
    return a < b ? -1 : b < a ? 1 : 0;
}

int compareTexts(const std::string& a, const std::string& b) {
    // Byte order of UTF-8 is code point order.
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

int LineTypeRowComparator::compare(const LineTypeTableRow& a, const LineTypeTableRow& b) const {
    int c = 0;
    switch (key) {
    case Key::ionTypeSymbol: c = compareTexts(a.ionTypeSymbol(), b.ionTypeSymbol()); break;
    case Key::formula: c = compareTexts(a.formula(), b.formula()); break;
    case Key::shortName: c = compareTexts(a.shortName(), b.shortName()); break;
    case Key::sumFormula: c = compareTexts(a.sumFormula(), b.sumFormula()); break;
    case Key::mass: c = compareNumbers(a.mass(), b.mass()); break;
    case Key::abundance: c = compareNumbers(a.abundance(), b.abundance()); break;
    case Key::isMainIsotopologue:
        // The cases count 0, 1, 2, so yes against tbd gives 0 - 2 = -2, which the next step brings
        // to -1.
        c = int(a.isMainIsotopologue()) - int(b.isMainIsotopologue());
        c = c < 0 ? -1 : c > 0 ? 1 : 0;
        break;
    case Key::mainIsotopologue: c = compareTexts(a.mainIsotopologue(), b.mainIsotopologue()); break;
    case Key::clusterTypeName: c = compareTexts(a.clusterTypeName(), b.clusterTypeName()); break;
    // The length is compared as text, so "10" sorts before "9", and rows without a cluster ion
    // come first when ascending.
    case Key::clusterLength: c = compareTexts(a.clusterLength(), b.clusterLength()); break;
    }
    // The negation reverses NaN's place too: descending puts it first.
    return ascending ? c : -c;
}

void sortRows(std::vector<LineTypeRowPointer>& rows, const LineTypeSortOrder& order) {
    if (order.empty()) return;
    std::stable_sort(rows.begin(), rows.end(), [&order](const LineTypeRowPointer& a, const LineTypeRowPointer& b) {
        for (const auto& comparator : order)
            if (const int c = comparator.compare(*a, *b)) return c < 0;
        // A full tie must answer false both ways round, since std::stable_sort requires a strict
        // ordering.
        return false;
    });
}

} // namespace chemistryui
