/*
 * Maps data values onto the colours of a loaded table, linearly or by decimal logarithm, for
 * double and float input. The public methods check the range, send equal bounds to
 * equalBoundsColors and otherwise turn each value into a table position with the shared position
 * template. The result has one entry per input value in the same order, and an entry is empty
 * where no colour applies. The overloads differ in how they treat values that are not finite.
 */
#include <cmath>
#include <concepts>

#include "Platform/Foundation/NumberText.hpp"
#include "DataPlot/ColorTables/PlotColorTable.hpp"
#include "DataPlot/PlotRange.hpp"
#include "Platform/Foundation/Error.hpp"

namespace dataplot {

namespace {

template <std::floating_point T> void requireBounds(const std::vector<T>& range) {
    // Stops before the callers read range[0] and range[1]. Entries after the second are ignored.
    if (range.size() < 2) platform::fatalError("A colour mapping needs a range of two bounds");
}

// The table position of a value already on the scale: clamped into [lo, hi] (hi wins when the
// range is reversed) and spread over the n colours. Nothing for a position that is not finite
// (bounds that are not finite), never an undefined conversion.
template <std::floating_point T> std::optional<std::int64_t> position(T v, T lo, T hi, std::int64_t n) {
    // Minus infinity is caught here and becomes lo. A NaN fails this comparison and the next one
    // and passes through to the finite check below, which is how the logarithm of a negative value
    // ends up without a colour.
    T c = v <= lo ? lo : v;
    if (hi < c) c = hi;
    // With bounds 0 and 10 and 256 colours, the value 5 gives 0.5 * 255 = 127.5 and so position
    // 127. Rounding down means that position 255 is reached only at the upper bound or above it.
    const T p = std::floor((c - lo) / (hi - lo) * static_cast<T>(n - 1));
    if (!std::isfinite(p)) return std::nullopt;
    return static_cast<std::int64_t>(p);
}

} // namespace

std::vector<std::optional<GraphColor>> PlotColorTable::equalBoundsColors(std::size_t count,
                                                                         const std::vector<double>& range) const {
    logger().error("Invalid range, create empty bitmap instead! (range: {})", platform::numberListText(range));
    // Equal bounds would make position divide by zero, so each value gets the same entry, whatever
    // it is: the colour at position 100, or nothing when the table has 100 colours or fewer.
    const std::optional<GraphColor> color = numberOfColors() > 100 ? getGraphColor(100) : std::nullopt;
    return std::vector<std::optional<GraphColor>>(count, color);
}

std::vector<std::optional<GraphColor>>
PlotColorTable::getGraphColorsForLinearyScaledValues(const std::vector<double>& values,
                                                     const std::vector<double>& range) const {
    requireBounds(range);
    const double lo = range[0], hi = range[1];
    if (lo == hi) return equalBoundsColors(values.size(), range);
    const std::int64_t n = numberOfColors();
    std::vector<std::optional<GraphColor>> colors;
    colors.reserve(values.size());
    for (double v : values) {
        // Any value that is not finite is replaced by lo here. Plus infinity thus takes the first
        // colour of an ascending range, whereas the float overload clamps it to the last.
        const auto p = position(std::isfinite(v) ? v : lo, lo, hi, n);
        // An empty table has n = 0, for which position can still return 0 or -1; the test on n
        // turns both into no colour.
        colors.push_back(p && n > 0 && *p < n ? getGraphColor(*p) : std::nullopt);
    }
    return colors;
}

std::vector<std::optional<GraphColor>>
PlotColorTable::getGraphColorsForLinearyScaledValues(const std::vector<float>& values,
                                                     const std::vector<float>& range) const {
    requireBounds(range);
    const float lo = range[0], hi = range[1];
    // The bounds are widened because equalBoundsColors, which needs them only for its log line,
    // takes doubles.
    if (lo == hi) return equalBoundsColors(values.size(), {static_cast<double>(lo), static_cast<double>(hi)});
    const std::int64_t n = numberOfColors();
    std::vector<std::optional<GraphColor>> colors;
    colors.reserve(values.size());
    for (float v : values) {
        // Infinities clamp to their end; NaN takes the first colour.
        const auto p = position(std::isnan(v) ? lo : v, lo, hi, n);
        colors.push_back(p && n > 0 && *p < n ? getGraphColor(*p) : std::nullopt);
    }
    return colors;
}

namespace {

// Expects lo and hi as logarithms already, since only the values go through log10. With bounds 0
// and 4 and 256 colours, the value 100 has the logarithm 2, half of the range, and gets position
// 127.
template <std::floating_point T>
std::vector<std::optional<GraphColor>> logColors(const PlotColorTable& table, const std::vector<T>& values, T lo, T hi) {
    const std::int64_t n = table.numberOfColors();
    std::vector<std::optional<GraphColor>> colors;
    colors.reserve(values.size());
    for (T v : values) {
        if (!std::isfinite(v)) {
            // Both infinities and NaN take the first colour without reaching position. For an
            // empty table getGraphColor(0) gives nothing.
            colors.push_back(table.getGraphColor(0));
            continue;
        }
        // Zero has the logarithm minus infinity and takes the first colour; a negative value has
        // no logarithm and no colour.
        const auto p = position(std::log10(v), lo, hi, n);
        colors.push_back(p && n > 0 && *p < n ? table.getGraphColor(*p) : std::nullopt);
    }
    return colors;
}

} // namespace

std::vector<std::optional<GraphColor>>
PlotColorTable::getGraphColorsForLogScaledValues(const std::vector<double>& values,
                                                 const std::vector<double>& range) const {
    requireBounds(range);
    // The bounds are compared as they are given, because they are logarithms and not data values.
    if (range[0] == range[1]) return equalBoundsColors(values.size(), range);
    return logColors(*this, values, range[0], range[1]);
}

std::vector<std::optional<GraphColor>>
PlotColorTable::getGraphColorsForLogScaledValues(const std::vector<float>& values,
                                                 const std::vector<float>& range) const {
    requireBounds(range);
    if (range[0] == range[1])
        return equalBoundsColors(values.size(), {static_cast<double>(range[0]), static_cast<double>(range[1])});
    return logColors(*this, values, range[0], range[1]);
}

} // namespace dataplot
