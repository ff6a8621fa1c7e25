/*
 * Each check returns no value when the need is met, else the text to show. `missingSpeedRange`
 * also returns none when no selected spectrum has a speed, so a caller needs `missingImpactSpeeds`
 * as well to tell that case.
 */
#include "Velorametrics/Core/Statistics/StatisticsNeeds.hpp"

#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlotModel.hpp"

namespace velorametrics {

namespace {

// Ends in a blank because `purpose` is appended directly.
constexpr const char* clusterRoad =
    "identify lines with line types that have a cluster ion (line type editor, Cluster tab) ";

} // namespace

std::optional<std::string> missingClusterLines(const Spectrum* spectrum, const std::string& purpose) {
    if (!spectrum) return "No spectrum is selected: select one in the document window " + purpose;
    if (!spectrum->clusterTypes().empty()) return std::nullopt;
    return std::string("No cluster lines in this spectrum: ") + clusterRoad + purpose;
}

std::optional<std::string> missingProjectClusterLines(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                      const std::string& purpose, const std::stop_token& stop) {
    LineTypeResolution resolution;
    // One line type with a cluster type is enough; a cluster ion without a cluster type doesn't
    // count.
    for (const auto* type : storedTypesOfLines(spectra, resolution, false, stop))
        if (type->clusterIon && type->clusterIon->clusterTypeUUID) return std::nullopt;
    return std::string("No cluster lines in this project: ") + clusterRoad + purpose;
}

std::optional<std::string> missingImpactSpeeds(const std::vector<std::shared_ptr<const Spectrum>>& spectra) {
    // The same condition as `MoleculeSpeedDependenceViewModel::studiedSpectra`, so the text
    // appears just when that study would have no spectra.
    for (const auto& spectrum : spectra)
        if (spectrum && spectrum->isSelected && spectrum->impactSpeed) return std::nullopt;
    return "No selected spectrum of this project has an impact speed: import spectra with their impact speeds "
           "(Import ▸ H5 Data) or enter the speed in the spectrum editor to see values over the impact speed";
}

std::optional<std::string> missingSpeedRange(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                             const std::string& purpose) {
    // The speeds as stored, as the studies read them.
    const Spectrum* first = nullptr;
    for (const auto& spectrum : spectra) {
        if (!spectrum || !spectrum->isSelected || !spectrum->impactSpeed) continue;
        // The first speed found is the yardstick, and the first one that differs ends the search:
        // 10, 10, 12 returns none at the third. The comparison is exact, so 10.0 and 10.1 count as
        // two speeds. A single spectrum with a speed has nothing to differ from and gets the text.
        if (first && first->impactSpeed->value() != spectrum->impactSpeed->value()) return std::nullopt;
        if (!first) first = spectrum.get();
    }
    if (!first) return std::nullopt; // no speed at all: missingImpactSpeeds says so
    return "Every selected spectrum with an impact speed was recorded at " + speedTitle(*first) +
           ": select spectra of at least two impact speeds (navigator) or enter their speeds in the spectrum editor " +
           purpose;
}

} // namespace velorametrics
