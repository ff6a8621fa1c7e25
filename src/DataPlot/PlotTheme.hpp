#pragma once

// The colour scheme of all plots and the point symbols of scatter series.

#include <cstdint>
#include <optional>
#include <string_view>

#include "DataPlot/Model/GraphColor.hpp"
#include "DataPlot/Model/GraphSymbol.hpp"
#include "DataPlot/Model/GraphTheme.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Support/Color.hpp"

namespace dataplot {

enum class PlotTheme : std::int64_t { black = 0, white = 1, print = 2, none = 3 };

enum class PlotSymbol : std::int64_t { circle = 0, diamond = 1, cross = 2, rectangle = 3, triangle = 4, star = 5 };

} // namespace dataplot

template <> struct platform::EnumerationTraits<dataplot::PlotTheme> {
    using E = dataplot::PlotTheme;
    static constexpr std::string_view name = "PlotTheme";
    static constexpr EnumerationCase<E> cases[]{
        {E::black, "Black Theme"}, {E::white, "White Theme"}, {E::print, "Print Theme"}, {E::none, "None"}};
};

template <> struct platform::EnumerationTraits<dataplot::PlotSymbol> {
    using E = dataplot::PlotSymbol;
    static constexpr std::string_view name = "PlotSymbol";
    static constexpr EnumerationCase<E> cases[]{{E::circle, "circle"},       {E::diamond, "diamond"},
                                                {E::cross, "cross"},         {E::rectangle, "rectangle"},
                                                {E::triangle, "triangle"},   {E::star, "star"}};
};

namespace dataplot {

/// The notification posted after the user changed the plot theme.
inline constexpr std::string_view plotThemeDidChange = "PlotTheme.didChange";
/// The user-defaults key of the stored theme (its raw value).
inline constexpr std::string_view plotThemeDefaultsKey = "projectPlotTheme";

/// Plain black for `black`, plain white for `white` and `print`, none for `none`.
std::optional<GraphTheme> graphTheme(PlotTheme theme);

// Theme colours: each family as a named colour, its platform colour and its graph colour. The
// dark themes (black, none) and the light themes (white, print) differ, nothing else does.
support::Color plotColor(PlotTheme theme);
platform::PlatformColor plotNSColor(PlotTheme theme);
GraphColor plotGraphColor(PlotTheme theme);
support::Color symbolLineColor(PlotTheme theme);
platform::PlatformColor symbolLineNSColor(PlotTheme theme);
GraphColor symbolLineGraphColor(PlotTheme theme);
support::Color labelColor(PlotTheme theme);
platform::PlatformColor labelNSColor(PlotTheme theme);
GraphColor labelGraphColor(PlotTheme theme);
support::Color gridLineColor(PlotTheme theme);
platform::PlatformColor gridLineNSColor(PlotTheme theme);
GraphColor gridLineGraphColor(PlotTheme theme);
support::Color markerColor(PlotTheme theme);
platform::PlatformColor markerNSColor(PlotTheme theme);
GraphColor markerGraphColor(PlotTheme theme);
support::Color fillColor(PlotTheme theme);
platform::PlatformColor fillNSColor(PlotTheme theme);
GraphColor fillGraphColor(PlotTheme theme);
/// 0.5 points in every theme.
double gridLineWidth(PlotTheme theme);

/// A new graph symbol of the symbol's kind with the framework's defaults.
GraphSymbol graphSymbol(PlotSymbol symbol);
/// The filled 8 × 8 point symbol outlined in the theme's symbol line colour.
GraphSymbol symbol(PlotSymbol symbol, const GraphColor& color, PlotTheme theme);
/// The same with a named colour; a colour without a graph colour falls back to the theme's plot colour.
GraphSymbol symbol(PlotSymbol symbol, const support::Color& color, PlotTheme theme);
/// A triangle pointing to y = 0 on a base of width w·√3 at y = h, outlined in `lineColor`.
GraphSymbol createPointingTriangleSymbol(GraphPoint size, const GraphColor& lineColor, std::optional<Fill> fill);

} // namespace dataplot
