/*
 * Implements cluster types and their process-wide lookup. A type refers to its ion, cluster and
 * optional molecule by identifier, and the line types are fetched when a mass, formula or
 * description is needed. Comparing and copying stored fields both expand the field list of the
 * header, so a field added there is covered in both. Lookups go through a cache backed by the
 * program's reference database, and `add` writes the database before the cache. Rows written by
 * other routes must be dropped with `forgetCached`, or lookups may return the old values.
 * Unidentified cluster types and line types live in two separate process-wide maps.
 */
#include "Chemistry/Clusters/ClusterType.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "ClusterType");
    return log;
}

// Precondition: the text is a well-formed UUID, since the parse result is dereferenced unchecked.
// Meant for literals only, not for input.
platform::UUID constantUUID(const char* text) { return *platform::UUID::fromString(text); }

// A function-local static is built on first use, so the box is ready even when it is called during
// static initialisation.
GlobalLockBox<std::map<platform::UUID, ClusterType>>& unidentifiedClusterTypeBox() {
    static GlobalLockBox<std::map<platform::UUID, ClusterType>> box;
    return box;
}
GlobalLockBox<std::map<platform::UUID, LineType>>& unidentifiedLineTypeBox() {
    static GlobalLockBox<std::map<platform::UUID, LineType>> box;
    return box;
}

} // namespace

ClusterType::ClusterType()
    : uuid(platform::UUID::random()), ionUUID(LineType::hydrogenUUID()), clusterUUID(LineType::waterUUID()),
      name("WxH"), color(labelColor()), group("W") {}

// Everything but the origin comes from the default constructor: water, hydrogen, type number -1
// and a fresh identifier.
ClusterType::ClusterType(std::string createdOn) : ClusterType() { this->createdOn = std::move(createdOn); }

ClusterType::ClusterType(std::optional<platform::UUID> uuid, std::int64_t clusterId, platform::UUID ionUUID,
                         std::optional<platform::UUID> moleculeUUID, platform::UUID clusterUUID, std::string group,
                         std::string name, platform::PlatformColor color, std::string createdOn, bool privateAccess,
                         bool isDefault)
    : uuid(uuid.value_or(platform::UUID::random())), ionUUID(ionUUID), moleculeUUID(moleculeUUID),
      clusterUUID(clusterUUID), name(std::move(name)), color(std::move(color)), createdOn(std::move(createdOn)),
      privateAccess(privateAccess), isDefault(isDefault), clusterId(clusterId), group(std::move(group)) {}

ClusterType ClusterType::fromLineTypes(std::string name, const LineType& cluster,
                                       const std::optional<LineType>& molecule, const LineType& ion, std::string group,
                                       platform::PlatformColor color, std::optional<platform::UUID> uuid,
                                       std::int64_t clusterId, bool privateAccess, bool isDefault) {
    // Only the identifiers of the line types are kept; nothing else of the passed objects is
    // stored.
    return ClusterType(uuid, clusterId, ion.uuid, molecule ? std::optional(molecule->uuid) : std::nullopt,
                       cluster.uuid, std::move(group), std::move(name), std::move(color), "", privateAccess,
                       isDefault);
}

// The fallback replaces only the returned line type; `ionUUID` keeps the identifier that was not
// found. The same holds for `cluster()` and `clusterUUID`.
LineType ClusterType::ion() const { return LineType::referenceType(ionUUID).value_or(LineType::hydrogen()); }
LineType ClusterType::cluster() const { return LineType::referenceType(clusterUUID).value_or(LineType::water()); }

std::optional<LineType> ClusterType::molecule() const {
    if (!moleculeUUID) return std::nullopt;
    return LineType::referenceType(*moleculeUUID);
}

void ClusterType::setMolecule(const std::optional<LineType>& lineType) {
    moleculeUUID = lineType ? std::optional(lineType->uuid) : std::nullopt;
}

// Unresolved parts do not count alike: a missing molecule adds 0, but a missing ion or cluster
// adds the mass of the built-in hydrogen or water. The ordering operators call this for both
// sides, so sorting resolves the line types again at each comparison.
double ClusterType::mass() const {
    const auto further = molecule();
    return (further ? further->mass() : 0.0) + ion().mass() + cluster().mass();
}

std::string ClusterType::description() const {
    const auto further = molecule();
    return "molecule: " + (further ? further->formula() : std::string()) + " ion: " + ion().formula() +
           " name: " + name;
}

const char* clusterTypeFieldName(ClusterTypeField field) {
#define CHEMISTRY_CLUSTER_TYPE_NAME(member, words) words,
    // Enum and titles expand from the same list, so the positions agree: `ionUUID` is third in the
    // list, has value 2 and picks "Ion". Reordering the list keeps them in step.
    static constexpr const char* names[] = {CHEMISTRY_CLUSTER_TYPE_FIELDS(CHEMISTRY_CLUSTER_TYPE_NAME)};
#undef CHEMISTRY_CLUSTER_TYPE_NAME
    return names[std::size_t(field)];
}

