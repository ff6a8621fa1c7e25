/*
 * Checks that sheet requests are queued: the first is shown at once, later ones wait, and each
 * sheetDismissed() publishes the next through currentSheet. The tests watch currentSheet for what
 * appears and sheetStack() for what is still held.
 */
#include "UIExtensions/SheetCoordinator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uiextensions {
namespace {

struct Sheet {
    std::string name;
    const std::string& id() const { return name; }
    bool operator==(const Sheet&) const = default;
};

TEST(SheetCoordinator, ShowsRequestsFirstInFirstOut) {
    SheetCoordinator<Sheet> sheets;
    std::vector<std::string> shown;
    auto subscription = sheets.currentSheet.sink([&](const auto& sheet) { shown.push_back(sheet ? sheet->name : "-"); });
    sheets.presentSheet({"A"});
    sheets.presentSheet({"B"}); // waits while A is shown
    sheets.presentSheet({"C"});
    sheets.presentSheet({"C"}); // the same sheet twice is queued twice
    EXPECT_EQ(sheets.currentSheet.value(), Sheet{"A"});
    // The stack holds A, B, C, C. Three dismissals bring up B, C and C. The fourth empties the
    // stack and publishes nothing, so the log ends at C.
    for (int i = 0; i < 4; ++i) sheets.sheetDismissed();
    EXPECT_EQ(shown, (std::vector<std::string>{"-", "A", "B", "C", "C"}));
    EXPECT_TRUE(sheets.sheetStack().empty());
    EXPECT_EQ(sheets.currentSheet.value(), Sheet{"C"}) << "the coordinator never clears the shown sheet itself";
}

TEST(SheetCoordinator, ADismissalWithNothingQueuedDoesNothing) {
    SheetCoordinator<Sheet> sheets;
    sheets.sheetDismissed();
    sheets.presentSheet({"A"});
    sheets.sheetDismissed();
    sheets.sheetDismissed();
    sheets.presentSheet({"B"});
    EXPECT_EQ(sheets.currentSheet.value(), Sheet{"B"});
    // The shown sheet counts as part of the stack, so B alone gives 1.
    EXPECT_EQ(sheets.sheetStack().size(), 1u);
}

} // namespace
} // namespace uiextensions
