/*
 * Drives a shown plot view through a shared view model and checks what comes back: the plot that
 * the view publishes to the model, and the tracking areas that come and go as isTracking is sent
 * true or false. The model outlives the first view, so a second one can then be attached to it.
 */
#include <gtest/gtest.h>

#include "QtTestApplication.hpp"
#include "Velorametrics/Views/VelorametricsPlotView.hpp"

namespace velorametrics {
namespace {

TEST(VelorametricsPlotView, ReportsItsPlotOnceAndTracksOnlyWhenAsked) {
    testsupport::qtApplication();
    auto model = std::make_shared<VelorametricsPlotViewModel>();
    EXPECT_EQ(model->plot(), nullptr);
    std::weak_ptr<VelorametricsPlot> first;
    {
        VelorametricsPlotView view(model);
        view.resize(400, 300);
        view.show();
        EXPECT_EQ(model->plot(), view.coordinator().plot());
        // Held weakly, so the test itself does not keep the first plot alive beyond the inner
        // scope.
        first = model->plot();
        auto data = std::make_shared<SpectrumPlotData>();
        view.setPlotAction(PlotAction::show(data));
        view.setPlotAction(PlotAction::update(dataplot::PlotRange(5.0, 7.0)));
        EXPECT_EQ(model->plot(), first.lock());
        EXPECT_EQ(model->plot()->plotData, data);

        EXPECT_TRUE(view.eventView()->trackingAreas().empty());
        model->isTracking.send(true);
        ASSERT_EQ(view.eventView()->trackingAreas().size(), 1u);
        EXPECT_EQ(view.eventView()->trackingAreas()[0]->rect, QRectF(view.eventView()->rect()));
        model->isTracking.send(false);
        EXPECT_TRUE(view.eventView()->trackingAreas().empty());
    }
    // A new view reports a new plot; the previous one is released.
    VelorametricsPlotView second(model);
    EXPECT_TRUE(first.expired());
    EXPECT_NE(model->plot(), nullptr);
}

} // namespace
} // namespace velorametrics
