/*
 * Checks how isotopologues are offered for selection, first on the view model alone and then
 * through the panel's table and window. The model ticks rows by abundance and by what is present
 * already, and sends its outcome through resultSubject; the panel turns that into one callback per
 * showing. An outcome is an optional list: a list, possibly empty, after confirming, and no value
 * after cancelling.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

#include <memory>
#include <optional>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/IsotopologueSelection/IsotopologueSelectionPanel.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;

class IsotopologueSelectionTest : public uiextensions::testing::WidgetTest {
protected:
    // Sets the abundance by hand after parsing, so a test decides on which side of the selection
    // threshold a type falls.
    static LineType offered(const std::string& formula, double abundance) {
        auto type = LineType::fromDescriptiveString(formula, std::nullopt, customunits::IonType::cation);
        type.abundance = abundance;
        return type;
    }
    static std::vector<bool> ticks(const IsotopologueSelectionViewModel& model) {
        std::vector<bool> result;
        for (const auto& row : model.rows.value()) result.push_back(row.isSelected);
        return result;
    }
    std::vector<std::optional<std::vector<LineType>>> answers;
    testsupport::TemporaryFolder folder;
    // Must stay declared after folder, whose path its initialiser reads; the settings thus go to a
    // temporary file.
    platform::UserDefaults defaults{folder.path / "defaults.plist"};
};

TEST_F(IsotopologueSelectionTest, TicksTheAbundantOnesAndLocksThosePresentAlready) {
    // Masses rise in this order, so the rows keep it.
    const std::vector<LineType> offer{offered("!U1!NH", 0.0011), offered("!U2!NH", 0.001), offered("!U12!NC", 0.0001)};
    const std::vector<LineType> existing{offered("!U12!NC", 1)};
    IsotopologueSelectionViewModel model(offer, existing, "Add", IsotopologueSelectionPanel::selectionThreshold);
    // The cut falls between 0.001 and 0.0011, so the first is ticked and the second is not. The
    // third, at 0.0001, is ticked only because it is in existing, where its abundance of 1
    // differs: abundance plays no part in that match.
    EXPECT_EQ(ticks(model), (std::vector<bool>{true, false, true}));
    const auto carbon = offer[2].uuid;
    model.setSelected(carbon, false);
    EXPECT_EQ(ticks(model), (std::vector<bool>{true, false, true})) << "a present one stays ticked";
    model.setSelected(offer[1].uuid, true);
    std::vector<std::optional<std::vector<LineType>>> results;
    auto token = model.resultSubject.sink([&](const auto& r) { results.push_back(r); });
    model.confirm();
    // The model sends an outcome for each call, so cancelling after confirming gives a second one.
    // Limiting this to one answer is the panel's job, as the next test shows.
    model.cancel();
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0]);
    // Three types: the one ticked by abundance, the one ticked by hand and the locked one, which
    // is part of the result too.
    EXPECT_EQ(results[0]->size(), 3u);
    EXPECT_FALSE(results[1]);

    IsotopologueSelectionViewModel none({}, {}, "", IsotopologueSelectionPanel::selectionThreshold);
    EXPECT_FALSE(none.selecting.value());
    token = none.resultSubject.sink([&](const auto& r) { results.push_back(r); });
    none.confirm();
    ASSERT_TRUE(results.back());
    EXPECT_TRUE(results.back()->empty()) << "an empty list, not none";
}

TEST_F(IsotopologueSelectionTest, ThePanelAnswersOncePerShowing) {
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    // At 0.5 and 0.0001 the types lie on either side of the threshold, so the second is in the
    // answer only if the click in its row gets through.
    auto panel = IsotopologueSelectionPanel::make({offered("!U1!NH", 0.5), offered("!U2!NH", 0.0001)}, {},
                                                  "Add Isotopologues", &defaults);
    panel->show(&parent, [this](const auto& chosen) { answers.push_back(chosen); });
    QApplication::processEvents();
    ASSERT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(panel->table()->rowCount(), 2);
    EXPECT_EQ(panel->table()->item(0, 1)->text().toStdString(),
              IsotopologueSelectionPanel::massFormatter().string(panel->viewModel().rows.value()[0].mass).value());
    saveScreenshot(*panel->window(), "isotopologue-selection");
    // The second row ticked in the table reaches the model.
    static_cast<QCheckBox*>(panel->table()->cellWidget(1, 3))->setChecked(true);
    panel->viewModel().confirm();
    // The first outcome has closed this showing, so the cancel must not reach the callback.
    panel->viewModel().cancel();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->size(), 2u);
    EXPECT_FALSE(panel->window()->isVisible());

    // The same panel can be shown again, and its new callback gets an answer of its own.
    panel->show(&parent, [this](const auto& chosen) { answers.push_back(chosen); });
    panel->window()->reject(); // Escape or the close button
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1]);
}

} // namespace
} // namespace chemistryui
