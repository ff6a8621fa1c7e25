#pragma once

// A family of molecular cluster ions: an ion, a backbone (cluster) molecule that repeats and an
// optional further molecule, each a line type named by identifier, with name, group, colour and
// provenance; and the process-wide lookup of cluster types by identifier.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

// The stored fields of a cluster type, declared once: X(member, title as the windows show it).
// The store's writes name the fields they change by these, and the comparison of stored values
// (whether a stored type changed) follows from the list. The default flag is none of them: the
// table's update keeps the stored flag, so a write could not change it.
#define CHEMISTRY_CLUSTER_TYPE_FIELDS(X)                                                                               \
    X(clusterId, "Type Number")                                                                                        \
    X(createdOn, "Origin")                                                                                             \
    X(ionUUID, "Ion")                                                                                                  \
    X(moleculeUUID, "Non-Clustering")                                                                                  \
    X(clusterUUID, "Clustering")                                                                                       \
    X(group, "Group")                                                                                                  \
    X(name, "Name")                                                                                                    \
    X(color, "Label Color")                                                                                            \
    X(privateAccess, "Private")

namespace chemistry {

class ClusterType;

#define CHEMISTRY_CLUSTER_TYPE_ENUMERATOR(member, words) member,
/// A stored field of a cluster type.
enum class ClusterTypeField : std::size_t { CHEMISTRY_CLUSTER_TYPE_FIELDS(CHEMISTRY_CLUSTER_TYPE_ENUMERATOR) };
#undef CHEMISTRY_CLUSTER_TYPE_ENUMERATOR
inline constexpr std::size_t clusterTypeFieldCount = std::size_t(ClusterTypeField::privateAccess) + 1;
using ClusterTypeFieldSet = std::bitset<clusterTypeFieldCount>;
/// The field's title as the windows show it ("Name", "Clustering", ...).
const char* clusterTypeFieldName(ClusterTypeField field);
ClusterTypeFieldSet clusterTypeFieldSet(std::initializer_list<ClusterTypeField> fields);

class ClusterType {
public:
    platform::UUID uuid;
    platform::UUID ionUUID;
    std::optional<platform::UUID> moleculeUUID;
    platform::UUID clusterUUID;
    std::string name;
    platform::PlatformColor color;
    /// Identifier of the machine on which the type was made; empty for a type made by the default constructor.
    std::string createdOn;
    bool privateAccess = false;
    bool isDefault = false;
    /// Type number, coded as "id"; -1 for a new type.
    std::int64_t clusterId = -1;
    std::string group;

    /// The default type: water around a hydrogen ion, "WxH" in group "W", new identifier.
    ClusterType();
    explicit ClusterType(std::string createdOn);
    /// Field-wise; a new identifier when `uuid` is none.
    ClusterType(std::optional<platform::UUID> uuid, std::int64_t clusterId, platform::UUID ionUUID,
                std::optional<platform::UUID> moleculeUUID, platform::UUID clusterUUID, std::string group,
                std::string name, platform::PlatformColor color, std::string createdOn, bool privateAccess,
                bool isDefault);
    /// From line types: their identifiers; empty `createdOn`; a new identifier when `uuid` is none.
    static ClusterType fromLineTypes(std::string name, const LineType& cluster, const std::optional<LineType>& molecule,
                                     const LineType& ion, std::string group, platform::PlatformColor color,
                                     std::optional<platform::UUID> uuid, std::int64_t clusterId, bool privateAccess,
                                     bool isDefault);

    const platform::UUID& id() const noexcept { return uuid; }

    /// The ion line type; the built-in hydrogen when it cannot be found.
    LineType ion() const;
    void setIon(const LineType& lineType) { ionUUID = lineType.uuid; }
    /// The backbone line type; the built-in water when it cannot be found.
    LineType cluster() const;
    void setCluster(const LineType& lineType) { clusterUUID = lineType.uuid; }
    /// The further molecule; none when absent or not found.
    std::optional<LineType> molecule() const;
    void setMolecule(const std::optional<LineType>& lineType);
    /// Molecule (0 without) + ion + cluster line type masses, computed at every reading.
    double mass() const;

