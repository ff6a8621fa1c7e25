#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

namespace {

std::uint64_t currentRevision() {
    const auto database = chemistry::LineType::appDatabase();
    try {
        return database ? chemistry::lineTypeRevision(*database) : 0;
    } catch (const std::exception&) {
        return 0; // no connection: nothing was read, and a write fails on its own
    }
}

} // namespace

const chemistry::LineType* ClusterIonLookups::find(const platform::UUID& id) {
    if (const auto found = types_.find(id); found != types_.end()) return &found->second;
    // Taken before the first read, so that every type of the run was read at it or later.
    if (!firstRead_) firstRead_ = currentRevision();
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

std::uint64_t ClusterIonLookups::readRevision(const platform::UUID& id) const {
    if (const auto found = writtenAt_.find(id); found != writtenAt_.end()) return found->second;
    return firstRead_.value_or(0);
}

void ClusterIonLookups::written(const chemistry::LineType& type) {
    types_.insert_or_assign(type.uuid, type);
    writtenAt_.insert_or_assign(type.uuid, currentRevision());
}

std::vector<const chemistry::LineType*> storedTypesOfLines(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                           LineTypeResolution& resolution, bool skipIgnored,
                                                           const std::stop_token& stop) {
    // The spectra of a campaign name the same few types over and over, and each unidentified
    // line a type of its own: each run gathers its identifiers once and keeps those the database
    // holds; the runs are joined in order, so the first line to name a type still comes first.
    const std::size_t runs = std::min<std::size_t>(spectra.size(), 64);
    std::vector<std::vector<const chemistry::LineType*>> found(runs);
    platform::concurrentPerform(runs, [&](std::size_t run) {
        std::vector<platform::UUID> ids;
        std::unordered_set<platform::UUID> seen;
        for (std::size_t i = spectra.size() * run / runs; i < spectra.size() * (run + 1) / runs; ++i) {
            if (stop.stop_requested()) return; // a cancelled study ends after the spectrum at hand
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
    platform::checkCancellation(stop);
    std::vector<const chemistry::LineType*> types;
    std::unordered_set<platform::UUID> kept;
    for (const auto& run : found)
        for (const auto* type : run)
            if (kept.insert(type->uuid).second) types.push_back(type);
    return types;
}

std::vector<chemistry::ClusterType> clusterTypesOfLines(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                        bool skipIgnored, const std::stop_token& stop) {
    // Each spectrum's cluster types, the spectra side by side, each line type read once.
    LineTypeResolution resolution;
    std::vector<std::vector<platform::UUID>> ofSpectrum(spectra.size());
    const std::size_t runs = std::min<std::size_t>(spectra.size(), 64);
    platform::concurrentPerform(runs, [&](std::size_t run) {
        for (std::size_t i = spectra.size() * run / runs; i < spectra.size() * (run + 1) / runs; ++i) {
            if (stop.stop_requested()) return;
            if (!spectra[i]) continue;
            auto ids = spectra[i]->readLines([&](const std::vector<Line>& lines) {
                std::vector<platform::UUID> ids;
                for (const auto& line : lines)
                    if (line.lineTypeUUID && !(skipIgnored && line.isIgnored)) ids.push_back(*line.lineTypeUUID);
                return ids;
            });
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            std::vector<std::exception_ptr> ignored; // a type that cannot be read counts as none
            auto& clusters = ofSpectrum[i];
            for (const auto* type : resolution.storedTypes(ids, &ignored))
                if (type && type->clusterIon && type->clusterIon->clusterTypeUUID &&
                    std::find(clusters.begin(), clusters.end(), *type->clusterIon->clusterTypeUUID) == clusters.end())
                    clusters.push_back(*type->clusterIon->clusterTypeUUID);
        }
    });
    platform::checkCancellation(stop);
    // Each cluster type read once; a spectrum's own sorted by name, as it lists them, and the
    // spectra's lists joined in their order.
    std::unordered_map<platform::UUID, std::optional<chemistry::ClusterType>> read;
    std::unordered_set<platform::UUID> kept;
    std::vector<chemistry::ClusterType> result;
    for (const auto& clusters : ofSpectrum) {
        std::vector<const chemistry::ClusterType*> own;
        for (const auto& uuid : clusters) {
            auto found = read.find(uuid);
            if (found == read.end()) {
                std::optional<chemistry::ClusterType> clusterType;
                try {
                    clusterType = chemistry::ClusterType::getClusterType(uuid);
                } catch (const std::exception&) {
                    // A cluster type that cannot be read is left out, as a spectrum's own list leaves it.
                }
                found = read.emplace(uuid, std::move(clusterType)).first;
            }
            if (found->second) own.push_back(&*found->second);
        }
        std::stable_sort(own.begin(), own.end(), [](const auto* a, const auto* b) {
            return platform::localizedCaseInsensitiveCompare(a->name, b->name) < 0;
        });
        for (const auto* clusterType : own)
            if (kept.insert(clusterType->uuid).second) result.push_back(*clusterType);
    }
    return result;
}

} // namespace velorametrics
