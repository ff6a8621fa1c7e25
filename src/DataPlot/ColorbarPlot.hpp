#pragma once

// Plots whose symbols or bars are coloured by a measured quantity, with a colour bar for it:
// the figure on the left takes the remaining width, the colour bar on the right is 100 points
// wide. The shared operations make the two hosting views, their graphs, the colour bar and
// (for XY plots) the frame of an empty plot.

#include <memory>
#include <optional>

#include "DataPlot/ColorBarDefinition.hpp"
#include "DataPlot/ColorCode.hpp"
#include "DataPlot/DataPlot.hpp"

namespace dataplot {

class ColorbarPlot : public DataPlot {
public:
    std::shared_ptr<GraphHostingView> colorbarView;
    std::shared_ptr<XYGraph> colorbarGraph;
    std::shared_ptr<GraphHostingView> figureView;
    std::shared_ptr<XYGraph> figureGraph;

    /// The x range of the colour bar and of the empty plot: 0 to 1.
    static PlotRange xRange() { return {0.0, 1.0}; }

    using DataPlot::setViews;
    /// Removes the old views, makes the figure's hosting view and, when the colour code shows a
    /// colour bar, the colour bar's, and lays them out in `plotView`.
    void setViews();
    /// Removes every hosting view and forgets `figureView` and `colorbarView`; the graphs stay.
    void removeViews();
    void formatColorBarPlotViews();
    void formatFigureView();
    /// Makes the colour-bar graph for every colour code but none.
    void formatColorbarView();
    /// Places both hosting views within a size by frames.
    void setFrameSize(GraphPoint size);
    /// Draws a linear or logarithmic colour bar into `colorbarGraph`; nothing for no definition
    /// or a discrete one.
    void createColorbar(const std::optional<ColorBarDefinition>& definition);

    static constexpr double colorbarWidth = 100;

protected:
    /// Whether the colour code shows a colour bar.
    virtual bool showsColorBar() const = 0;
    virtual bool colorCodeIsNone() const = 0;
};

/// An XY plot whose symbols are coloured by a `SymbolColorCode`.
class XYColorbarPlot : public ColorbarPlot {
public:
    virtual SymbolColorCode symbolColorCode() const = 0;
    /// The axes of an empty plot in `figureGraph`.
    void renderEmptyPlot();

protected:
    bool showsColorBar() const override { return symbolColorCode().hasColorBar(); }
    bool colorCodeIsNone() const override { return symbolColorCode().is(SymbolColorCode::Value::none); }
};

/// A bar plot whose bars are coloured by a `BarColorCode`.
class BarColorbarPlot : public ColorbarPlot {
public:
    virtual BarColorCode barColorCode() const = 0;

protected:
    bool showsColorBar() const override { return barColorCode().hasColorBar(); }
    bool colorCodeIsNone() const override { return barColorCode().is(BarColorCode::Value::none); }
};

} // namespace dataplot
