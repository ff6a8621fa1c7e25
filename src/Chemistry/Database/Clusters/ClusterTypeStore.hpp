#pragma once

// The cluster types of a reference database as one store, as the line types are
// (LineTypeStore.hpp): a window reads a type with the revision it read it at, shows the store's
// values and follows the store's notice; it writes by naming the fields it changes and the
// revision it read, so that it never writes back what another window or an update changed
// meanwhile in another field, and a named field changed since to another value is refused with
// the reason.
//
//     auto read = chemistry::readClusterType(database, uuid);
//     auto edited = read->value;  edited.name = "WxK_one";
//     chemistry::writeClusterTypeEdit(database, read->value, edited, read->revision);

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/Catalogs/TypeStore.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

/// The notice posted after a cluster type row was written or deleted: user info "uuid"
/// (platform::UUID) and "writer" (TypeWriter). Observers hear it on the main thread.
inline constexpr const char* clusterTypeDidChangeNotification = "ReferenceDatabaseClusterTypeDidChange";

using StoredClusterType = StoredType<ClusterType>;
using ClusterTypeWrite = TypeWrite<ClusterType, ClusterTypeFieldSet>;
using ClusterTypeChanges = TypeChanges<ClusterTypeFieldSet>;

/// The store's revision of cluster types now; a reader takes it before it reads the rows it shows.
std::uint64_t clusterTypeRevision(const referencedatabase::ReferenceDatabase& database);
/// The stored cluster type with the revision read; none without such a row.
std::optional<StoredClusterType> readClusterType(const referencedatabase::ReferenceDatabase& database,
                                                 const platform::UUID& uuid);
/// Writes the named fields onto the stored value (a type not stored yet is inserted whole).
/// Throws ReferenceDatabaseError for a refused write, naming the type and the fields.
bool writeClusterType(const referencedatabase::ReferenceDatabase& database, const ClusterTypeWrite& write);
/// The edit of a window: the fields in which `edited` differs from `read`, read at `readRevision`.
bool writeClusterTypeEdit(const referencedatabase::ReferenceDatabase& database, const ClusterType& read,
                          const ClusterType& edited, std::uint64_t readRevision,
                          TypeWriter writer = TypeWriter::user);
/// What changed from one reading of every cluster type row to a later one.
ClusterTypeChanges clusterTypeChangesBetween(const std::vector<ClusterType>& before,
                                             const std::vector<ClusterType>& after);
/// Records writes that reached the rows past the store (an update's, once committed, with the
/// commit gate held from before its COMMIT: storeCommitGate).
void recordClusterTypeChanges(const referencedatabase::ReferenceDatabase& database, const ClusterTypeChanges& changes);
/// Sends their notices, on the main thread.
void postClusterTypeChanges(const referencedatabase::ReferenceDatabase& database, const ClusterTypeChanges& changes,
                            TypeWriter writer);
/// Hands the UUIDs that a burst of writes changed to `apply` once, on the main thread.
platform::Cancellable observeClusterTypeChanges(std::function<void(const std::set<platform::UUID>&)> apply);

namespace store {

/// What the shared store machinery needs of cluster types.
struct ClusterTypeKind {
    using Item = ClusterType;
    using Table = ClusterTypeTable;
    using Fields = ClusterTypeFieldSet;
    static constexpr TypeKind kind = TypeKind::clusterType;
    static constexpr const char* notification = clusterTypeDidChangeNotification;
    static Fields differing(const Item& a, const Item& b) { return ClusterType::differingFields(a, b); }
    static void take(Item& to, const Item& from, const Fields& fields) { to.takeFields(from, fields); }
    static const char* fieldName(std::size_t i) { return clusterTypeFieldName(ClusterTypeField(i)); }
    static std::string describe(const Item& item) { return "cluster type " + item.name; }
    /// The name the log lines give.
    static const std::string& logName(const Item& item) { return item.name; }
    static const platform::Logger& logger();
};

} // namespace store

} // namespace chemistry
