#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Project/SpectrumIsotopologues.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

const platform::Logger& spectrumRowsLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Spectrum+LineTableRow");
    return instance;
}

namespace {

/// The stored type of `type`'s most abundant isotopologue when `type` has the average mass of
/// several isotopologues above the project's minimum abundance (K, H₂O; Al is its only one);
/// found in the reference database, or added to it as any new isotopologue type is.
std::optional<chemistry::LineType> mainIsotopologueType(const chemistry::LineType& type, const Line& line,
                                                        const Project& project) {
    if (!chemistry::hasAverageMass(type)) return std::nullopt;
    const auto isotopologues = chemistry::isotopologueLineTypes(type, project.minimumAbundance);
    if (!isotopologues || isotopologues->size() < 2) return std::nullopt;
    const auto main = std::max_element(isotopologues->begin(), isotopologues->end(),
                                       [](const auto& a, const auto& b) { return a.abundance < b.abundance; });
    return line.referenceIsotopologueType(*main);
}

/// A line of a type of average mass is the peak of that type's most abundant isotopologue, as a
/// line measured at that isotopologue's mass is: it takes that isotopologue's type, so that its
/// area ÷ abundance is the species' area and its isotopologues share it as everywhere else.
/// True when the line was retyped.
bool takeMainIsotopologue(Line& line, const Project& project) {
    const auto type = storedLineType(line.lineTypeUUID);
    if (!type) return false;
    const auto main = mainIsotopologueType(*type, line, project);
    if (!main) return false;
    line.setLineType(main);
    line.abundance = main->abundance;
    return true;
}

/// Lines without a line type all count as one type.
bool sameLineType(const Line& a, const Line& b) { return a.lineTypeUUID == b.lineTypeUUID; }

bool holdsLineTypeOf(const std::vector<Line>& lines, const Line& candidate) {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& line) { return sameLineType(line, candidate); });
}

/// Whether a line other than `line` has `line`'s type.
bool heldByAnother(const std::vector<Line>& lines, const Line& line) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& other) { return other.id != line.id && sameLineType(other, line); });
}

/// The first line of each line type, in order.
std::vector<Line> firstOfEachType(std::vector<Line> lines) {
    std::vector<Line> kept;
    for (auto& line : lines)
        if (!holdsLineTypeOf(kept, line)) kept.push_back(std::move(line));
    return kept;
}

/// Writes the new lines, the group lists and the types of the retyped lines into the spectrum in
/// one locked change: lines are found by id, and a new line whose type the spectrum has meanwhile
/// got is left out. A group
/// list names the lines that are in the spectrum: a candidate left out because the spectrum holds
/// its type is replaced by the line of that type. Gives the lines added.
std::vector<Line> apply(Spectrum& spectrum, const std::map<platform::UUID, std::vector<platform::UUID>>& groups,
                        const std::vector<Line>& candidates, const std::vector<Line>& newLines,
                        const std::vector<Line>& retyped) {
    std::vector<Line> added;
    spectrum.modifyLines([&](std::vector<Line>& lines) {
        for (const auto& line : retyped)
            if (const auto index = indexOf(lines, line.id)) {
                lines[*index].lineTypeUUID = line.lineTypeUUID;
                lines[*index].typeMass = line.typeMass;
                lines[*index].abundance = line.abundance;
            }
        for (const auto& line : newLines) {
            if (holdsLineTypeOf(lines, line)) continue;
            lines.push_back(line);
            added.push_back(line);
        }
        const auto resolve = [&](const platform::UUID& id) {
            if (indexOf(lines, id)) return id;
            const auto candidate = std::find_if(candidates.begin(), candidates.end(),
                                                [&](const Line& c) { return c.id == id; });
            if (candidate == candidates.end()) return id;
            const auto holder = std::find_if(lines.begin(), lines.end(),
                                             [&](const Line& line) { return sameLineType(line, *candidate); });
            return holder == lines.end() ? id : holder->id;
        };
        const auto resolved = [&](const std::vector<platform::UUID>& ids) {
            std::vector<platform::UUID> out;
            for (const auto& id : ids) out.push_back(resolve(id));
            return out;
        };
        for (auto& line : lines) {
            if (const auto it = groups.find(line.id); it != groups.end())
                line.isotopologues = resolved(it->second);
            else if (std::any_of(added.begin(), added.end(), [&](const Line& a) { return a.id == line.id; }))
                line.isotopologues = resolved(line.isotopologues);
        }
        for (auto& line : added)
            if (const auto index = indexOf(lines, line.id)) line = lines[*index];
    });
    spectrum.update();
    return added;
}

