/*
 * Checks that presentAlert reaches the installed presenter through the main queue, or directly
 * when there is none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserAlert.hpp"

using platform::UserAlert;

TEST(UserAlert, QueuedOnTheMainQueueForTheInstalledPresenter) {
    std::vector<UserAlert> shown;
    const auto previous = platform::installAlertPresenter([&](const UserAlert& alert) { shown.push_back(alert); });
    {
        // Lives only in this block; once it is destroyed there is no main queue, and the next
        // alert is delivered synchronously.
        auto executor = platform::TestExecutor::install();
        platform::presentAlert({"Reading Error", "Sensitive area table a does not exist!"});
        EXPECT_TRUE(shown.empty());
        executor->runUntilIdle();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], (UserAlert{"Reading Error", "Sensitive area table a does not exist!"}));
    }
    // Without a main queue the presenter sees the alert at once.
    platform::presentAlert({"A", "B"});
    EXPECT_EQ(shown.size(), 2u);
    // The presenter refers to the local vector, so it must be replaced before the test returns.
    platform::installAlertPresenter(previous);
    platform::presentAlert({"logged", "only"});
    EXPECT_EQ(shown.size(), 2u);
}
