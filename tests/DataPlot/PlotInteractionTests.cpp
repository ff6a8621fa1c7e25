/*
 * Drives mouse interactions by hand with starts, releases and ends, and checks what they report to
 * their callbacks and to a context that logs its calls. The log is compared as a whole, so the
 * order of calls counts as much as their presence. Completing and abandoning an interaction give
 * the same closing calls, so expected logs are put together from a shared tail. Tests clear the
 * log where only the next step matters.
 */
#include <gtest/gtest.h>

#include "DataPlot/PlotInteraction.hpp"

namespace dataplot {
namespace {

// Records every call an interaction makes on its context, in order.
class RecordingContext : public PlotInteractionContext {
public:
    std::vector<std::string> calls;
    void updateTitle(const std::string& title) override { calls.push_back("title:" + title); }
    void setInteractionActive(bool active) override { calls.push_back(active ? "active" : "inactive"); }
    // The bare x is wrapped in a point to reuse its text form, so 5 is logged as "start:(5.0,
    // 0.0)". The second number is filler, not a mouse position.
    void fixRangeStart(double x) override { calls.push_back("start:" + PlotPoint(x, 0.0).description()); }
    void finishInteraction() override { calls.push_back("finish"); }
};

// The closing sequence: the interaction goes inactive and the title is cleared before the finish
// is reported.
const std::vector<std::string> ending{"inactive", "title:", "finish"};

// Takes the left list by value, so appending leaves shared lists such as ending unchanged, and
// returns it so that several tails can be chained.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MouseAction, RawValuesAreTheCaseNames) {
    EXPECT_EQ(platform::description(MouseAction::rightMouseUp), "rightMouseUp");
    EXPECT_EQ(platform::enumFromText<MouseAction>("mouseMoved"), MouseAction::mouseMoved);
    // The lookup is case-sensitive, so a capital M finds nothing.
    EXPECT_EQ(platform::enumFromText<MouseAction>("MouseMoved"), std::nullopt);
    EXPECT_EQ(platform::allCases<MouseAction>().size(), 5u);
}

TEST(MultiPointInteraction, CollectsItsCountThenCompletes) {
    RecordingContext context;
    std::vector<std::vector<PlotPoint>> completed;
    std::vector<std::int64_t> seen;
    MultiPointInteraction interaction(
        "Pick three", MouseModeMarker::none, 3, [](PlotInteractionContext& c) { c.updateTitle("marker"); },
        [&](std::int64_t n, const PlotPoint&, PlotInteractionContext& c) -> std::optional<MouseModeMarker> {
            // Points are numbered from 1. The marker returned for point 3 is what turns
            // markerUpdate from none to both.
            seen.push_back(n);
            c.updateTitle("point " + std::to_string(n));
            return n == 3 ? std::optional(MouseModeMarker::both) : std::nullopt;
        },
        [&](const std::vector<PlotPoint>& points) { completed.push_back(points); });

    interaction.onStart(context);
    // The start callback runs after the interaction has set its own title, so it can replace the
    // prompt.
    EXPECT_EQ(context.calls, (std::vector<std::string>{"active", "title:Pick three", "title:marker"}));
    context.calls.clear();
    interaction.onMouseUp({1.0, 1.0}, context);
    interaction.onMouseUp({2.0, 2.0}, context);
    EXPECT_TRUE(completed.empty());
    interaction.onMouseUp({3.0, 3.0}, context);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], (std::vector<PlotPoint>{{1.0, 1.0}, {2.0, 2.0}, {3.0, 3.0}}));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
    // The callback for the third point runs before the closing calls. In the other order its title
    // would overwrite the cleared one.
    EXPECT_EQ(context.calls, (std::vector<std::string>{"title:point 1", "title:point 2", "title:point 3"} + ending));
    // The marker returned for the last point stays for the next run, which starts empty.
    EXPECT_EQ(interaction.markerUpdate(), MouseModeMarker::both);
    // Completion empties the list, so this click is point 1 of a new run and completes nothing.
    interaction.onMouseUp({4.0, 4.0}, context);
    EXPECT_EQ(completed.size(), 1u);
}