ClusterTypeFieldSet clusterTypeFieldSet(std::initializer_list<ClusterTypeField> fields) {
    ClusterTypeFieldSet set;
    for (const auto field : fields) set.set(std::size_t(field));
    return set;
}

// `uuid` and `isDefault` are not in the field list, so two types that differ only in these give an
// empty set.
ClusterTypeFieldSet ClusterType::differingFields(const ClusterType& a, const ClusterType& b) {
    ClusterTypeFieldSet fields;
#define CHEMISTRY_CLUSTER_TYPE_DIFFERS(member, words)                                                                  \
    if (!sameStored(a.member, b.member)) fields.set(std::size_t(ClusterTypeField::member));
    CHEMISTRY_CLUSTER_TYPE_FIELDS(CHEMISTRY_CLUSTER_TYPE_DIFFERS)
#undef CHEMISTRY_CLUSTER_TYPE_DIFFERS
    return fields;
}

// Fields not in the set keep their value, and so do `uuid` and `isDefault`. Taking the result of
// `differingFields(*this, from)` brings the listed fields in line without changing the identity.
void ClusterType::takeFields(const ClusterType& from, const ClusterTypeFieldSet& fields) {
#define CHEMISTRY_CLUSTER_TYPE_TAKE(member, words)                                                                     \
    if (fields.test(std::size_t(ClusterTypeField::member))) member = from.member;
    CHEMISTRY_CLUSTER_TYPE_FIELDS(CHEMISTRY_CLUSTER_TYPE_TAKE)
#undef CHEMISTRY_CLUSTER_TYPE_TAKE
}

bool ClusterType::isEqual(const ClusterType& other) const {
    // The identifier decides first, whatever the other fields say. Suppose A and B share an
    // identifier but have different names, and C has its own identifier but B's line types and
    // name: then A equals B and B equals C, yet A does not equal C.
    if (uuid == other.uuid) return true;
    return moleculeUUID == other.moleculeUUID && ionUUID == other.ionUUID && clusterUUID == other.clusterUUID &&
           name == other.name;
}

// Parsed once, at the first call; the returned reference stays valid while the program runs. The
// two functions below work the same way.
const platform::UUID& ClusterType::wxH() {
    static const platform::UUID uuid = constantUUID("E88DB8F8-84A8-4C76-9659-E2707BF1B807");
    return uuid;
}
const platform::UUID& ClusterType::wxNa() {
    static const platform::UUID uuid = constantUUID("1281DC86-2195-43D7-B1B8-2CEBA385D6E9");
    return uuid;
}
const platform::UUID& ClusterType::wxK() {
    static const platform::UUID uuid = constantUUID("982ACA56-F890-47E4-93A5-50496EEE6A22");
    return uuid;
}

void ClusterType::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // The key "id" carries the type number; the identity goes under "uuid". Renaming either key
    // would make data already written unreadable or change its meaning.
    c.encode("id", clusterId);
    c.encode("ionUUID", ionUUID);
    c.encode("moleculeUUID", moleculeUUID);
    c.encode("clusterUUID", clusterUUID);
    c.encode("group", group);
    c.encode("name", name);
    c.encode("color", Color{color});
    c.encode("uuid", uuid);
    c.encode("createdOn", createdOn);
    c.encode("privateAccess", privateAccess);
    c.encode("isDefault", isDefault);
}

ClusterType ClusterType::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    const auto moleculeUUID = c.decodeIfPresent<platform::UUID>("moleculeUUID");
    // When absent, the constructor assigns a new random identifier.
    const auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    const auto clusterId = c.decode<std::int64_t>("id");
    const auto ionUUID = c.decodeIfPresent<platform::UUID>("ionUUID").value_or(platform::UUID::random());
    auto clusterUUID = c.decodeIfPresent<platform::UUID>("clusterUUID");
    // Without "clusterUUID" the molecule's identifier serves as the backbone, and water when there
    // is no molecule either. `moleculeUUID` itself is left as decoded.
    if (!clusterUUID) clusterUUID = moleculeUUID ? *moleculeUUID : LineType::waterUUID();
    auto group = c.decode<std::string>("group");
    auto name = c.decode<std::string>("name");
    auto color = c.decode<Color>("color");
    auto createdOn = c.decodeIfPresent<std::string>("createdOn");
    const bool privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    const bool isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);
    return ClusterType(uuid, clusterId, ionUUID, moleculeUUID, *clusterUUID, std::move(group), std::move(name),
                       std::move(color._color),
                       createdOn ? std::move(*createdOn) : ChemistryInfo::machineIdentifier(), privateAccess,
                       isDefault);
}

