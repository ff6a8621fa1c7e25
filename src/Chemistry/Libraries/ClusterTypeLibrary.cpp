/*
 * Builds, copies, encodes, decodes and searches a catalog of cluster types. copying() and decode()
 * both go through the constructor that takes every value, so the defaults for a missing UUID or
 * origin are decided there. What the catalog read from its stored row travels with copies but is
 * not among the values encoded here. Searches run on the list that catalogItems() returns by
 * value, and hand back a copy of the item found.
 */
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"

#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry {

// Stops compilation here, next to the class, when a change to it no longer meets TypeCatalog or
// Copy.
static_assert(TypeCatalog<ClusterTypeLibrary> && Copy<ClusterTypeLibrary>);

const platform::UUID& ClusterTypeLibrary::defaultLibraryUUID() {
    // The parsed result is dereferenced unchecked, so the text has to stay a well-formed UUID.
    static const platform::UUID uuid = *platform::UUID::fromString("655D685C-7E66-44AB-869C-E7E97A83E471");
    return uuid;
}

ClusterTypeLibrary::ClusterTypeLibrary() : CatalogRecord("New Catalog", currentFormatVersion, 0) {}

ClusterTypeLibrary::ClusterTypeLibrary(std::optional<platform::UUID> uuid, std::string name, std::string identifier,
                                       float version, std::int64_t revision, platform::Date lastSaved,
                                       std::string lastRevisedBy, std::optional<std::string> nameIDL,
                                       std::optional<std::string> createdOn, bool privateAccess, bool isDefault,
                                       std::vector<ClusterType> catalogItems)
    : ClusterTypeLibrary() {
    // The delegated constructor has already filled in a new catalog's values, so without a UUID
    // the one it set simply stays.
    if (uuid) setUUID(*uuid);
    setCreatedOn(createdOn ? std::move(*createdOn) : ChemistryInfo::machineIdentifier());
    setName(std::move(name));
    setIdentifier(std::move(identifier));
    setVersion(version);
    setRevision(revision);
    setLastSaved(lastSaved);
    setLastRevisedBy(std::move(lastRevisedBy));
    setNameIDL(std::move(nameIDL));
    setPrivateAccess(privateAccess);
    setIsDefault(isDefault);
    setCatalogItems(std::move(catalogItems));
}

std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::copying(const ClusterTypeLibrary& other, bool keepUUID) {
    auto made = std::make_shared<ClusterTypeLibrary>(
        keepUUID ? std::optional(other.uuid()) : std::nullopt, other.name(), other.identifier(), other.version(),
        other.revision(), other.lastSaved(), other.lastRevisedBy(), other.nameIDL(), other.createdOn(),
        other.privateAccess(), other.isDefault(), other.catalogItems());
    // The copy lists what the other read: a type deleted since is not stored with it.
    made->setStoredRead(other.storedRead());
    return made;
}

void ClusterTypeLibrary::copy(const ClusterTypeLibrary& other) {
    if (&other == this) return;
    // copyRecord handles the values of the base record; the items and the stored read belong to
    // this class and are set separately.
    copyRecord(other);
    setCatalogItems(other.catalogItems());
    setStoredRead(other.storedRead());
}

std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::copy() const { return makeCopy(*this); }

void ClusterTypeLibrary::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // decode() also requires a name and a version, which are not written in this method but left
    // to encodeRecord.
    encodeRecord(c, "uuid");
    c.encode("identifier", identifier());
    c.encode("nameIDL", nameIDL()); // an absent name is written as the coder's null
    c.encode("catalogItems", catalogItems());
}

// Name, identifier, version and items are required, so decoding fails without them. The other keys
// may be absent: a missing UUID gives the catalog a new one, and a missing `createdOn` gives this
// machine's identifier.
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    auto name = c.decode<std::string>("name");
    auto identifier = c.decode<std::string>("identifier");
    const auto version = c.decode<float>("version");
    // An absent revision counts as 1, whereas a newly made catalog starts at 0.
    const auto revision = c.decodeIfPresent<std::int64_t>("revision").value_or(1);
    const auto lastSaved = c.decodeIfPresent<platform::Date>("lastSaved").value_or(platform::Date::now());
    auto lastRevisedBy = c.decodeIfPresent<std::string>("lastRevisedBy").value_or(std::string());
    auto nameIDL = c.decodeIfPresent<std::string>("nameIDL");
    auto createdOn = c.decodeIfPresent<std::string>("createdOn");
    const auto privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    const auto isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    auto items = c.decode<std::vector<ClusterType>>("catalogItems");
    return std::make_shared<ClusterTypeLibrary>(uuid, std::move(name), std::move(identifier), version, revision,
                                                lastSaved, std::move(lastRevisedBy), std::move(nameIDL),
                                                std::move(createdOn), privateAccess, isDefault, std::move(items));
}

std::optional<ClusterType> ClusterTypeLibrary::findClusterType(const LineType& cluster, const LineType& ion,
                                                               const std::optional<LineType>& molecule) const {
    // The formulas searched for are computed once, before the loop. Line types are matched by
    // formula, not by UUID, so separate line types with equal formulas count as the same.
    const auto clusterFormula = cluster.formula();
    const auto ionFormula = ion.formula();
    const auto moleculeFormula = molecule ? std::optional(molecule->formula()) : std::nullopt;
    for (const auto& item : catalogItems()) {
        if (item.cluster().formula() != clusterFormula) continue;
        if (item.ion().formula() != ionFormula) continue;
        const auto itemMolecule = item.molecule();
        const auto itemFormula = itemMolecule ? std::optional(itemMolecule->formula()) : std::nullopt;
        // Two absent molecules are equal, and an absent one differs from every formula: a search
        // without a molecule passes over an item that has H₂O.
        if (itemFormula != moleculeFormula) continue;
        return item;
    }
    return std::nullopt;
}

// Here the molecule comes before the ion, unlike in the overload above. Cluster and ion are both
// plain texts, so exchanging them would still compile and search for the wrong pair.
std::optional<ClusterType> ClusterTypeLibrary::findClusterType(const std::string& clusterFormula,
                                                               const std::optional<std::string>& moleculeFormula,
                                                               const std::string& ionFormula) const {
    for (const auto& item : catalogItems()) {
        if (item.cluster().formula() != clusterFormula) continue;
        const auto itemMolecule = item.molecule();
        const auto itemFormula = itemMolecule ? std::optional(itemMolecule->formula()) : std::nullopt;
        if (itemFormula != moleculeFormula) continue;
        if (item.ion().formula() != ionFormula) continue;
        return item;
    }
    return std::nullopt;
}

std::map<std::string, std::int64_t> ClusterTypeLibrary::itemIndexByName() const {
    std::map<std::string, std::int64_t> index{{"Unknown", 0}};
    std::int64_t position = 0;
    // The position advances for every item, also for a repeated name: items A, B, A give A → 3 and
    // B → 2. An item named "Unknown" overwrites the initial 0.
    for (const auto& item : catalogItems()) index.insert_or_assign(item.name, ++position);
    return index;
}

} // namespace chemistry
