/*
 * Drives the model of the materials window and the model of its editor, and compares what they
 * show with what is stored. The window tests put materials in a temporary reference database, load
 * a model from it, change its rows and save; then they read the database, the material cache, the
 * posted notices and the log. Edits reach only the list in memory until save() writes them, so
 * many checks come in pairs, one on the row and one on the store. The editor model is tested on
 * its own, without a database.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"
#include "ChemistryUI/Materials/MaterialsEditorViewModel.hpp"
#include "ChemistryUI/Materials/MaterialsViewModel.hpp"
#include "LogCapture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Observation/NotificationCenter.hpp"

namespace chemistryui {
namespace {

using chemistry::Material;

/// The material notices posted on the default centre, as "will"/"did", with their objects.
class MaterialNotices {
public:
    // A single observer takes both kinds of notice, so the vector keeps the order in which they
    // were posted. Other notices return early and leave both vectors alone, so names and objects
    // stay the same length and the same index means the same notice.
    MaterialNotices() {
        token_ = platform::NotificationCenter::defaultCenter().addObserver("", [this](const platform::Notification& n) {
            if (n.name == Material::willChangeNotification) names.push_back("will");
            else if (n.name == Material::didChangeNotification) names.push_back("did");
            else return;
            // The pointer form of any_cast gives null for an object of another type instead of
            // throwing. Such a notice is recorded as nullptr and then fails the comparison with
            // the expected model.
            const auto* object = std::any_cast<std::shared_ptr<MaterialsViewModel>>(&n.object);
            objects.push_back(object ? *object : nullptr);
        });
    }
    std::vector<std::string> names;
    std::vector<std::shared_ptr<MaterialsViewModel>> objects;

private:
    // Declared last and therefore destroyed first, before the vectors that the callback fills.
    platform::NotificationCenter::ObserverToken token_;
};

// The material cache belongs to the Material class and outlives a test's database. It is emptied
// on both sides of each test, so that no material of one database is found while another is in
// use.
class MaterialsViewModelTest : public ::testing::Test {
protected:
    MaterialsViewModelTest() { Material::clearCache(); }
    ~MaterialsViewModelTest() override { Material::clearCache(); }

    // Returns the material just written, so that a test can refer to it later by its id.
    Material store(const std::string& name) const {
        Material material;
        material.name = name;
        material.material = name + " dust";
        chemistry::saveMaterial(*database.database, material);
        return material;
    }
    // The subscription is made before load(), because loading already asks for a scroll. All
    // models made in one test record into the same vector and share the same canClose binding.
    std::shared_ptr<MaterialsViewModel> loadedModel() {
        auto made = MaterialsViewModel::make(false, canClose);
        made->scrollToSubject.sink([this](const platform::UUID& id) { scrolled.push_back(id); }).store(keep);
        made->load();
        return made;
    }
    // Takes the name shown by the row, which is a field apart from the material's own name.
    static std::vector<std::string> rows(const MaterialsViewModel& m) {
        std::vector<std::string> names;
        for (const auto& item : m.items) names.push_back(item->name);
        return names;
    }
    // Sorted by character code, so capitals come first: "Unnamed" stands before "olivine" here,
    // whereas the model's own list ignores case.
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        for (const auto& m : chemistry::allMaterials(*database.database)) names.push_back(m.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Lets a test change the tables or add a trigger, so that the next load or write meets a real
    // database error.
    void exec(const std::string& sql) const { referencedatabase::execute(*database.database->database(), sql); }

    platform::TestExecutor::Installation executor;
    testing::CatalogDatabase database;
    platform::Binding<bool> canClose = platform::Binding<bool>::stored(false);
    std::vector<platform::UUID> scrolled;
    std::vector<platform::Cancellable> keep;
};

TEST_F(MaterialsViewModelTest, LoadsSortedByNameAndMovesTheSelectionWithAddAndRemove) {
    store("copper");
    store("Basalt");
    store("aluminium");
    const auto model = loadedModel();
    // The order ignores case. By character code "Basalt" would come before "aluminium".
    ASSERT_EQ(rows(*model), (std::vector<std::string>{"aluminium", "Basalt", "copper"}));
    // Looks up the row's id at the time of the call, so the same index can mean another material
    // after an addition or a removal.
    const auto id = [&](std::size_t i) { return model->items[i]->id(); };
    EXPECT_EQ(model->selectedItemID.value(), id(0));
    EXPECT_EQ(scrolled, std::vector<platform::UUID>{id(0)});
    EXPECT_FALSE(model->materialsDidChange.value()) << "loading is no edit";

    model->addMaterial(id(2)); // after the last: appended
    ASSERT_EQ(rows(*model), (std::vector<std::string>{"aluminium", "Basalt", "copper", "Unnamed"}));
    EXPECT_EQ(model->items[3]->material.name, "Unnamed");
    EXPECT_EQ(model->selectedItemID.value(), id(3));
    EXPECT_EQ(scrolled.back(), id(3));
    EXPECT_TRUE(model->materialsDidChange.value());

    model->addMaterial(id(0)); // in the middle: right after the row
    EXPECT_EQ(rows(*model), (std::vector<std::string>{"aluminium", "Unnamed", "Basalt", "copper", "Unnamed"}));
    model->addMaterial(std::nullopt);
    model->addMaterial(platform::UUID::random());
    EXPECT_EQ(model->items.size(), 5u) << "no selection, or an unlisted one, adds nothing";

    // Starting from aluminium, Unnamed, Basalt, copper, Unnamed: removing row 1 selects the row
    // that moves into its place, Basalt. Row 3 is then the last Unnamed, with nothing after it, so
    // the selection goes to the first row, aluminium.
    struct Removal {
        std::size_t row;
        std::string selectedAfter;
    };
    // The next row; the first after the last.
    for (const auto& [row, selectedAfter] : {Removal{1, "Basalt"}, Removal{3, "aluminium"}}) {
        model->removeMaterial(id(row));
        EXPECT_EQ(model->item(model->selectedItemID.value())->name, selectedAfter);
    }
    EXPECT_EQ(rows(*model), (std::vector<std::string>{"aluminium", "Basalt", "copper"}));

    model->select(id(2));
    EXPECT_EQ(model->selectedMaterial.value().id(), id(2));
    // Kept by value, since id(2) can no longer be asked for once the rows are gone.
    const auto copperID = id(2);
    model->removeMaterial(id(0));
    model->removeMaterial(id(0));
    model->removeMaterial(id(0)); // the only row
    EXPECT_TRUE(model->items.empty());
    EXPECT_EQ(model->selectedItemID.value(), std::nullopt);
    EXPECT_EQ(model->selectedMaterial.value().id(), copperID) << "the removed material stays bound";
    // With no row selected there is nothing to update. The call must cope with that and must not
    // put the material back into the list.
    model->updateSelectedItem(model->selectedMaterial.value());
    model->addMaterial(copperID);
    EXPECT_TRUE(model->items.empty()) << "an empty list has no selection to add after";
}

TEST_F(MaterialsViewModelTest, AnEmptyTableGivesNoRowsAndNothingToAddAfter) {
    const auto model = loadedModel();
    EXPECT_TRUE(model->items.empty());
    EXPECT_EQ(model->selectedItemID.value(), std::nullopt);
    EXPECT_TRUE(scrolled.empty());
    // Passes on the empty selection, as adding to an empty window would. Nothing is added, so the
    // change flag stays down too.
    model->addMaterial(model->selectedItemID.value());
    EXPECT_TRUE(model->items.empty());
    EXPECT_FALSE(model->materialsDidChange.value());
}

TEST_F(MaterialsViewModelTest, EditsReachTheSelectedRowOnlyWhenAFieldDiffers) {
    auto basalt = store("Basalt");
    // The density is set after the first store and saved again under the same id, so the table
    // still has one basalt row, now with 2650 kg/m³.
    basalt.setDensity(Material::Density(2650, customunits::UnitDensity::kilogramsPerCubicMeter()));
    chemistry::saveMaterial(*database.database, basalt);
    const auto model = loadedModel();
    model->select(model->items[0]->id());

    // Passing back an unchanged copy must not raise the flag, or merely selecting a row could ask
    // the user to save.
    model->updateSelectedItem(model->selectedMaterial.value());
    EXPECT_FALSE(model->materialsDidChange.value()) << "an edit equal to the row";

    // The editor edits only the density: the row sees it, although copies used to share it.
    auto editor = std::make_shared<MaterialsEditorViewModel>();
    // Connects the editor to the window's model, so each field sent below goes through
    // updateSelectedItem() to the row.
    editor->materialDidChangeSubject.sink([&](const Material& m) { model->updateSelectedItem(m); }).store(keep);
    editor->load(model->selectedMaterial.value());
    editor->density.send(2700);
    EXPECT_TRUE(model->materialsDidChange.value());
    // Three values are told apart from here on: the row has the new 2700, while the selected
    // material and the database keep 2650. If the copies shared their density, the selection would
    // change along with the row.
    EXPECT_EQ(model->items[0]->material.density()->value(), 2700);
    EXPECT_EQ(model->selectedMaterial.value().density()->value(), 2650) << "the selection is a copy of its own";
    EXPECT_EQ(chemistry::material(*database.database, basalt.id())->density()->value(), 2650) << "nothing written yet";

    editor->name.send("Basalt B");
    // The row's shown name follows the material's name, and the id stays, so a later save would
    // meet the same stored material.
    EXPECT_EQ(model->items[0]->name, "Basalt B");
    EXPECT_EQ(model->items[0]->id(), basalt.id());
}

// A save must delete only what was removed in this window, not whatever is missing from its list.
// Pyroxene is stored after the load and so was never in the list, yet it has to survive.
TEST_F(MaterialsViewModelTest, SaveWritesTheListAndDeletesOnlyWhatTheUserRemoved) {
    const auto iron = store("iron");
    store("olivine");
    const auto model = loadedModel();
    // The level is lowered to debug because the deletion is logged there.
    testsupport::LogCapture log("ChemistryUI", "MaterialsViewModel", spdlog::level::debug);
    MaterialNotices notices;

    const auto behindTheBack = store("pyroxene"); // another window stores it meanwhile
    model->removeMaterial(iron.id());
    // Removing iron leaves olivine selected, and the new material goes in after it. The list is
    // now olivine, Unnamed, which the indexes further down rely on.
    model->addMaterial(model->selectedItemID.value());
    model->save();

    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Unnamed", "olivine", "pyroxene"}));
    EXPECT_EQ(log.count("debug|delete material iron"), 1u);
    EXPECT_EQ(notices.names, (std::vector<std::string>{"will", "did"}));
    // Both notices carry the model that saved, which lets a listener tell its own save from
    // another window's.
    EXPECT_EQ(notices.objects, (std::vector<std::shared_ptr<MaterialsViewModel>>{model, model}));
    EXPECT_FALSE(model->materialsDidChange.value());
    EXPECT_EQ(Material::load(behindTheBack.id())->name, "pyroxene");

    // The saved materials are the cache's after the commit, as independent copies.
    model->items[0]->material.note = "edited after the save";
    // The row's material was changed in place, with no save. The cache still returns a material
    // without a note, so it does not share its data with the row.
    EXPECT_EQ(Material::load(model->items[0]->id())->note, std::nullopt);

    // Rows written by this save are known now: removing one deletes it at the next save.
    const auto added = model->items[1]->id();
    // This material was never loaded, only written by the save above. The model must count it as
    // stored, or the removal would leave it in the table.
    model->removeMaterial(added);
    model->save();
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"olivine", "pyroxene"}));
}

// Two windows: one removes a material and renames another, the other, opened before, edits a third
// and saves. In either order both windows' changes stay, and no removed material comes back.
TEST_F(MaterialsViewModelTest, EachWindowSavesOnlyItsOwnChangesInEitherOrder) {
    for (const bool renamingWindowFirst : {true, false}) {
        SCOPED_TRACE(renamingWindowFirst ? "renaming window first" : "other window first");
        // Empties the table left by the previous pass, so both orders start from the same three
        // materials.
        for (const auto& m : chemistry::allMaterials(*database.database)) chemistry::deleteMaterial(*database.database, m);
        const auto iron = store("iron");
        const auto olivine = store("olivine");
        const auto basalt = store("basalt");
        // Both windows load before either one saves, so each holds iron and the old "olivine" in
        // its own list.
        const auto one = loadedModel();
        const auto two = loadedModel();
        // Follows the path of a real edit: select the row, change a copy of the selected material,
        // and hand it back. updateSelectedItem() acts on the selected row, so the selection has to
        // come first.
        const auto edit = [](MaterialsViewModel& m, const Material& material, auto change) {
            m.select(material.id());
            auto edited = m.selectedMaterial.value();
            change(edited);
            m.updateSelectedItem(edited);
        };
        const auto renaming = [&] {
            one->removeMaterial(iron.id());
            edit(*one, olivine, [](Material& m) { m.name = "olivine 2"; });
            one->save();
        };
        const auto other = [&] {
            edit(*two, basalt, [](Material& m) { m.note = "porous"; });
            two->save();
        };
        if (renamingWindowFirst) {
            renaming();
            other();
        } else {
            other();
            renaming();
        }
        // The second window still lists iron and "olivine" when it saves after the first. Writing
        // its whole list would bring iron back and undo the new name, so only its own edit of
        // basalt may be written.
        EXPECT_EQ(storedNames(), (std::vector<std::string>{"basalt", "olivine 2"}));
        EXPECT_EQ(chemistry::material(*database.database, basalt.id())->note, "porous");
        EXPECT_FALSE(one->alert.value() || two->alert.value());
        // A later save of the earlier window brings nothing back either.
        (renamingWindowFirst ? one : two)->save();
        EXPECT_EQ(storedNames(), (std::vector<std::string>{"basalt", "olivine 2"}));
    }
}

TEST_F(MaterialsViewModelTest, ASaveAfterAFailedLoadDeletesNothing) {
    store("iron");
    store("olivine");
    const auto model = loadedModel();
    // With the table renamed, the second load fails in the database while the model still shows
    // the rows of the first.
    exec("ALTER TABLE MaterialTable RENAME TO Moved");
    model->load();
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to load materials from reference database.");
    EXPECT_EQ(model->items.size(), 2u) << "the list stays";
    // The table gets its name back before the save, so the result below does not come from the
    // table being missing.
    exec("ALTER TABLE Moved RENAME TO MaterialTable");
    model->removeMaterial(model->items[0]->id());
    model->save();
    // Iron was taken out of the list after the failed load, yet it is still stored: rows kept from
    // an earlier load are no basis for deleting anything.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"iron", "olivine"}));
}

TEST_F(MaterialsViewModelTest, AFailingWriteWritesNothingAndKeepsTheEditsUnsaved) {
    for (const auto* name : {"a", "b", "c", "d", "e"}) store(name);
    const auto model = loadedModel();
    // Every row gets a note, so the save has five changed materials to deal with until "e" is
    // removed, which adds a deletion.
    for (const auto& row : model->items) {
        model->select(row->id());
        auto edited = model->selectedMaterial.value();
        edited.note = "edited";
        model->updateSelectedItem(edited);
    }
    model->removeMaterial(model->items[4]->id());
    // Only "c" is refused. In SQLite, ABORT undoes just the failing statement, so notes already
    // written for other rows would stay unless the save puts all its writes in one transaction and
    // rolls it back.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON MaterialTable WHEN NEW.name = 'c' "
         "BEGIN SELECT RAISE(ABORT, 'the third write is refused'); END");
    MaterialNotices notices;
    model->save();

    for (const auto& stored : chemistry::allMaterials(*database.database)) EXPECT_EQ(stored.note, std::nullopt) << stored.name;
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"a", "b", "c", "d", "e"})) << "nothing deleted either";
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Could not save materials!");
    EXPECT_NE(model->alert.value()->message.value_or("").find("the third write is refused"), std::string::npos);
    // The flag stays up because the edits are still only in the list, so the user can save them
    // again.
    EXPECT_TRUE(model->materialsDidChange.value());
    // "did" is posted only for a save that succeeded. Listeners have heard "will" by then and get
    // no second notice after a failure.
    EXPECT_EQ(notices.names, std::vector<std::string>{"will"});
    EXPECT_EQ(Material::load(model->items[0]->id())->note, std::nullopt) << "the cache keeps the stored value";
}

TEST_F(MaterialsViewModelTest, CanCloseFollowsTheFlagOneTurnLater) {
    // Starts from false, so the change to true further down can only come from the model.
    canClose.set(false);
    const auto model = loadedModel();
    EXPECT_FALSE(canClose.get());
    executor->runUntilIdle();
    EXPECT_TRUE(canClose.get()) << "true shortly after creation";
    // The window needs a row first, because adding works only after a selected one.
    store("iron");
    model->load();
    model->addMaterial(model->selectedItemID.value());
    // The flag has changed already, but the binding is written by work waiting on the executor, so
    // it still has its old value until the next run. The same delay is checked after the save.
    EXPECT_TRUE(canClose.get());
    executor->runUntilIdle();
    EXPECT_FALSE(canClose.get());
    model->save();
    EXPECT_FALSE(canClose.get());
    executor->runUntilIdle();
    EXPECT_TRUE(canClose.get());
}

TEST_F(MaterialsViewModelTest, WithoutADatabaseSaveKeepsItsResultAndSaysNothingWasWritten) {
    // Takes away the database the fixture has set up, before the model loads, so both the load and
    // the save find none.
    chemistry::setUpReferenceDatabase(nullptr);
    const auto model = loadedModel();
    EXPECT_TRUE(model->items.empty());
    EXPECT_FALSE(model->alert.value());
    testsupport::LogCapture log("ChemistryUI", "MaterialsViewModel");
    MaterialNotices notices;
    // The list is empty and cannot be edited, so the flag is raised by hand to show that the save
    // lowers it.
    model->materialsDidChange.send(true);
    model->save();
    EXPECT_EQ(notices.names, (std::vector<std::string>{"will", "did"}));
    EXPECT_FALSE(model->materialsDidChange.value());
    // The notices and the flag look just like those of a successful save. The warning in the log
    // is the one sign that nothing was stored.
    EXPECT_EQ(log.count("warning|No reference database: the materials were not written."), 1u);
}

// ---- The editor model -------------------------------------------------------------------------

TEST(MaterialsEditorViewModelTest, CreationAndLoadingValuesAndTheirUnits) {
    auto editor = std::make_shared<MaterialsEditorViewModel>();
    EXPECT_EQ(editor->coating.value(), "Pt");
    EXPECT_EQ(editor->coatingThickness.value(), 10);
    EXPECT_EQ(editor->coatingDensity.value(), 21000);
    EXPECT_EQ(editor->density.value(), 1000);
    int sent = 0;
    auto counting = editor->materialDidChangeSubject.sink([&](const Material&) { ++sent; });
    // This is the first field sent to the fresh model. Passing it on would hand the listener a
    // material that nobody selected.
    editor->name.send("never loaded");
    EXPECT_EQ(sent, 0) << "a model that was never loaded writes nothing back";

    Material plain;
    // A material without values shows stand-by numbers in the fields, but its own density stays
    // empty. Displaying a number must not turn into storing it.
    editor->load(plain);
    EXPECT_EQ(editor->density.value(), 1000);
    EXPECT_EQ(editor->coating.value(), "");
    EXPECT_EQ(editor->coatingThickness.value(), 10);
    EXPECT_EQ(editor->coatingDensity.value(), 1000) << "not the fresh model's 21000";
    EXPECT_EQ(editor->material.density(), std::nullopt);

    Material coated;
    coated.isCoated = true;
    coated.setCoatingThickness(Material::Length(2.5e-8, platform::UnitLength::meters()));
    coated.setDensity(Material::Density(2650, customunits::UnitDensity::kilogramsPerCubicMeter()));
    coated.batch = "B-7";
    // The field counts in nanometres and the material here in metres: 2.5e-8 m is shown as 25.
    // Loading changes several observed fields at once, and none of them may count as an edit.
    editor->load(coated);
    EXPECT_EQ(sent, 0) << "loading sends nothing";
    EXPECT_EQ(editor->coatingThickness.value(), 25);
    EXPECT_EQ(editor->density.value(), 2650);

    std::vector<Material> received;
    // Each material is copied on arrival, so the entries stay comparable one by one after later
    // edits.
    auto receiving = editor->materialDidChangeSubject.sink([&](const Material& m) { received.push_back(Material::copying(m, true)); });
    editor->coatingThickness.send(30);
    ASSERT_EQ(received.size(), 1u);
    // The way back is converted too: 30 in the field is 3e-8 m. The check converts to metres
    // first, so it does not depend on the unit in which the editor stores the length.
    EXPECT_DOUBLE_EQ(received[0].coatingThickness()->converted(platform::UnitLength::meters()).value(), 3e-8);
    EXPECT_EQ(received[0].id(), coated.id());
    EXPECT_EQ(received[0].batch, "B-7") << "the other fields are the loaded material's";
    EXPECT_DOUBLE_EQ(coated.coatingThickness()->value(), 2.5e-8) << "the given material is not touched";

    editor->batch.send("");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].batch, std::optional<std::string>("")) << "an emptied batch is stored as an empty text";

    editor->batch.send("");      // the same text again: nothing
    editor->density.send(2650);  // the same number again: sent
    editor->density.send(2650);
    // Two materials were received before. The repeated batch text adds none and the two equal
    // densities add one each, which makes four: text fields drop a repeated value, number fields
    // do not.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[3].density()->unit()->symbol(), "kg/m³");
}

} // namespace
} // namespace chemistryui
