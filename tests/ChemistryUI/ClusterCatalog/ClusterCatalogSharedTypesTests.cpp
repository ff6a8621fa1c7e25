#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <string>
#include <vector>

#include "ClusterCatalogFixture.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ReferenceDatabase/Statement.hpp"

// Two cluster catalog windows on one catalog copy (two documents, each with its catalog window):
// each shows the store's types and writes only what its editor changed, in either order.

namespace chemistryui {
namespace {

using chemistry::ClusterType;

class ClusterCatalogSharedTypesTest : public ::testing::Test, public testing::ClusterCatalogFixture {
protected:
    std::shared_ptr<ClusterCatalogViewModel> window(const std::optional<platform::UUID>& catalog = std::nullopt) {
        auto m = model(catalog.value_or(ions->uuid()));
        m->loadClusterCatalog();
        return m;
    }
    /// A new stored catalog of the three types.
    platform::UUID storedCatalog(const std::string& name) {
        auto catalog = db.store<chemistry::ClusterTypeLibrary>(name);
        catalog->setCatalogItems({waterH, ammoniaNa, methanolH});
        catalog->save(std::nullopt, false);
        return catalog->uuid();
    }
    /// The stored catalog's name and its members' names, in list order.
    std::pair<std::string, std::vector<std::string>> storedCatalog(const platform::UUID& uuid) const {
        const auto record = chemistry::clusterTypeLibrary(*db.database, uuid);
        std::vector<std::string> members;
        for (const auto& type : record->catalogItems) members.push_back(type.name);
        std::sort(members.begin(), members.end());
        return {record->name, members};
    }
    bool typeRowExists(const ClusterType& type) const {
        return chemistry::clusterType(*db.database, type.uuid).has_value();
    }
    /// The editor's Save with one field changed: the refusal it answers with ("" when written).
    static std::string edit(ClusterCatalogViewModel& m, const ClusterType& shown,
                            const std::function<void(ClusterType&)>& change) {
        auto request = m.editDialog(shown);
        auto edited = request.clusterType;
        change(edited);
        const auto refused = request.saveAction(edited);
        return refused ? refused->title + ": " + refused->message.value_or("") : "";
    }
    ClusterType stored(const ClusterType& type) const { return *chemistry::clusterType(*db.database, type.uuid); }

