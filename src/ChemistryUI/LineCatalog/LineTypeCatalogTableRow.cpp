#include "ChemistryUI/LineCatalog/LineTypeCatalogTableRow.hpp"

namespace chemistryui {

using chemistry::LineType;

namespace {

/// Takes `edited` into `current` when they differ; whether they did.
template <typename T> bool takeOver(T& current, const T& edited) {
    if (current == edited) return false;
    current = edited;
    return true;
}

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
    auto& row = lineType;
    bool changed = false;
    changed |= takeOver(row.molecule, edited.molecule);
    changed |= takeOver(row.mainIsotopologue, edited.mainIsotopologue);
    changed |= takeOver(row.weight, edited.weight);
    if (row.mass() != edited.mass()) {
        // Sets the explicit mass and the peak mass along with it.
        row.setMass(edited.mass());
        changed = true;
    }
    changed |= takeOver(row.massRange, edited.massRange);
    changed |= takeOver(row.degreeOfIonisation, edited.degreeOfIonisation);
    changed |= takeOver(row.ionType, edited.ionType);
    changed |= takeOver(row.descriptiveString, edited.descriptiveString);
    changed |= takeOver(row.speedOfSound, edited.speedOfSound);
    changed |= takeOver(row.meltingPoint, edited.meltingPoint);
    changed |= takeOver(row.boilingPoint, edited.boilingPoint);
    changed |= takeOver(row.heatCapacity, edited.heatCapacity);
    changed |= takeOver(row.mohsHardness, edited.mohsHardness);
    changed |= takeOver(row.cristalStructure, edited.cristalStructure);
    changed |= takeOver(row.unknownStructure, edited.unknownStructure);
    changed |= takeOver(row.descriptiveName, edited.descriptiveName);
    changed |= takeOver(row.moleculeCategory, edited.moleculeCategory);
    changed |= takeOver(row.shortName, edited.shortName);
    changed |= takeOver(row.iuapacName, edited.iuapacName);
    changed |= takeOver(row.pubChem, edited.pubChem);
    changed |= takeOver(row.smiles, edited.smiles);
    changed |= takeOver(row.inChI, edited.inChI);
    changed |= takeOver(row.note, edited.note);
    // The cluster ion in three steps: its presence, then its cluster type, then its length.
    if (row.isClusterIon() != edited.isClusterIon()) {
        row.setIsClusterIon(edited.isClusterIon());
        changed = true;
    }
    if (row.clusterTypeUUID() != edited.clusterTypeUUID()) {
        if (row.clusterIon) row.setClusterTypeUUID(edited.clusterTypeUUID());
        changed = true;
    }
    if (row.clusterLength() != edited.clusterLength()) {
        if (row.clusterIon) row.setClusterLength(edited.clusterLength());
        changed = true;
    }
    changed |= takeOver(row.alternatives, edited.alternatives);
    return changed;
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
