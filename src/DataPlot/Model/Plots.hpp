#pragma once

// The plots of the graph model and the pull protocol through which they get their records.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "DataPlot/Model/GraphColor.hpp"
#include "DataPlot/Model/GraphSymbol.hpp"
#include "DataPlot/Model/LineStyle.hpp"
#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/Model/TextStyle.hpp"
#include "Platform/Foundation/Formatter.hpp"

namespace dataplot {

class Plot;
class PlotSpace;

/// The identifier object of a plot: a number for identifier enumerations, a text for names.
using PlotIdentifierObject = platform::ObjectValue;

/// The fields of a record: x and y of a scatter plot; location, tip and base of a bar.
namespace PlotField {
inline constexpr std::uint64_t scatterX = 0;
inline constexpr std::uint64_t scatterY = 1;
inline constexpr std::uint64_t barLocation = 0;
inline constexpr std::uint64_t barTip = 1;
inline constexpr std::uint64_t barBase = 2;
} // namespace PlotField

/// What a plot asks its data source each time it is drawn.
class PlotDataSource {
public:
    virtual ~PlotDataSource() = default;
    virtual std::uint64_t numberOfRecords(const Plot& plot) = 0;
    /// The number of a field of a record; none leaves a gap.
    virtual std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) = 0;
    /// The numbers of a field for records 0 ..< count, NaN for gaps. Sources holding their
    /// numbers in arrays answer this in one go.
    virtual std::vector<double> numbers(const Plot& plot, std::uint64_t field, std::uint64_t count);
    /// The label drawn beside a record; none draws no label.
    virtual std::optional<TextLayer> dataLabel(const Plot& plot, std::uint64_t record);
    /// The symbol of one record of a scatter plot; none takes the plot's symbol.
    virtual std::optional<GraphSymbol> symbol(const Plot& plot, std::uint64_t record);
};

/// What every plot has.
class Plot {
public:
    virtual ~Plot() = default;

    PlotIdentifierObject identifier;
    std::weak_ptr<PlotDataSource> dataSource;
    std::shared_ptr<PlotSpace> plotSpace;
    double labelOffset = 0;
    /// Rotation of the data labels, radians counter-clockwise.
    double labelRotation = 0;
    /// Data labels stand wholly inside the plot area, apart from each other, from the records'
    /// points and from the lines the graph's plots draw: a label that would cross the frame, a
    /// line or one drawn before it goes to the other side of its record, else beside it (above
    /// or below to either side, or level with it), a little and then further away; where every
    /// such place crosses a line, it takes the one that crosses fewest; else it is moved inside
    /// the frame, else left out.
    bool labelsKeptApart = false;

    bool dataNeedsReloading() const noexcept { return needsReload_; }
    void setDataNeedsReloading() noexcept { needsReload_ = true; }
    /// Reads the records anew when they were marked; counts the reloads.
    void reloadDataIfNeeded();
    void reloadData();
    std::uint64_t reloadCount() const noexcept { return reloads_; }

private:
    bool needsReload_ = true;
    std::uint64_t reloads_ = 0;
};

/// Records joined by a line in record order, or drawn as symbols.
class ScatterPlot : public Plot {
public:
    std::optional<LineStyle> dataLineStyle = LineStyle{};
    std::optional<GraphSymbol> plotSymbol;
    /// Fills the area between the data line and `areaBaseValue` (a value of the y axis); none
    /// fills nothing. A base that a logarithmic axis cannot show fills down to its lower end.
    std::optional<Fill> areaFill;
    double areaBaseValue = 0;
};

/// Bars from a base to a tip at each location.
class BarPlot : public Plot {
public:
    std::optional<TextStyle> labelTextStyle;
    std::optional<LineStyle> lineStyle = LineStyle{};
    std::optional<Fill> fill = Fill{GraphColor{0, 0, 0, 1}};
    /// In plot coordinates unless `barWidthsAreInViewCoordinates`.
    double barWidth = 0.5;
    bool barWidthsAreInViewCoordinates = false;
    bool barBasesVary = false;
    double baseValue = 0;
    bool barsAreHorizontal = false;
};

} // namespace dataplot
