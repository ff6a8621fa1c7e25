/*
 * Shows a line area record through its graph host and checks when a new graph is built: the first
 * show and an update build one, a repeated show of the same record does not. The log capture has
 * to start before the host is made.
 */
#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceGraphView.hpp"

namespace velorametrics {
namespace {

TEST(LineAreaSpeedDependenceGraphView, ShowsEachRecordOnceInItsThemeAndLogsOnlyTheTakeDown) {
    testsupport::LogCapture log("edu.Marnwick.Vexa.Tolvo.Velorametrics", "LineAreaSpeedDependenceGraphView",
                                spdlog::level::debug);
    using Action = LineAreaSpeedDependenceGraphView::PlotAction;
    LineAreaSpeedDependenceGraphView host;
    host.makeNSView()->setFrame({0, 0, 400, 300});
    LineAreaSpeedDependencePlotData data;
    data.theme = dataplot::PlotTheme::white;
    host.updateNSView(Action::show(data, {0.0, 0.0}));
    const auto first = host.plot()->graph();
    ASSERT_TRUE(first);
    EXPECT_EQ(host.plot()->theme, dataplot::PlotTheme::white) << "the record's theme before the graph";
    ASSERT_TRUE(host.plot()->lineAreaData());
    EXPECT_EQ(host.plot()->lineAreaData()->id, data.id);
    host.updateNSView(Action::show(data, {0.0, 0.0}));
    EXPECT_EQ(host.plot()->graph(), first) << "the record shown last builds no new graph";
    host.updateNSView(Action::update({0.0, 1.0}));
    EXPECT_NE(host.plot()->graph(), first);
    host.dismantleNSView();
    EXPECT_TRUE(host.plot()->plotViews.empty());
    // Making the coordinator leaves no entry here, unlike in the composition host, so the
    // take-down is the whole log.
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"debug|dismantled LineAreaSpeedDependenceGraphView"}));
}

} // namespace
} // namespace velorametrics
