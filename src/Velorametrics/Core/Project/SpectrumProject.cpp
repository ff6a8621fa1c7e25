/*
 * Sets the peak shapes of a spectrum's lines for the project's spectrometer, and runs the cluster
 * ion assignment over a project's spectra. Shapes come either from each line's own fitted
 * parameters or from a mass resolution computed for the chosen instrument. The assignment visits
 * the spectra one after another and hands them one shared lookup object.
 */
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"

namespace velorametrics {

namespace {
const platform::Logger& spectrumLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Spectrum");
    return instance;
}
} // namespace

void Spectrum::updateShapeParameters(const Project& project) {
    const auto entry = project.spectrometer(project.instrument);
    // Thrown before any line is touched, so an unknown instrument leaves the shapes as they were.
    if (!entry)
        throw ProjectError(ProjectError::ErrorType::spectrometerDoesNotExist, "", std::string("Line.updateShapeParameters"));
    const Spectrometer settings = *entry;
    // On the recording instrument the fitted shapes apply directly; a line without line parameters
    // or a fitted shape keeps its present one.
    if (project.instrument == project.recordedWith) {
        modifyLines([](std::vector<Line>& lines) {
            for (auto& line : lines) {
                if (!line.lineParameters()) continue;
                if (auto fitted = line.lineParameters()->shapeParameter()) {
                    line.shapeModel = line.lineParameters()->shapeModel;
                    line.shapeParameter = std::move(*fitted);
                }
            }
        });
    } else {
        // 1000 stands in when no resolution can be computed for these settings.
        const double resolution =
            massResolution(settings.type, project.plasmaTemperature, project.accelerationVoltage).value_or(1000.0);
        std::vector<std::pair<std::optional<platform::UUID>, std::string>> failures;
        modifyLines([&](std::vector<Line>& lines) {
            for (auto& line : lines) {
                // Caught per line, so one failure does not keep the lines after it from being
                // updated.
                try {
                    line.updateShapeParameters(settings.resolutionType, stretchParameter, resolution,
                                               settings.detectorResponse);
                } catch (const std::exception& error) {
                    failures.emplace_back(line.lineTypeUUID, error.what());
                }
            }
        });
        // Logged outside the lock: naming a line looks its type up in the database.
        for (const auto& [uuid, message] : failures) {
            const auto type = storedLineType(uuid);
            spectrumLogger().error("Assigning shape parameter to {} has failed: {}", type ? type->formula() : "???",
                                   message);
        }
    }
    update();
}


void Project::assignClusterIons(const std::stop_token& stop) {
    const std::size_t count = writableSpectra().size();
    ClusterIonLookups lookups;
    for (std::size_t i = 0; i < count; ++i) {
        // Checked between spectra only: a stop lets the current one finish, and earlier
        // assignments stay.
        if (stop.stop_requested()) return;
        // The list may have changed meanwhile: a spectrum that is gone is skipped.
        const auto current = writableSpectra();
        if (i >= current.size()) return;
        // The local list shares ownership, so the spectrum outlives its removal from the project
        // during this call.
        current[i]->assignClusterIons(lookups);
    }
}

} // namespace velorametrics
