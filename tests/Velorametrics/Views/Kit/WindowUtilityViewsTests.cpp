/*
 * Two small views are tested: a progress view that calls back when a bound flag turns on, and a
 * link button that is enabled only if its text is a usable address. The flag and the fraction
 * reach the progress view through bindings to published values, so the test steers it by sending
 * to these.
 */
#include <gtest/gtest.h>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "../QtTestApplication.hpp"
#include "UIExtensions/ProgressBarView.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {
namespace {

TEST(ProcessingProgress, DismissesWhenTheFlagTurnsOn) {
    testsupport::qtApplication();
    auto executor = platform::TestExecutor::install();
    platform::Published<bool> flag(false);
    platform::Published<double> value(0.5);
    int dismissed = 0;
    ProcessingProgressView view(uiextensions::Binding<bool>::to(flag), uiextensions::Binding<double>::to(value),
                                [&] { ++dismissed; });
    EXPECT_EQ(view.size(), QSize(250, 40));
    EXPECT_EQ(view.bar()->height(), 7);
    EXPECT_EQ(dismissed, 0) << "the current value is no change";
    flag.send(true);
    EXPECT_EQ(dismissed, 1);
    // Turning the flag off is a change as well, but it must not dismiss a second time.
    flag.send(false);
    EXPECT_EQ(dismissed, 1);

    // This flag is already on when the view is made. With no change from off to on there is no
    // dismissal, and the count stays at 1.
    platform::Published<bool> constant(true);
    ProcessingProgressView steady(uiextensions::Binding<bool>::to(constant), uiextensions::Binding<double>::to(value),
                                  [&] { ++dismissed; });
    EXPECT_EQ(dismissed, 1);
}

TEST(LinkButtons, ShowOnlyForAnAddress) {
    testsupport::qtApplication();
    struct Case {
        std::string url;
        bool shown;
    };
    // Text with spaces and no scheme is refused just like an empty string; the address that is
    // accepted also becomes the tool tip.
    for (const auto& c : {Case{"", false}, Case{"not an address", false}, Case{"https://example.org/dust", true}}) {
        LinkButton button(c.url);
        EXPECT_EQ(button.isEnabled(), c.shown) << c.url;
        if (c.shown) {
            EXPECT_EQ(button.toolTip().toStdString(), c.url);
        }
    }
}

} // namespace
} // namespace velorametrics
