#include <gtest/gtest.h>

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
    std::shared_ptr<ClusterCatalogViewModel> window() {
        auto m = model(ions->uuid());
        m->loadClusterCatalog();
        return m;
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
        EXPECT_EQ(edit(first, first.row(waterH.uuid)->clusterType, [&](ClusterType& t) { t.name = waterName; }), "");
        first.save();
        EXPECT_EQ(stored(waterH).name, waterName);
        // The second window still shows the old name of WxH when it renames AxNa and saves.
        EXPECT_NE(second.row(waterH.uuid)->name(), waterName);
        EXPECT_EQ(edit(second, second.row(ammoniaNa.uuid)->clusterType, [&](ClusterType& t) { t.name = ammoniaName; }),
                  "");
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
    EXPECT_NE(refused->message.value_or("").find("was changed since it was read (Group)"), std::string::npos)
        << refused->message.value_or("");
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

} // namespace
} // namespace chemistryui
