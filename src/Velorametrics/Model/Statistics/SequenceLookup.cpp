/*
 * Resolves line type and cluster type ids to their objects, querying once per id and keeping the
 * answer in a map. clusterIon goes through lineType and so shares its cache.
 */
#include "Velorametrics/Model/Statistics/SequenceLookup.hpp"

namespace velorametrics {

const chemistry::LineType* SequenceLookup::lineType(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    auto found = lineTypes_.find(*uuid);
    if (found == lineTypes_.end()) {
        std::optional<chemistry::LineType> type;
        try {
            type = chemistry::LineType::fromReferenceDatabase(uuid);
        } catch (const std::exception&) {
        }
        // A lookup that threw is stored too, as an empty optional: the next request for that id
        // returns null without another query.
        found = lineTypes_.emplace(*uuid, std::move(type)).first;
    }
    return found->second ? &*found->second : nullptr;
}

const chemistry::ClusterIon* SequenceLookup::clusterIon(const std::optional<platform::UUID>& lineTypeUUID) {
    const auto* type = lineType(lineTypeUUID);
    // Null both for a line type that was not found and for one without a cluster ion.
    return type && type->clusterIon ? &*type->clusterIon : nullptr;
}

const chemistry::ClusterType* SequenceLookup::clusterType(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    auto found = clusterTypes_.find(*uuid);
    if (found == clusterTypes_.end()) {
        std::optional<chemistry::ClusterType> type;
        try {
            type = chemistry::ClusterType::withUUID(*uuid);
        } catch (const std::exception&) {
        }
        found = clusterTypes_.emplace(*uuid, std::move(type)).first;
    }
    return found->second ? &*found->second : nullptr;
}

} // namespace velorametrics
