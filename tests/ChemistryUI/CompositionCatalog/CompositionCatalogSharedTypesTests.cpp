#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CompositionCatalogFixture.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionModel.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeStore.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ReferenceDatabase/Statement.hpp"

// Two composition catalog windows on one catalog: each shows the store's types and writes only
// what its editor changed, in either order.

namespace chemistryui {
namespace {

using chemistry::CompositionType;

class CompositionCatalogSharedTypesTest : public ::testing::Test, public testing::CompositionCatalogFixture {
protected:
    std::shared_ptr<CompositionTypeCatalogViewModel> window() {
        auto m = model();
        m->load(stored(*rocks));
        return m;
    }
    /// The editor's Save with one field changed: the refusal it answers with ("" when written).
    static std::string edit(CompositionTypeCatalogViewModel& m, const CompositionType& shown,
                            const std::function<void(CompositionType&)>& change) {
        auto request = m.editDialog(m.row(shown.uuid)->compositionType);
        auto edited = request.compositionType;
        change(edited);
        const auto refused = request.saveAction(edited);
        return refused ? refused->title + ": " + refused->message.value_or("") : "";
    }
    /// A window as the program makes it: the catalog picker loads the catalog into the window's model.
    struct Window {
        std::shared_ptr<CompositionTypeCatalogViewModel> model;
        std::shared_ptr<CatalogSelectionModel<chemistry::CompositionTypeLibrary>> picker;
        void saveWithPicker() const {
            picker->save([m = model](chemistry::CompositionTypeLibrary& catalog) { m->writeRows(catalog); });
        }
    };
    Window window(const platform::UUID& catalog) const {
        Window w{model(), nullptr};
        w.picker = std::make_shared<CatalogSelectionModel<chemistry::CompositionTypeLibrary>>(
            catalog, false, [m = w.model](const auto& loaded) { m->load(loaded); });
        w.picker->load();
        return w;
    }
    /// A new stored catalog of the three types.
    platform::UUID storedCatalog(const std::string& name) const {
        auto catalog = db.store<chemistry::CompositionTypeLibrary>(name);
        catalog->setCatalogItems({ice, silicate, organic});
        catalog->save(std::nullopt, false);
        return catalog->uuid();
    }
    /// The stored catalog's name and its members' names, sorted.
    std::pair<std::string, std::vector<std::string>> storedCatalog(const platform::UUID& uuid) const {
        const auto record = chemistry::compositionTypeLibrary(*db.database, uuid);
        std::vector<std::string> members;
        for (const auto& type : record->catalogItems) members.push_back(type.name);
        std::sort(members.begin(), members.end());
        return {record->name, members};
    }
    bool typeRowExists(const CompositionType& type) const {
        return chemistry::compositionType(*db.database, type.uuid).has_value();
    }
    CompositionType storedType(const CompositionType& type) const {
        return *chemistry::compositionType(*db.database, type.uuid);
    }

    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
};

TEST_F(CompositionCatalogSharedTypesTest, EachWindowWritesOnlyItsOwnFieldsInEitherOrder) {
    for (const bool firstWindowFirst : {true, false}) {
        SCOPED_TRACE(firstWindowFirst ? "window 1 first" : "window 2 first");
        auto one = window();
        auto two = window();
        auto& first = firstWindowFirst ? *one : *two;
        auto& second = firstWindowFirst ? *two : *one;
        const auto density = storedType(silicate).density + 1.0f;
        const auto name = storedType(organic).name + " 2";
        EXPECT_EQ(edit(first, silicate, [&](CompositionType& t) { t.density = density; }), "");
        EXPECT_TRUE(first.save());
        EXPECT_EQ(edit(second, organic, [&](CompositionType& t) { t.name = name; }), "");
        EXPECT_TRUE(second.save());
        EXPECT_EQ(storedType(silicate).density, density) << "the stale copy is not written back";
        EXPECT_EQ(storedType(organic).name, name);
        executor->runUntilIdle();
        for (const auto* m : {one.get(), two.get()}) {
            EXPECT_EQ(m->row(silicate.uuid)->compositionType.density, density) << "both windows follow the store";
            EXPECT_EQ(m->row(organic.uuid)->compositionType.name, name);
        }
    }
}

TEST_F(CompositionCatalogSharedTypesTest, TheSameFieldEditedInBothWindowsIsRefusedByName) {
    auto one = window();
    auto two = window();
    auto staleEditor = two->editDialog(two->row(ice.uuid)->compositionType);
    EXPECT_EQ(edit(*one, ice, [](CompositionType& t) { t.typeDescription = "water ice"; }), "");
    auto typed = staleEditor.compositionType;
    typed.typeDescription = "ice grains";
    const auto refused = staleEditor.saveAction(typed);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->message.value_or("").find("(Description)"), std::string::npos) << refused->message.value_or("");
    EXPECT_EQ(storedType(ice).typeDescription, "water ice");
    // Saving the catalog afterwards keeps the stored type as it is.
    EXPECT_TRUE(two->save());
    EXPECT_EQ(storedType(ice).typeDescription, "water ice");
}

// Two windows on one catalog: one removes a member, saves (through the picker) and renames the
// catalog; the other, opened before, removes another member, edits a type and saves (as on close).
// In either order the catalog keeps both windows' changes.
TEST_F(CompositionCatalogSharedTypesTest, EachWindowSavesOnlyItsOwnCatalogChangesInEitherOrder) {
    int round = 0;
    for (const bool renamingWindowFirst : {true, false}) {
        SCOPED_TRACE(renamingWindowFirst ? "renaming window first" : "other window first");
        const auto catalog = storedCatalog("Shared " + std::to_string(++round));
        const auto renamed = "Renamed " + std::to_string(round);
        const auto one = window(catalog);
        const auto two = window(catalog);
        const auto renaming = [&] {
            one.model->removeCompositionType(organic.uuid);
            one.saveWithPicker();
            one.picker->rename(renamed);
        };
        const auto other = [&] {
            two.model->removeCompositionType(silicate.uuid);
            EXPECT_EQ(edit(*two.model, ice, [](CompositionType& t) { t.typeDescription = "water ice"; }), "");
            EXPECT_TRUE(two.model->save());
        };
        if (renamingWindowFirst) {
            renaming();
            other();
        } else {
            other();
            renaming();
        }
        EXPECT_EQ(storedCatalog(catalog), std::make_pair(renamed, std::vector<std::string>{"Ice"}));
        EXPECT_EQ(storedType(ice).typeDescription, "water ice");
        for (const auto& w : {one, two}) {
            EXPECT_FALSE(w.model->presentAlert.value()) << "nothing to tell";
            EXPECT_FALSE(w.picker->alert.value()) << "nothing to tell";
        }
        // The window that saved last, by its picker's Save or its own, lists the catalog as stored.
        const auto& last = renamingWindowFirst ? two : one;
        EXPECT_EQ(names(*last.model), std::vector<std::string>{"Ice"});
        // Later saves of both windows bring nothing back.
        one.saveWithPicker();
        EXPECT_TRUE(two.model->save());
        EXPECT_EQ(storedCatalog(catalog), std::make_pair(renamed, std::vector<std::string>{"Ice"}));
    }
}

// A window without unsaved edits lists what another window's picker saved of its catalog; one
// with edits keeps them, and its own save then puts them onto the catalog as stored.
TEST_F(CompositionCatalogSharedTypesTest, AWindowWithoutEditsFollowsAnotherWindowsSave) {
    const auto catalog = storedCatalog("Followed");
    const auto saving = window(catalog);
    const auto idle = window(catalog);
    const auto editing = window(catalog);
    editing.model->removeCompositionType(ice.uuid);
    saving.model->removeCompositionType(organic.uuid);
    saving.saveWithPicker();
    auto shown = names(*idle.model);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, storedCatalog(catalog).second);
    EXPECT_FALSE(idle.model->catalogDidChange.value());
    EXPECT_TRUE(editing.model->row(organic.uuid)) << "the edited window keeps what it shows";
    editing.saveWithPicker();
    EXPECT_EQ(storedCatalog(catalog).second, std::vector<std::string>{"Silicate"});
    for (const auto& w : {idle, editing}) {
        EXPECT_TRUE(w.model->row(silicate.uuid));
        EXPECT_FALSE(w.model->row(ice.uuid) || w.model->row(organic.uuid)) << "both list the catalog as stored";
    }
}

