/*
 * Derives what depends on a whole list of lines, such as the largest peak height, mass groups and
 * overlapping neighbours, and finds lines by type or id. Groups and overlaps are rebuilt from
 * nothing at each call, so they go stale when masses, widths or the list change.
 */
#include "Velorametrics/Core/Lines/LineArray.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velorametrics {

// A failing shape model counts as no height, so one such line cannot stop the search for the
// largest.
std::optional<double> peakHeight(const Line& line) {
    try {
        return line.shapeModel.peakHeight(line.shapeParameter, peakHeightTolerance);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Gives 0 when no line has a height, so check the result before dividing by it.
double largestAmplitude(const std::vector<Line>& lines) {
    std::optional<double> largest;
    for (const auto& line : lines) {
        const auto height = peakHeight(line);
        if (height && (!largest || *height > *largest)) largest = height;
    }
    return largest.value_or(0.0);
}

std::optional<std::int64_t> integerMass(double mass) {
    const double rounded = std::round(mass); // halves away from zero
    // The upper bound, 2^63, is excluded because it is one more than the largest 64-bit integer;
    // casting a value outside the range would be undefined.
    if (!std::isfinite(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

// Masses 12.1, 1.0 and 11.9 round to 12, 1 and 12; the distinct values are 1 and 12, so the groups
// are 1, 0 and 1. A NaN mass would get 2.
void updateMassGroups(std::vector<Line>& lines) {
    std::vector<std::optional<std::int64_t>> masses;
    masses.reserve(lines.size());
    std::vector<std::int64_t> distinct;
    for (const auto& line : lines) {
        masses.push_back(integerMass(line.mass()));
        if (masses.back()) distinct.push_back(*masses.back());
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!masses[i]) {
            // A mass without an integer value goes after every group.
            lines[i].massGroup = static_cast<std::int64_t>(distinct.size());
            continue;
        }
        lines[i].massGroup =
            std::lower_bound(distinct.begin(), distinct.end(), *masses[i]) - distinct.begin();
    }
}

// Expects ascending mass, as only list neighbours are compared. Two lines overlap when they are
// closer than the sum of their half widths: 100.00 and 100.04, each 0.05 wide, do, since 0.04 <
// 0.05.
void updateMergedWith(std::vector<Line>& lines) {
    for (auto& line : lines) line.mergedWith.clear();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        Line& lower = lines[i - 1];
        Line& upper = lines[i];
        if (!lower.deltaMass || !upper.deltaMass) continue;
        if (upper.mass() - lower.mass() < 0.5 * *upper.deltaMass + 0.5 * *lower.deltaMass) {
            upper.mergedWith.push_back(lower.id);
            lower.mergedWith.push_back(upper.id);
        }
    }
}

// The pointer leads into `lines` and lasts only until that vector is changed in a way that moves
// its elements.
const Line* firstLine(const std::vector<Line>& lines, const std::optional<platform::UUID>& lineTypeUUID) {
    if (!lineTypeUUID) return nullptr;
    for (const auto& line : lines)
        if (line.lineTypeUUID && *line.lineTypeUUID == *lineTypeUUID) return &line;
    return nullptr;
}

std::optional<std::size_t> indexOf(const std::vector<Line>& lines, const std::optional<platform::UUID>& lineID) {
    if (!lineID) return std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].id == *lineID) return i;
    return std::nullopt;
}

} // namespace velorametrics
