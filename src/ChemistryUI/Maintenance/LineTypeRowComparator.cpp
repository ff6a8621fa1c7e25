#include "ChemistryUI/Maintenance/LineTypeRowComparator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace chemistryui {

namespace {

int compareNumbers(double a, double b) {
    // NaN after every number keeps the order total, which the sort needs.
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB) return int(nanA) - int(nanB);
    return a < b ? -1 : b < a ? 1 : 0;
}

int compareTexts(const std::string& a, const std::string& b) {
    // Byte order of UTF-8 is code point order.
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

namespace {

/// A row's value under a key: a number (the main state by its case position) or a text.
struct SortValue {
    double number = 0;
    std::string text;
    bool isText = false;
};

SortValue sortValue(LineTypeRowComparator::Key key, const LineTypeTableRow& row) {
    using Key = LineTypeRowComparator::Key;
    switch (key) {
    case Key::ionTypeSymbol: return {0, row.ionTypeSymbol(), true};
    case Key::formula: return {0, row.formula(), true};
    case Key::shortName: return {0, row.shortName(), true};
    case Key::sumFormula: return {0, row.sumFormula(), true};
    case Key::mass: return {row.mass(), {}, false};
    case Key::abundance: return {row.abundance(), {}, false};
    case Key::isMainIsotopologue: return {double(int(row.isMainIsotopologue())), {}, false};
    case Key::mainIsotopologue: return {0, row.mainIsotopologue(), true};
    case Key::clusterTypeName: return {0, row.clusterTypeName(), true};
    case Key::clusterLength: return {0, row.clusterLength(), true};
    }
    return {};
}

int compareValues(const SortValue& a, const SortValue& b) {
    return a.isText ? compareTexts(a.text, b.text) : compareNumbers(a.number, b.number);
}

} // namespace

int LineTypeRowComparator::compare(const LineTypeTableRow& a, const LineTypeTableRow& b) const {
    const int c = compareValues(sortValue(key, a), sortValue(key, b));
    return ascending ? c : -c;
}

void sortRows(std::vector<LineTypeRowPointer>& rows, const LineTypeSortOrder& order) {
    if (order.empty() || rows.size() < 2) return;
    // Each row's values once per sort: some are computed (formulas) or looked up (cluster types).
    std::vector<std::vector<SortValue>> values(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const auto& comparator : order) values[i].push_back(sortValue(comparator.key, *rows[i]));
    std::vector<std::size_t> positions(rows.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            const int c = compareValues(values[a][k], values[b][k]);
            if (c) return order[k].ascending ? c < 0 : c > 0;
        }
        return false;
    });
    std::vector<LineTypeRowPointer> sorted;
    sorted.reserve(rows.size());
    for (const auto i : positions) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace chemistryui
