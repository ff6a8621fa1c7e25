/*
 * Builds marker records for points, lines and boxes, and turns a record into label texts and into
 * the x and y values that trace its shape. The factories start from a default record and set its
 * kind, which the coordinate methods later switch on, so the kind decides which of the position
 * and the two ranges count. The label methods ignore the kind and read only texts, colours,
 * rotation and position. numberOfValues gives the bound for the record index that value takes.
 */
#include "DataPlot/PlotMarker.hpp"

#include <cmath>
#include <numbers>

#include "DataPlot/ColorConversions.hpp"
#include "Platform/Foundation/Error.hpp"

namespace dataplot {

PlotMarker::PlotMarker(double x, double y, std::optional<support::Color> color) : x(x), y(y), color(std::move(color)) {}

PlotMarker::PlotMarker(std::optional<std::string> label, double x, double y, bool rotate,
                       std::optional<support::Color> color, std::optional<platform::PlatformColor> nsColor)
    : x(x), y(y), label(std::move(label)), color(std::move(color)), nsColor(std::move(nsColor)), rotate(rotate) {}

PlotMarker::PlotMarker(platform::RichText label, double x, double y, bool rotate, std::optional<support::Color> color,
                       std::optional<platform::PlatformColor> nsColor)
    : x(x), y(y), attributedLabel(std::move(label)), color(std::move(color)), nsColor(std::move(nsColor)),
      rotate(rotate) {}

PlotMarker PlotMarker::verticalLine(const PlotRange& verticalLine, double at, std::optional<std::string> label,
                                    float lineWidth, std::optional<std::vector<double>> dashPattern,
                                    std::optional<support::Color> color,
                                    std::optional<platform::PlatformColor> nsColor) {
    PlotMarker m;
    // The default kind is symbol, so without this line the record would count as a single point
    // and its range would go unread.
    m.type = MarkerType::verticalLine;
    m.x = at;
    // The extent of the line comes from yRange; this y is read only by axisYLabel, which would put
    // its tick at 0.
    m.y = 0.0;
    m.yRange = verticalLine;
    m.label = std::move(label);
    m.lineWidth = lineWidth;
    m.dashPattern = std::move(dashPattern);
    m.color = std::move(color);
    m.nsColor = std::move(nsColor);
    return m;
}

PlotMarker PlotMarker::horizontalLine(const PlotRange& horizontalLine, double at, std::optional<std::string> label,
                                      float lineWidth, std::optional<std::vector<double>> dashPattern,
                                      std::optional<support::Color> color,
                                      std::optional<platform::PlatformColor> nsColor) {
    PlotMarker m;
    m.type = MarkerType::horizontalLine;
    // The line runs over xRange, so this x is read only by axisLabel, which would put its tick at
    // 1.
    m.x = 1.0;
    m.y = at;
    m.xRange = horizontalLine;
    m.label = std::move(label);
    m.lineWidth = lineWidth;
    m.dashPattern = std::move(dashPattern);
    m.color = std::move(color);
    m.nsColor = std::move(nsColor);
    return m;
}

PlotMarker PlotMarker::box(const PlotRange& xRange, const PlotRange& yRange, std::optional<std::string> label,
                           std::optional<platform::RichText> attributedLabel, bool rotate, float lineWidth,
                           std::optional<support::Color> lineColor, std::optional<platform::PlatformColor> lineNsColor,
                           std::optional<std::vector<double>> dashPattern, std::optional<support::Color> color) {
    PlotMarker m;
    m.type = MarkerType::box;
    // A box is traced from its two ranges alone. x and y keep their default 0, which is then the
    // tick location of both axis labels.
    m.xRange = xRange;
    m.yRange = yRange;
    m.label = std::move(label);
    m.attributedLabel = std::move(attributedLabel);
    m.rotate = rotate;
    m.lineWidth = lineWidth;
    m.lineColor = std::move(lineColor);
    m.lineNsColor = std::move(lineNsColor);
    m.dashPattern = std::move(dashPattern);
    m.color = std::move(color);
    return m;
}

PlotMarker PlotMarker::makePlotBox(const PlotRange& xRange, const PlotRange& yRange, std::optional<std::string> label,
                                   std::optional<platform::RichText> attributedLabel, float lineWidth,
                                   std::optional<std::vector<double>> dashPattern, bool rotate,
                                   std::optional<support::Color> color) {
    // The two empty arguments are the line colours. fontSize and nsColor stay empty as well.
    return box(xRange, yRange, std::move(label), std::move(attributedLabel), rotate, lineWidth, std::nullopt,
               std::nullopt, std::move(dashPattern), std::move(color));
}

PlotMarker PlotMarker::makePlotBox(const PlotRange& xRange, const PlotRange& yRange, std::optional<std::string> label,
                                   std::optional<platform::RichText> attributedLabel, std::optional<float> fontSize,
                                   float lineWidth, std::optional<support::Color> lineColor,
                                   std::optional<platform::PlatformColor> lineNsColor,
                                   std::optional<std::vector<double>> dashPattern, bool rotate,
                                   std::optional<support::Color> fillColor,
                                   std::optional<platform::PlatformColor> fillNsColor) {
    PlotMarker m = box(xRange, yRange, std::move(label), std::move(attributedLabel), rotate, lineWidth,
                       std::move(lineColor), std::move(lineNsColor), std::move(dashPattern), std::move(fillColor));
    // box takes neither of these two, so they are set on the finished record. labelColor reads the
    // same fields as the fill, so a plain label takes the fill colour too.
    m.fontSize = fontSize;
    m.nsColor = std::move(fillNsColor);
    return m;
}

std::optional<GraphColor> PlotMarker::labelColor() const {
    // color has priority, but only if it converts; an empty conversion falls through to nsColor
    // instead of ending the search.
    if (color)
        if (auto converted = graphColor(*color)) return converted;
    if (nsColor) return getGraphColor(*nsColor);
    return std::nullopt;
}

std::optional<TextLayer> PlotMarker::graphLabel() const {
    TextLayer layer;
    // Attributed text goes out as it is: the plain label is ignored, and the colour, font size and
    // alignment set below are not applied to it.
    if (attributedLabel) {
        layer.attributedText = *attributedLabel;
        return layer;
    }
    if (!label) return std::nullopt;
    layer.text = *label;
    layer.textStyle.color = labelColor();
    if (fontSize) layer.textStyle.fontSize = static_cast<double>(*fontSize);
    layer.textStyle.textAlignment = TextStyle::Alignment::right;
    return layer;
}

std::optional<AxisLabel> PlotMarker::axisLabelAt(double tickLocation) const {
    // Only the plain label counts here. A marker with just an attributed label gets a text layer
    // from graphLabel but no axis label.
    if (!label) return std::nullopt;
    AxisLabel result;
    result.text = *label;
    result.textStyle.color = labelColor();
    result.tickLocation = tickLocation;
    result.offset = 3.0;
    // A quarter turn in single precision from the single-precision pi rounded toward zero
    // (3.1415925), as the earlier builds stored it: 1.5707962513.
    if (rotate) result.rotation = static_cast<double>(std::nextafter(static_cast<float>(std::numbers::pi), 0.0f) / 2);
    return result;
}

std::optional<AxisLabel> PlotMarker::axisLabel() const { return axisLabelAt(x); }
std::optional<AxisLabel> PlotMarker::axisYLabel() const { return axisLabelAt(y); }

// Pairs index by index with lineY: a vertical line at x = 2 over y from 0 to 5 gives (2, 2, none)
// here and (0, 5, none) there. Other kinds give three empty entries, so the length does not depend
// on the kind.
std::vector<std::optional<double>> PlotMarker::lineX() const {
    switch (type) {
    case MarkerType::verticalLine: return {x, x, std::nullopt};
    case MarkerType::horizontalLine: return {xRange.x0, xRange.x1, std::nullopt};
    default: return {std::nullopt, std::nullopt, std::nullopt};
    }
}

std::vector<std::optional<double>> PlotMarker::lineY() const {
    switch (type) {
    case MarkerType::verticalLine: return {yRange.x0, yRange.x1, std::nullopt};
    case MarkerType::horizontalLine: return {y, y, std::nullopt};
    default: return {std::nullopt, std::nullopt, std::nullopt};
    }
}

// Visits the corners in the same order as boxY, so the two must change together. With x from 0 to
// 2 and y from 1 to 3 they give (0, 1), (2, 1), (2, 3), (0, 3), (0, 1) and a gap; the fifth point
// repeats the first to close the outline.
std::vector<std::optional<double>> PlotMarker::boxX() const {
    // The sized constructor makes six empty optionals, the same length as a real box.
    if (type != MarkerType::box) return std::vector<std::optional<double>>(6);
    return {xRange.x0, xRange.x1, xRange.x1, xRange.x0, xRange.x0, std::nullopt};
}

std::vector<std::optional<double>> PlotMarker::boxY() const {
    if (type != MarkerType::box) return std::vector<std::optional<double>>(6);
    return {yRange.x0, yRange.x0, yRange.x1, yRange.x1, yRange.x0, std::nullopt};
}

std::uint64_t PlotMarker::numberOfValues() const {
    switch (type) {
    case MarkerType::symbol:
    case MarkerType::label: return 1;
    case MarkerType::verticalLine:
    // The gap that ends lineX and lineY is not counted for a line, whereas the 6 of a box includes
    // both its closing point and its gap.
    case MarkerType::horizontalLine: return 2;
    case MarkerType::box: return 6;
    }
    return 0;
}

std::optional<double> PlotMarker::value(std::uint64_t field, std::uint64_t record) const {
    if (field > 1) return std::nullopt;
    switch (type) {
    case MarkerType::symbol:
    case MarkerType::label: return field == 0 ? x : y;
    case MarkerType::verticalLine:
        if (field == 0) return x;
        // Record 0 is the start of the line; every other index gives its end.
        return record == 0 ? yRange.x0 : yRange.x1;
    case MarkerType::horizontalLine:
        if (field == 1) return y;
        return record == 0 ? xRange.x0 : xRange.x1;
    case MarkerType::box: {
        // Checked before the lookup because operator[] does not check its index. Record 5 passes
        // and gives the empty gap entry.
        if (record >= 6) platform::fatalError("Index out of range");
        const auto values = field == 0 ? boxX() : boxY();
        return values[record];
    }
    }
    return std::nullopt;
}

} // namespace dataplot
