/*
 * Brings the lines of a loaded project up to date and takes over settings from another project. On
 * load, the line types named by the writable spectra are prefetched into one shared resolution;
 * each spectrum then has its unknown types reconciled and, for projects of early builds, some line
 * values rewritten. The settings path compares both projects first, then sends the will-change
 * notices, copies the values and sends the did-change notices.
 */
#include "Velorametrics/Core/Project/Project.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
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

// Fixes the order of the spectrometer notices in the settings take-over; an instrument absent from
// this list would be neither compared nor copied there.
constexpr std::array<Instrument, 6> instrumentOrder{Instrument::ykt,       Instrument::nesk,      Instrument::kevu,
                                                    Instrument::waterBeam, Instrument::iceTarget, Instrument::user};

// Null means the project has no entry for the instrument. The pointer does not own the entry, so
// use it before anything replaces that entry.
const Spectrometer* settingsOf(const Project& project, Instrument instrument) {
    return project.spectrometer(instrument).get();
}

} // namespace

// Visits the writable spectra on each call; what needs changing is decided per spectrum. An
// exception from one ends the loop: later spectra stay unmigrated, earlier ones keep their
// changes.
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
    // Every line naming one type is reconciled alike: each type is reconciled once, in the order
    // of the first line naming it, and the lines are changed in one write. The database is asked
    // outside the spectrum's lock.

    // The distinct types, sorted, each with the first line naming it.
    std::vector<platform::UUID> ids;
    std::vector<std::size_t> firstLine;
    spectrum.readLines([&](const std::vector<Line>& lines) {
        std::vector<std::pair<platform::UUID, std::size_t>> named;
        named.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].lineTypeUUID) named.emplace_back(*lines[i].lineTypeUUID, i);
        // Pairs sort by identifier, then by index, so the first pair of each run holds the
        // earliest line. Lines naming B, A, B give (A,1), (B,0), (B,2), hence ids A, B and
        // firstLine 1, 0.
        std::sort(named.begin(), named.end());
        for (const auto& [id, first] : named)
            if (ids.empty() || ids.back() != id) {
                ids.push_back(id);
                firstLine.push_back(first);
            }
    });
    // Places in ids, ordered by first line: 1, 0 in that example, so B comes before A. The ids
    // themselves must stay sorted for the binary search below.
    std::vector<std::size_t> order(ids.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return firstLine[a] < firstLine[b]; });

    // Errors are collected by place in ids, not thrown here: a failed look-up counts only at its
    // type's turn, after the types of earlier lines are reconciled.
    std::vector<std::exception_ptr> errors;
    auto types = resolution.storedTypes(ids, &errors);

    // The molecules of the first lines of the types the database lacks, for the log.
    std::vector<std::size_t> missing;
    for (const std::size_t k : order)
        if (!types[k]) missing.push_back(k);
    // The lines may have changed since the first read, so an index past the end yields an empty
    // molecule. Entry m belongs to missing[m], not to place m in ids.
    const auto molecules = spectrum.readLines([&](const std::vector<Line>& lines) {
        std::vector<std::string> molecules;
        molecules.reserve(missing.size());
        for (const std::size_t k : missing)
            molecules.push_back(firstLine[k] < lines.size() ? lines[firstLine[k]].molecule : std::string());
        return molecules;
    });

    // What each type becomes (by its place in `ids`); a failure stops the reconciliation at
    // the line that meets it, the lines before it keep their changes.
    std::vector<platform::UUID> resolved = ids;
    std::exception_ptr failure;
    std::size_t failedLine = std::numeric_limits<std::size_t>::max();
    for (std::size_t m = 0; m < missing.size(); ++m) {
        const std::size_t k = missing[m];
        try {
            if (errors[k]) std::rethrow_exception(errors[k]);
            resolved[k] = reconciledLineTypeID(ids[k], molecules[m], usedLineTypes, resolution);
        } catch (...) {
            failure = std::current_exception();
            failedLine = firstLine[k];
            break;
        }
    }

    // Only a build text that is a whole number selects the repairs of early builds.
    const auto build = failure ? std::nullopt : parseBuildNumber(projectBuild);
    // Build 2 gets both repairs, build 5 only the retention time, build 10 neither. After a
    // failure the build is empty and no repair runs.
    const bool repairTypeValues = build && (*build == 1 || *build == 2);
    const bool repairRetention = build && *build >= 1 && *build <= 9;
    if (repairTypeValues) {
        // The types of the lines as reconciled: those that changed, or were added, are read again.
        std::vector<std::size_t> reread;
        std::vector<platform::UUID> rereadIDs;
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (!types[k] || resolved[k] != ids[k]) {
                reread.push_back(k);
                rereadIDs.push_back(resolved[k]);
            }
        std::vector<std::exception_ptr> ignored; // a failing look-up counts as not found
        const auto rereadTypes = resolution.storedTypes(rereadIDs, &ignored);
        for (std::size_t r = 0; r < reread.size(); ++r) types[reread[r]] = rereadTypes[r];
    }

    const bool anyChange = resolved != ids;
    if (anyChange || repairTypeValues || repairRetention) {
        spectrum.modifyLines([&](std::vector<Line>& lines) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                auto& line = lines[i];
                if (line.lineTypeUUID) {
                    // A type that a line names only since the first read is not in ids; that line
                    // keeps its identifier, abundance and mass.
                    const auto at = std::lower_bound(ids.begin(), ids.end(), *line.lineTypeUUID);
                    if (at != ids.end() && *at == *line.lineTypeUUID) {
                        const auto k = static_cast<std::size_t>(at - ids.begin());
                        if (i < failedLine) line.lineTypeUUID = resolved[k];
                        if (repairTypeValues && types[k]) {
                            line.abundance = types[k]->abundance;
                            line.massAtPeak = types[k]->mass();
                        }
                    }
                }
                if (repairRetention) line.ionRetentionTime = ionRetentionTime;
            }
        });
    }
    // Thrown only after the write; thrown earlier, it would lose the changes to the lines before
    // the failing one.
    if (failure) std::rethrow_exception(failure);
}

void Project::migrate(const Project& p) {
    Project& q = *this;
    // The differences are settled before the first assignment: once values are copied, a
    // comparison could no longer tell which did-change notices are due.
    const bool catalogChanged = q.lineCatalogUUID != p.lineCatalogUUID;
    const bool abundanceChanged = q.minimumAbundance != p.minimumAbundance;
    bool stretchChanged = !(q.accelerationVoltage == p.accelerationVoltage);
    if (!stretchChanged) {
        const auto qDrift = q.driftLength();
        const auto pDrift = p.driftLength();
        // One absent drift length counts as a change; two absent ones are equal, and the entries
        // of the chosen instruments decide.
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
        // Two missing entries count as unchanged. If only the other project lacks the entry, that
        // is a change, and its null is what gets set below.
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
        // The catalog has its own pair of notices, nested inside the project-wide pair and sent
        // once the settings above are copied.
        send(Kind::lineCatalogWillChange);
        q.takeLineCatalog(p.lineCatalogUUID, p.lineCatalogName);
        send(Kind::lineCatalogDidChange);
    }

    // Uses the flags from before the copy, so each will-change notice gets its partner, though
    // abundance now precedes line shapes.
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
