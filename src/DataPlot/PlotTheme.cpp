/*
 * Turns a plot theme into colours and a plot symbol into a drawable graph symbol. Each theme
 * colour is settled as a named colour, then converted by nsColor to a platform colour and from
 * that by getGraphColor to a graph colour, so a change to the named colour reaches the other two
 * forms. The symbol functions take their outline and fallback fill from the end of that chain. No
 * state is kept, so calls may come in any order.
 */
#include "DataPlot/PlotTheme.hpp"

#include "DataPlot/ColorConversions.hpp"

namespace dataplot {

using support::Color;
using Kind = support::Color::Kind;

namespace {

bool isLight(PlotTheme theme) { return theme == PlotTheme::white || theme == PlotTheme::print; }

// The dark choice comes first. Both choices have the same type, so swapped arguments would still
// compile and invert the colour for every theme.
Color pick(PlotTheme theme, Kind dark, Kind light) { return Color(isLight(theme) ? light : dark, 1.0); }

} // namespace

std::optional<GraphTheme> graphTheme(PlotTheme theme) {
    switch (theme) {
    case PlotTheme::black: return GraphTheme::plainBlack;
    case PlotTheme::white:
    case PlotTheme::print: return GraphTheme::plainWhite;
    case PlotTheme::none: break;
    }
    // Reached by `none`, and by a number cast to the enumeration that matches no case.
    return std::nullopt;
}

Color plotColor(PlotTheme theme) { return pick(theme, Kind::macOsWhite, Kind::macOsBlack); }
Color symbolLineColor(PlotTheme theme) { return pick(theme, Kind::macOsGray, Kind::macOsDarkGray); }
Color labelColor(PlotTheme theme) { return pick(theme, Kind::macOsLightGray, Kind::macOsDarkGray); }
Color gridLineColor(PlotTheme theme) { return pick(theme, Kind::macOsDarkGray, Kind::macOsLightGray); }
// Markers and fills follow the grid lines: changing gridLineColor changes all three.
Color markerColor(PlotTheme theme) { return gridLineColor(theme); }
Color fillColor(PlotTheme theme) { return gridLineColor(theme); }

platform::PlatformColor plotNSColor(PlotTheme theme) { return plotColor(theme).nsColor(); }
platform::PlatformColor symbolLineNSColor(PlotTheme theme) { return symbolLineColor(theme).nsColor(); }
platform::PlatformColor labelNSColor(PlotTheme theme) { return labelColor(theme).nsColor(); }
platform::PlatformColor gridLineNSColor(PlotTheme theme) { return gridLineColor(theme).nsColor(); }
platform::PlatformColor markerNSColor(PlotTheme theme) { return markerColor(theme).nsColor(); }
platform::PlatformColor fillNSColor(PlotTheme theme) { return fillColor(theme).nsColor(); }

GraphColor plotGraphColor(PlotTheme theme) { return getGraphColor(plotNSColor(theme)); }
GraphColor symbolLineGraphColor(PlotTheme theme) { return getGraphColor(symbolLineNSColor(theme)); }
GraphColor labelGraphColor(PlotTheme theme) { return getGraphColor(labelNSColor(theme)); }
GraphColor gridLineGraphColor(PlotTheme theme) { return getGraphColor(gridLineNSColor(theme)); }
GraphColor markerGraphColor(PlotTheme theme) { return getGraphColor(markerNSColor(theme)); }
GraphColor fillGraphColor(PlotTheme theme) { return getGraphColor(fillNSColor(theme)); }

double gridLineWidth(PlotTheme) { return 0.5; }

GraphSymbol graphSymbol(PlotSymbol symbol) {
    GraphSymbol result;
    switch (symbol) {
    case PlotSymbol::circle: result.kind = GraphSymbol::Kind::ellipse; break;
    case PlotSymbol::diamond: result.kind = GraphSymbol::Kind::diamond; break;
    case PlotSymbol::cross: result.kind = GraphSymbol::Kind::cross; break;
    case PlotSymbol::rectangle: result.kind = GraphSymbol::Kind::rectangle; break;
    case PlotSymbol::triangle: result.kind = GraphSymbol::Kind::triangle; break;
    case PlotSymbol::star: result.kind = GraphSymbol::Kind::star; break;
    }
    return result;
}

GraphSymbol symbol(PlotSymbol symbol, const GraphColor& color, PlotTheme theme) {
    LineStyle lineStyle;
    lineStyle.lineColor = symbolLineGraphColor(theme);
    GraphSymbol result = graphSymbol(symbol);
    result.fill = Fill{color};
    result.lineStyle = lineStyle;
    // Labels kept apart in the renderer stay clear of 4 pixels on each side of a point, half of
    // this size; a larger symbol could be touched by them.
    result.size = {8, 8};
    return result;
}

GraphSymbol symbol(PlotSymbol symbolKind, const Color& color, PlotTheme theme) {
    const auto converted = graphColor(color);
    // Passing a GraphColor selects the overload above. The parameter is called symbolKind because
    // one named symbol would hide that function here.
    return symbol(symbolKind, converted ? *converted : plotGraphColor(theme), theme);
}

GraphSymbol createPointingTriangleSymbol(GraphPoint size, const GraphColor& lineColor, std::optional<Fill> fill) {
    constexpr double halfRootThree = 0.86602540378;
    GraphSymbol result;
    result.kind = GraphSymbol::Kind::customPath;
    result.size = size;
    // Size {10, 8} gives the tip (8.66, 0) and the base corners (17.32, 8) and (0, 8). The
    // renderer closes the path, so the first point is not repeated.
    result.customPath = {{size.x * halfRootThree, 0}, {2 * size.x * halfRootThree, size.y}, {0, size.y}};
    result.fill = std::move(fill);
    LineStyle lineStyle;
    lineStyle.lineColor = lineColor;
    result.lineStyle = lineStyle;
    return result;
}

} // namespace dataplot