// "Delete in DB" in one window; another window that still shows the type, or added it from a
// panel read before the deletion, saves: the type is not listed or stored again, and the save
// names it to the user either way (its row goes from the window).
TEST_F(CompositionCatalogSharedTypesTest, ATypeDeletedInTheDatabaseIsNotBroughtBackByAnotherWindowsSave) {
    struct Case {
        const char* name;
        bool addedFromPanel;
    };
    for (const auto& c : {Case{"shown since the window's load", false}, Case{"added from a panel read before", true}}) {
        SCOPED_TRACE(c.name);
        const auto catalog = storedCatalog(c.name);
        if (!typeRowExists(organic)) chemistry::saveCompositionType(*db.database, organic);
        const auto one = window(catalog);
        const auto two = window(catalog);
        if (c.addedFromPanel) {
            two.model->removeCompositionType(organic.uuid);
            EXPECT_TRUE(two.model->save());
        }
        auto panel = two.model->compositionTypeSelection();
        one.model->deleteTypeInDatabase(organic.uuid);
        ASSERT_FALSE(typeRowExists(organic));
        if (c.addedFromPanel) panel.onDismiss(organic);
        two.model->removeCompositionType(silicate.uuid);
        EXPECT_TRUE(two.model->save());
        EXPECT_FALSE(typeRowExists(organic)) << "the deleted type's row is not inserted again";
        EXPECT_EQ(storedCatalog(catalog).second, std::vector<std::string>{"Ice"});
        EXPECT_TRUE(two.model->presentAlert.value());
        ASSERT_TRUE(two.model->alert);
        EXPECT_EQ(two.model->alert->title, "The composition type catalog " + std::string(c.name) +
                                               " was saved without types that were deleted");
        EXPECT_EQ(two.model->alert->message.value_or(""),
                  "Left out because they were deleted from the reference database since this window read them: "
                  "Organic.");
        EXPECT_FALSE(two.model->row(organic.uuid)) << "the window shows the catalog as stored";
    }
}

} // namespace
} // namespace chemistryui
