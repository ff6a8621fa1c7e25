#pragma once

// Putting a plot data source on screen: `ChartView` makes a view for a data source and passes
// later updates on; `PlotView` is an off-screen copy of an on-screen plot view (PDF export)
// that tells a delegate when its size changes.

#include <functional>
#include <memory>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/Model/View.hpp"

namespace dataplot {

/// Hears of every size change of a `PlotView`, after the view took the new size.
class PlotViewDelegate {
public:
    virtual ~PlotViewDelegate() = default;
    virtual void setFrameSize(GraphPoint size) = 0;
};

/// A view with the geometry of another view and an optional delegate, which it does not own.
/// It is always made from a view; there is no initialiser from a frame alone.
class PlotView : public View {
public:
    /// A view with the frame and then the bounds of `view`, without delegate.
    static std::shared_ptr<PlotView> make(const View& view);

    std::weak_ptr<PlotViewDelegate> delegate;

    /// Takes the frame and then the bounds of `view`; gives this view.
    std::shared_ptr<PlotView> bounds(const View& view);
    using View::bounds;
    void setFrameSize(GraphPoint size) override;

private:
    using View::View;
};

/// A view made for a data source: the data source is placed in it once, when it is made;
/// `update` runs on every later update.
template <class DataSource> struct ChartView {
    std::shared_ptr<DataSource> dataSource;
    std::function<void(const std::shared_ptr<View>&)> update;

    /// A view whose update does nothing.
    static ChartView model(std::shared_ptr<DataSource> dataSource) { return {std::move(dataSource), {}}; }
    /// A view whose update calls `updater` with the view and the data source.
    static ChartView withUpdater(
        std::shared_ptr<DataSource> dataSource,
        std::function<void(const std::shared_ptr<View>&, const std::shared_ptr<DataSource>&)> updater) {
        auto source = dataSource;
        return {std::move(dataSource), [source, updater](const std::shared_ptr<View>& view) { updater(view, source); }};
    }

    /// A new empty view in which the data source has made its hosting views.
    std::shared_ptr<View> makeNSView() const {
        auto view = View::make();
        dataSource->set(view);
        return view;
    }
    void updateNSView(const std::shared_ptr<View>& view) const {
        if (update) update(view);
    }

    /// Keeps the data source alive as long as the coordinator is kept.
    struct Coordinator {
        ChartView parent;
        std::shared_ptr<DataSource> dataSource;
    };
    Coordinator makeCoordinator() const { return {*this, dataSource}; }
};

} // namespace dataplot
