#pragma once

// A symbol, label, line or box drawn over a plot, and the texts and plot values the plot data
// sources make of it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/PlotRange.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/RichText.hpp"
#include "Support/Color.hpp"

namespace dataplot {

/// A marker record; fixed after creation.
class PlotMarker {
public:
    enum class MarkerType { symbol, label, verticalLine, horizontalLine, box };

    /// A symbol at (x, y).
    PlotMarker(double x, double y, std::optional<support::Color> color);
    /// A symbol at (x, y) with a plain label.
    PlotMarker(std::optional<std::string> label, double x, double y, bool rotate, std::optional<support::Color> color,
               std::optional<platform::PlatformColor> nsColor);
    /// A symbol at (x, y) with an attributed label.
    PlotMarker(platform::RichText label, double x, double y, bool rotate, std::optional<support::Color> color,
               std::optional<platform::PlatformColor> nsColor);

    /// A vertical line at x = `at` over the extent `verticalLine` of y.
    static PlotMarker verticalLine(const PlotRange& verticalLine, double at, std::optional<std::string> label,
                                   float lineWidth, std::optional<std::vector<double>> dashPattern,
                                   std::optional<support::Color> color, std::optional<platform::PlatformColor> nsColor);
    /// A horizontal line at y = `at` over the extent `horizontalLine` of x.
    static PlotMarker horizontalLine(const PlotRange& horizontalLine, double at, std::optional<std::string> label,
                                     float lineWidth, std::optional<std::vector<double>> dashPattern,
                                     std::optional<support::Color> color,
                                     std::optional<platform::PlatformColor> nsColor);
    /// A box over the two extents.
    static PlotMarker box(const PlotRange& xRange, const PlotRange& yRange, std::optional<std::string> label,
                          std::optional<platform::RichText> attributedLabel, bool rotate, float lineWidth,
                          std::optional<support::Color> lineColor, std::optional<platform::PlatformColor> lineNsColor,
                          std::optional<std::vector<double>> dashPattern, std::optional<support::Color> color);
    static PlotMarker makePlotBox(const PlotRange& xRange, const PlotRange& yRange, std::optional<std::string> label,
                                  std::optional<platform::RichText> attributedLabel, float lineWidth,
                                  std::optional<std::vector<double>> dashPattern, bool rotate,
                                  std::optional<support::Color> color);
    /// A filled box: the fill colours become `color` and `nsColor`.
    static PlotMarker makePlotBox(const PlotRange& xRange, const PlotRange& yRange, std::optional<std::string> label,
                                  std::optional<platform::RichText> attributedLabel, std::optional<float> fontSize,
                                  float lineWidth, std::optional<support::Color> lineColor,
                                  std::optional<platform::PlatformColor> lineNsColor,
                                  std::optional<std::vector<double>> dashPattern, bool rotate,
                                  std::optional<support::Color> fillColor,
                                  std::optional<platform::PlatformColor> fillNsColor);

    MarkerType type = MarkerType::symbol;
    double x = 0;
    double y = 0;
    PlotRange xRange;
    PlotRange yRange;
    std::optional<std::string> label;
    std::optional<platform::RichText> attributedLabel;
    std::optional<float> fontSize;
    std::optional<support::Color> color;
    std::optional<platform::PlatformColor> nsColor;
    bool rotate = false;
    std::optional<support::Color> lineColor;
    std::optional<platform::PlatformColor> lineNsColor;
    float lineWidth = 1.0f;
    std::optional<std::vector<double>> dashPattern;

    /// The label as a text layer (the attributed label first), or none.
    std::optional<TextLayer> graphLabel() const;
    /// The plain label as an axis label at x (at y), or none.
    std::optional<AxisLabel> axisLabel() const;
    std::optional<AxisLabel> axisYLabel() const;

    /// Point coordinates of a line (three records, the last a gap) or a box (six records).
    std::vector<std::optional<double>> lineX() const;
    std::vector<std::optional<double>> lineY() const;
    std::vector<std::optional<double>> boxX() const;
    std::vector<std::optional<double>> boxY() const;
    /// The number of data records: 1 for a symbol or label, 2 for a line, 6 for a box.
    std::uint64_t numberOfValues() const;
    /// The value of field 0 (x) or 1 (y) of a record; none for other fields. A box record index
    /// of 6 or more stops the program.
    std::optional<double> value(std::uint64_t field, std::uint64_t record) const;

private:
    PlotMarker() = default;
    std::optional<GraphColor> labelColor() const;
    std::optional<AxisLabel> axisLabelAt(double tickLocation) const;
};

} // namespace dataplot