/// Gives `line` the width of `measured` in proportion to its time of flight, so that both have the
/// same mass resolution m/Δm: the isotopologue of a measured line is as wide as that line, not as
/// wide as the project's nominal resolution would make it. Nothing when the two shapes differ in
/// kind or `measured` has no usable width.
void takeResolutionOf(Line& line, const Line& measured) {
    const auto& from = measured.shapeParameter;
    auto& to = line.shapeParameter;
    if (line.shapeModel.kind() != measured.shapeModel.kind() || from.size() < 3 || to.size() != from.size()) return;
    const auto time = static_cast<std::size_t>(line.shapeModel.tofIndex());
    if (time != 0) return;
    const double t = from[0], sigma = from[1], tLine = to[0];
    if (!(std::isfinite(t) && std::isfinite(sigma) && std::isfinite(tLine) && t > 0 && sigma > 0 && tLine > 0)) return;
    const double width = sigma * tLine / t;
    to[1] = width;
    // The amplitude keeps the line's area with its new width.
    to.back() = line.area * line.sensitivity / std::sqrt(2.0 * std::numbers::pi) / width;
    if (measured.deltaTime) line.deltaTime = *measured.deltaTime * tLine / t;
    if (measured.deltaMass && measured.mass() > 0) line.deltaMass = line.mass() * *measured.deltaMass / measured.mass();
}

/// The steps all additions end with: line types refreshed, shapes computed (any failure throws
/// before the spectrum changes), then applied. `measuredOf` names, by new line, the measured line
/// whose width it takes.
std::vector<Line> finish(Spectrum& spectrum, const Project& project,
                         const std::map<platform::UUID, std::vector<platform::UUID>>& groups,
                         const std::vector<Line>& candidates, std::vector<Line> newLines,
                         const std::vector<Line>& retyped = {},
                         const std::map<platform::UUID, Line>& measuredOf = {}) {
    refreshIsotopologueLineTypes(newLines);
    // New lines stand where the spectrum's own lines are drawn and listed: at the times of the
    // spectrum's stretch parameter, which may differ from the one the project's settings give
    // until those are applied to the spectrum.
    const double s = spectrum.stretchParameter;
    for (auto& line : newLines) {
        line.updateShapeParameters(project);
        if (!(std::isfinite(s) && s > 0) || line.shapeModel.kind() == chemistry::LineShapeModel::Kind::none) continue;
        const auto index = static_cast<std::size_t>(line.shapeModel.tofIndex());
        if (index < line.shapeParameter.size()) line.shapeParameter[index] = s * std::sqrt(line.mass());
        if (const auto measured = measuredOf.find(line.id); measured != measuredOf.end())
            takeResolutionOf(line, measured->second);
    }
    return apply(spectrum, groups, candidates, newLines, retyped);
}

} // namespace

std::optional<std::vector<Line>> makeIsotopologueLines(const Line& source, const Project& project,
                                                       ReportingLevel level) {
    auto lines = firstOfEachType(source.isotopologueLines(project.minimumAbundance));
    if (lines.empty()) return std::nullopt;
    // Area ÷ abundance is the area of the whole species; each isotopologue takes its share.
    const double speciesArea = source.area / source.abundance;
    for (auto& line : lines) {
        line.takeShape(source);
        line.area = speciesArea * line.abundance;
        line.updateShapeParameters(project);
    }
    if (reportsAtLeast(level, ReportingLevel::debug))
        for (const auto& line : lines)
            spectrumRowsLogger().debug("{}: {} rel. Area: {:f}", line.molecule, storedFormula(line.lineTypeUUID), line.area);
    return lines;
}