    // The notices wait on the main queue until run: the other window still shows the old rows.
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
};

TEST_F(ClusterCatalogSharedTypesTest, EachWindowWritesOnlyItsOwnFieldsInEitherOrder) {
    for (const bool firstWindowFirst : {true, false}) {
        SCOPED_TRACE(firstWindowFirst ? "window 1 first" : "window 2 first");
        auto one = window();
        auto two = window();
        auto& first = firstWindowFirst ? *one : *two;
        auto& second = firstWindowFirst ? *two : *one;
        const auto waterName = stored(waterH).name + "_one";
        const auto ammoniaName = stored(ammoniaNa).name + "_two";
        // The second window's editor of AxNa opens before the first window saves: it holds what
        // the second window read then.
        auto request = second.editDialog(second.row(ammoniaNa.uuid)->clusterType);
        EXPECT_EQ(edit(first, first.row(waterH.uuid)->clusterType, [&](ClusterType& t) { t.name = waterName; }), "");
        first.save();
        EXPECT_EQ(stored(waterH).name, waterName);
        auto renamed = request.clusterType;
        renamed.name = ammoniaName;
        EXPECT_FALSE(request.saveAction(renamed)) << "written";
        second.save();
        EXPECT_EQ(stored(waterH).name, waterName) << "the stale copy is not written back";
        EXPECT_EQ(stored(ammoniaNa).name, ammoniaName);
        executor->runUntilIdle();
        for (const auto* m : {one.get(), two.get()}) {
            EXPECT_EQ(m->row(waterH.uuid)->name(), waterName) << "both windows follow the store";
            EXPECT_EQ(m->row(ammoniaNa.uuid)->name(), ammoniaName);
        }
    }
}

// The same field edited in both: the later editor's Save is refused naming the field, nothing is
// written, and the editor is told (so it stays open with what was typed).
TEST_F(ClusterCatalogSharedTypesTest, TheSameFieldEditedInBothWindowsIsRefusedByName) {
    auto one = window();
    auto two = window();
    auto staleEditor = two->editDialog(two->row(methanolH.uuid)->clusterType);
    EXPECT_EQ(edit(*one, methanolH, [](ClusterType& t) { t.group = "M"; }), "");
    auto typed = staleEditor.clusterType;
    typed.group = "Methanol";
    const auto refused = staleEditor.saveAction(typed);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, "Failed to write edited type!");
    // The refusal names the type as stored, once: the typed name, a doubled name or ".:" is no part of it.
    EXPECT_EQ(refused->message.value_or(""), "The cluster type " + methanolH.name +
                                                 " was changed since it was read (Group): the change is refused so "
                                                 "as not to undo that one.");
    EXPECT_EQ(stored(methanolH).group, "M");
    EXPECT_FALSE(two->presentAlert.value()) << "the editor shows it, not the window";
    executor->runUntilIdle();
    EXPECT_EQ(two->row(methanolH.uuid)->clusterType.group, "M");
    // A new editor reads the row anew and may change it.
    EXPECT_EQ(edit(*two, methanolH, [](ClusterType& t) { t.group = "Methanol"; }), "");
    EXPECT_EQ(stored(methanolH).group, "Methanol");
}

// Copy and Save of a catalog list its types: no ClusterType row is rewritten from the window's copy.
TEST_F(ClusterCatalogSharedTypesTest, CopyAndSaveOfACatalogRewriteNoClusterTypeRow) {
    auto m = window();
    // Another window's edit, which this window has not heard of yet.
    execute("UPDATE \"ClusterType\" SET \"clusterName\" = 'edited elsewhere', \"updatedAt\" = 'then' WHERE uuid = '" +
            ammoniaNa.uuid.uuidString() + "'");
    m->copyCatalog();
    m->removeRow(methanolH.uuid);
    m->save();
    const auto row = stored(ammoniaNa);
    EXPECT_EQ(row.name, "edited elsewhere");
    referencedatabase::Statement stamps(*db.database->database(),
                                        "SELECT count(*) FROM \"ClusterType\" WHERE \"updatedAt\" = 'then'");
    ASSERT_TRUE(stamps.step());
    EXPECT_EQ(stamps.int64(0), 1) << "the row was not rewritten";
    EXPECT_EQ(chemistry::clusterTypeLibrary(*db.database, m->clusterCatalog()->uuid())->catalogItems.size(), 2u);
}

// Two windows on one catalog: one removes a member, saves and renames the catalog; the other,
// opened before, removes another member, edits a type and saves. In either order the catalog keeps
// both windows' changes: the new name, neither removed member, the edited type.
TEST_F(ClusterCatalogSharedTypesTest, EachWindowSavesOnlyItsOwnCatalogChangesInEitherOrder) {
    int round = 0;
    for (const bool renamingWindowFirst : {true, false}) {
        SCOPED_TRACE(renamingWindowFirst ? "renaming window first" : "other window first");
        const auto catalog = storedCatalog("Shared " + std::to_string(++round));
        const auto renamed = "Renamed " + std::to_string(round);
        auto one = window(catalog);
        auto two = window(catalog);
        const auto renaming = [&] {
            one->removeRow(methanolH.uuid);
            one->save();
            one->renameCatalog(renamed);
        };
        const auto other = [&] {
            two->removeRow(ammoniaNa.uuid);
            EXPECT_EQ(edit(*two, two->row(waterH.uuid)->clusterType, [](ClusterType& t) { t.group = "Water"; }), "");
            two->save();
        };
        if (renamingWindowFirst) {
            renaming();
            other();
        } else {
            other();
            renaming();
        }
        EXPECT_EQ(storedCatalog(catalog), std::make_pair(renamed, std::vector<std::string>{"WxH"}));
        EXPECT_EQ(stored(waterH).group, "Water");
        EXPECT_FALSE(one->presentAlert.value() || two->presentAlert.value()) << "nothing to tell";
        auto& last = renamingWindowFirst ? *two : *one;
        EXPECT_EQ(names(last), std::vector<std::string>{"WxH"}) << "the saving window shows the catalog as stored";
        // A later save of the earlier window brings nothing back.
        auto& earlier = renamingWindowFirst ? *one : *two;
        earlier.save();
        EXPECT_EQ(storedCatalog(catalog), std::make_pair(renamed, std::vector<std::string>{"WxH"}));
    }
}

// A window without unsaved edits lists what another window saved of its catalog; one with edits
// keeps them, and its own save then puts them onto the catalog as stored.
TEST_F(ClusterCatalogSharedTypesTest, AWindowWithoutEditsFollowsAnotherWindowsSave) {
    const auto catalog = storedCatalog("Followed");
    auto saving = window(catalog);
    auto idle = window(catalog);
    auto editing = window(catalog);
    editing->removeRow(waterH.uuid);
    saving->removeRow(methanolH.uuid);
    saving->save();
    auto shown = names(*idle);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, storedCatalog(catalog).second);
    EXPECT_FALSE(idle->catalogDidChange.value());
    EXPECT_TRUE(editing->row(methanolH.uuid)) << "the edited window keeps what it shows";
    EXPECT_TRUE(editing->catalogDidChange.value());
    editing->save();
    EXPECT_EQ(storedCatalog(catalog).second, std::vector<std::string>{"AxNa"});
    EXPECT_EQ(names(*idle), std::vector<std::string>{"AxNa"});
}