    /// "molecule: <formula> ion: <formula> name: <name>".
    std::string description() const;

    /// The stored fields in which the two differ: whether a stored type changed (its identity is
    /// its `uuid`; `isEqual` is the looser match of the catalog panels).
    static ClusterTypeFieldSet differingFields(const ClusterType& a, const ClusterType& b);
    /// Takes the named fields from `from`.
    void takeFields(const ClusterType& from, const ClusterTypeFieldSet& fields);

    /// Same identifier, or else same molecule, ion and cluster identifiers and same name. Not
    /// transitive and not what the hash covers: containers key cluster types by `uuid`.
    bool isEqual(const ClusterType& other) const;
    friend bool operator==(const ClusterType& a, const ClusterType& b) { return a.isEqual(b); }
    /// Ordered by mass.
    friend bool operator<(const ClusterType& a, const ClusterType& b) { return a.mass() < b.mass(); }
    friend bool operator>(const ClusterType& a, const ClusterType& b) { return b < a; }
    friend bool operator<=(const ClusterType& a, const ClusterType& b) { return !(a > b); }
    friend bool operator>=(const ClusterType& a, const ClusterType& b) { return !(a < b); }

    static const platform::UUID& wxH();
    static const platform::UUID& wxNa();
    static const platform::UUID& wxK();

    void encode(platform::Encoder& encoder) const;
    static ClusterType decode(platform::Decoder& decoder);
    /// The pasteboard form: the coded type as JSON.
    std::string jsonData() const;
    static ClusterType fromJSONData(std::string_view json);
    static constexpr std::string_view transferType = "com.Tolvo.Chemistry.clusterType";

    // ---- Process-wide lookup ----------------------------------------------------------------

    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    /// The cached type, else the stored one (then cached); none for no identifier, without a
    /// database or when the table has none. Throws ReferenceDatabaseError.
    static std::optional<ClusterType> getClusterType(const std::optional<platform::UUID>& uuid);
    /// The found type or none. Throws ReferenceDatabaseError.
    static std::optional<ClusterType> withUUID(const platform::UUID& uuid);
    /// The found type, or a default type with a new identifier of its own when none is found.
    /// Throws ReferenceDatabaseError.
    static ClusterType withUUID(const std::optional<platform::UUID>& uuid);
    /// The stored types of these line types; none (not an empty list) without a database.
    static std::optional<std::vector<ClusterType>> getClusterTypes(const platform::UUID& ion,
                                                                   const platform::UUID& cluster,
                                                                   const std::optional<platform::UUID>& molecule);
    /// Stores the type in the database (when there is one), then in the cache.
    static void add(const ClusterType& clusterType);
    static void addToPreloaded(const std::optional<ClusterType>& clusterType);
    /// Empties the cache.
    static void reset();
    /// Drops these types from the cache: their rows were written or deleted.
    static void forgetCached(const std::vector<platform::UUID>& uuids);

    static std::map<platform::UUID, ClusterType> referenceCache();
    static std::map<platform::UUID, ClusterType> unidentifiedClusterTypes();
    static void setUnidentifiedClusterTypes(std::map<platform::UUID, ClusterType> types);
    static std::map<platform::UUID, LineType> unidentifiedLineTypes();
    static void setUnidentifiedLineTypes(std::map<platform::UUID, LineType> types);
    /// Stamps the line type with its cluster type catalog's name and identifier (new provenance,
    /// build number 1) and registers it under its identifier.
    static void add(LineType& unidentifiedLineType, const std::string& libraryName,
                    const std::string& libraryIdentifier);
};

/// The first cluster type with the identifier; none for no identifier or no match.
const ClusterType* findClusterType(const std::vector<ClusterType>& types, const std::optional<platform::UUID>& uuid);
bool containsClusterType(const std::vector<ClusterType>& types, const std::optional<platform::UUID>& uuid);
std::optional<std::size_t> firstIndex(const std::vector<ClusterType>& types, const std::optional<platform::UUID>& uuid);

} // namespace chemistry
