/*
 * Checks the view model behind the target editor, which keeps a sorted table of contaminations
 * beside the target it edits. Tests load a target, send values to the model's subjects or call its
 * add, remove and update methods, then compare the table rows with the contaminations stored in
 * the target. The fixture records each announced target and each scroll request, so a test can
 * tell a real change from one that must stay silent. Model and test share the target object, so a
 * write by the model is visible in it directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/Target/TargetEditorViewModel.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

namespace chemistryui {
namespace {

using chemistry::Contamination;
using chemistry::ContaminationModel;
using chemistry::Target;
using chemistry::TargetType;

// Builds a contamination with its own UUID, so it matches no row unless it was loaded into the
// target.
Contamination contamination(double mass, ContaminationModel model = ContaminationModel::none) {
    Contamination c;
    c.mass = mass;
    c.contaminationModel = model;
    return c;
}

class TargetEditorViewModelTest : public ::testing::Test {
protected:
    // Subscribes before a target is loaded, so that an announcement or a scroll caused by the
    // loading itself would be recorded too.
    TargetEditorViewModelTest() {
        model->targetDidChangeSubject.sink([this](const auto& t) { announced.push_back(t); }).store(keep);
        model->scrollToSubject.sink([this](const platform::UUID& id) { scrolled.push_back(id); }).store(keep);
    }
    /// Loads a metal target with contaminations of these masses, in this stored order.
    std::shared_ptr<Target> load(const std::vector<double>& masses) {
        auto target = std::make_shared<Target>();
        std::vector<Contamination> list;
        for (double mass : masses) list.push_back(contamination(mass));
        target->setContaminations(list);
        model->update(target);
        return target;
    }
    // Masses in table order, which follows the sort order. Compare storedMasses, which gives the
    // order inside the target.
    std::vector<double> rowMasses() const {
        std::vector<double> masses;
        for (const auto& row : model->rows.value()) masses.push_back(row->mass());
        return masses;
    }
    // Masses in the order the target holds them, which sorting the table leaves alone until a row
    // is added, removed or edited.
    static std::vector<double> storedMasses(const Target& target) {
        std::vector<double> masses;
        for (const auto& c : target.contaminations()) masses.push_back(c.mass);
        return masses;
    }
    // Looks the id up by the current position, so the same index names another row after a sort or
    // a removal.
    platform::UUID rowID(std::size_t index) const { return model->rows.value().at(index)->id(); }

    std::shared_ptr<TargetEditorViewModel> model =
        std::make_shared<TargetEditorViewModel>(std::nullopt, customunits::Polarity::positive, false);
    std::vector<std::shared_ptr<Target>> announced;
    std::vector<platform::UUID> scrolled;
    // Declared last, so the subscriptions are destroyed before the vectors their closures write
    // to.
    std::vector<platform::Cancellable> keep;
};

TEST_F(TargetEditorViewModelTest, LoadingSortsByMassSelectsTheFirstRowAndAnnouncesNothing) {
    EXPECT_EQ(model->lineCatalogID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    const auto target = load({56, 12, 23});
    EXPECT_EQ(rowMasses(), (std::vector<double>{12, 23, 56}));
    EXPECT_EQ(model->selectedRowID.value(), rowID(0));
    EXPECT_EQ(model->selectedContamination.value().uuid, rowID(0));
    // Loading requests a single scroll, to the first row of the sorted table and not to the first
    // stored contamination.
    EXPECT_EQ(scrolled, (std::vector<platform::UUID>{rowID(0)}));
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(storedMasses(*target), (std::vector<double>{56, 12, 23})) << "sorting leaves the stored order";

    // An empty target: no rows, no selection, the editor's contamination kept.
    const auto kept = model->selectedContamination.value().uuid;
    // With no row to go to, no scroll is requested and the recorded count stays at 1.
    model->update(std::make_shared<Target>());
    EXPECT_TRUE(model->rows.value().empty());
    EXPECT_EQ(model->selectedRowID.value(), std::nullopt);
    EXPECT_EQ(model->selectedContamination.value().uuid, kept);
    EXPECT_EQ(scrolled.size(), 1u);
    EXPECT_TRUE(announced.empty());
}

// The announcements add up to three: the material, the second molarity going from 0.5 to 0, and
// the type. Sending a value equal to the shown one adds none.
TEST_F(TargetEditorViewModelTest, FieldEditsWriteOnlyTheirFieldAndAnnounceOnce) {
    auto target = std::make_shared<Target>();
    target->setType(TargetType::ice);
    target->setSolute2Molarity(customunits::measurement::molar(0.5));
    target->setContaminations({contamination(20)});
    model->update(target);
    EXPECT_EQ(model->solute1Molarity.value(), 0.0) << "an absent molarity shows as 0";
    EXPECT_EQ(model->solute2Molarity.value(), 0.5);

    model->material.send("Gold");
    EXPECT_EQ(target->material(), "Gold");
    EXPECT_EQ(target->solute1Molarity(), std::nullopt) << "only the edited field is written";
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.front(), target);
    model->material.send("Gold");
    EXPECT_EQ(announced.size(), 1u) << "the same material typed again";

    // The first molarity is absent and shown as 0. Writing here would turn the absent value into a
    // stored 0 M without an edit by the user.
    model->solute1Molarity.send(0.0);
    EXPECT_EQ(target->solute1Molarity(), std::nullopt) << "0 over a shown 0 writes nothing";
    // Here 0 replaces a shown 0.5, so it is a real edit and is stored as a value with its unit.
    model->solute2Molarity.send(0.0);
    ASSERT_TRUE(target->solute2Molarity());
    EXPECT_EQ(target->solute2Molarity()->value(), 0.0) << "0 M is stored, not an absent value";
    EXPECT_EQ(target->solute2Molarity()->unit()->symbol(), "M");
    model->info.send("");
    EXPECT_EQ(announced.size(), 2u) << "an empty note over an empty note";
    // An empty text over an absent serial leaves it absent and does not store an empty string.
    model->serial.send("");
    EXPECT_EQ(target->serial(), std::nullopt);

    model->type.send(TargetType::metal);
    EXPECT_EQ(target->type(), TargetType::metal);
    EXPECT_EQ(target->contaminations().size(), 1u) << "a type switch keeps the contaminations";
    EXPECT_EQ(announced.size(), 3u);
}

TEST_F(TargetEditorViewModelTest, AddingInsertsADefaultRowAfterTheSelectedOne) {
    const auto target = load({12, 23, 56});
    const auto before = rowMasses();
    // Neither call has a row to insert after, so rows and target stay as they are and nothing is
    // announced.
    model->addContamination(std::nullopt);
    model->addContamination(platform::UUID::random());
    EXPECT_EQ(rowMasses(), before) << "no selection, or one no row has: nothing";
    EXPECT_TRUE(announced.empty());

    // The second value false sorts in descending order, so 12, 23, 56 becomes 56, 23, 12 in the
    // table.
    model->sortOrder.send({{ContaminationRowComparator::Key::mass, false}});
    EXPECT_EQ(rowMasses(), (std::vector<double>{56, 23, 12}));
    EXPECT_EQ(storedMasses(*target), (std::vector<double>{12, 23, 56})) << "the target learns the order later";
    // Row 1 is the one with mass 23, so the new row goes to index 2 and the old 12 moves to index
    // 3. The new row's own default mass is 12 as well.
    model->addContamination(rowID(1));
    EXPECT_EQ(rowMasses(), (std::vector<double>{56, 23, 12, 12})) << "not sorted into place";
    const auto& added = model->rows.value().at(2)->contamination;
    EXPECT_EQ(added.contaminationModel, ContaminationModel::none);
    // Selection, edited contamination and scroll position move to the new row together.
    EXPECT_EQ(model->selectedRowID.value(), added.uuid);
    EXPECT_EQ(model->selectedContamination.value().uuid, added.uuid);
    EXPECT_EQ(scrolled.back(), added.uuid);
    EXPECT_EQ(storedMasses(*target), (std::vector<double>{56, 23, 12, 12})) << "written in table order";
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(TargetEditorViewModelTest, RemovingSelectsTheNextRowOrTheFirstAfterTheLast) {
    const auto target = load({12, 23, 56});
    // Removing 23 leaves 12 and 56. The selection goes to 56, which now stands at index 1, so
    // rowID(1) names it in the check.
    model->removeContamination(rowID(1));
    EXPECT_EQ(rowMasses(), (std::vector<double>{12, 56}));
    EXPECT_EQ(model->selectedRowID.value(), rowID(1)) << "the row that followed the middle one";
    // Now 56 is the last row and has no successor, so the selection wraps to the first row, 12.
    model->removeContamination(rowID(1));
    EXPECT_EQ(rowMasses(), (std::vector<double>{12}));
    EXPECT_EQ(model->selectedRowID.value(), rowID(0)) << "after the last: the first";
    const auto shown = model->selectedContamination.value().uuid;
    // With the table empty the selection is cleared, yet the editor keeps the contamination it
    // showed last.
    model->removeContamination(rowID(0));
    EXPECT_TRUE(model->rows.value().empty());
    EXPECT_EQ(model->selectedRowID.value(), std::nullopt);
    EXPECT_EQ(model->selectedContamination.value().uuid, shown);
    EXPECT_TRUE(target->contaminations().empty());
    EXPECT_EQ(announced.size(), 3u);
    // Without an id nothing is removed, so the count stays at the three real removals.
    model->removeContamination(std::nullopt);
    EXPECT_EQ(announced.size(), 3u);
}

TEST_F(TargetEditorViewModelTest, AnAppliedEditReachesItsRowAndTheTargetOnlyWhenItChangesSomething) {
    const auto target = load({12, 23});
    int redraws = 0;
    model->objectWillChange.sink([&redraws](const auto&) { ++redraws; }).store(keep);
    // A copy with the row's UUID. Changing it leaves the table alone until it is passed to
    // updateContamination.
    auto edited = model->rows.value().at(1)->contamination;
    model->updateContamination(edited);
    EXPECT_TRUE(announced.empty()) << "no change";
    EXPECT_EQ(redraws, 0);
    // The UUID is new, so no row matches and the call adds nothing.
    model->updateContamination(contamination(99));
    EXPECT_TRUE(announced.empty()) << "no such row";

    edited.mass = 24.5;
    edited.contaminationModel = ContaminationModel::powerLaw;
    // Two fields differ, but they arrive in one call and cause one redraw and one announcement.
    model->updateContamination(edited);
    EXPECT_EQ(model->rows.value().at(1)->modelName(), "Power Law");
    EXPECT_EQ(storedMasses(*target), (std::vector<double>{12, 24.5}));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(announced.size(), 1u);
}

// The rows are loaded as Power Law, None, Constant and must come out in alphabetical order of the
// names shown. Sorting is a matter of the table, so the target is not announced as changed.
TEST_F(TargetEditorViewModelTest, SortingByModelFollowsTheShownNames) {
    auto target = std::make_shared<Target>();
    target->setContaminations({contamination(1, ContaminationModel::powerLaw), contamination(2, ContaminationModel::none),
                               contamination(3, ContaminationModel::constant)});
    model->update(target);
    model->sortOrder.send({{ContaminationRowComparator::Key::modelName, true}});
    std::vector<std::string> names;
    for (const auto& row : model->rows.value()) names.push_back(row->modelName());
    EXPECT_EQ(names, (std::vector<std::string>{"Constant", "None", "Power Law"}));
    EXPECT_TRUE(announced.empty());
}

} // namespace
} // namespace chemistryui