std::string ClusterType::jsonData() const { return platform::JSONEncoder().encode(*this); }
ClusterType ClusterType::fromJSONData(std::string_view json) { return platform::JSONDecoder().decode<ClusterType>(json); }

// ---- Process-wide lookup ------------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> ClusterType::appDatabase() { return programDatabase(); }



std::optional<ClusterType> ClusterType::getClusterType(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    // The function passed in reads the row and is needed only when the cache lacks the type.
    return cachedItem<ClusterType>(
        *uuid, [](const auto& database, const auto& id) { return ClusterTypeRows::item(database, id); });
}

// The argument's type selects the overload: a plain UUID can yield none, while an optional one
// yields a default type on a miss.
std::optional<ClusterType> ClusterType::withUUID(const platform::UUID& uuid) { return getClusterType(uuid); }

ClusterType ClusterType::withUUID(const std::optional<platform::UUID>& uuid) {
    if (auto found = getClusterType(uuid)) return std::move(*found);
    // The substitute has a new identifier, not the requested one, and is not put in the cache.
    return ClusterType();
}

std::optional<std::vector<ClusterType>> ClusterType::getClusterTypes(const platform::UUID& ion,
                                                                     const platform::UUID& cluster,
                                                                     const std::optional<platform::UUID>& molecule) {
    return withProgramDatabase(std::nullopt, [&](const auto& database) {
        // Wrapping the result keeps an empty match list distinct from none, which stands for no
        // database. The rows come straight from the table and are not added to the cache here.
        return std::optional(ClusterTypeRows::matching(database, ion, cluster, molecule));
    });
}

// If saving throws, the cache is left untouched and does not show a type that the table lacks.
// Without a database the type lasts only as long as its cache entry, so `reset` or `forgetCached`
// loses it.
void ClusterType::add(const ClusterType& clusterType) {
    const auto [database, store] = programItemStore<ClusterType>();
    if (database)
        ClusterTypeRows::save(*database, clusterType);
    else
        logger().warning("No reference database: the cluster type {} was kept in memory only.",
                         clusterType.uuid.uuidString());
    store->store(clusterType.uuid, clusterType);
}

// Touches the cache only; the type is not written to the database.
void ClusterType::addToPreloaded(const std::optional<ClusterType>& clusterType) {
    if (clusterType) programItemStore<ClusterType>().items->store(clusterType->uuid, *clusterType);
}

void ClusterType::reset() { programItemStore<ClusterType>().items->clearCache(); }
// The next `getClusterType` for these identifiers reads the table again.
void ClusterType::forgetCached(const std::vector<platform::UUID>& uuids) {
    programItemStore<ClusterType>().items->forget(uuids);
}

std::map<platform::UUID, ClusterType> ClusterType::referenceCache() {
    return programItemStore<ClusterType>().items->cache();
}
// Returns a copy of the map; changes to it take effect only through the setter, which replaces the
// whole map.
std::map<platform::UUID, ClusterType> ClusterType::unidentifiedClusterTypes() {
    return unidentifiedClusterTypeBox().get();
}
void ClusterType::setUnidentifiedClusterTypes(std::map<platform::UUID, ClusterType> types) {
    unidentifiedClusterTypeBox().set(std::move(types));
}
std::map<platform::UUID, LineType> ClusterType::unidentifiedLineTypes() { return unidentifiedLineTypeBox().get(); }
void ClusterType::setUnidentifiedLineTypes(std::map<platform::UUID, LineType> types) {
    unidentifiedLineTypeBox().set(std::move(types));
}

void ClusterType::add(LineType& unidentifiedLineType, const std::string& libraryName,
                      const std::string& libraryIdentifier) {
    // Replaces the provenance in the caller's own object, and does so before the copy below, so
    // the caller's line type and the registered one carry the same stamp.
    unidentifiedLineType.info = LineTypeInfo{platform::Date::now(), 1, {libraryName}, {libraryIdentifier}, {}, {}};
    // Changes the map in place; getting it, adding to it and setting it back would overwrite
    // entries registered in between. A line type registered earlier under the same identifier is
    // replaced.
    unidentifiedLineTypeBox().modify(
        [&](auto& types) { types.insert_or_assign(unidentifiedLineType.uuid, unidentifiedLineType); });
}

// Compares `uuid` directly, because `operator==` would also accept a type with another identifier
// but the same parts and name.
std::optional<std::size_t> firstIndex(const std::vector<ClusterType>& types, const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].uuid == *uuid) return i;
    return std::nullopt;
}

// The pointer refers into `types` and must not outlive a change to the vector.
const ClusterType* findClusterType(const std::vector<ClusterType>& types, const std::optional<platform::UUID>& uuid) {
    const auto index = firstIndex(types, uuid);
    return index ? &types[*index] : nullptr;
}

bool containsClusterType(const std::vector<ClusterType>& types, const std::optional<platform::UUID>& uuid) {
    return firstIndex(types, uuid).has_value();
}

} // namespace chemistry
