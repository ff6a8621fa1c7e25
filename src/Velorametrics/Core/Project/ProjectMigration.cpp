#include "Velorametrics/Core/Project/Project.hpp"

#include <array>
#include <cmath>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Lines/LineTypeResolution.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"

namespace velorametrics {

namespace {
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Project+Migration");
    return instance;
}

constexpr std::array<Instrument, 6> instrumentOrder{Instrument::ykt,       Instrument::nesk,      Instrument::kevu,
                                                    Instrument::waterBeam, Instrument::iceTarget, Instrument::user};

const Spectrometer* settingsOf(const Project& project, Instrument instrument) {
    return project.spectrometer(instrument).get();
}

/// Changes one line (found by id, skipped when it has gone) of a spectrum in one locked step.
void changeLine(Spectrum& spectrum, const platform::UUID& lineID, const std::function<void(Line&)>& change) {
    spectrum.modifyLines([&](std::vector<Line>& lines) {
        for (auto& line : lines)
            if (line.id == lineID) {
                change(line);
                return;
            }
    });
}
} // namespace

void Project::migrateIfNeeded() {
    logger().notice(" Loaded project {} (saved with Velorametrics v{} Build {}) ", projectName, projectVersion,
                    projectBuild);
    const auto spectra = writableSpectra();
    LineTypeResolution resolution;
    resolution.prefetch(lineTypeIDs(spectra));
    for (const auto& spectrum : spectra) migrateSpectrum(*spectrum, resolution);
}

void Project::migrateSpectrum(Spectrum& spectrum) const {
    LineTypeResolution resolution;
    migrateSpectrum(spectrum, resolution);
}

void Project::migrateSpectrum(Spectrum& spectrum, LineTypeResolution& resolution) const {
    // Reconcile every line's type; database work happens outside the spectrum's lock, the result
    // is written to the line found again by its id.
    for (const auto& line : spectrum.lines()) {
        Line resolved = line;
        std::exception_ptr failure;
        try {
            resolved.resolveLineType(usedLineTypes, resolution);
        } catch (...) {
            failure = std::current_exception();
        }
        if (resolved.lineTypeUUID != line.lineTypeUUID)
            changeLine(spectrum, line.id, [&](Line& target) { target.lineTypeUUID = resolved.lineTypeUUID; });
        if (failure) std::rethrow_exception(failure);
    }

    // Only a build text that is a whole number selects the repairs of early builds.
    const auto build = parseBuildNumber(projectBuild);
    if (!build) return;
    if (*build == 1 || *build == 2) {
        for (const auto& line : spectrum.lines()) {
            std::shared_ptr<const chemistry::LineType> type;
            try {
                if (line.lineTypeUUID) type = resolution.storedType(*line.lineTypeUUID);
            } catch (const std::exception&) {
            }
            if (!type) continue;
            changeLine(spectrum, line.id, [&](Line& target) {
                target.abundance = type->abundance;
                target.massAtPeak = type->mass();
            });
        }
    }
    if (*build >= 1 && *build <= 9) {
        spectrum.modifyLines([&](std::vector<Line>& lines) {
            for (auto& line : lines) line.ionRetentionTime = ionRetentionTime;
        });
    }
}

void Project::migrate(const Project& p) {
    Project& q = *this;
    const bool catalogChanged = q.lineCatalogUUID != p.lineCatalogUUID;
    const bool abundanceChanged = q.minimumAbundance != p.minimumAbundance;
    bool stretchChanged = !(q.accelerationVoltage == p.accelerationVoltage);
    if (!stretchChanged) {
        const auto qDrift = q.driftLength();
        const auto pDrift = p.driftLength();
        if (qDrift.has_value() != pDrift.has_value() || (qDrift && qDrift->value() != pDrift->value())) {
            stretchChanged = true;
        } else {
            const Spectrometer* qs = settingsOf(q, q.instrument);
            const Spectrometer* ps = settingsOf(p, p.instrument);
            if ((qs == nullptr) != (ps == nullptr))
                stretchChanged = true;
            else if (qs && (qs->referenceVoltage.value() != ps->referenceVoltage.value() ||
                            qs->stretchParameter != ps->stretchParameter))
                stretchChanged = true;
        }
    }
    const bool plasmaChanged = !(q.plasmaTemperature == p.plasmaTemperature);
    Project& to = q;
    const Project& from = p;
    const bool lineShapesChanged = false VELO_PROJECT_LINE_SHAPE_SETTINGS(VELO_FIELD_DIFFERS);
    const bool backboneChanged = q.clusterBackbone != p.clusterBackbone;
    std::vector<Instrument> changedSpectrometers;
    for (const Instrument instrument : instrumentOrder) {
        const Spectrometer* qs = settingsOf(q, instrument);
        const Spectrometer* ps = settingsOf(p, instrument);
        if ((qs == nullptr) != (ps == nullptr) || (qs && !(*qs == *ps))) changedSpectrometers.push_back(instrument);
    }
    const bool anySpectrometerChanged = !changedSpectrometers.empty();
    const bool anyChange = catalogChanged || abundanceChanged || stretchChanged || plasmaChanged || lineShapesChanged ||
                           backboneChanged || anySpectrometerChanged;

    using Kind = Status::Kind;
    if (anyChange) {
        send(Kind::projectWillChange);
        if (stretchChanged) send(Kind::stretchWillChange);
        if (lineShapesChanged) send(Kind::lineShapesWillChange);
        if (abundanceChanged) send(Kind::spectrumWillChange);
        if (plasmaChanged) send(Kind::lineParametersWillChange);
        if (backboneChanged) send(Kind::clusterBackboneWillChange);
        for (const Instrument instrument : changedSpectrometers) send(Status::spectrometerWillChange(instrument));
    }

    VELO_PROJECT_SHEET_SETTINGS(VELO_FIELD_TAKE)
    // The entries are read-only and can be shared with the other project.
    for (const Instrument instrument : changedSpectrometers) q.setSpectrometer(instrument, p.spectrometer(instrument));
    if (lineShapesChanged) {
        VELO_PROJECT_LINE_SHAPE_SETTINGS(VELO_FIELD_TAKE)
    }
    q.dynamicRange = p.dynamicRange;

    if (catalogChanged) {
        send(Kind::lineCatalogWillChange);
        q.lineCatalogUUID = p.lineCatalogUUID;
        q.loadCatalogs();
        send(Kind::lineCatalogDidChange);
    }

    if (anyChange) {
        send(Kind::projectDidChange);
        if (stretchChanged) send(Kind::stretchDidChange);
        if (abundanceChanged) send(Kind::spectrumDidChange);
        if (lineShapesChanged) send(Kind::lineShapesDidChange);
        if (plasmaChanged) send(Kind::lineParametersDidChange);
        if (backboneChanged) send(Kind::clusterBackboneDidChange);
        for (const Instrument instrument : changedSpectrometers) send(Status::spectrometerDidChange(instrument));
    }
}

} // namespace velorametrics
