#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

#include <map>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"

namespace velorametrics {

namespace {
const platform::Logger& clusterLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Spectrum+ClusterType");
    return instance;
}
} // namespace

void Spectrum::assignClusterIons() {
    // Look the line types up once, outside the lock; lines are found again by id when written.
    const auto snapshot = lines();
    std::map<platform::UUID, std::optional<chemistry::LineType>> types;
    for (const auto& line : snapshot)
        if (line.lineTypeUUID && !types.contains(*line.lineTypeUUID))
            types.emplace(*line.lineTypeUUID, storedLineType(line.lineTypeUUID));
    const auto typeOf = [&](const Line& line) -> const chemistry::LineType* {
        if (!line.lineTypeUUID) return nullptr;
        const auto it = types.find(*line.lineTypeUUID);
        return it != types.end() && it->second ? &*it->second : nullptr;
    };

    std::vector<std::string> molecules;
    for (const auto& line : snapshot)
        if (std::find(molecules.begin(), molecules.end(), line.molecule) == molecules.end())
            molecules.push_back(line.molecule);

    for (const auto& molecule : molecules) {
        std::vector<const Line*> group;
        std::vector<const chemistry::LineType*> groupTypes;
        for (const auto& line : snapshot)
            if (line.molecule == molecule && typeOf(line)) {
                group.push_back(&line);
                groupTypes.push_back(typeOf(line));
            }
        if (group.empty()) continue;
        const auto* main = *elementWithLargest(groupTypes, [](const chemistry::LineType* t) { return t->abundance; });
        if (!main->clusterIon) continue;
        const chemistry::ClusterIon clusterIon = *main->clusterIon;
        for (std::size_t k = 0; k < group.size(); ++k) {
            const chemistry::LineType* type = groupTypes[k];
            if (type->uuid == main->uuid) continue;
            if (type->clusterIon && *type->clusterIon == clusterIon) continue;
            chemistry::LineType changed = *type;
            changed.clusterIon = clusterIon;
            clusterLogger().debug("Assign cluster ion {} to {}", clusterIon.description(), type->formula());
            const platform::UUID lineID = group[k]->id;
            modifyLines([&](std::vector<Line>& lines) {
                for (auto& line : lines)
                    if (line.id == lineID) {
                        line.setLineType(changed);
                        return;
                    }
            });
            bool written = false;
            try {
                const auto database = chemistry::LineType::appDatabase();
                if (database) {
                    chemistry::saveLineType(*database, changed);
                    written = true;
                }
            } catch (const std::exception&) {
            }
            if (!written)
                throw ProjectError(ProjectError::ErrorType::referenceDatabaseError,
                                   "Failed to update " + type->formula() + " definition in reference database.",
                                   std::string("Project.update(index:lineType:clusterIon:)"));
            types[changed.uuid] = changed;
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
    return sum / area;
}

} // namespace velorametrics
