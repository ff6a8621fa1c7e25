#include "Velorametrics/Core/Statistics/StatisticsNeeds.hpp"

#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

namespace {

constexpr const char* clusterRoad =
    "identify lines with line types that have a cluster ion (line type editor, Cluster tab) ";

} // namespace

std::optional<std::string> missingClusterLines(const Spectrum* spectrum, const std::string& purpose) {
    if (!spectrum) return "No spectrum is selected: select one in the document window " + purpose;
    if (!spectrum->clusterTypes().empty()) return std::nullopt;
    return std::string("No cluster lines in this spectrum: ") + clusterRoad + purpose;
}

std::optional<std::string> missingProjectClusterLines(const Project* project, const std::string& purpose) {
    if (project && !project->clusterTypes().empty()) return std::nullopt;
    return std::string("No cluster lines in this project: ") + clusterRoad + purpose;
}

std::optional<std::string> missingImpactSpeeds(const Project* project) {
    if (project)
        for (const auto& spectrum : project->spectra())
            if (spectrum && spectrum->isSelected && spectrum->impactSpeed) return std::nullopt;
    return "No selected spectrum of this project has an impact speed: import spectra with their impact speeds "
           "(Import ▸ H5 Data) or enter the speed in the spectrum editor to see values over the impact speed";
}

} // namespace velorametrics
