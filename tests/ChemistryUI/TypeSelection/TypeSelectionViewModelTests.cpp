/*
 * Tests the list model behind the cluster type panel: load() fills it from presented types or from
 * the catalog named by a UUID, sorts it and preselects a row, after which search, select() and
 * delete_() work on the loaded list. The fixture supplies the catalog `ions` and a delete callback
 * that records UUIDs, so a test can tell a deletion that was passed on from one that was ignored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ClusterCatalog/ClusterCatalogFixture.hpp"
#include "ChemistryUI/TypeSelection/ClusterTypeSelectionViewModel.hpp"

namespace chemistryui {
namespace {

using chemistry::ClusterType;
using Types = std::vector<ClusterType>;

class TypeSelectionViewModelTest : public ::testing::Test, public testing::ClusterCatalogFixture {
protected:
    static ClusterType named(const std::string& name) {
        ClusterType type;
        type.name = name;
        return type;
    }
    static std::vector<std::string> shown(const TypeSelectionState& model) {
        std::vector<std::string> names;
        for (const auto& item : model.filteredItems()) names.push_back(item.name);
        return names;
    }
    // For both type lists, no list and an empty list mean different things. The delete callback
    // captures the fixture, so a model must not call it once the test has ended; returning true
    // reports the deletion as done.
    std::shared_ptr<ClusterTypeSelectionViewModel> panel(std::optional<Types> presented,
                                                         std::optional<platform::UUID> library = std::nullopt,
                                                         std::optional<Types> excluded = std::nullopt,
                                                         std::optional<platform::UUID> typeUUID = std::nullopt) {
        return std::make_shared<ClusterTypeSelectionViewModel>(
            typeUUID, library, false, std::move(excluded), std::move(presented), "Title",
            [this](const platform::UUID& id) {
                deleted.push_back(id);
                return true;
            });
    }
    std::vector<platform::UUID> deleted;
};

TEST_F(TypeSelectionViewModelTest, ListsInTheLocalizedStandardOrderAndPreselects) {
    const Types types{named("Zn"), named("Al"), named("ca")};
    auto model = panel(types);
    model->load();
    // Plain byte order would put "ca" last, since lowercase letters follow uppercase ones in
    // ASCII.
    EXPECT_EQ(shown(*model), (std::vector<std::string>{"Al", "ca", "Zn"}));
    EXPECT_EQ(model->selectedType->name, "Al");

    auto preselected = panel(types, std::nullopt, std::nullopt, types[2].uuid);
    preselected->load();
    EXPECT_EQ(preselected->selectedType->name, "ca");
    // A UUID that is not in the list falls back to the first row.
    auto unlisted = panel(types, std::nullopt, std::nullopt, platform::UUID::random());
    unlisted->load();
    EXPECT_EQ(unlisted->selectedType->name, "Al");

    // With neither types nor a catalog the list is empty, which is no failure and raises no alert.
    auto nothing = panel(std::nullopt);
    nothing->load();
    EXPECT_TRUE(nothing->items.empty());
    nothing->select(nothing->selecting.value());
    EXPECT_FALSE(nothing->selectedType) << "OK hands back none";
    EXPECT_FALSE(nothing->alert.value());

    ClusterTypeSelectionViewModel standard;
    standard.load();
    EXPECT_EQ(standard.title, "Select Cluster Type to Add");
    ASSERT_EQ(standard.items.size(), 1u);
    EXPECT_EQ(standard.items[0].name, "WxH");
    EXPECT_FALSE(standard.hasDeleteType());
}

TEST_F(TypeSelectionViewModelTest, PresentedTypesWinAndCatalogTypesAreExcludedByUUID) {
    // Presented (even empty) types are listed as given; the catalog is not read.
    auto presented = panel(Types{}, platform::UUID::random(), Types{waterH});
    // Looking up the random catalog UUID would raise an alert, so its absence shows that the
    // catalog was left alone.
    presented->load();
    EXPECT_TRUE(presented->items.empty());
    EXPECT_FALSE(presented->alert.value());
    // Exclusion does not apply to presented types, so waterH stays.
    auto all = panel(Types{waterH, ammoniaNa}, std::nullopt, Types{waterH});
    all->load();
    EXPECT_EQ(all->items.size(), 2u);

    // A catalog holding WxH twice, and a type named like an excluded one but with another UUID.
    auto twin = waterH;
    twin.uuid = platform::UUID::random();
    ions->setCatalogItems({waterH, waterH, ammoniaNa, twin});
    ions->save(std::nullopt, false);
    // Without an excluded list the four catalog entries are shown as they are.
    auto plain = panel(std::nullopt, ions->uuid());
    plain->load();
    EXPECT_EQ(shown(*plain), (std::vector<std::string>{"AxNa", "WxH", "WxH", "WxH"}));
    // An excluded list, even an empty one, also drops repeated UUIDs: the two waterH entries
    // become one and twin stays, leaving three rows.
    auto once = panel(std::nullopt, ions->uuid(), Types{});
    once->load();
    EXPECT_EQ(shown(*once), (std::vector<std::string>{"AxNa", "WxH", "WxH"}));
    // Excluding waterH removes both of its copies; twin shares its name but not its UUID and
    // remains beside AxNa.
    auto excluded = panel(std::nullopt, ions->uuid(), Types{waterH});
    excluded->load();
    ASSERT_EQ(excluded->items.size(), 2u);
    EXPECT_TRUE(std::any_of(excluded->items.begin(), excluded->items.end(),
                            [&](const auto& item) { return item.id == twin.uuid; }));
}

TEST_F(TypeSelectionViewModelTest, AFailedCatalogLoadAlertsEachTimeAndKeepsTheEarlierList) {
    auto model = panel(std::nullopt, ions->uuid());
    model->load();
    ASSERT_EQ(model->items.size(), 3u);
    model->typeLibrary = platform::UUID::random();
    int alerts = 0;
    // Emissions without an alert add 0, so clearing the alert between two failures would not
    // disturb the count.
    auto token = model->alert.publisher().dropFirst().sink([&](const auto& alert) { alerts += alert ? 1 : 0; });
    model->load();
    model->load();
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(model->alert.value()->title, "Failed to load cluster types!");
    EXPECT_EQ(model->items.size(), 3u);
}

TEST_F(TypeSelectionViewModelTest, SearchIsCaseSensitiveAndKeepsTheSelection) {
    auto model = panel(Types{named("Water"), named("water"), named("Ice")});
    model->load();
    // "Ice" comes first in the order and is therefore selected; the search for "Wa" hides it
    // without clearing the selection.
    const auto selected = model->selecting.value();
    model->search.send("Wa");
    EXPECT_EQ(shown(*model), std::vector<std::string>{"Water"});
    model->search.send("");
    EXPECT_EQ(shown(*model).size(), 3u);
    EXPECT_EQ(model->selecting.value(), selected);
}

TEST_F(TypeSelectionViewModelTest, DeletingSelectsTheSuccessorThenTheNewLastRowThenNothing) {
    const Types types{named("A"), named("B"), named("C")};
    auto model = panel(types);
    model->load();
    model->delete_(types[0].uuid);
    EXPECT_EQ(deleted, std::vector{types[0].uuid});
    EXPECT_EQ(model->selectedType->name, "B");
    EXPECT_EQ(model->types.size(), 3u) << "the loaded types stay";

    // C is the last row and has no successor, so the selection moves up to B.
    model->select(types[2].uuid);
    model->delete_(types[2].uuid);
    EXPECT_EQ(model->selecting.value(), types[1].uuid);
    EXPECT_EQ(model->selectedType->name, "B") << "never the type just deleted";
    model->delete_(types[1].uuid);
    EXPECT_FALSE(model->selecting.value());
    EXPECT_FALSE(model->selectedType);
    // An unknown UUID does not reach the callback: the count stays at the three earlier deletions.
    model->delete_(platform::UUID::random());
    EXPECT_EQ(deleted.size(), 3u);
}

} // namespace
} // namespace chemistryui
