/*
 * Binds the shared store templates to cluster types. The free functions forward to templates in
 * the store namespace, mostly instantiated with ClusterTypeKind, which supplies the table, the
 * field comparison, the notice name and the logger. No state is kept here apart from that logger,
 * so revisions and conflict checks are left to the shared code.
 */
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

using Kind = store::ClusterTypeKind;

const platform::Logger& Kind::logger() {
    // Built on the first call and shared by later ones; initialisation of a local static is
    // thread-safe.
    static const platform::Logger log("Chemistry", "ReferenceDatabase+ClusterTypes");
    return log;
}

std::uint64_t clusterTypeRevision(const referencedatabase::ReferenceDatabase& database) {
    return store::revision<Kind>(database);
}

std::optional<StoredClusterType> readClusterType(const referencedatabase::ReferenceDatabase& database,
                                                 const platform::UUID& uuid) {
    return store::read<Kind>(database, uuid);
}

bool writeClusterType(const referencedatabase::ReferenceDatabase& database, const ClusterTypeWrite& write) {
    return store::write<Kind>(database, write);
}

bool writeClusterTypeEdit(const referencedatabase::ReferenceDatabase& database, const ClusterType& read,
                          const ClusterType& edited, std::uint64_t readRevision, TypeWriter writer) {
    return store::writeEdit<Kind>(database, read, edited, readRevision, writer);
}

ClusterTypeChanges clusterTypeChangesBetween(const std::vector<ClusterType>& before,
                                             const std::vector<ClusterType>& after) {
    return store::between<Kind>(before, after);
}

void recordClusterTypeChanges(const referencedatabase::ReferenceDatabase& database, const ClusterTypeChanges& changes) {
    store::record<Kind>(database, changes);
}

// The database stays unnamed because the notices are made from the changes and the writer alone.
void postClusterTypeChanges(const referencedatabase::ReferenceDatabase&, const ClusterTypeChanges& changes,
                            TypeWriter writer) {
    store::postChanges<Kind>(changes, writer);
}

platform::Cancellable observeClusterTypeChanges(std::function<void(const std::set<platform::UUID>&)> apply) {
    // Takes the notice name directly, the same constant that Kind::notification holds; were the
    // two to differ, observers would miss the posts.
    return store::observe(clusterTypeDidChangeNotification, std::move(apply));
}

} // namespace chemistry
