/*
 * Drives the resource window through its view model's published values and checks what the window
 * shows, then tests the icon's pointer effects as plain arithmetic. The fixture builds each window
 * over a stub user database and a restarter that only counts, so the phases a test sends stand in
 * for a real download. The window writes back into the app model and the preferences, which the
 * tests read to learn whether the pending request has ended. One test clicks the fetch button for
 * real and closes the window before the queued work can run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QIcon>
#include <QPushButton>

#include "../QtTestApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Views/Resources/AppIconView.hpp"
#include "Velorametrics/Views/Resources/FetchResourcesView.hpp"

namespace velorametrics {
namespace {

using Phase = FetchResourcesViewModel::Phase;

class FetchResourcesWindow : public ::testing::Test {
protected:
    // The application is made before the icon and any window, as Qt needs it for both. The members
    // below are already constructed by then, which works because none of them is a widget.
    FetchResourcesWindow() {
        testsupport::qtApplication();
        // The program's icon as its package installs it, read from the source tree.
        // (The compiler may name this file relative to the build folder.)
        auto source = std::filesystem::path(__FILE__);
        if (source.is_relative()) source = std::filesystem::path(VELO_SCREENSHOTS_DIR).parent_path() / source;
        // Four steps up from tests/Velorametrics/Views/Resources reach the source root, so moving
        // this file changes their number.
        const auto svg = source.parent_path() / "../../../../src/Velorametrics/Shell/Desktop/velorametrics.svg";
        QApplication::setWindowIcon(QIcon(QString::fromStdString(svg.lexically_normal().string())));
    }

    // Each call puts a fresh view model into `model`, so what a test sends afterwards reaches only
    // the newest window. The stub database claims to exist, reports no kept rows and installs
    // nothing.
    std::unique_ptr<FetchResourcesView> view(FetchResourcesWindowOptions options = {}) {
        FetchResourcesViewModel::Environment environment;
        environment.userDatabase = {[] { return true; }, [](const std::filesystem::path&) { return std::vector<std::string>{}; },
                                    [](const std::filesystem::path&) {}};
        environment.restarter = [this] { ++restarts; };
        model = FetchResourcesViewModel::make(AppResources("https://resources.example.org/R"), std::move(environment));
        return std::make_unique<FetchResourcesView>(model, appModel, preferences, options);
    }

    platform::TestExecutor::Installation executor;
    // The order of these members matters: the defaults need the folder's path, the preferences
    // need the defaults and the app model needs the preferences. They are destroyed the other way
    // round.
    testsupport::TemporaryFolder folder;
    platform::UserDefaults defaults{folder.path / "settings.plist"};
    PreferenceManager preferences{defaults};
    VelorametricsAppModel appModel{preferences};
    std::shared_ptr<FetchResourcesViewModel> model;
    int restarts = 0;
};

TEST_F(FetchResourcesWindow, EachPhaseAndItsScreenshot) {
    auto window = view();
    window->show();
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(window->size(), QSize(400, 200));
    EXPECT_EQ(window->windowTitle(), "Fetch Resources");
    struct Case {
        Phase phase;
        const char* message;
        bool fetch, restart;
        const char* name;
    };
    const Case cases[] = {
        {Phase::preparing, "Need to fetch App resources!", true, false, "preparing"},
        {Phase::fetching, "", false, false, "fetching"},
        {Phase::installing, "Installing the App resources...", false, false, "installing"},
        {Phase::finishing, "Installed the App resources. Restart App!", false, true, "finishing"},
        {Phase::failing, "Resource Installation Failed. Please try later.", false, true, "failing"},
    };
    for (const auto& c : cases) {
        model->phase.send(c.phase);
        // Progress is sent only while fetching, so that screenshot is taken at 0.4 and not at the
        // start.
        if (c.phase == Phase::fetching) model->progress.send(0.4);
        EXPECT_EQ(window->message().toStdString(), c.message) << c.name;
        // isVisibleTo asks about the button relative to its window, so the answer does not depend
        // on whether the window itself is on screen.
        EXPECT_EQ(window->fetchButton()->isVisibleTo(window.get()), c.fetch) << c.name;
        EXPECT_EQ(window->restartButton()->isVisibleTo(window.get()), c.restart) << c.name;
        testsupport::writeScreenshot(*window, std::string("fetch-resources-") + c.name);
    }
    // The loop leaves the model in the failing phase, which is where a retry could be mistaken for
    // a restart.
    window->restartButton()->click();
    EXPECT_EQ(restarts, 1) << "Restart relaunches; it does not retry";
}

TEST_F(FetchResourcesWindow, TheWishForResourcesEndsOnSuccessOrWithTheWindow) {
    auto window = view();
    // The failing phase is sent before the window is shown; otherwise the return to preparing on
    // show would not be noticeable.
    model->phase.send(Phase::failing);
    preferences.setPendingRessourceUpdate(true);
    appModel.needsToFetchResources.send(true);
    window->show();
    EXPECT_EQ(model->phase.value(), Phase::preparing) << "every appearance starts over";
    EXPECT_TRUE(appModel.needsToFetchResources.value()) << "the first value, false, changes nothing";
    // Success alone ends the wish here: the window is still open when both flags are read.
    model->fetchedRessources.send(true);
    EXPECT_FALSE(appModel.needsToFetchResources.value());
    EXPECT_FALSE(preferences.pendingRessourceUpdate());

    // Closed without a download: nothing is asked for again.
    auto unused = view();
    // The first half has cleared both flags, so they are raised again for closing to have
    // something to end.
    preferences.setPendingRessourceUpdate(true);
    appModel.needsToFetchResources.send(true);
    unused->show();
    unused->close();
    EXPECT_FALSE(appModel.needsToFetchResources.value());
    EXPECT_FALSE(preferences.pendingRessourceUpdate());
}

TEST_F(FetchResourcesWindow, HeaderOptionsAndVersionText) {
    const auto all = view();
    EXPECT_TRUE(all->showsIcon() && all->showsName() && all->showsVersion());
    // Zero is a real choice, not the default: a window made without options shows all three parts
    // of the header.
    const auto none = view(FetchResourcesWindowOptions{0});
    EXPECT_FALSE(none->showsIcon() || none->showsName() || none->showsVersion());
    const auto nameOnly = view(FetchResourcesWindowOptions{FetchResourcesWindowOptions::appName});
    EXPECT_TRUE(nameOnly->showsName());
    EXPECT_FALSE(nameOnly->showsIcon());
    EXPECT_EQ(FetchResourcesView::versionText("2.1", "340"), "2.1 (340)");
    EXPECT_EQ(FetchResourcesView::versionText("", ""), " ()");
}

TEST_F(FetchResourcesWindow, ClosingCancelsTheDownload) {
    auto window = view();
    window->show();
    window->fetchButton()->click(); // the worker task is queued on the test executor
    // Closing comes before the executor runs, so the cancellation is already there when the task
    // starts. It ends in the failing phase, without a restart.
    window->close();
    while (model->isRunning()) executor->runUntilIdle();
    EXPECT_EQ(model->action.value(), "Fetch cancelled");
    EXPECT_EQ(model->phase.value(), Phase::failing);
    EXPECT_EQ(restarts, 0);
}

TEST(AppIconView, EffectsFollowThePointer) {
    using O = AppIconOptions;
    const AppIconOptions all{O::darkModeGlow | O::hoverScale | O::hoverTilt | O::hoverShadow};
    struct Case {
        AppIconOptions options;
        double px, py;
        AppIconEffects expected;
    };
    // The icon is 80 wide, so its centre is (40, 40) and the pointer at (80, 80) lies hypot(40,
    // 40) = 56.57 away. The tilt is 0.001 per unit of distance, and the axis is the offset divided
    // by that distance: at (40, 10) the offset (0, -30) gives 0.030 about (0, -1). On the centre
    // the distance is zero, and the axis must come out as zero rather than as a division by it.
    const double corner = std::hypot(40.0, 40.0);
    const Case cases[] = {
        {AppIconOptions{}, 80, 80, {}},                                           // the glow alone tracks nothing
        {all, 80, 80, {1.05, corner * 0.001, std::sqrt(0.5), std::sqrt(0.5), 8}}, // the bottom-right corner
        {all, 40, 10, {1.05, 0.030, 0.0, -1.0, 8}},                               // straight above the centre
        {AppIconOptions{O::hoverTilt}, 40, 40, {1.0, 0.0, 0.0, 0.0, 0}},          // on the centre: no tilt
        {AppIconOptions{O::hoverShadow}, 0, 0, {1.0, 0.0, 0.0, 0.0, 8}},
    };
    for (const auto& c : cases) {
        const auto moved = AppIconEffects{}.moved(c.px, c.py, 80, c.options);
        EXPECT_DOUBLE_EQ(moved.scale, c.expected.scale);
        EXPECT_NEAR(moved.rotationAngle, c.expected.rotationAngle, 1e-12);
        EXPECT_NEAR(moved.axisX, c.expected.axisX, 1e-12);
        EXPECT_NEAR(moved.axisY, c.expected.axisY, 1e-12);
        EXPECT_DOUBLE_EQ(moved.shadowRadius, c.expected.shadowRadius);
    }
    // The same corner with its number written out, 56.57 * 0.001, so the expectation does not rest
    // on the formula above alone.
    EXPECT_NEAR(AppIconEffects{}.moved(80, 80, 80, all).rotationAngle, 0.0566, 1e-4);
    // Leaving restores the state of an icon the pointer never touched.
    EXPECT_EQ(AppIconEffects::left(), AppIconEffects{});

    // The shadow's colour by options and appearance.
    EXPECT_FALSE(appIconShadowColor(AppIconOptions{}, false));
    EXPECT_FALSE(appIconShadowColor(all, true)) << "the dark glow leaves the shadow out";
    const auto dark = appIconShadowColor(AppIconOptions{O::hoverShadow}, true);
    ASSERT_TRUE(dark);
    EXPECT_NEAR(dark->alphaF(), 0.5, 1e-3);
    // The glow option suppresses the shadow only in the dark appearance; in the light one the same
    // options give a shadow, fainter than the dark 0.5.
    EXPECT_NEAR(appIconShadowColor(all, false)->alphaF(), 0.333, 1e-3);
}

} // namespace
} // namespace velorametrics
