/*
 * Drives the line table's actions over a real view model whose rows come from a loaded spectrum.
 * Searches go in through the view model, while sorting and selecting go in through the actions,
 * and the tests watch the rows and the selection come out of the actions' publishers. The last
 * test covers a publisher that outlives both objects.
 */
#include <gtest/gtest.h>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/ViewModels/VelorametricsLineTableActions.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"
#include "ViewModelFixtures.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

Line moleculeLine(double mass, const std::string& molecule) {
    Line line = gaussianLine(mass, 1.0, 1.0);
    line.molecule = molecule;
    return line;
}

std::vector<std::string> moleculesOf(const std::vector<LineTableRow>& rows) {
    std::vector<std::string> molecules;
    for (const auto& row : rows) molecules.push_back(row.molecule);
    return molecules;
}

/// The table's view of a view model with lines of CO, CN and H2O loaded.
class LineTableActionsTest : public ViewModelTest {
protected:
    // The project gets its spectra before the load, and settle() follows the load so that the
    // tests start with the rows in place.
    LineTableActionsTest() {
        const auto spectrum = [](std::vector<Line> lines) {
            return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), "S", 4.71e-7, std::nullopt);
        };
        // The loaded spectrum is the second one; the first is empty, so loading the wrong one
        // would leave the table without rows.
        project_->setSpectra(
            {spectrum({}), spectrum({moleculeLine(28, "CO"), moleculeLine(26, "CN"), moleculeLine(18, "H2O")})});
        model_ = VelorametricsViewModel::make(project_, preferences_, std::make_shared<FakePlotBuilder>());
        actions_ = std::make_unique<VelorametricsLineTableActions>(model_);
        model_->loadSpectrum(project_->spectra()[1]->id());
        settle();
    }

    // Declared before the actions made from it, and so destroyed after them.
    std::shared_ptr<VelorametricsViewModel> model_;
    std::unique_ptr<VelorametricsLineTableActions> actions_;
};

TEST_F(LineTableActionsTest, RowsFollowTheViewModelsRowsSearchAndOrder) {
    std::vector<std::vector<std::string>> shown;
    auto subscription = actions_->filteredRows().sink(
        [&](const std::vector<LineTableRow>& rows) { shown.push_back(moleculesOf(rows)); });
    ASSERT_EQ(shown.size(), 1u) << "the current rows on subscription";
    // The lines went in with masses 28, 26, 18 and come out as 18, 26, 28.
    EXPECT_EQ(shown.back(), (std::vector<std::string>{"H2O", "CN", "CO"}));

    model_->search.send("C");
    // "C" is found in CN and CO but not in H2O. This is the second delivery, after the one on
    // subscription.
    EXPECT_EQ(shown.back(), (std::vector<std::string>{"CN", "CO"}));
    model_->search.send("C"); // the same rows are not sent again
    // A plot request with unchanged rows must not reach the table as a new delivery either, so the
    // count stays at two.
    model_->presentPlot.send(model_->filteredRows());
    EXPECT_EQ(shown.size(), 2u);

    // False asks for descending order: CO comes before CN, the reverse of the order shown so far.
    // This makes the third delivery.
    actions_->setSortOrder(RowSortKey::molecule, false);
    EXPECT_EQ(model_->sortOrder.value(), (RowSortOrder{{RowSortKey::molecule, false}}));
    EXPECT_EQ(shown.back(), (std::vector<std::string>{"CO", "CN"}));

    subscription.cancel();
    // Clearing the search would bring H2O back into the rows, a change that a live subscription
    // would have received as a fourth delivery.
    model_->search.send("");
    EXPECT_EQ(shown.size(), 3u) << "nothing after cancelling";
}

TEST_F(LineTableActionsTest, RowsAndSelectionAreTheShownOnes) {
    const auto rows = model_->filteredRows();
    // The rows run from H2O to CO here, so back() is CO and front() is H2O.
    const auto co = rows.back().id();
    EXPECT_EQ(actions_->filteredRow(co)->molecule, "CO");
    EXPECT_FALSE(actions_->filteredRow(platform::UUID::random()));
    EXPECT_FALSE(actions_->filteredRow(std::nullopt));

    std::optional<platform::UUID> selected;
    auto subscription = actions_->selectedRowID().sink([&](const auto& id) { selected = id; });
    actions_->selectRow(co);
    EXPECT_EQ(selected, co);
    // "H" leaves H2O alone on show. CO is still in the spectrum and was the last row selected, yet
    // looking it up gives nothing, because the lookup covers the rows on show.
    model_->search.send("H");
    EXPECT_FALSE(actions_->filteredRow(co)) << "a row the search hides is not shown";
    actions_->selectRow(rows.front().id());
    EXPECT_EQ(selected, rows.front().id());
}

TEST_F(LineTableActionsTest, APublisherKeptBeyondItsViewModelDeliversNothing) {
    auto rows = actions_->filteredRows();
    // The actions were made from the view model and could keep it alive, so both are let go before
    // subscribing. A subscription normally delivers the current rows at once; here the count has
    // to stay at zero.
    actions_.reset();
    model_.reset();
    int delivered = 0;
    auto subscription = rows.sink([&](const std::vector<LineTableRow>&) { ++delivered; });
    EXPECT_EQ(delivered, 0);
}

} // namespace
} // namespace velorametrics
