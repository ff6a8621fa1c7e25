#pragma once

// Calendar labels of a time axis whose values are Julian dates (days; a Julian day begins at
// noon, so midnight falls on x.5).

#include <string>
#include <vector>

#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/PlotTheme.hpp"

namespace dataplot {

/// The major ticks of a time axis, one label per tick and the axis title that names the year.
struct TimeAxisLabels {
    std::vector<double> tickLocations;
    std::vector<AxisLabel> labels;
    std::string title;
};

/// Ticks, labels and title for the range from `minimum` to `maximum` (Julian dates): years,
/// days (across a year boundary or within a year), hours or minutes by the range's extent.
/// The labels share one text style in the theme's plot colour. A range that is not finite or
/// reversed, or lies outside the calendar, gives empty ticks, labels and title.
TimeAxisLabels timeAxisLabels(PlotTheme theme, double minimum, double maximum);

/// Hour ticks from `from` to `to`, every 1, 2, 4, 6, 8, 10 or 12 hours counted from noon.
std::vector<double> hourTickLocations(double from, double to);

/// Minute ticks from `from` to `to`, every 1, 5, 10 or 15 minutes.
std::vector<double> minuteTickLocations(double from, double to);

} // namespace dataplot
