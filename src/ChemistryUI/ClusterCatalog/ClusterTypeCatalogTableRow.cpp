/*
 * Supplies the column texts of a row, merges an edited cluster type into it and sorts rows. Row
 * updates leave the ion, molecule and cluster to takeClusterComponents(), which the editor
 * dialog's model calls too, so both agree on what counts as a change. Sorting and the single
 * comparison share the same text lookup and ordering.
 */
#include "ChemistryUI/ClusterCatalog/ClusterTypeCatalogTableRow.hpp"

#include <algorithm>

#include "Platform/Foundation/Collation.hpp"

namespace chemistryui {

std::string ClusterTypeCatalogTableRow::moleculeName() const {
    const auto molecule = clusterType.molecule();
    return molecule ? molecule->name() : std::string();
}

namespace {

/// Whether the resolved component is another choice than the current one.
bool anotherType(const chemistry::LineType& current, const chemistry::LineType& chosen, const platform::UUID& named) {
    // `named` is the UUID the edited type carries, `chosen` what it resolved to. When they match,
    // identity decides, even between types of equal content; otherwise the values are compared, so
    // a fallback equal to the current type is no change.
    if (chosen.uuid == named) return chosen.uuid != current.uuid;
    return !(current == chosen); // a stand-in for a type not stored
}

} // namespace

bool takeClusterComponents(chemistry::ClusterType& target, const chemistry::ClusterType& edited) {
    bool changed = false;
    if (const auto ion = edited.ion(); anotherType(target.ion(), ion, edited.ionUUID)) {
        // Stores the UUID of the resolved type, not the one the edited type names, so a reference
        // that did not resolve is not carried over.
        target.ionUUID = ion.uuid;
        changed = true;
    }
    const auto current = target.molecule();
    const auto molecule = edited.molecule();
    // Presence is compared first: gaining or losing the molecule is a change, none on both sides
    // is not, and both dereferences are reached only when both exist.
    if (current.has_value() != molecule.has_value() ||
        (current && anotherType(*current, *molecule, edited.moleculeUUID.value_or(platform::UUID())))) {
        target.moleculeUUID = molecule ? std::optional(molecule->uuid) : std::nullopt;
        changed = true;
    }
    if (const auto cluster = edited.cluster(); anotherType(target.cluster(), cluster, edited.clusterUUID)) {
        target.clusterUUID = cluster.uuid;
        changed = true;
    }
    return changed;
}

bool ClusterTypeCatalogTableRow::update(const chemistry::ClusterType& c) {
    bool changed = false;
    if (clusterType.name != c.name) {
        clusterType.name = c.name;
        changed = true;
    }
    if (takeClusterComponents(clusterType, c)) changed = true;
    if (clusterType.group != c.group) {
        clusterType.group = c.group;
        changed = true;
    }
    if (!(clusterType.color == c.color)) {
        clusterType.color = c.color;
        changed = true;
    }
    // Sent once, after all fields are merged, so a listener reads the finished row.
    if (changed) objectWillChange.send(true);
    return changed;
}

namespace {

std::string columnText(const ClusterTypeCatalogTableRow& row, ClusterTypeRowComparator::Key key) {
    using Key = ClusterTypeRowComparator::Key;
    switch (key) {
    case Key::name: return row.name();
    case Key::moleculeName: return row.moleculeName();
    case Key::clusterName: return row.clusterName();
    case Key::ionName: return row.ionName();
    }
    return {};
}

int ordered(const std::string& a, const std::string& b, bool forward) {
    const int result = platform::localizedStandardCompare(a, b);
    // Negation reverses the order but leaves a tie at 0, so the next key still decides.
    return forward ? result : -result;
}

} // namespace

int ClusterTypeRowComparator::compare(const ClusterTypeCatalogTableRow& a, const ClusterTypeCatalogTableRow& b) const {
    return ordered(columnText(a, key), columnText(b, key), forward);
}

void sortRows(ClusterTypeRows& rows, const std::vector<ClusterTypeRowComparator>& order) {
    if (order.empty() || rows.size() < 2) return;
    // The column texts look line types up: read each once, not at every comparison.
    struct Keyed {
        std::shared_ptr<ClusterTypeCatalogTableRow> row;
        std::vector<std::string> texts;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (auto& row : rows) {
        Keyed k{row, {}};
        for (const auto& comparator : order) k.texts.push_back(columnText(*row, comparator.key));
        keyed.push_back(std::move(k));
    }
    // texts[i] belongs to order[i]. With ion ascending, then name descending, two rows of equal
    // ion tie on the first key and "b" comes before "a" on the second. Rows equal in all keys
    // compare false both ways and keep their previous order.
    std::stable_sort(keyed.begin(), keyed.end(), [&order](const Keyed& a, const Keyed& b) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (const int result = ordered(a.texts[i], b.texts[i], order[i].forward); result != 0) return result < 0;
        return false;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].row);
}

} // namespace chemistryui