TEST(MultiPointInteraction, RestartKeepsPointsAndEndDropsThem) {
    RecordingContext context;
    std::vector<std::vector<PlotPoint>> completed;
    MultiPointInteraction interaction("Two", MouseModeMarker::vertical, 2, nullptr, nullptr,
                                      [&](const std::vector<PlotPoint>& points) { completed.push_back(points); });
    interaction.onStart(context);
    interaction.onMouseUp({1.0, 0.0}, context);
    // Starting again keeps the pending point, so the next click is the second one and completes
    // the pair.
    interaction.onStart(context);
    interaction.onMouseUp({2.0, 0.0}, context);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].size(), 2u);

    interaction.onMouseUp({5.0, 0.0}, context);
    context.calls.clear();
    // Ending drops the pending point at 5. Had it survived, the click at 6 would have completed a
    // second pair.
    interaction.onEnd(context);
    EXPECT_EQ(context.calls, ending);
    interaction.onMouseUp({6.0, 0.0}, context);
    EXPECT_EQ(completed.size(), 1u);
}

// A count of 0 is raised to 1, so the first release completes. The release is accepted even
// without a preceding onStart.
TEST(MultiPointInteraction, ACountBelowOneIsOne) {
    RecordingContext context;
    std::vector<PlotPoint> completed;
    MultiPointInteraction interaction("One", MouseModeMarker::none, 0, nullptr, nullptr,
                                      [&](const std::vector<PlotPoint>& points) { completed = points; });
    EXPECT_EQ(interaction.count(), 1);
    interaction.onMouseUp({7.0, 8.0}, context);
    EXPECT_EQ(completed, (std::vector<PlotPoint>{{7.0, 8.0}}));
}

// Each release completes by itself with a full closing sequence and needs no new onStart, hence
// the two tails in the expected log. A later onEnd repeats the closing calls although nothing is
// pending.
TEST(PointInteraction, EveryReleaseCompletes) {
    RecordingContext context;
    std::vector<PlotPoint> completed;
    PointInteraction interaction("Point", MouseModeMarker::horizontal, nullptr,
                                 [&](const PlotPoint& p) { completed.push_back(p); });
    interaction.onStart(context);
    interaction.onMouseUp({1.0, 2.0}, context);
    interaction.onMouseUp({3.0, 4.0}, context);
    EXPECT_EQ(completed, (std::vector<PlotPoint>{{1.0, 2.0}, {3.0, 4.0}}));
    EXPECT_EQ(context.calls, (std::vector<std::string>{"active", "title:Point"} + ending + ending));
    EXPECT_EQ(interaction.markerUpdate(), MouseModeMarker::horizontal);
    context.calls.clear();
    interaction.onEnd(context);
    EXPECT_EQ(context.calls, ending);
}

// Only x counts: clicks at 5 and then 2 give the range 5 to 2, unsorted, and the y values 9 and -9
// play no part. The second title and the fixed start are reported after the first click, the
// closing calls after the second.
TEST(VerticalRangeInteraction, TwoClicksGiveARangeInClickOrder) {
    RecordingContext context;
    std::vector<PlotRange> ranges;
    VerticalRangeInteraction interaction("First", "Second", [&](const PlotRange& r) { ranges.push_back(r); });
    EXPECT_EQ(interaction.markerUpdate(), MouseModeMarker::vertical);
    interaction.onStart(context);
    interaction.onMouseUp({5.0, 9.0}, context);
    interaction.onMouseUp({2.0, -9.0}, context);
    EXPECT_EQ(ranges, (std::vector<PlotRange>{{5.0, 2.0}}));
    EXPECT_EQ(context.calls,
              (std::vector<std::string>{"active", "title:First", "title:Second", "start:(5.0, 0.0)"} + ending));

    // A restart keeps a pending first point; the same x twice is an empty range.
    interaction.onMouseUp({4.0, 0.0}, context);
    interaction.onStart(context);
    interaction.onMouseUp({4.0, 1.0}, context);
    EXPECT_EQ(ranges.back(), PlotRange(4.0, 4.0));

    // Abandoning drops the first point.
    interaction.onMouseUp({1.0, 0.0}, context);
    interaction.onEnd(context);
    interaction.onMouseUp({3.0, 0.0}, context);
    // These are the two earlier ranges. Had the point at 1 survived onEnd, the click at 3 would
    // have made a third.
    EXPECT_EQ(ranges.size(), 2u);
}

// With no second title the first click reports just the range start, and the interaction stays
// open until onEnd closes it.
TEST(VerticalRangeInteraction, WithoutASecondTitleThePromptStays) {
    RecordingContext context;
    VerticalRangeInteraction interaction("Only", std::nullopt, [](const PlotRange&) {});
    interaction.onStart(context);
    interaction.onMouseUp({1.0, 0.0}, context);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"active", "title:Only", "start:(1.0, 0.0)"}));
    context.calls.clear();
    interaction.onEnd(context);
    EXPECT_EQ(context.calls, ending);
}

} // namespace
} // namespace dataplot
