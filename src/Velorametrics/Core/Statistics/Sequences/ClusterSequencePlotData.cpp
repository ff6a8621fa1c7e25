/*
 * Answers a plot's questions about a cluster record: values, errors, fit curve and labels by field
 * and record number, and the line nearest to a point. The lookups share one pattern, in which x
 * and y each pick a list and another field ends in a fatal error.
 */
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotData.hpp"

#include <cmath>

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

namespace {

// Being `[[noreturn]]`, it lets the lookups end without a return value.
[[noreturn]] void undefinedField(const char* operation, int line) {
    platform::fatalError(fmt::format("ClusterSequencePlotData.{}: field case undefined "
                                     "(Velorametrics/ClusterSequencePlotData:{})",
                                     operation, line));
}

constexpr auto xField = static_cast<std::uint64_t>(SequencePlotField::x);
constexpr auto yField = static_cast<std::uint64_t>(SequencePlotField::y);

// Takes the place of the fit curve's lists when the record has no fit.
const std::vector<double> noValues;

} // namespace

std::optional<double> ClusterSequencePlotData::value(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return detail::sequenceEntry(x, record);
    if (field == yField) return detail::sequenceEntry(y, record);
    undefinedField("value(for:record:)", __LINE__);
}

std::optional<double> ClusterSequencePlotData::error(std::uint64_t field, std::uint64_t record) const {
    // Three consecutive records share one x, while `dy` is read by the undivided number: record 4
    // takes `x[1]` and `dy[4]`.
    if (field == xField) return detail::sequenceEntry(x, record / 3);
    if (field == yField) return detail::sequenceEntry(dy, record);
    undefinedField("error(for:record:)", __LINE__);
}

std::optional<double> ClusterSequencePlotData::fitValue(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return detail::sequenceEntry((fitData ? fitData->xFit : noValues), record);
    if (field == yField) return detail::sequenceEntry((fitData ? fitData->yFit : noValues), record);
    undefinedField("fitValue(for:record:)", __LINE__);
}

std::optional<double> ClusterSequencePlotData::labelsValue(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return detail::markerCoordinate(markers, record, false);
    if (field == yField) return detail::markerCoordinate(markers, record, true);
    undefinedField("labelsValue(for:record:)", __LINE__);
}

std::optional<platform::UUID> ClusterSequencePlotData::lineID(const std::vector<double>& point, bool xLog, bool yLog,
                                                              double maximumDistance) const {
    if (x.empty() || point.size() < 2) return std::nullopt;
    double px = point[0], py = point[1];
    if (!xRange.isInside(px) || !yRange.isInside(py)) return std::nullopt;
    // A logarithmic axis whose range reaches zero or below has no defined distances.
    if ((xLog && !(xRange.x0 > 0 && xRange.x1 > 0)) || (yLog && !(yRange.x0 > 0 && yRange.x1 > 0))) return std::nullopt;
    const auto axis = [](double value, bool log) { return log ? std::log(value) : value; };
    // Dividing by the spans makes distances on both axes comparable, whatever their units.
    const double sx = axis(xRange.x1, xLog) - axis(xRange.x0, xLog);
    const double sy = axis(yRange.x1, yLog) - axis(yRange.x0, yLog);
    px = axis(px, xLog);
    py = axis(py, yLog);
    // The shortest list sets the bound, so the index found is valid in `lines` too.
    const std::size_t count = std::min({x.size(), y.size(), lines.size()});
    std::optional<std::size_t> nearest;
    double least = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double dx = (axis(x[i], xLog) - px) / sx, dy = (axis(y[i], yLog) - py) / sy;
        // With spans of 100 and 10, a point 3 off in x and 0.4 off in y gives 0.03² + 0.04² =
        // 0.0025, a distance of 0.05.
        const double d = dx * dx + dy * dy;
        // An undefined distance (a logarithm of a bound at or below zero) never wins.
        if (std::isnan(d)) continue;
        // The strict comparison keeps the earlier of two equally near points.
        if (!nearest || d < least) {
            nearest = i;
            least = d;
        }
    }
    // `least` is a square, hence the root; a maximum distance of zero matches nothing, not even an
    // exact hit.
    if (nearest && std::sqrt(least) < maximumDistance) return lines[*nearest];
    return std::nullopt;
}

} // namespace velorametrics
