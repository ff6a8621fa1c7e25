// Two windows on the reference database's line types at once: the Line Database (maintenance)
// and a line catalog window, each writing while the other shows an earlier read. The database
// is read back after every road, through the window's connection and after a restart (a
// connection of its own on the same file).

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../../Chemistry/LineTypes/LineTypeFixtures.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "MaintenanceFixture.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using chemistry::LineTypeField;
using chemistry::LineTypeLibrary;

// Sodium starts as a default type with both names set and carbon as a bare type, so a lost flag or
// a lost name shows up as a changed value. Both are stored, and the catalog lists both, before any
// window opens.
class SharedLineTypesTest : public testing::MaintenanceTest {
protected:
    // The base class's members, among them the executor and the database, are built before this
    // body runs, so it can store at once. The types go in before the catalog that lists them is
    // saved.
    SharedLineTypesTest() {
        sodium = type("Na");
        sodium.shortName = "Sodium";
        sodium.iuapacName = "sodium";
        sodium.isDefault = true;
        carbon = type("C");
        store(sodium);
        store(carbon);
        catalog = database.store<LineTypeLibrary>("Dust Copy");
        catalog->setCatalogItems({sodium, carbon});
        catalog->save(std::nullopt, false);
    }
    // Each call makes a separate window that reads the catalog now, so the place of the call in a
    // test decides how old the window's read is. Unlike lineDatabase(), it does not run the
    // executor.
    std::shared_ptr<LineCatalogViewModel> catalogWindow() {
        auto window = LineCatalogViewModel::make(catalog->uuid(), database.database, customunits::IonType::undefined, {});
        window->loadLineCatalog();
        return window;
    }
    // Running the executor finishes the loading, but it also delivers every notice queued so far,
    // to other windows too. A test that wants a notice to stay queued must open this window before
    // the write. makeModel() also clears the recorded scrolls and replaces their subscription.
    std::shared_ptr<LineTypeMaintenanceViewModel> lineDatabase() {
        auto window = makeModel();
        window->loadRows();
        executor->runUntilIdle();
        return window;
    }
    // The row is looked up in the rows the window has at the time of the call. The tests ask again
    // after each executor run instead of keeping a pointer, since a reload may have replaced the
    // rows. They dereference the result unchecked, so the type must be listed.
    static LineTypeRowPointer rowOf(const LineTypeMaintenanceViewModel& window, const platform::UUID& uuid) {
        return findRow(window.rows.value(), uuid);
    }
    // Read from the database on each call, not from the catalog object or a window, so it also
    // shows a revision raised by someone else's save.
    std::int64_t catalogRevision() const {
        return chemistry::lineTypeLibrary(*database.database, catalog->uuid())->revision;
    }
    /// The editor of the catalog window, opened on the row's type now and saved later.
    static EditorSaveAction<LineType> openEditor(LineCatalogViewModel& window, const platform::UUID& uuid,
                                                 LineType& editing) {
        // Both the value to edit and the save action are taken at this moment. Whatever is stored
        // between this call and the save is therefore newer than what the editor read, which is
        // the situation the tests need.
        editing = window.row(uuid)->lineType;
        return window.editorCompletion(uuid);
    }

    // These copies keep the values given in the constructor and do not follow later writes to the
    // store. That makes them usable for resetting a row and for reaching its uuid.
    LineType sodium, carbon;
    std::shared_ptr<LineTypeLibrary> catalog;
};

