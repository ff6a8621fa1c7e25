/*
 * Builds and refreshes line table rows from a spectrum and applies ignore and remove edits to the
 * spectrum's lines. A new table comes from `makeRows`, which marks the spectrum before it copies
 * anything into rows. Later changes run through `updateLines`, which refits and then calls
 * `followLines`; that pulls fresh lines in with `refreshRows`, sets the flags and ends with
 * `updateRows` for the texts. Rows and spectrum are matched by line id, not by position. The line
 * type texts are gathered in one `StoredLineTypeTexts` per pass.
 */
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumRows.hpp"

#include <algorithm>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/SpectrumIsotopologues.hpp"

namespace velorametrics {

namespace {

// Keeps the order of first appearance, so lines of A, B, A give A, B. `makeRows` uses the index in
// this list as the colour position, so the order matters.
std::vector<std::string> distinctMolecules(const std::vector<Line>& lines) {
    std::vector<std::string> molecules;
    for (const auto& line : lines)
        if (std::find(molecules.begin(), molecules.end(), line.molecule) == molecules.end())
            molecules.push_back(line.molecule);
    return molecules;
}

// Lines without a line type are skipped and repeated types stay in, so the result does not line up
// with `lines` by index.
std::vector<platform::UUID> lineTypeUUIDs(const std::vector<Line>& lines) {
    std::vector<platform::UUID> uuids;
    uuids.reserve(lines.size());
    for (const auto& line : lines)
        if (line.lineTypeUUID) uuids.push_back(*line.lineTypeUUID);
    return uuids;
}

} // namespace

std::vector<LineTableRow> makeRows(Spectrum& spectrum, const std::vector<Line>& lines, const Project& project,
                                   const std::stop_token& stop) {
    // The loop runs over its own list of names, so changing the spectrum's lines inside it does
    // not disturb the iteration.
    for (const auto& molecule : distinctMolecules(spectrum.lines())) spectrum.updateStrongestLine(molecule);
    spectrum.modifyLines([](std::vector<Line>& all) { updateMassGroups(all); });
    if (stop.stop_requested()) return {};

    const double area = spectrum.area;
    const double stretch = spectrum.stretchParameter;
    // The molecules' colour positions follow the spectrum's own list of molecules.
    const auto molecules = distinctMolecules(spectrum.lines());
    // The line types of every row in one read of the reference database, and their texts derived
    // once for each line type: what is left for a row is copying, done here in line order (child
    // tasks would cost more than the rows).
    const StoredLineTypeTexts texts(lineTypeUUIDs(lines));
    std::vector<LineTableRow> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) {
        // A stop stays requested, so the rows returned are those of an unbroken first part of
        // `lines`.
        if (stop.stop_requested()) {
            spectrumRowsLogger().debug("Task for line {} was not added", texts.find(line.lineTypeUUID).name);
            continue;
        }
        const auto found = std::find(molecules.begin(), molecules.end(), line.molecule);
        // With spectrum molecules A, B, C, a line of B gets position 1 even when `lines` holds B
        // alone, so a partial table keeps the colours. A molecule the spectrum does not list
        // shares position 0 with the first.
        const auto position = found == molecules.end() ? 0 : found - molecules.begin();
        rows.emplace_back(line, texts.find(line.lineTypeUUID), support::Color::plotColor(position), area, stretch,
                          line.shouldBeIgnored(&spectrum, &project), line.shouldBeSelected(&spectrum, &project));
    }
    return rows;
}

// The refit comes first because the rows copy its results. It changes the spectrum itself, while
// the rows are the caller's copy until returned.
std::vector<LineTableRow> updateLines(Spectrum& spectrum, std::vector<LineTableRow> rows, const Project& project) {
    spectrum.updateShapeParameters(project);
    followLines(spectrum, project, rows);
    return rows;
}

void updateRows(std::vector<LineTableRow>& rows, std::optional<double> spectrumArea,
                std::optional<double> stretchParameter) {
    std::vector<platform::UUID> uuids;
    uuids.reserve(rows.size());
    for (const auto& row : rows)
        if (row.line.lineTypeUUID) uuids.push_back(*row.line.lineTypeUUID);
    const StoredLineTypeTexts texts(std::move(uuids));
    for (auto& row : rows) row.update(spectrumArea, stretchParameter, texts.find(row.line.lineTypeUUID));
}

// Rows whose line the spectrum no longer holds keep their old copy, and lines without a row are
// passed over: no row is added or dropped here.
void refreshRows(const Spectrum& spectrum, std::vector<LineTableRow>& rows) {
    for (const auto& line : spectrum.lines()) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const LineTableRow& r) { return r.id() == line.id; });
        if (row != rows.end()) row->line = line;
    }
}

// The refresh must come first, since source and flags are derived from each row's own copy of the
// line. The texts come last, from the refreshed line types.
void followLines(const Spectrum& spectrum, const Project& project, std::vector<LineTableRow>& rows) {
    refreshRows(spectrum, rows);
    for (auto& row : rows) {
        row.source = row.line.source;
        row.isIgnored = row.line.shouldBeIgnored(&spectrum, &project);
        row.isSelected = row.line.shouldBeSelected(&spectrum, &project);
    }
    updateRows(rows, spectrum.area, spectrum.stretchParameter);
}

void setIgnored(Spectrum& spectrum, bool isIgnored, const std::optional<platform::UUID>& lineID) {
    if (!lineID) return;
    bool found = false;
    spectrum.modifyLines([&](std::vector<Line>& lines) {
        for (auto& line : lines)
            if (line.id == *lineID) {
                line.isIgnored = isIgnored;
                found = true;
                return;
            }
    });
    // The `return` above leaves only the lambda, so `found` carries the outcome here and an
    // unknown id costs no spectrum update.
    if (!found) return;
    spectrum.update();
}

void remove(Spectrum& spectrum, const std::optional<platform::UUID>& lineID) {
    if (!lineID) return;
    spectrum.modifyLines([&](std::vector<Line>& lines) {
        std::erase_if(lines, [&](const Line& line) { return line.id == *lineID; });
    });
}

} // namespace velorametrics
