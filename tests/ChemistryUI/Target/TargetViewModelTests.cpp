/*
 * Checks the view model behind the target window: taking over edits, merging contaminations,
 * saving, and two windows saving the same target. The fixture loads one target into the model and
 * keeps the same object, so the tests read the model's writes directly from it. Edits arrive by
 * two routes, applyEdits for the target's own fields and addOrUpdate for contaminations, and both
 * set the change flag. Tests that save create a database of their own, and a log capture shows
 * what was reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/Target/TargetViewModel.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "LogCapture.hpp"

namespace chemistryui {
namespace {

using chemistry::Contamination;
using chemistry::LineType;
using chemistry::Target;
using chemistry::TargetType;
using customunits::measurement::molar;

// The reference line types are shared state outside the fixture, so the constructor sets them and
// the destructor clears them for the tests that follow.
class TargetViewModelTest : public ::testing::Test {
protected:
    TargetViewModelTest() {
        // Registers both line types by UUID, because a contamination stores the UUID of its
        // species and the type has to be found from it.
        LineType::setReferenceTypes({{x.uuid, x}, {y.uuid, y}});
        model.didLoad(target);
    }
    ~TargetViewModelTest() override { LineType::clearReferenceTypes(); }

    // Passing nullopt gives a contamination without species. The threshold serves as a marker to
    // see whether an entry was overwritten.
    static Contamination contamination(double mass, std::optional<LineType> specie, double lowerThreshold = 1.0) {
        Contamination c;
        c.mass = mass;
        c.setSpecie(specie);
        c.lowerThreshold = lowerThreshold;
        return c;
    }

    LineType x = LineType::carbon();
    LineType y = LineType::sodium();
    TargetViewModel model{std::nullopt, std::nullopt, customunits::Polarity::positive, false};
    std::shared_ptr<Target> target = std::make_shared<Target>();
    // Calling take returns the lines logged since the last call and empties the capture, so a
    // later check sees new lines alone.
    testsupport::LogCapture log{"ChemistryUI", "TargetViewModel", spdlog::level::debug};
};

TEST_F(TargetViewModelTest, StartsOnTheDefaultsAndALoadClearsTheFlag) {
    // Without a target or catalog id the model falls back to the default target and the default
    // line type library.
    TargetViewModel fresh(std::nullopt, std::nullopt, customunits::Polarity::dual, true);
    EXPECT_EQ(fresh.targetID.value(), Target::defaultUUID());
    EXPECT_EQ(fresh.lineCatalogID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_FALSE(fresh.targetDidChange.value());
    auto loaded = std::make_shared<Target>();
    loaded->setPrivateAccess(true);
    // Set by hand so that the check below shows the load clearing it, and not just its initial
    // value.
    fresh.targetDidChange.send(true);
    fresh.didLoad(loaded);
    EXPECT_EQ(fresh.target.value(), loaded);
    EXPECT_TRUE(fresh.privateAccess.value());
    EXPECT_FALSE(fresh.targetDidChange.value());
}

TEST_F(TargetViewModelTest, ApplyingEditsMarksTheTargetAndTakesEveryDifferingField) {
    // The target is applied to itself, so no field differs, and the flag is set all the same.
    model.applyEdits(*target);
    EXPECT_TRUE(model.targetDidChange.value()) << "the flag comes first, even without a difference";

    // A separate target with its own UUID. Its field values are taken over, but the model's target
    // keeps its identity.
    Target edited;
    edited.setName("Ice 7");
    edited.setType(TargetType::ice);
    edited.setMaterial("Water ice");
    edited.setSerial("S-1");
    edited.setSolventID(chemistry::Substance::water().id);
    edited.setSolute1ID(chemistry::Substance::glycine().id);
    edited.setSolute1Molarity(molar(0.25));
    edited.setSolute2ID(chemistry::Substance::lysine().id);
    // A molarity of 0 differs from an absent one and has to arrive as a value.
    edited.setSolute2Molarity(molar(0));
    edited.setSolute3ID(chemistry::Substance::arginine().id);
    edited.setSolute3Molarity(molar(2));
    edited.setInfo("note");
    edited.setPrivateAccess(true);
    // Differs from the target's empty list on purpose, to show that applyEdits does not carry
    // contaminations over.
    edited.setContaminations({Contamination()});
    model.applyEdits(edited);
    EXPECT_EQ(target->name(), "Ice 7");
    EXPECT_EQ(target->type(), TargetType::ice);
    EXPECT_EQ(target->material(), "Water ice");
    EXPECT_EQ(target->serial(), "S-1");
    EXPECT_EQ(target->solventID(), edited.solventID());
    EXPECT_EQ(target->solute1ID(), edited.solute1ID());
    EXPECT_EQ(target->solute1Molarity(), molar(0.25));
    EXPECT_EQ(target->solute2ID(), edited.solute2ID());
    EXPECT_EQ(target->solute2Molarity(), molar(0));
    EXPECT_EQ(target->solute3ID(), edited.solute3ID());
    EXPECT_EQ(target->solute3Molarity(), molar(2));
    EXPECT_EQ(target->info(), "note");
    EXPECT_TRUE(target->privateAccess());
    EXPECT_TRUE(target->contaminations().empty()) << "contaminations are the editor's to write";
    EXPECT_EQ(target->uuid(), model.target.value()->uuid());

    // Apart from the name this target is at its defaults, so applying it must reset the fields
    // filled above and not skip the absent ones.
    Target cleared;
    cleared.setName("Ice 7");
    model.applyEdits(cleared);
    EXPECT_EQ(target->material(), std::nullopt) << "an absent value is taken too";
    EXPECT_EQ(target->solute2Molarity(), std::nullopt);
}

// An entry matches if it has the same species, whatever its mass, or if its mass is close enough,
// whatever its species. Without a match the contamination is appended.
TEST_F(TargetViewModelTest, AddOrUpdateMatchesBySpeciesOrByMassWithinATenthOfAUnit) {
    struct Case {
        double mass;
        bool sameSpecies;
        bool updates;
        std::string logged;
    };
    // The kept entry has species x at mass 20.0. With species y, 20.05 is 0.05 away and updates
    // it, while 20.2 is 0.2 away and is added. With species x, even 80.0 updates it.
    const Case cases[] = {
        {20.05, false, true, "info|Updated contamination @ 20.050000u"},
        {20.2, false, false, "info|Added contamination @ 20.200000u"},
        {80.0, true, true, "info|Updated contamination @ 80.000000u"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mass);
        const auto kept = contamination(20.0, x);
        // Puts back a single entry and clears the flag, so no round depends on the one before.
        target->setContaminations({kept});
        model.targetDidChange.send(false);
        const auto given = contamination(c.mass, c.sameSpecies ? x : y, 7);
        model.addOrUpdate(given);
        const auto list = target->contaminations();
        ASSERT_EQ(list.size(), c.updates ? 1u : 2u);
        // The last entry is the right one in both outcomes: the sole entry after an update, or the
        // appended one after an addition.
        const auto& changed = list.back();
        EXPECT_EQ(changed.uuid, c.updates ? kept.uuid : given.uuid) << "an updated entry keeps its uuid";
        EXPECT_EQ(changed.mass, c.mass);
        // Besides the mass, an update takes over the species and the threshold, so the kept UUID
        // is what remains of the old entry.
        EXPECT_EQ(changed.specieUUID, given.specieUUID);
        EXPECT_EQ(changed.lowerThreshold, 7);
        EXPECT_EQ(log.take(), (std::vector<std::string>{c.logged}));
        EXPECT_TRUE(model.targetDidChange.value());
    }
}

TEST_F(TargetViewModelTest, ContaminationsWithoutSpeciesMatchAndOnlyTheFirstMatchIsUpdated) {
    const auto first = contamination(5, std::nullopt);
    const auto second = contamination(50, std::nullopt);
    Contamination unknown = contamination(90, std::nullopt);
    unknown.specieUUID = platform::UUID::random(); // names no line type
    target->setContaminations({contamination(30, x), first, second});
    // The unknown UUID resolves to no species, which equals the missing species of the 5 and 50
    // entries. The masses are far from 90, so the match comes from the species alone, and the 30
    // entry with species x is passed over.
    model.addOrUpdate(unknown);
    const auto list = target->contaminations();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].mass, 30);
    EXPECT_EQ(list[1].uuid, first.uuid);
    // The first match takes the new mass of 90 in place, so the list keeps its length and order.
    EXPECT_EQ(list[1].mass, 90);
    EXPECT_EQ(list[2].mass, 50) << "only the first match";
}

TEST_F(TargetViewModelTest, APendingContaminationIsAppliedOnce) {
    model.applyPendingContamination();
    EXPECT_FALSE(model.targetDidChange.value()) << "nothing pending";
    model.updateContamination = contamination(40, x);
    model.applyPendingContamination();
    // A repeated application would match the entry by species and leave the count at 1 as well, so
    // the emptied field is checked too.
    model.applyPendingContamination();
    EXPECT_EQ(target->contaminations().size(), 1u);
    EXPECT_EQ(model.updateContamination, std::nullopt);
}

TEST_F(TargetViewModelTest, ASaveLogsAfterSuccessAndAFailedOneRaisesTheAlert) {
    // Lives in this test alone. The first save needs it, and it is disconnected further down.
    testing::CatalogDatabase database;
    target->setName("Gold");
    model.targetDidChange.send(true);
    ASSERT_TRUE(model.save());
    EXPECT_TRUE(Target::exists(target->uuid()));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"info|Saved Gold"}));
    EXPECT_FALSE(model.presentAlert.value());

    model.archive = true; // no archive directory is set: archive mode fails
    EXPECT_FALSE(model.save());
    // A failed save leaves the changes marked as unsaved, so they can be saved again.
    EXPECT_TRUE(model.targetDidChange.value());
    ASSERT_TRUE(model.presentAlert.value());
    ASSERT_TRUE(model.alert);
    EXPECT_EQ(model.alert->title, "Failed to save Target Gold");
    EXPECT_TRUE(model.alert->message && !model.alert->message->empty());
    const auto entries = log.take();
    ASSERT_EQ(entries.size(), 1u);
    // With start position 0, rfind tests whether the line begins with this text.
    EXPECT_EQ(entries[0].rfind("error|", 0), 0u) << "no success line for a failed save";
    // Clears the alert, so the one found after the next failure must be a new one.
    model.dismissAlert();
    EXPECT_FALSE(model.presentAlert.value());
    EXPECT_FALSE(model.alert);
    // Without a database nothing is written: a failure too, not "Saved".
    model.archive = false;
    // Disconnects the database while the fixture object still exists, so save finds none to write
    // to.
    chemistry::setProgramDatabase(nullptr);
    EXPECT_FALSE(model.save());
    ASSERT_TRUE(model.alert);
    EXPECT_EQ(model.alert->message, "No reference database is connected: the target Gold was not written.");
    EXPECT_EQ(log.take().front().rfind("error|", 0), 0u);
}

// Two windows on one target: one removes a contamination, renames the target and saves; the
// other, opened before, changes the material and another contamination and saves. In either order
// the target keeps both windows' changes.
TEST_F(TargetViewModelTest, EachWindowSavesOnlyItsOwnTargetChangesInEitherOrder) {
    testing::CatalogDatabase database;
    // Both rounds use one database, so the number keeps their target names apart.
    int round = 0;
    for (const bool renamingWindowFirst : {true, false}) {
        SCOPED_TRACE(renamingWindowFirst ? "renaming window first" : "other window first");
        auto stored = std::make_shared<Target>();
        stored->setName("Shared " + std::to_string(++round));
        stored->setMaterial("Au");
        stored->setContaminations({contamination(12.0, std::nullopt), contamination(23.0, std::nullopt)});
        ASSERT_TRUE(stored->save());
        // The UUIDs are remembered because positions shift once a contamination is removed.
        const auto first = stored->contaminations()[0].uuid, second = stored->contaminations()[1].uuid;
        const auto renamed = "Renamed " + std::to_string(round);
        // Stands for opening a window: a model of its own, loaded from the stored target.
        const auto window = [&] {
            auto m = std::make_shared<TargetViewModel>(stored->uuid(), std::nullopt, customunits::Polarity::positive,
                                                       false);
            m->didLoad(Target::withUUID(stored->uuid(), chemistry::CatalogSource::dataBase));
            return m;
        };
        // Both windows must be opened before either saves. Otherwise the second would load the
        // first one's changes and there would be nothing to merge.
        const auto one = window();
        const auto two = window();
        const auto renaming = [&] {
            // The edit is made on a copy, because applyEdits compares it with the loaded target
            // and takes the fields that differ.
            auto edited = Target::copying(*one->target.value(), true);
            edited->setName(renamed);
            one->applyEdits(*edited);
            auto kept = one->target.value()->contaminations();
            std::erase_if(kept, [&](const Contamination& c) { return c.uuid == first; });
            // Set on the target directly, since applyEdits leaves contaminations alone.
            one->target.value()->setContaminations(kept);
            // A fatal assertion returns from the lambda and not from the test, and it compiles
            // here because the lambda returns nothing.
            ASSERT_TRUE(one->save());
        };
        const auto other = [&] {
            auto edited = Target::copying(*two->target.value(), true);
            edited->setMaterial("Au 99.9");
            two->applyEdits(*edited);
            // This window's list still holds the contamination the other one removes. Saving it
            // second must not bring that entry back.
            auto changed = two->target.value()->contaminations();
            for (auto& c : changed)
                if (c.uuid == second) c.lowerThreshold = 5.0;
            two->target.value()->setContaminations(changed);
            ASSERT_TRUE(two->save());
        };
        if (renamingWindowFirst) {
            renaming();
            other();
        } else {
            other();
            renaming();
        }
        // Reads the target afresh, as neither window's object need show the other's changes. The
        // name comes from one window and the material from the other, and the single remaining
        // contamination has the threshold raised from 1.0 to 5.0.
        const auto read = Target::withUUID(stored->uuid(), chemistry::CatalogSource::dataBase);
        EXPECT_EQ(read->name(), renamed);
        EXPECT_EQ(read->material(), "Au 99.9");
        ASSERT_EQ(read->contaminations().size(), 1u);
        EXPECT_EQ(read->contaminations()[0].uuid, second);
        EXPECT_EQ(read->contaminations()[0].lowerThreshold, 5.0);
    }
}

} // namespace
} // namespace chemistryui