// The editor's read holds isDefault = true and the Line Database row holds the old names. If
// either window wrote its whole value, the later write would undo the earlier one: the flag would
// be ticked again, or "Na (edited)" would turn back into "Sodium".
TEST_F(SharedLineTypesTest, NoWindowWritesBackWhatTheOtherChanged) {
    // Each order of the two windows' writes, each with the other window's notice delivered or
    // still queued: both edits are stored, and the catalog's revision stays.
    struct Case {
        const char* what;
        bool catalogFirst;
        bool deliverBetween;
    };
    // The two flags give all four combinations of who writes first and whether the executor runs
    // between the writes. The expectations below are the same for each.
    for (const auto& c : {Case{"copy, then Line Database, notice queued", true, false},
                          Case{"copy, then Line Database, notice delivered", true, true},
                          Case{"Line Database, then copy, notice queued", false, false},
                          Case{"Line Database, then copy, notice delivered", false, true}}) {
        SCOPED_TRACE(c.what);
        // The previous case left sodium unticked and renamed, so the row is put back to the
        // constructor's values. The executor runs before the windows open, so that the notice of
        // this reset does not reach them in the middle of the case.
        auto reset = sodium;
        chemistry::saveLineType(*database.database, reset);
        executor->runUntilIdle();
        const auto copy = catalogWindow();
        const auto lines = lineDatabase();
        // Taken before either edit and compared at the end: editing a listed type must not raise
        // the revision of the catalog that lists it.
        const auto revision = catalogRevision();
        LineType editing;
        // The editor opens before both writes in every case, so with Line Database first it still
        // holds isDefault = true when it saves.
        const auto save = openEditor(*copy, sodium.uuid, editing);

        const auto editCopy = [&] {
            editing.shortName = "Na (edited)";
            editing.iuapacName = "natrium";
            save(editing);
        };
        // The row is looked up when the lambda runs. With the notice still queued, it is the row
        // read before the copy's edit.
        const auto untick = [&] { rowOf(*lines, sodium.uuid)->setIsDefault(false); };
        if (c.catalogFirst) {
            editCopy();
            if (c.deliverBetween) executor->runUntilIdle();
            untick();
        } else {
            untick();
            if (c.deliverBetween) executor->runUntilIdle();
            editCopy();
        }
        executor->runUntilIdle();
        EXPECT_FALSE(copy->presentAlert.value());
        EXPECT_FALSE(lines->presentAlert.value());
        // The next edit in the copy and ↻ in Line Database write nothing back either.
        auto again = copy->row(sodium.uuid)->lineType;
        // This value comes from the copy's row after all notices were delivered, so it should
        // carry the new names and the unticked flag. Had the row stayed at its old read, this edit
        // would be the one to bring the old values back.
        again.note = "second edit";
        copy->editedLineType(again);
        // The refresh ends in a callback that needs the executor. The flag proves that it ran, so
        // the checks below look at the state after the refresh and not before it.
        bool updated = false;
        lines->updateTypes([&] { updated = true; });
        executor->runUntilIdle();
        ASSERT_TRUE(updated);

        // The same checks run on the window's connection and on a second one, so a value that is
        // visible only inside an unfinished write does not pass.
        for (const auto& read : {stored(sodium.uuid), committed(sodium.uuid)}) {
            ASSERT_TRUE(read);
            EXPECT_EQ(read->shortName, "Na (edited)");
            EXPECT_EQ(read->iuapacName, "natrium");
            EXPECT_EQ(read->note, "second edit");
            EXPECT_FALSE(read->isDefault) << "unticked in Line Database";
        }
        EXPECT_EQ(catalogRevision(), revision) << "an edit of a type is no change of the catalog";
        EXPECT_FALSE(copy->catalogDidChange.value());
        // Both windows show the stored value.
        EXPECT_EQ(copy->row(sodium.uuid)->shortName(), "Na (edited)");
        EXPECT_FALSE(copy->row(sodium.uuid)->lineType.isDefault);
        EXPECT_EQ(rowOf(*lines, sodium.uuid)->shortName(), "Na (edited)");
        EXPECT_EQ(rowOf(*lines, sodium.uuid)->lineType().note, "second edit");
    }
}

// Here both windows change the short name, starting from "Sodium". Edits of different fields can
// both be kept, but for one field there is no such answer: the first write stands and the second
// is turned down.
TEST_F(SharedLineTypesTest, AnEditOfTheSameFieldFromAnEarlierReadIsRefusedWithTheReason) {
    const auto copy = catalogWindow();
    const auto lines = lineDatabase();
    LineType editing;
    const auto save = openEditor(*copy, sodium.uuid, editing);
    // The edit starts from a copy of the row's type, so the short name is the only field that
    // differs from what was read.
    auto edited = rowOf(*lines, sodium.uuid)->lineType();
    edited.shortName = "from Line Database";
    lines->writeEditedType(edited);
    ASSERT_FALSE(lines->presentAlert.value());

    // The text differs both from the value the editor read and from the value now stored, so the
    // save is a real conflict and not a repetition of either.
    editing.shortName = "from the copy";
    // The editor is told why (and so stays open with what was typed); the window shows nothing.
    const auto refused = save(editing);
    // The result is dereferenced below, so the test stops here if the save was accepted.
    ASSERT_TRUE(refused);
    EXPECT_FALSE(copy->presentAlert.value());
    EXPECT_EQ(refused->title, "Failed to write edited type");
    // The message has to name the field that collided. Only this part of the text is compared, and
    // value_or makes a missing message fail the check instead of throwing.
    EXPECT_NE(refused->message.value_or("").find("was changed since it was read (Short Name)"), std::string::npos)
        << refused->message.value_or("");
    EXPECT_EQ(committed(sodium.uuid)->shortName, "from Line Database");
}

