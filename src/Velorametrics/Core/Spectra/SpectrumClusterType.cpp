/*
 * Spreads the cluster ion of each molecule's line type with the largest abundance to that
 * molecule's other line types, and computes a cluster type's share of the spectrum's area. The
 * spreading groups a snapshot of the lines by molecule and handles the groups in turn: a differing
 * type is changed on its line, then in the reference database, then in the lookups. Later groups
 * read through the same lookups, so they build on what earlier ones changed. A failed database
 * write ends the run with a ProjectError.
 */
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"

namespace velorametrics {

namespace {
const platform::Logger& clusterLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Spectrum+ClusterType");
    return instance;
}
} // namespace

void Spectrum::assignClusterIons() {
    // These lookups last for this one call; a caller that wants to share them passes its own to
    // the other overload.
    ClusterIonLookups lookups;
    assignClusterIons(lookups);
}

void Spectrum::assignClusterIons(ClusterIonLookups& lookups) {
    // The lines as they are now, shared rather than copied; lines are found again by id when
    // written.
    const auto snapshot = sharedLines();
    const auto& lines = *snapshot;

    // The molecules in the order of their first line, each with the positions of its lines.
    std::vector<std::vector<std::size_t>> groups;
    {
        // The keys are views into the molecule strings of the snapshot, which stays alive longer
        // than this map.
        std::unordered_map<std::string_view, std::size_t> groupOf;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The next free group number is offered with each molecule and taken only if the
            // molecule is new. Molecules A, B, A give the groups {0, 2} and {1}.
            const auto [found, added] = groupOf.try_emplace(lines[i].molecule, groups.size());
            if (added) groups.emplace_back();
            groups[found->second].push_back(i);
        }
    }
    const auto typeOf = [&](const Line& line) -> const chemistry::LineType* {
        return line.lineTypeUUID ? lookups.find(*line.lineTypeUUID) : nullptr;
    };

    for (const auto& positions : groups) {
        // The types as the molecules before this one have left them.
        std::vector<const Line*> group;
        // Runs parallel to `group`: entry k is the type of line k. Lines without a type, or whose
        // type is not found, enter neither list.
        std::vector<const chemistry::LineType*> groupTypes;
        for (const std::size_t i : positions)
            if (const auto* type = typeOf(lines[i])) {
                group.push_back(&lines[i]);
                groupTypes.push_back(type);
            }
        if (group.empty()) continue;
        // Dereferencing the result needs at least one element, which the check for an empty group
        // ensures.
        const auto* main = *elementWithLargest(groupTypes, [](const chemistry::LineType* t) { return t->abundance; });
        if (!main->clusterIon) continue;
        const chemistry::ClusterIon clusterIon = *main->clusterIon;
        for (std::size_t k = 0; k < group.size(); ++k) {
            const chemistry::LineType* type = groupTypes[k];
            // Compared by uuid because several lines of the group can carry the main type.
            if (type->uuid == main->uuid) continue;
            if (type->clusterIon && *type->clusterIon == clusterIon) continue;
            chemistry::LineType changed = *type;
            changed.clusterIon = clusterIon;
            clusterLogger().debug("Assign cluster ion {} to {}", clusterIon.description(), type->formula());
            const platform::UUID lineID = group[k]->id;
            // The line is looked up by id in the current array, since positions in the snapshot
            // need not match it. The `return` leaves only the lambda.
            modifyLines([&](std::vector<Line>& lines) {
                for (auto& line : lines)
                    if (line.id == lineID) {
                        line.setLineType(changed);
                        return;
                    }
            });
            bool written = false;
            std::exception_ptr failure;
            try {
                const auto database = chemistry::LineType::appDatabase();
                if (database) {
                    // The other fields stay as the store holds them now.
                    chemistry::writeClusterIon(*database, changed, lookups.readRevision(type->uuid));
                    written = true;
                }
            } catch (const std::exception&) {
                failure = std::current_exception(); // a refusal names the field the user changed
            }
            // A missing database and a refused write both end here; only the refused write
            // supplies an underlying exception, otherwise `failure` is null.
            if (!written)
                throw ProjectError(ProjectError::ErrorType::referenceDatabaseError,
                                   "Failed to update " + type->formula() + " definition in reference database.",
                                   std::string("Project.update(index:lineType:clusterIon:)"), failure);
            // Reached only after the database took the change, so the lookups are not told of a
            // type that was refused.
            lookups.written(changed);
        }
    }
    chemistry::LineType::clearReferenceTypes();
}

std::optional<double> Spectrum::clusterFraction(const platform::UUID& clusterTypeUUID) const {
    double sum = 0;
    for (const auto& line : lines()) {
        if (line.isIgnored) continue;
        const auto type = storedLineType(line.lineTypeUUID);
        if (!type || !type->clusterIon || type->clusterIon->clusterTypeUUID != clusterTypeUUID) continue;
        sum += line.area;
    }
    // No share of nothing: a spectrum without area has no fractions.
    if (!(sum > 0) || area == 0) return std::nullopt;
    // The divisor is the spectrum's own area, not the sum over its lines: matching lines of 30 and
    // 20 in a spectrum of 200 give 0.25.
    return sum / area;
}

} // namespace velorametrics
