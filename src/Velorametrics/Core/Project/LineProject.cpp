/*
 * Ties a line to the settings of its project: whether it is selected or ignored in a spectrum,
 * which peak shape it has, and what a new line made from a line type starts with. A shape comes
 * from the line's fit while the project is set to the instrument that recorded the data, and
 * otherwise from the spectrometer's settings.
 */
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Lines/LineTimeOfFlight.hpp"
#include "Velorametrics/Core/Lines/StoredLineType.hpp"

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

namespace {
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Line+Project");
    return instance;
}


/// The decisions are logged only at the most talkative levels (verbose, none).
bool logsDecisions() {
    const auto level = currentReportingLevel();
    return level == ReportingLevel::verbose || level == ReportingLevel::none;
}


ProjectError noSpectrometer() {
    return ProjectError(ProjectError::ErrorType::spectrometerDoesNotExist, "", std::string("Line.updateShapeParameters"));
}
} // namespace

bool Line::shouldBeSelected(const Spectrum* spectrum, const Project* project) const {
    if (!spectrum || !project) return true;
    // Nothing is filtered out: no need to read the line type (unless the decision is logged).
    if (project->removedClusters.empty() && !logsDecisions()) return true;
    const auto type = storedLineType(lineTypeUUID);
    // A line whose cluster type is unknown cannot match a removed cluster, so it stays selected.
    if (!type || !type->clusterIon || !type->clusterIon->clusterTypeUUID) return true;
    const auto& cluster = *type->clusterIon->clusterTypeUUID;
    const auto& removed = project->removedClusters;
    // With no removed clusters, this point is reached only for the log, and the result is still
    // true.
    const bool selected = std::find(removed.begin(), removed.end(), cluster) == removed.end();
    if (logsDecisions())
        logger().debug("line: {}, rel. area: {:f}, mass: {:f} to select: {}", storedFormula(lineTypeUUID), area / spectrum->area,
                       mass(), selected ? "true" : "false");
    return selected;
}

bool Line::shouldBeIgnored(const Spectrum* spectrum, const Project* project) const {
    if (!spectrum || !project) return false;
    const double relativeArea = area / spectrum->area;
    // The negated test also ignores a line exactly at the minimum, and one whose relative area is
    // not a number (0 / 0). With a minimum of 0.01, an area of 5 in 1000 gives 0.005 and is
    // ignored; 20 gives 0.02 and is kept if the mass is positive.
    const bool ignored = !(project->minimumAbundance < relativeArea && mass() > 0);
    if (logsDecisions())
        logger().debug("line: {}, rel. area: {:f}, mass: {:f} to be ignored: {}", storedFormula(lineTypeUUID), relativeArea, mass(),
                       ignored ? "true" : "false");
    return ignored;
}

// Both lookups come before the first assignment, so a throw from them leaves the line's shape as
// it was. They are required even when the fit is then used.
void Line::updateShapeParameters(const Project& project) {
    const auto entry = project.spectrometer(project.instrument);
    if (!entry) throw noSpectrometer();
    const Spectrometer& settings = *entry;
    const auto stretch = project.stretchParameter();
    if (!stretch) throw noSpectrometer();
    if (project.instrument == project.recordedWith && lineParameters_) {
        if (auto fitted = lineParameters_->shapeParameter()) {
            shapeModel = lineParameters_->shapeModel;
            shapeParameter = std::move(*fitted);
            return;
        }
    }
    // A resolution of 1000 is used where none can be given for these settings.
    const double resolution =
        massResolution(settings.type, project.plasmaTemperature, project.accelerationVoltage).value_or(1000.0);
    updateShapeParameters(settings.resolutionType, *stretch, resolution, settings.detectorResponse);
}

// Change this together with the condition in updateShapeParameters, or lines would be placed again
// without a restored fit, or left unplaced after one.
bool shapeFollowsFit(const Line& line, const Project& project) {
    // The same test as the update's own: the instrument that recorded the data, and a fit.
    return project.instrument == project.recordedWith && line.lineParameters() &&
           line.lineParameters()->shapeParameter();
}

void updateShapeParametersInSpectrum(Line& line, const Project& project, const Spectrum* spectrum) {
    const bool restoresFit = shapeFollowsFit(line, project);
    line.updateShapeParameters(project);
    // The placing uses the spectrum's own stretch parameter, not the project's; without a spectrum
    // only the shape changes.
    if (spectrum && restoresFit) placeAtTimeOfFlight(line, spectrum->stretchParameter);
}

Line Line::forLineType(const chemistry::LineType& lineType, const Project& project) {
    Line line;
    line.lineTypeUUID = lineType.uuid;
    line.molecule = lineType.shortName.empty() ? lineType.orderedFormula() : lineType.shortName;
    line.shapeModel = project.defaultLineProfile;
    // The profile is set without parameters; updateShapeParameters supplies them later.
    line.shapeParameter.clear();
    line.ionRetentionTime = project.ionRetentionTime;
    line.abundance = lineType.abundance;
    line.ionType = project.ionType;
    line.source = LineDataSource::data;
    return line;
}

} // namespace velorametrics
