#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

const chemistry::LineType* ClusterIonLookups::find(const platform::UUID& id) {
    if (const auto found = types_.find(id); found != types_.end()) return &found->second;
    // What the database lacks is not kept here: the resolution answers it from its list.
    std::shared_ptr<const chemistry::LineType> stored;
    try {
        stored = resolution_.storedType(id);
    } catch (const std::exception&) {
        // A failing look-up gives no line type.
    }
    if (!stored) return nullptr;
    return &types_.emplace(id, *stored).first->second;
}

void ClusterIonLookups::written(const chemistry::LineType& type) { types_.insert_or_assign(type.uuid, type); }

std::vector<const chemistry::LineType*> storedTypesOfLines(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                           LineTypeResolution& resolution, bool skipIgnored) {
    // The spectra of a campaign name the same few types over and over, and each unidentified
    // line a type of its own: each run gathers its identifiers once and keeps those the database
    // holds; the runs are joined in order, so the first line to name a type still comes first.
    const std::size_t runs = std::min<std::size_t>(spectra.size(), 64);
    std::vector<std::vector<const chemistry::LineType*>> found(runs);
    platform::concurrentPerform(runs, [&](std::size_t run) {
        std::vector<platform::UUID> ids;
        std::unordered_set<platform::UUID> seen;
        for (std::size_t i = spectra.size() * run / runs; i < spectra.size() * (run + 1) / runs; ++i) {
            if (!spectra[i]) continue;
            spectra[i]->readLines([&](const std::vector<Line>& lines) {
                for (const auto& line : lines)
                    if (line.lineTypeUUID && !(skipIgnored && line.isIgnored) && seen.insert(*line.lineTypeUUID).second)
                        ids.push_back(*line.lineTypeUUID);
            });
        }
        std::vector<std::exception_ptr> ignored; // a type that cannot be read counts as none
        for (const auto* type : resolution.storedTypes(ids, &ignored))
            if (type) found[run].push_back(type);
    });
    std::vector<const chemistry::LineType*> types;
    std::unordered_set<platform::UUID> kept;
    for (const auto& run : found)
        for (const auto* type : run)
            if (kept.insert(type->uuid).second) types.push_back(type);
    return types;
}

std::vector<chemistry::ClusterType> clusterTypesOf(const std::vector<const chemistry::LineType*>& types) {
    std::vector<platform::UUID> identifiers;
    for (const auto* type : types) {
        if (!type->clusterIon || !type->clusterIon->clusterTypeUUID) continue;
        const auto& uuid = *type->clusterIon->clusterTypeUUID;
        if (std::find(identifiers.begin(), identifiers.end(), uuid) == identifiers.end()) identifiers.push_back(uuid);
    }
    std::vector<chemistry::ClusterType> result;
    for (const auto& uuid : identifiers) {
        try {
            if (auto clusterType = chemistry::ClusterType::getClusterType(uuid)) result.push_back(std::move(*clusterType));
        } catch (const std::exception&) {
            // A cluster type that cannot be read is left out, as a spectrum's own list leaves it.
        }
    }
    return result;
}

std::vector<chemistry::ClusterType> clusterTypesOfLines(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                        bool skipIgnored) {
    LineTypeResolution resolution;
    return clusterTypesOf(storedTypesOfLines(spectra, resolution, skipIgnored));
}

} // namespace velorametrics
