/*
 * Creates the scatter plots, bar plots, titles and text annotations of a graph, with the current
 * theme filling in colours the caller leaves out. The scatter variants differ in how they take
 * colours and identifiers; they convert these and pass through addPlotIdentifiedBy to
 * makeScatterPlot, while the bar variants end in makeBarPlot. Both makers enter this object as the
 * data source and add the plot to the graph, and the caller then sets the identifier by which the
 * data source tells its plots apart. Annotations take a separate path: anchorPoint finds the
 * position and place attaches the text.
 */
#include "DataPlot/ColorConversions.hpp"
#include "DataPlot/DataPlot.hpp"

namespace dataplot {

// Empty either because no colour was given or because the conversion itself yields none; callers
// treat the two alike.
std::optional<GraphColor> DataPlot::resolve(const std::optional<support::Color>& color) {
    return color ? graphColor(*color) : std::nullopt;
}

// This conversion always yields a colour, so the result is empty only for an empty argument. The
// text annotation relies on that when it takes the value unchecked.
std::optional<GraphColor> DataPlot::resolve(const std::optional<platform::PlatformColor>& color) {
    return color ? std::optional<GraphColor>(dataplot::getGraphColor(*color)) : std::nullopt;
}

// Makes one of three looks: symbols without a line, a line, or, with the label option, no line but
// room for labels. Circle and label can be combined, which leaves symbols with labels. The
// returned plot has not been given an identifier here; addPlotIdentifiedBy does that.
std::shared_ptr<ScatterPlot> DataPlot::makeScatterPlot(const std::shared_ptr<XYGraph>& graph,
                                                       const std::optional<GraphColor>& color,
                                                       const std::optional<GraphColor>& circleFillColor,
                                                       const ScatterPlotOptions& o) {
    if (!graph) return nullptr;
    auto plot = graph->makePlot<ScatterPlot>();
    if (o.circle) {
        GraphSymbol symbol;
        symbol.kind = GraphSymbol::Kind::ellipse;
        // In symbol mode an absent colour leaves the outline without colour: no theme colour.
        symbol.lineStyle = LineStyle{color, static_cast<double>(o.lineWidth), std::nullopt};
        // One size serves as width and height, which makes the ellipse a circle.
        symbol.size = {static_cast<double>(o.circleSize), static_cast<double>(o.circleSize)};
        if (circleFillColor) symbol.fill = Fill{*circleFillColor};
        plot->plotSymbol = symbol;
        plot->dataLineStyle.reset();
    } else if (plot->dataLineStyle) {
        // Starts from the line style the new plot came with and replaces single properties, so a
        // dash pattern stays as it was unless the caller gives one. A plot that came without a
        // line style gets none, and width and colour are then ignored.
        LineStyle line = *plot->dataLineStyle;
        line.lineWidth = static_cast<double>(o.lineWidth);
        if (o.dashPattern) line.dashPattern = o.dashPattern;
        line.lineColor = color ? *color : plotGraphColor(theme);
        plot->dataLineStyle = line;
    }
    if (o.label) {
        plot->labelOffset = static_cast<double>(o.labelOffset);
        plot->labelRotation = static_cast<double>(o.labelRotation);
        // Comes after the line has been styled, so that the label option wins and no line joins
        // the labelled points.
        plot->dataLineStyle.reset();
    }
    // shared_from_this needs this object to be owned by a shared_ptr already; otherwise it throws
    // std::bad_weak_ptr. A DataPlot on the stack therefore cannot add plots.
    plot->dataSource = std::static_pointer_cast<PlotDataSource>(shared_from_this());
    graph->addPlot(plot);
    return plot;
}

// Unlike scatter plots, the bar plot is constructed directly and not through the graph, so it
// starts from BarPlot's own defaults. The two colours are treated differently when absent: the
// outline loses its colour, whereas the fill keeps its default. addBarPlot avoids both cases by
// filling in theme colours first.
std::shared_ptr<BarPlot> DataPlot::makeBarPlot(const std::shared_ptr<XYGraph>& graph,
                                               const std::optional<GraphColor>& fillColor,
                                               const std::optional<GraphColor>& lineColor, const BarPlotOptions& o) {
    if (!graph) return nullptr;
    auto plot = std::make_shared<BarPlot>();
    if (o.labels) {
        TextStyle style;
        style.color = plotGraphColor(theme);
        plot->labelTextStyle = style;
        plot->labelOffset = static_cast<double>(o.labelOffset);
        plot->labelRotation = static_cast<double>(o.labelRotation);
    }
    if (plot->lineStyle) {
        LineStyle line = *plot->lineStyle;
        line.lineWidth = static_cast<double>(o.lineWidth);
        // Assigned without a test, so an empty colour overwrites the default one.
        line.lineColor = lineColor;
        plot->lineStyle = line;
    }
    if (fillColor) plot->fill = Fill{*fillColor};
    if (o.barBasesVary) {
        // With varying bases the bar width counts in plot coordinates and o.barWidth is ignored;
        // only bars with a common base take their width from the options.
        plot->barBasesVary = true;
        plot->barWidthsAreInViewCoordinates = false;
    } else {
        plot->barWidth = static_cast<double>(o.barWidth);
    }
    plot->barsAreHorizontal = o.barsAreHorizontal;
    plot->dataSource = std::static_pointer_cast<PlotDataSource>(shared_from_this());
    graph->addPlot(plot);
    return plot;
}

// The scatter variants in this file come together here. The identifier may be text or a number;
// number identifiers are the ones identifierFrom can turn back into an enumeration value. A null
// graph gives a null plot, which is passed on.
std::shared_ptr<ScatterPlot> DataPlot::addPlotIdentifiedBy(const std::shared_ptr<XYGraph>& graph,
                                                           const PlotIdentifierObject& identifier,
                                                           const std::optional<GraphColor>& color,
                                                           const std::optional<GraphColor>& circleFillColor,
                                                           const ScatterPlotOptions& options) {
    auto plot = makeScatterPlot(graph, color, circleFillColor, options);
    if (plot) plot->identifier = identifier;
    return plot;
}

// Stores the identifier as text. identifierFrom yields none for text, so a data source that works
// with enumeration identifiers has to use addPlotIdentifiedBy with identifierObject instead.
std::shared_ptr<ScatterPlot> DataPlot::addPlot(const std::shared_ptr<XYGraph>& graph, const std::string& identifiedBy,
                                               const std::optional<GraphColor>& color,
                                               const std::optional<GraphColor>& circleFillColor,
                                               const ScatterPlotOptions& options) {
    return addPlotIdentifiedBy(graph, identifiedBy, color, circleFillColor, options);
}

// Absent colours stay absent through the conversion: a line then takes the theme colour, but a
// circle outline stays without one.
std::shared_ptr<ScatterPlot> DataPlot::addPlotWithNSColor(const std::shared_ptr<XYGraph>& graph,
                                                          const std::string& identifiedBy,
                                                          const std::optional<platform::PlatformColor>& color,
                                                          const std::optional<platform::PlatformColor>& circleFillColor,
                                                          const ScatterPlotOptions& options) {
    return addPlot(graph, identifiedBy, resolve(color), resolve(circleFillColor), options);
}

// Passes the theme colour explicitly, which also colours circle outlines; leaving the colour out
// would do so for lines only.
std::shared_ptr<ScatterPlot> DataPlot::addPlotInThemeColor(const std::shared_ptr<XYGraph>& graph,
                                                           const std::string& identifiedBy,
                                                           const std::optional<GraphColor>& circleFillColor,
                                                           const ScatterPlotOptions& options) {
    return addPlot(graph, identifiedBy, plotGraphColor(theme), circleFillColor, options);
}

// A colour that cannot be converted acts as if it had been left out.
std::shared_ptr<ScatterPlot> DataPlot::addPlotWithColor(const std::shared_ptr<XYGraph>& graph,
                                                        const std::string& identifiedBy,
                                                        const std::optional<support::Color>& color,
                                                        const std::optional<support::Color>& circleFillColor,
                                                        const ScatterPlotOptions& options) {
    return addPlot(graph, identifiedBy, resolve(color), resolve(circleFillColor), options);
}

// The theme's colours are looked up at the time of the call, so a later change of theme does not
// recolour bars already added.
std::shared_ptr<BarPlot> DataPlot::addBarPlot(const std::shared_ptr<XYGraph>& graph, const std::string& identifiedBy,
                                              const std::optional<GraphColor>& fillColor,
                                              const std::optional<GraphColor>& lineColor,
                                              const BarPlotOptions& options) {
    auto plot = makeBarPlot(graph, fillColor.value_or(fillGraphColor(theme)), lineColor.value_or(plotGraphColor(theme)),
                            options);
    if (plot) plot->identifier = identifiedBy;
    return plot;
}

std::shared_ptr<BarPlot> DataPlot::addBarPlotWithNSColor(const std::shared_ptr<XYGraph>& graph,
                                                         const std::string& identifiedBy,
                                                         const std::optional<platform::PlatformColor>& fillColor,
                                                         const std::optional<platform::PlatformColor>& lineColor,
                                                         const BarPlotOptions& options) {
    return addBarPlot(graph, identifiedBy, resolve(fillColor), resolve(lineColor), options);
}

// The displacement holds x, then y; further entries are ignored. The graph is tested first, so a
// short vector matters only when there is a graph to title.
void DataPlot::add(const std::string& title, const std::shared_ptr<XYGraph>& graph,
                   const std::vector<std::int64_t>& displacement) {
    TextStyle style;
    style.color = plotGraphColor(theme);
    if (!graph) return;
    if (displacement.size() < 2) platform::fatalError("Index out of bounds");
    graph->titleTextStyle = style;
    graph->title = title;
    graph->titleDisplacement = {static_cast<double>(displacement[0]), static_cast<double>(displacement[1])};
}

namespace {

// A point in plot coordinates takes precedence over a normalised one. The normalised one is
// converted with the space's range and scale type as they are now, so set up the axes before
// annotating: the result is a fixed plot coordinate that does not follow later changes. With
// neither given the anchor is empty.
std::vector<double> anchorPoint(const XYPlotSpace& space, const std::optional<std::vector<float>>& plotPoint,
                                const std::optional<std::vector<double>>& normal) {
    if (plotPoint) {
        if (plotPoint->size() < 2) platform::fatalError("Index out of bounds");
        return {static_cast<double>((*plotPoint)[0]), static_cast<double>((*plotPoint)[1])};
    }
    if (normal) {
        if (normal->size() < 2) platform::fatalError("Index out of bounds");
        const double x = XYPlotSpace::valueAt(space.xRange, space.xScaleType, (*normal)[0]);
        const double y = XYPlotSpace::valueAt(space.yRange, space.yScaleType, (*normal)[1]);
        return {x, y};
    }
    return {};
}

// Shared end of both annotation calls. The layer must arrive with its text and style complete,
// because its size decides the displacement.
void place(XYGraph& graph, const std::shared_ptr<XYPlotSpace>& space, std::shared_ptr<TextLayer> layer,
           std::vector<double> anchor, double ySign) {
    layer->fill.reset();
    layer->paddingLeft = layer->paddingTop = layer->paddingRight = layer->paddingBottom = 2;
    auto annotation = std::make_shared<PlotSpaceAnnotation>(space, std::move(anchor));
    // Measured after the padding is set, which belongs to the frame, and before the move below
    // leaves the pointer empty.
    const GraphPoint size = layer->frameSize();
    annotation->contentLayer = std::move(layer);
    // Shifts the text by half its own size: a 40 by 20 layer moves by {20, 10} with ySign +1 and
    // by {20, -10} with -1.
    annotation->displacement = {0.5 * size.x, ySign * 0.5 * size.y};
    // Without a plot area the annotation is dropped silently.
    if (graph.plotAreaFrame && graph.plotAreaFrame->plotArea) graph.plotAreaFrame->plotArea->addAnnotation(annotation);
}

} // namespace

void DataPlot::addAnnotation(const std::string& text, const std::shared_ptr<XYGraph>& graph,
                             const std::optional<std::vector<float>>& anchorPlotPoint,
                             const std::optional<std::vector<double>>& anchorPointNormal, float fontSize,
                             const std::optional<std::string>& fontName, const std::optional<std::string>&,
                             const std::optional<GraphColor>& graphcolor,
                             const std::optional<platform::PlatformColor>& nsColor) {
    if (!graph) return;
    auto space = std::dynamic_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
    if (!space) return;
    auto layer = std::make_shared<TextLayer>();
    layer->text = text;
    // Order of precedence: graph colour, then platform colour, then the theme.
    layer->textStyle.color = graphcolor ? *graphcolor : nsColor ? resolve(nsColor).value() : plotGraphColor(theme);
    layer->textStyle.fontSize = static_cast<double>(fontSize);
    layer->textStyle.textAlignment = TextStyle::Alignment::right;
    if (fontName) layer->textStyle.fontName = *fontName;
    place(*graph, space, std::move(layer), anchorPoint(*space, anchorPlotPoint, anchorPointNormal), +1);
}

// The rich text brings its own font and colours, so neither theme nor size is applied. It is
// displaced vertically the opposite way from plain text.
void DataPlot::addAnnotation(const platform::RichText& text, const std::shared_ptr<XYGraph>& graph,
                             const std::optional<std::vector<float>>& anchorPlotPoint,
                             const std::optional<std::vector<double>>& anchorPointNormal) {
    if (!graph) return;
    auto space = std::dynamic_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
    if (!space) return;
    auto layer = std::make_shared<TextLayer>();
    layer->attributedText = text;
    place(*graph, space, std::move(layer), anchorPoint(*space, anchorPlotPoint, anchorPointNormal), -1);
}

} // namespace dataplot
