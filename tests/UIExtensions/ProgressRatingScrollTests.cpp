/*
 * Checks the progress bar, the star rating and the scrolling log through the bindings they share
 * with their caller. Each widget test stores a value in a Binding, builds a view on it, then
 * changes one side and reads the other. Progress bars take up a changed binding once the executor
 * has run, while the rating and log tests call makeView first and updateView after it. The last
 * test only draws the bars and ratings into a picture.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <limits>

#include "UIExtensions/ProgressBarView.hpp"
#include "UIExtensions/RatingView.hpp"
#include "UIExtensions/ScrollTextView.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

TEST(ProgressBarGeometry, ClampsTheFractionAndRoundsTheEnds) {
    struct Case {
        double value, width, height;
        double barWidth, radius;
    };
    // A quarter of 200 is a bar 50 wide. The radius is half the height, 5 for 10, but a height of
    // 40 gives 8 rather than 20. NaN must end as 0, since it passes through ordinary comparisons
    // unclamped.
    for (const auto& c : {Case{-0.2, 200, 10, 0, 5}, Case{1.5, 200, 10, 200, 5}, Case{0.25, 200, 40, 50, 8},
                          Case{std::numeric_limits<double>::quiet_NaN(), 200, 10, 0, 5}}) {
        const auto geometry = progressBarGeometry(c.value, c.width, c.height);
        EXPECT_EQ(geometry.bar, QRectF(0, 0, c.barWidth, c.height)) << c.value;
        EXPECT_EQ(geometry.track, QRectF(0, 0, c.width, c.height));
        EXPECT_EQ(geometry.cornerRadius, c.radius);
    }
}

class ProgressRatingScrollTest : public testing::WidgetTest {};

TEST_F(ProgressRatingScrollTest, ProgressInitialisersChooseTrackAndAnimation) {
    auto value = Binding<double>::stored(0.0);
    ProgressBarView animated(value, Qt::blue);
    EXPECT_TRUE(animated.animate());
    EXPECT_EQ(animated.animation(), LinearAnimation{});
    EXPECT_NEAR(animated.backgroundColor().alphaF(), secondaryColor(QPalette()).alphaF() * 0.3, 1e-3);

    ProgressBarView still(value, Qt::blue, Qt::gray, false);
    // The typed empty optional picks the initialiser that takes an animation, not the one with a
    // bool; both must end without animation.
    ProgressBarView none(value, Qt::blue, Qt::gray, std::optional<LinearAnimation>());
    EXPECT_FALSE(still.animate());
    EXPECT_FALSE(none.animate());
    value.set(0.4);
    executor->runUntilIdle();
    EXPECT_EQ(still.shownFraction(), 0.4) << "without animation the bar changes at once";
    EXPECT_EQ(none.shownFraction(), 0.4);
    EXPECT_LT(animated.shownFraction(), 0.4) << "the animated bar gets there over time";
}

TEST_F(ProgressRatingScrollTest, RatingShowsTheBindingAndWritesTheChoice) {
    // Values outside 32 bits stop at the nearest limit. A plain narrowing would turn the largest
    // 64-bit number into -1 and -5,000,000,000 into -705,032,704.
    EXPECT_EQ(indicatorValue(std::numeric_limits<std::int64_t>::max()), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(indicatorValue(-5'000'000'000), std::numeric_limits<std::int32_t>::min());

    auto rating = Binding<std::int64_t>::stored(2);
    RatingView view(rating, LevelIndicatorStyle::rating);
    QWidget host;
    // The click below depends on this width: x = 70 of 100 means a rating of 4.
    host.resize(100, 20);
    LevelIndicator* indicator = view.makeView(&host);
    view.updateView();
    EXPECT_EQ(indicator->geometry(), host.rect());
    EXPECT_EQ(indicator->intValue(), 2);

    host.show();
    QTest::mouseClick(indicator, Qt::LeftButton, {}, QPoint(70, 10)); // the fourth star
    EXPECT_EQ(rating.get(), 4);
    RatingView::Coordinator{rating}.action(nullptr);
    EXPECT_EQ(rating.get(), 4) << "an action without a sender is ignored";
}

TEST_F(ProgressRatingScrollTest, ScrollTextAppendsALineAtEveryUpdateUntilReset) {
    auto text = Binding<std::string>::stored("first");
    auto reset = Binding<bool>::stored(false);
    ScrollTextView log({.text = text, .reset = reset});
    QPlainTextEdit* view = log.makeView();
    log.updateView();
    log.updateView();
    EXPECT_EQ(view->toPlainText(), "\nfirst\nfirst");
    EXPECT_EQ(text.get(), "first") << "a read-only log never writes its binding";

    // The update that sees the flag empties the log, appends nothing and puts the flag back to
    // false, so the next update can append again.
    reset.set(true);
    log.updateView();
    EXPECT_EQ(view->toPlainText(), "");
    EXPECT_FALSE(reset.get());
    delete view;
}

TEST_F(ProgressRatingScrollTest, AnEditableLogWritesItsWholeTextIntoTheBinding) {
    auto text = Binding<std::string>::stored("x");
    ScrollTextView log({.text = text, .isEditable = true});
    QPlainTextEdit* view = log.makeView();
    log.updateView();
    // The update left "\nx" in the view; typing at its end gives "\nxy", and the binding receives
    // the leading line break too.
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, "y");
    EXPECT_EQ(text.get(), "\nxy");
    delete view;
}

TEST_F(ProgressRatingScrollTest, Screenshots) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (double fraction : {0.0, 0.25, 0.6, 1.0}) {
        // Without animation the picture shows the final fraction, not a bar on its way.
        auto* bar = new ProgressBarView(Binding<double>::constant(fraction), QColor(0, 122, 255), QColor(200, 200, 200),
                                        false);
        bar->setFixedHeight(10);
        layout->addWidget(bar);
    }
    for (std::int64_t stars : {0, 3, 5}) {
        auto* host = new QWidget;
        host->setFixedSize(100, 20);
        RatingView rating(Binding<std::int64_t>::constant(stars), LevelIndicatorStyle::rating);
        rating.makeView(host);
        rating.updateView();
        layout->addWidget(host);
    }
    window.resize(260, 160);
    window.show();
    saveScreenshot(window, "progress-and-rating");
}

} // namespace
} // namespace uiextensions