// The window's read of carbon is older than the stored one when the catalog is copied. Writing the
// listed types along with the new catalog would overwrite the name given in Line Database.
TEST_F(SharedLineTypesTest, CopyInLineCatalogsWritesNoEarlierValue) {
    // Line Catalogs on the catalog, then an edit elsewhere, then Copy.
    const auto window = catalogWindow();
    // Opening this window runs the executor, so it must happen before the edit. No run stands
    // between the edit and the copy.
    const auto lines = lineDatabase();
    auto edited = rowOf(*lines, carbon.uuid)->lineType();
    edited.shortName = "Carbon (Line Database)";
    lines->writeEditedType(edited);
    window->copyCatalog();
    executor->runUntilIdle();
    ASSERT_FALSE(window->presentAlert.value());
    // The window now shows the new catalog, named after "Dust Copy" with " Copy" added.
    EXPECT_EQ(window->windowTitle.value(), "Dust Copy Copy");
    EXPECT_EQ(committed(carbon.uuid)->shortName, "Carbon (Line Database)");
    // The new catalog lists carbon under its old uuid: it refers to the same stored type and does
    // not make a second one. Its row shows the newer name.
    ASSERT_TRUE(window->row(carbon.uuid));
    EXPECT_EQ(window->row(carbon.uuid)->shortName(), "Carbon (Line Database)");
}

// A write marked as the program's changes carbon after Line Database has read it. The refresh must
// neither overwrite it with the older row nor make it look like an edit by the user.
TEST_F(SharedLineTypesTest, AProgramWriteBetweenOpeningAndUpdateStaysTheProgramsAndStays) {
    const auto lines = lineDatabase();
    auto assigned = *stored(carbon.uuid);
    // The 2 passed here is what clusterLength() is expected to return below, from both connections
    // and from the row.
    assigned.clusterIon = chemistry::ClusterIon(std::nullopt, platform::UUID::random(), 2);
    std::vector<chemistry::LineTypeWriter> writers;
    // Registered before the write, so that the write's notice is caught. The at() and the any_cast
    // throw if the notice carries no writer or one of another type, which makes a changed notice
    // format show up as a failure.
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        chemistry::lineTypeDidChangeNotification, [&](const platform::Notification& notification) {
            writers.push_back(std::any_cast<chemistry::LineTypeWriter>(notification.userInfo.at("writer")));
        });
    // The loading of a document, on a worker: its notice is heard on the main thread later.
    chemistry::writeLineType(*database.database,
                             {assigned, chemistry::lineTypeFieldSet({LineTypeField::clusterIon}),
                              chemistry::lineTypeRevision(*database.database), chemistry::LineTypeWriter::program});
    EXPECT_TRUE(writers.empty()) << "delivered on the main queue, not on the writer's thread";
    bool updated = false;
    lines->updateTypes([&] { updated = true; }); // ↻ before the notice reached the window
    executor->runUntilIdle();
    ASSERT_TRUE(updated);
    // Checked before front() is called, which would be undefined on an empty vector.
    ASSERT_FALSE(writers.empty());
    EXPECT_EQ(writers.front(), chemistry::LineTypeWriter::program);
    for (const auto& read : {stored(carbon.uuid), committed(carbon.uuid)}) {
        ASSERT_TRUE(read && read->clusterIon);
        EXPECT_EQ(read->clusterLength(), 2);
    }
    EXPECT_EQ(rowOf(*lines, carbon.uuid)->lineType().clusterLength(), 2) << "the row follows the store";
}

// The default catalog and the store agree that sodium is unticked. The test goes through opening,
// loading and selecting a row, and none of these steps may tick an atom again or change its name.
TEST_F(SharedLineTypesTest, OpeningLineDatabaseWritesNothing) {
    auto unticked = *stored(sodium.uuid);
    unticked.isDefault = false;
    chemistry::saveLineType(*database.database, unticked);
    ship({unticked, carbon});
    executor->runUntilIdle();
    // load() is called here rather than lineDatabase(), which calls only loadRows(), so the test
    // covers what a window does when it is opened.
    const auto lines = makeModel();
    lines->load();
    executor->runUntilIdle();
    // Selecting a row may start work of its own, so it gets its own executor run before the
    // database is read back.
    lines->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection{carbon.uuid});
    executor->runUntilIdle();
    EXPECT_FALSE(committed(sodium.uuid)->isDefault) << "the atom the user unticked stays unticked";
    EXPECT_FALSE(committed(carbon.uuid)->isDefault);
    EXPECT_EQ(committed(sodium.uuid)->shortName, "Sodium");
}

