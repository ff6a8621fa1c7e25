/*
 * Keeps a line type together with the column values that the table shows. Mass, abundance and the
 * main isotopologue's name are stored at creation and refreshed by update(), while formulas,
 * symbols and cluster texts are derived anew at every read. An edit of the default flag travels
 * out through the callback and comes back only through update(). Exceptions caught during lookups
 * turn into empty values, so a column can be blank for a failed read as well as for a missing
 * value.
 */
#include "ChemistryUI/Maintenance/LineTypeTableRow.hpp"

#include <exception>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Colours/Color.hpp"

namespace chemistryui {

namespace {

/// The stored line type a row names as main isotopologue; a failed read counts as none, since a
/// row must always show something.
std::optional<chemistry::LineType> storedMainIsotopologue(const chemistry::LineType& lineType) {
    if (!lineType.mainIsotopologue) return std::nullopt;
    try {
        return chemistry::LineType::fromReferenceDatabase(lineType.mainIsotopologue);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Members are initialised in the order the class declares them, so lineType_ already holds the
// moved value when mass_ and abundance_ read it. Declaring it after them would break this.
LineTypeTableRow::LineTypeTableRow(chemistry::LineType lineType, Changed changed)
    : lineType_(std::move(lineType)), mass_(lineType_.mass()), abundance_(lineType_.abundance),
      changed_(std::move(changed)) {
    if (const auto main = storedMainIsotopologue(lineType_)) mainIsotopologue_ = main->name();
}

void LineTypeTableRow::setIsMainIsotopologue(MainIsotope value) {
    objectWillChange.send({});
    isMainIsotopologue_ = value;
}

void LineTypeTableRow::update(const chemistry::LineType& lineType) {
    // Sent before the first assignment, so a subscriber that reads the row while handling it still
    // gets the old values.
    objectWillChange.send({});
    lineType_ = lineType;
    mass_ = lineType_.mass();
    abundance_ = lineType_.abundance;
    isMainIsotopologue_ = mainIsotope(lineType_.isMainIsotopologue);
    // This sends objectWillChange a second time, when the type, mass, abundance and state are
    // already new and only the name is still the old one.
    setMainIsotopologue(storedMainIsotopologue(lineType_));
}

void LineTypeTableRow::setMainIsotopologue(const std::optional<chemistry::LineType>& type) {
    objectWillChange.send({});
    mainIsotopologue_ = type ? type->name() : std::string();
}

std::string LineTypeTableRow::sumFormula() const {
    try {
        return lineType_.molecule.condensed().formula();
    } catch (const std::exception&) {
        return {}; // a malformed group has no sum formula
    }
}

std::string LineTypeTableRow::ionTypeSymbol() const {
    switch (lineType_.ionType) {
    case customunits::IonType::cation: return "+";
    case customunits::IonType::anion: return "-";
    case customunits::IonType::undefined: break;
    }
    return "?";
}

LineTypeTableRow::IonTypeImage LineTypeTableRow::ionTypeImage() const {
    switch (lineType_.ionType) {
    case customunits::IonType::cation: return {"plus.circle.fill", chemistry::systemRedColor()};
    case customunits::IonType::anion: return {"minus.circle.fill", chemistry::systemBlueColor()};
    case customunits::IonType::undefined: break;
    }
    return {"questionmark.circle.fill", chemistry::systemRedColor()};
}

// An empty list gives an empty text, not nullopt; formulas A and B give "A, B".
std::optional<std::string> LineTypeTableRow::alternatives() const {
    if (!lineType_.alternatives) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < lineType_.alternatives->size(); ++i)
        text += (i ? ", " : "") + (*lineType_.alternatives)[i].formula();
    return text;
}

// The lookup runs at every call, so sorting by this key repeats it for both rows of each
// comparison.
std::string LineTypeTableRow::clusterTypeName() const {
    if (!lineType_.clusterIon) return {};
    try {
        const auto type = chemistry::ClusterType::getClusterType(lineType_.clusterIon->clusterTypeUUID);
        return type ? type->name : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string LineTypeTableRow::clusterLength() const {
    return lineType_.clusterIon ? std::to_string(lineType_.clusterIon->length) : std::string();
}

void LineTypeTableRow::setIsDefault(bool value) {
    if (changed_) changed_(*this, Change{value});
}

// Scans from the front and dereferences each pointer, so the list must hold no null rows. The
// result shares ownership and stays valid after the row leaves the list.
LineTypeRowPointer findRow(const std::vector<LineTypeRowPointer>& rows, const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    for (const auto& row : rows)
        if (row->id() == *uuid) return row;
    return nullptr;
}

} // namespace chemistryui