// "Delete in DB" in one window; another window that still shows the type, or added it from a
// panel read before the deletion, saves: the type is not listed or stored again, and the save
// names it to the user either way (its row goes from the window).
TEST_F(ClusterCatalogSharedTypesTest, ATypeDeletedInTheDatabaseIsNotBroughtBackByAnotherWindowsSave) {
    struct Case {
        const char* name;
        bool addedFromPanel;
    };
    for (const auto& c : {Case{"shown since the window's load", false}, Case{"added from a panel read before", true}}) {
        SCOPED_TRACE(c.name);
        const auto catalog = storedCatalog(c.name);
        if (!typeRowExists(ammoniaNa)) chemistry::saveClusterType(*db.database, ammoniaNa);
        auto one = window(catalog);
        auto two = window(catalog);
        if (c.addedFromPanel) {
            two->removeRow(ammoniaNa.uuid);
            two->save();
        }
        // The panel lists what the database holds now; the type is deleted while it is open.
        auto panel = two->addClusterTypeSelection();
        one->deleteTypeInDatabase(ammoniaNa.uuid);
        ASSERT_FALSE(typeRowExists(ammoniaNa));
        if (c.addedFromPanel) panel.onDismiss(ammoniaNa);
        two->removeRow(methanolH.uuid);
        two->save();
        EXPECT_FALSE(typeRowExists(ammoniaNa)) << "the deleted type's row is not inserted again";
        EXPECT_EQ(storedCatalog(catalog).second, std::vector<std::string>{"WxH"});
        EXPECT_TRUE(two->presentAlert.value());
        ASSERT_TRUE(two->alert);
        EXPECT_EQ(two->alert->title, "The cluster catalog " + std::string(c.name) +
                                         " was saved without types that were deleted");
        EXPECT_EQ(two->alert->message.value_or(""),
                  "Left out because they were deleted from the reference database since this window read them: "
                  "AxNa.");
        EXPECT_FALSE(two->row(ammoniaNa.uuid)) << "the window shows the catalog as stored";
    }
}

} // namespace
} // namespace chemistryui