void refreshIsotopologueLineTypes(std::vector<Line>& lines) {
    std::vector<std::pair<std::size_t, chemistry::LineType>> pairs;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (auto type = storedLineType(lines[i].lineTypeUUID)) pairs.emplace_back(i, std::move(*type));
    if (pairs.empty()) return;
    const auto* main = &pairs.front();
    for (const auto& pair : pairs)
        if (pair.second.abundance > main->second.abundance) main = &pair;
    if (!main->second.clusterIon) return;
    const platform::UUID mainUUID = main->second.uuid;
    for (const auto& [position, type] : pairs) {
        if (type.uuid == mainUUID) continue;
        const auto current = storedLineType(lines[position].lineTypeUUID);
        if (!current) continue;
        lines[position].setLineType(current);
        // The type is read, not written: writing back what was read could undo an edit made
        // in a window in between. Whether a compatible type exists is asked all the same, so
        // that a failing database ends the step.
        const auto database = chemistry::LineType::appDatabase();
        if (!database) throw referencedatabase::ReferenceDatabaseError::noDataBaseConnection();
        database->fetch([&](referencedatabase::Connection& c) {
            return chemistry::CompatibilityTable::contains(current->uuid, c);
        });
    }
}

std::vector<Line> extractIsotopologueLines(Spectrum& spectrum, const Project& project, ReportingLevel level,
                                           const std::stop_token& stop) {
    spectrumRowsLogger().debug("start to extract isotopologues");
    auto lines = spectrum.lines();
    // Each task gives its line as it takes part in its group: retyped when it was of average mass.
    struct Found {
        std::size_t position;
        Line line;
        bool retyped;
        std::vector<Line> isotopologues;
    };
    using Result = std::optional<Found>;
    platform::TaskGroup<Result> group(stop);
    for (std::size_t i = 0; i < lines.size(); ++i)
        group.addTask([&project, line = lines[i], i, level]() mutable -> Result {
            const bool retyped = takeMainIsotopologue(line, project);
            auto found = makeIsotopologueLines(line, project, level);
            if (!found && !retyped) return std::nullopt;
            return Found{i, line, retyped, found ? std::move(*found) : std::vector<Line>{}};
        });

    std::vector<Found> results;
    while (auto outcome = group.next()) {
        if (!outcome->succeeded()) {
            group.cancelAll();
            while (group.next()) {
            }
            std::rethrow_exception(outcome->error());
        }
        if (auto& value = outcome->value()) results.push_back(std::move(*value));
    }
    // Positions order the candidates, so the same spectrum always keeps the same lines.
    std::sort(results.begin(), results.end(), [](const Found& a, const Found& b) { return a.position < b.position; });
    spectrumRowsLogger().debug("extracted isotopologues");

    std::vector<Line> retyped;
    for (auto& result : results)
        if (result.retyped && heldByAnother(lines, result.line)) {
            // Another line is that isotopologue already: this one stays as it is.
            result.retyped = false;
            result.isotopologues.clear();
        } else if (result.retyped) {
            lines[result.position] = result.line;
            retyped.push_back(result.line);
        }
    std::map<platform::UUID, std::vector<platform::UUID>> groups;
    std::map<platform::UUID, Line> measuredOf;
    std::vector<Line> all, candidates;
    for (auto& result : results) {
        if (result.isotopologues.empty()) continue;
        groups[result.line.id] = result.isotopologues.front().isotopologues;
        for (auto& line : result.isotopologues) {
            measuredOf.emplace(line.id, result.line);
            all.push_back(line);
            if (!holdsLineTypeOf(lines, line)) candidates.push_back(std::move(line));
        }
    }
    auto newLines = firstOfEachType(std::move(candidates));
    spectrumRowsLogger().debug("uniqued isotopologues");
    return finish(spectrum, project, groups, all, std::move(newLines), retyped, measuredOf);
}

