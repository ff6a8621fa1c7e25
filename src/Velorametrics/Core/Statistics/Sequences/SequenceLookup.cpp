/*
 * Answers look-ups of line types and cluster types from two maps filled on demand, where a stored
 * empty value means the question was asked and had no answer. A bulk read can fill the maps ahead;
 * the single look-ups then find their answers there, and a shared parent's maps are consulted
 * before the object's own.
 */
#include "Velorametrics/Core/Statistics/Sequences/SequenceLookup.hpp"

#include <algorithm>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"

namespace velorametrics {

void SequenceLookup::prefetch(const std::vector<Line>& lines) {
    // An id stored with an empty value counts as known too, so it is not read again.
    const auto known = [this](const platform::UUID& uuid) {
        return lineTypes_.contains(uuid) || (shared_ && shared_->lineTypes_.contains(uuid));
    };
    std::vector<platform::UUID> wanted;
    for (const auto& line : lines)
        if (line.lineTypeUUID && !known(*line.lineTypeUUID)) wanted.push_back(*line.lineTypeUUID);
    // `unique` drops only neighbouring repeats, hence the sort: lines of types B, A, B ask for A
    // and B once each.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const auto database = chemistry::LineType::appDatabase();
    if (wanted.empty() || !database) return;
    try {
        const auto found = chemistry::lineTypes(*database, wanted);
        if (found)
            for (const auto& type : *found) lineTypes_.emplace(type.uuid, type);
        // What the read did not find is not stored.
        for (const auto& uuid : wanted) lineTypes_.emplace(uuid, std::nullopt);
    } catch (const std::exception&) {
        return;
    }
    // The cluster types of the ions read, each once (they come from the process-wide cache).
    for (const auto& uuid : wanted) {
        // `at` finds every id, since the loop above stored each one; `clusterType` inserts into
        // the other map only.
        const auto& type = lineTypes_.at(uuid);
        if (type && type->clusterIon) clusterType(type->clusterIon->clusterTypeUUID);
    }
}

const chemistry::LineType* SequenceLookup::lineType(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    // The parent's answer is final, even an empty one. Its map is searched directly because
    // calling its `lineType` could insert, and the parent must stay unchanged.
    if (shared_) {
        const auto known = shared_->lineTypes_.find(*uuid);
        if (known != shared_->lineTypes_.end()) return known->second ? &*known->second : nullptr;
    }
    auto found = lineTypes_.find(*uuid);
    if (found == lineTypes_.end()) {
        std::optional<chemistry::LineType> type;
        try {
            type = chemistry::LineType::fromReferenceDatabase(uuid);
        } catch (const std::exception&) {
        }
        // A failed read is stored as empty and not retried. The returned pointer stays valid as
        // the map grows, since rehashing does not move its elements.
        found = lineTypes_.emplace(*uuid, std::move(type)).first;
    }
    return found->second ? &*found->second : nullptr;
}

const chemistry::ClusterIon* SequenceLookup::clusterIon(const std::optional<platform::UUID>& lineTypeUUID) {
    const auto* type = lineType(lineTypeUUID);
    return type && type->clusterIon ? &*type->clusterIon : nullptr;
}

const chemistry::ClusterType* SequenceLookup::clusterType(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    if (shared_) {
        const auto known = shared_->clusterTypes_.find(*uuid);
        if (known != shared_->clusterTypes_.end()) return known->second ? &*known->second : nullptr;
    }
    auto found = clusterTypes_.find(*uuid);
    // Same scheme as in `lineType`: one attempt per id, with a failure kept as an empty answer.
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