// The macro's block runs once for each entry of the field list, with the field's name in the
// trace, so a field added to the list is covered without a change here. The flag flipped by the
// other window is isDefault. For that field both windows would write the same one, so the save and
// its checks are skipped.
TEST_F(SharedLineTypesTest, EveryStoredFieldSurvivesEveryRoad) {
    // For each stored field, generated from the field list: one window writes it while the
    // other writes another field from an earlier read; both fields are stored afterwards.
    const auto full = chemistry::testing::lineTypeWithEveryField();
    // Read once, before any block has run. Each block stores it again first, so the change made
    // for one field does not leak into the next.
    const auto base = *stored(sodium.uuid);
#define CHEMISTRY_ROAD_FIELD(Type, name, ...)                                                                          \
    {                                                                                                                  \
        SCOPED_TRACE(#name);                                                                                           \
        auto reset = base;                                                                                             \
        chemistry::saveLineType(*database.database, reset);                                                            \
        executor->runUntilIdle();                                                                                      \
        const auto copy = catalogWindow();                                                                             \
        const auto lines = lineDatabase();                                                                             \
        LineType editing;                                                                                              \
        const auto save = openEditor(*copy, sodium.uuid, editing);                                                     \
        editing.name = full.name;                                                                                      \
        rowOf(*lines, sodium.uuid)->setIsDefault(!base.isDefault);                                                     \
        if (std::string(#name) != "isDefault") {                                                                       \
            save(editing);                                                                                             \
            executor->runUntilIdle();                                                                                  \
            EXPECT_FALSE(copy->presentAlert.value()) << (copy->alert ? copy->alert->message.value_or("") : "");        \
            const auto read = committed(sodium.uuid);                                                                  \
            ASSERT_TRUE(read);                                                                                         \
            if (std::string(#name) == "molecule") /* its abundance is recomputed on the way in */                  \
                EXPECT_EQ(read->molecule.descriptiveString(), full.molecule.descriptiveString());                      \
            else                                                                                                       \
                EXPECT_TRUE(chemistry::lineTypeFields::same(read->name, full.name)) << "the copy's " #name " is lost"; \
            EXPECT_NE(read->isDefault, base.isDefault) << "Line Database's flag is written back by the copy";         \
            const auto restarted = committed(sodium.uuid);                                                             \
            EXPECT_TRUE(chemistry::LineType::differingFields(*read, *restarted).none());                               \
        }                                                                                                              \
    }
    // Each expansion opens new windows on the reset row. Line Database flips the flag from true to
    // false while the editor still holds true, so the block fails if saving the one edited field
    // also writes the flag.
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_ROAD_FIELD)
#undef CHEMISTRY_ROAD_FIELD
}

// The merge editor reads its target when it opens and writes, on Save, only what the merge and
// the editor changed of that read: the catalog copy's edit of the target's names stays, made
// before or after the merge editor opened; an edit of a field the merge also fills refuses the
// merge with the reason and writes nothing. The merged type weighs what its isotope molecule does.
TEST_F(SharedLineTypesTest, AMergeWritesOnlyWhatItChangedOfTheTargetItRead) {
    struct Case {
        const char* what;
        bool editBeforeOpening;
        std::string isotopeShortName; // the merge fills the target's empty short name with it
        bool refused;
    };
    // In the first two cases the isotope has no short name to offer, so the merge leaves the field
    // alone and the copy's "water" stays. In the third the merge wants to store "water-16" over a
    // name that changed after its read, so it is refused.
    for (const auto& c : {Case{"copy edited, then the merge editor opened", true, "", false},
                          Case{"merge editor opened, then the copy edited", false, "", false},
                          Case{"the copy edits the short name the merge fills", false, "water-16", true}}) {
        SCOPED_TRACE(c.what);
        // The target is H₂O without isotopes and the other type is ¹H₂¹⁶O. Both are made anew in
        // each pass, with new values to compare against.
        auto water = type("H!L2!NO");
        auto isotope = type("!U1!NH!L2!N!U16!NO");
        isotope.shortName = c.isotopeShortName;
        store(water);
        store(isotope);
        // Only the target is listed, so the copy window can edit water but does not show the
        // isotope.
        catalog->setCatalogItems({sodium, carbon, water});
        catalog->save(std::nullopt, false);
        executor->runUntilIdle();
        // ¹H₂¹⁶O weighs 2 × 1.007825 + 15.994915 ≈ 18.0106, while average water weighs about
        // 18.015. The gap of about 0.005 is large enough for the mass checks after the merge to
        // tell the two apart.
        ASSERT_NEAR(isotope.mass(), 18.0106, 1e-4);
        ASSERT_GT(std::abs(water.mass() - isotope.mass()), 1e-3) << "H₂O weighs its average mass";

        const auto copy = catalogWindow();
        const auto lines = lineDatabase();
        LineTypeMaintenanceViewModel::Selection selection;
        selection.append(water.uuid);
        selection.append(isotope.uuid);
        lines->selectedRowIDs.send(selection);
        // The ASSERT in this lambda leaves only the lambda. After a failure the test goes on to
        // the merge, but is still marked as failed.
        const auto editNames = [&] {
            auto edited = copy->row(water.uuid)->lineType;
            edited.shortName = "water";
            edited.descriptiveName = "Water";
            copy->editedLineType(edited);
            executor->runUntilIdle();
            ASSERT_FALSE(copy->presentAlert.value());
        };
        if (c.editBeforeOpening) editNames();
        // The merged value is built from the target as the row holds it now. In the last two cases
        // the names change after this line, so the value passed to mergeSelectedTypes is older
        // than the store.
        const auto merged = lines->mergeTypes(rowOf(*lines, water.uuid)->lineType());
        ASSERT_TRUE(merged);
        if (!c.editBeforeOpening) editNames();
        lines->mergeSelectedTypes(*merged);
        executor->runUntilIdle();

        // These hold in all three cases, because a refused merge must leave the copy's names in
        // place as well.
        for (const auto& read : {stored(water.uuid), committed(water.uuid)}) {
            ASSERT_TRUE(read);
            EXPECT_EQ(read->shortName, "water") << "the copy's edit stays";
            EXPECT_EQ(read->descriptiveName, "Water");
        }
        const auto target = stored(water.uuid);
        if (c.refused) {
            ASSERT_TRUE(lines->presentAlert.value());
            EXPECT_EQ(lines->alert.value()->title, "Failed to merge types");
            EXPECT_NE(lines->alert.value()->message->find("(Short Name)"), std::string::npos)
                << *lines->alert.value()->message;
            // The link from the isotope to its target belongs to the same merge. It must be absent
            // too, or the refusal would have left half a merge behind.
            EXPECT_FALSE(chemistry::compatibleType(*database.database, isotope.uuid)) << "nothing of it written";
            EXPECT_EQ(target->molecule, water.molecule);
            EXPECT_EQ(target->mass(), water.mass());
        } else {
            EXPECT_FALSE(lines->presentAlert.value());
            // After a merge the isotope's uuid leads to the water type, which has taken over the
            // isotope's molecule and with it the mass and abundance.
            EXPECT_EQ(chemistry::compatibleType(*database.database, isotope.uuid), water.uuid);
            EXPECT_EQ(target->molecule, isotope.molecule);
            EXPECT_NEAR(target->mass(), isotope.mass(), 1e-9) << "the mass follows the isotope molecule";
            EXPECT_NEAR(target->abundance, isotope.abundance, 1e-9);
            // The natural abundances give about 0.99757 × 0.999885² ≈ 0.9973 for one ¹⁶O and two
            // ¹H.
            EXPECT_NEAR(target->abundance, 0.9973, 1e-3);
            // Both windows show the stored value.
            EXPECT_EQ(rowOf(*lines, water.uuid)->lineType().shortName, "water");
            EXPECT_NEAR(rowOf(*lines, water.uuid)->mass(), isotope.mass(), 1e-9);
            EXPECT_EQ(copy->row(water.uuid)->lineType.molecule, isotope.molecule);
        }
        // Undo the case's types for the next one.
        chemistry::deleteLineTypes(*database.database, {water, isotope});
        // Delivers the notices of the deletion now, so they do not arrive while the next case is
        // at work.
        executor->runUntilIdle();
    }
}

} // namespace
} // namespace chemistryui
