#pragma once

// Operations over arrays of lines. They work on the array value they are given (a copy taken
// from a spectrum, or a caller's selection); writing it back is the caller's business.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Velorametrics/Core/Lines/Line.hpp"

namespace velorametrics {

/// A point of the statistics and speed-dependence plots.
struct DataPoint {
    std::int64_t index = 0;
    std::optional<std::int64_t> secIndex;
    double x = 0;
    double dx = 0;
    double y = 0;
    double dy = 0;

    friend bool operator==(const DataPoint&, const DataPoint&) = default;
};

/// The tolerance of the peak-height search of line arrays and spectra.
inline constexpr double peakHeightTolerance = 1e-14;

/// The peak height of a line's shape; none when its model yields none or fails.
std::optional<double> peakHeight(const Line& line);

/// The largest peak height among the lines (the first of equal ones); 0 when none yields one.
double largestAmplitude(const std::vector<Line>& lines);

/// The mass rounded to the nearest integer, halves away from zero; none for a mass that is not
/// finite or lies beyond the 64-bit integers.
std::optional<std::int64_t> integerMass(double mass);

/// Sets every line's mass group: the number of distinct integer masses below its own. A line
/// without an integer mass gets the group after all others.
void updateMassGroups(std::vector<Line>& lines);

/// Sets every line's `mergedWith`: neighbours whose mass difference is less than the mean of
/// their delta masses are recorded in each other's list (lower neighbour first).
void updateMergedWith(std::vector<Line>& lines);

/// The first line identified as the type with this uuid; none without a type.
const Line* firstLine(const std::vector<Line>& lines, const std::optional<platform::UUID>& lineTypeUUID);

/// The element with the greatest value (the first of equal maxima; a comparison with NaN keeps
/// the candidate); none for an empty array.
template <typename T, typename Value>
const T* elementWithLargest(const std::vector<T>& elements, Value&& value) {
    if (elements.empty()) return nullptr;
    const T* candidate = &elements.front();
    double best = std::invoke(value, *candidate);
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const double v = std::invoke(value, elements[i]);
        if (v > best) {
            best = v;
            candidate = &elements[i];
        }
    }
    return candidate;
}

/// The position of the first line with this id; none when no line is given or none matches.
std::optional<std::size_t> indexOf(const std::vector<Line>& lines, const std::optional<platform::UUID>& lineID);

} // namespace velorametrics
