#include "ChemistryUI/LineCatalog/LineTypeCatalogTableRow.hpp"

namespace chemistryui {

using chemistry::LineType;

namespace {

template <typename T> int order(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

std::string LineTypeCatalogTableRow::ionSign() const {
    switch (lineType.ionType) {
    case customunits::IonType::cation: return "+";
    case customunits::IonType::anion: return "-";
    default: return "?";
    }
}

bool LineTypeCatalogTableRow::update(const LineType& edited) {
    // The row is the stored type: it takes over every stored field of what was written, so that
    // the editor, which reopens from the row, never writes an earlier value back. Only the
    // identity and the catalog references in memory stay the row's own.
    auto taken = edited;
    taken.uuid = lineType.uuid;
    taken.createdOn = lineType.createdOn;
    taken.info = lineType.info;
    if (LineType::sameStoredValues(lineType, taken)) return false;
    lineType = std::move(taken);
    return true;
}

int LineTypeCatalogComparator::compare(const LineTypeCatalogTableRow& a, const LineTypeCatalogTableRow& b) const {
    int result = 0;
    switch (key) {
    case Key::ionSign: result = order(a.ionSign(), b.ionSign()); break;
    case Key::shortName: result = order(a.shortName(), b.shortName()); break;
    case Key::ionName: result = order(a.ionName(), b.ionName()); break;
    case Key::mass: result = order(a.mass(), b.mass()); break;
    case Key::abundance: result = order(a.abundance(), b.abundance()); break;
    }
    return ascending ? result : -result;
}

} // namespace chemistryui