std::vector<Line> addLineTypeLines(Spectrum& spectrum, const std::optional<chemistry::LineType>& lineType,
                                   const Project& project, ReportingLevel level) {
    if (!lineType) return {};
    const auto lines = spectrum.lines();
    const auto held = [&](const chemistry::LineType& type) {
        return std::any_of(lines.begin(), lines.end(), [&](const Line& line) { return line.lineTypeUUID == type.uuid; });
    };
    if (held(*lineType)) return {};
    Line line = Line::forLineType(*lineType, project);
    // The new line needs its mass before a shape can be computed for it.
    line.setLineType(lineType);
    // Of a type of average mass, the line is its most abundant isotopologue's.
    if (const auto main = mainIsotopologueType(*lineType, line, project)) {
        if (held(*main)) return {};
        const std::string molecule = line.molecule;
        line = Line::forLineType(*main, project);
        line.setLineType(main);
        line.molecule = molecule;
    }
    const auto found = makeIsotopologueLines(line, project, level);
    // A species with no other isotopologue (an element of one isotope) is its own line alone.
    if (!found) return finish(spectrum, project, {}, {}, {std::move(line)});
    std::vector<Line> newLines;
    for (const auto& isotopologue : *found)
        if (!holdsLineTypeOf(lines, isotopologue)) newLines.push_back(isotopologue);
    line.isotopologues = found->front().isotopologues;
    newLines.push_back(std::move(line));
    return finish(spectrum, project, {}, *found, std::move(newLines));
}

std::vector<Line> addIsotopologueLinesOf(Spectrum& spectrum, const Line& line, const Project& project,
                                         ReportingLevel level) {
    Line source = line;
    auto lines = spectrum.lines();
    const bool retyped = takeMainIsotopologue(source, project);
    // Another line is that isotopologue already: this one stays as it is, and adds nothing.
    if (retyped && heldByAnother(lines, source)) return {};
    const auto found = makeIsotopologueLines(source, project, level);
    if (!found && !retyped) return {};
    if (const auto index = indexOf(lines, source.id)) lines[*index] = source;
    std::vector<Line> newLines;
    std::map<platform::UUID, std::vector<platform::UUID>> groups;
    std::map<platform::UUID, Line> measuredOf;
    if (found) {
        for (const auto& isotopologue : *found)
            if (!holdsLineTypeOf(lines, isotopologue)) {
                newLines.push_back(isotopologue);
                measuredOf.emplace(isotopologue.id, source);
            }
        groups[source.id] = found->front().isotopologues;
    }
    std::vector<Line> retypedLines;
    if (retyped) retypedLines.push_back(source);
    return finish(spectrum, project, groups, found ? *found : std::vector<Line>{}, std::move(newLines), retypedLines,
                  measuredOf);
}

void updateLineAndIsotopologues(Spectrum& spectrum, const Line& line, std::optional<LineDataSource> source,
                                const Project& project) {
    // Computed on a copy and written back whole, so a failure leaves the lines as they were.
    auto lines = spectrum.lines();
    std::vector<platform::UUID> changed;
    if (const auto index = indexOf(lines, line.id)) lines[*index] = line;
    const double ratio = line.area / line.abundance;
    if (std::isfinite(ratio)) {
        for (const auto& id : line.isotopologues) {
            if (id == line.id) continue; // the line itself keeps what the caller gave it
            const auto index = indexOf(lines, id);
            if (!index) continue;
            Line& isotopologue = lines[*index];
            isotopologue.area = ratio * isotopologue.abundance;
            isotopologue.updateShapeParameters(project);
            if (source) isotopologue.source = *source;
            changed.push_back(id);
        }
    }
    // Only the stored line and the isotopologues are written, by id, so other changes made to the
    // spectrum meanwhile stay.
    spectrum.modifyLines([&](std::vector<Line>& current) {
        for (auto& stored : current) {
            if (stored.id == line.id) {
                stored = line;
                continue;
            }
            if (std::find(changed.begin(), changed.end(), stored.id) == changed.end()) continue;
            if (const auto index = indexOf(lines, stored.id)) stored = lines[*index];
        }
    });
}

} // namespace velorametrics
