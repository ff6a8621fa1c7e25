#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ChemistryUI/LineTypeSelection/LineTypeSelectionViewModel.hpp"
#include "LineCatalogFixture.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using customunits::IonType;
using Model = LineTypeSelectionViewModel;
using Order = Model::ItemComparator::Order;
using Names = std::vector<std::string>;

class LineTypeSelectionViewModelTest : public ::testing::Test {
protected:
    /// A new model over the catalog, loaded.
    std::unique_ptr<Model> loaded(Model::Values values) {
        auto model = std::make_unique<Model>(std::move(values));
        model->load();
        return model;
    }
    /// `type` under another identity, or with other chemistry under its own.
    static LineType withUUID(LineType type, platform::UUID uuid) {
        type.uuid = uuid;
        return type;
    }

    testing::LineCatalog fixture;
    const platform::UUID catalog = fixture.catalog->uuid();
};

TEST_F(LineTypeSelectionViewModelTest, OffersTheCatalogOrTheGivenTypesAscendingByMass) {
    const auto& f = fixture;
    const auto otherWater = LineType::fromDescriptiveString("H!L2!NO", std::nullopt, IonType::cation, f.water.uuid);
    auto heavyWater = testing::namedType("!U2!NH!L2!NO", "Water", IonType::cation);
    heavyWater.uuid = f.water.uuid; // same identity, other chemistry
    struct Case {
        const char* what;
        Model::Values values;
        Names offered;
    };
    const Case cases[] = {
        {"cations of the catalog", {.lineTypeLibrary = catalog, .ionType = IonType::cation},
         {"Carbon", "Hydroxyl", "Water", "Na"}},
        {"anions only", {.lineTypeLibrary = catalog, .ionType = IonType::anion}, {"Oxide"}},
        {"the undefined ion type filters nothing", {.lineTypeLibrary = catalog, .ionType = IonType::undefined},
         {"Carbon", "Oxide", "Hydroxyl", "Water", "Na"}},
        {"presented types bypass catalog, ion type and exclusions",
         {.lineTypeLibrary = catalog, .ionType = IonType::anion, .excludedTypes = std::vector{f.water},
          .presentedTypes = std::vector{f.water, f.sodium, f.carbon}},
         {"Carbon", "Water", "Na"}},
        {"an excluded type with the same uuid and chemistry goes",
         {.lineTypeLibrary = catalog, .ionType = IonType::cation, .excludedTypes = std::vector{f.water, f.oxide}},
         {"Carbon", "Hydroxyl", "Na"}},
        {"the same uuid with other chemistry stays",
         {.lineTypeLibrary = catalog, .ionType = IonType::cation, .excludedTypes = std::vector{heavyWater}},
         {"Carbon", "Hydroxyl", "Water", "Na"}},
        {"equal chemistry under another uuid stays",
         {.lineTypeLibrary = catalog,
          .ionType = IonType::cation,
          .excludedTypes = std::vector{withUUID(f.water, platform::UUID::random())}},
         {"Carbon", "Hydroxyl", "Water", "Na"}},
        {"no catalog and no presented types", {.ionType = IonType::cation}, {}},
    };
    ASSERT_TRUE(otherWater == f.water) << "the fixture's water types compare by chemistry";
    ASSERT_FALSE(heavyWater == f.water);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto model = loaded(c.values);
        EXPECT_EQ(testing::LineCatalog::names(model->lineTypes), c.offered);
        EXPECT_EQ(testing::LineCatalog::names(model->items), c.offered);
        EXPECT_EQ(testing::LineCatalog::names(model->filteredItems()), c.offered);
        EXPECT_FALSE(model->alert.value());
        EXPECT_EQ(model->selecting.value().has_value(), !c.offered.empty());
    }
}

TEST_F(LineTypeSelectionViewModelTest, RowsCarryTheLineTypesTexts) {
    const auto model = loaded({.lineTypeLibrary = catalog, .ionType = IonType::cation});
    ASSERT_EQ(model->items.size(), 4u);
    const auto& water = model->items[2];
    EXPECT_EQ(water.id, fixture.water.uuid);
    EXPECT_EQ(water.molecule, fixture.water.formula());
    EXPECT_EQ(water.molecule, "H₂O");
    EXPECT_EQ(water.name, "Water");
    EXPECT_DOUBLE_EQ(water.mass, fixture.water.mass());
    EXPECT_EQ(water.color, fixture.water.color());
}

TEST_F(LineTypeSelectionViewModelTest, ExclusionCollapsesEntriesThatAgreeInUUIDAndChemistry) {
    const auto& f = fixture;
    const auto renamed = [](LineType type) {
        type.shortName = "Aqua";
        return type;
    };
    // Same uuid, equal chemistry: one entry. Equal chemistry under another uuid: both stay.
    const auto kept = Model::subtracting({f.water, f.carbon, renamed(f.water), withUUID(f.water, platform::UUID::random())}, {});
    EXPECT_EQ(testing::LineCatalog::names(kept), (Names{"Water", "Carbon", "Water"}));
    EXPECT_NE(kept[2].uuid, f.water.uuid);
    EXPECT_EQ(testing::LineCatalog::names(Model::subtracting({f.water, f.carbon}, {f.carbon})), Names{"Water"});
}

TEST_F(LineTypeSelectionViewModelTest, AnUnknownCatalogRaisesTheAlertAndAFailedLoadKeepsTheEarlierTypes) {
    const auto model = loaded({.lineTypeLibrary = platform::UUID::random(), .ionType = IonType::cation});
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to load line types!");
    EXPECT_EQ(model->alert.value()->message, "Undefined archive");
    EXPECT_TRUE(model->items.empty());
    EXPECT_FALSE(model->selecting.value());
    EXPECT_FALSE(model->selectedLineType);

    model->lineTypeLibrary = catalog;
    model->load();
    ASSERT_EQ(model->items.size(), 4u);
    const auto firstAlert = model->alert.value()->id;
    model->lineTypeLibrary = platform::UUID::random();
    model->load();
    EXPECT_NE(model->alert.value()->id, firstAlert) << "every failure is an alert of its own";
    EXPECT_EQ(testing::LineCatalog::names(model->lineTypes), (Names{"Carbon", "Hydroxyl", "Water", "Na"}));
    EXPECT_EQ(model->items.size(), 4u);
}

TEST_F(LineTypeSelectionViewModelTest, LoadingSelectsThePreselectedRowOrElseTheLightest) {
    struct Case {
        const char* what;
        std::optional<platform::UUID> typeUUID;
        std::string selected;
    };
    for (const auto& c : {Case{"none", std::nullopt, "Carbon"}, Case{"found", fixture.water.uuid, "Water"},
                          Case{"not among the rows", fixture.oxide.uuid, "Carbon"}}) {
        SCOPED_TRACE(c.what);
        const auto model = loaded({.typeUUID = c.typeUUID, .lineTypeLibrary = catalog, .ionType = IonType::cation});
        ASSERT_TRUE(model->selectedLineType);
        EXPECT_EQ(model->selectedLineType->shortName, c.selected);
        EXPECT_EQ(model->selecting.value(), model->selectedLineType->uuid);
    }
}

TEST_F(LineTypeSelectionViewModelTest, ALoadWithoutRowsAndASelectionOfNothingKeepTheSelectedLineType) {
    const auto model = loaded({.lineTypeLibrary = catalog, .ionType = IonType::cation});
    model->select(fixture.sodium.uuid);
    model->select(std::nullopt);
    EXPECT_EQ(model->selecting.value(), fixture.sodium.uuid);
    ASSERT_TRUE(model->selectedLineType);
    EXPECT_EQ(model->selectedLineType->shortName, "Na");

    model->select(platform::UUID::random());
    EXPECT_FALSE(model->selectedLineType) << "an identifier of no line type selects nothing";
    model->select(fixture.sodium.uuid);
    model->presentedTypes = std::vector<LineType>{};
    model->load();
    EXPECT_TRUE(model->items.empty());
    EXPECT_FALSE(model->selecting.value());
    ASSERT_TRUE(model->selectedLineType);
    EXPECT_EQ(model->selectedLineType->shortName, "Na");
}

TEST_F(LineTypeSelectionViewModelTest, TheSearchIsACaseSensitiveSubstringOfTheNameThenTheFormula) {
    const auto model = loaded({.lineTypeLibrary = catalog, .ionType = IonType::undefined});
    struct Case {
        std::string search;
        Names found;
    };
    for (const auto& c : {Case{"na", {}}, Case{"Na", {"Na"}}, Case{"OH", {"Hydroxyl"}}, Case{"₂", {"Water"}},
                          Case{"x", {"Oxide", "Hydroxyl"}}, Case{"", {"Carbon", "Oxide", "Hydroxyl", "Water", "Na"}},
                          Case{"18", {}}}) {
        model->search.send(c.search);
        EXPECT_EQ(testing::LineCatalog::names(model->filteredItems()), c.found) << c.search;
    }
}

TEST_F(LineTypeSelectionViewModelTest, AChangedSortOrderReSortsTheRowsAndTheFilteredRowsFollow) {
    const auto model = loaded({.lineTypeLibrary = catalog, .ionType = IonType::cation});
    model->search.send("a");
    EXPECT_EQ(testing::LineCatalog::names(model->filteredItems()), (Names{"Carbon", "Water", "Na"}));
    model->sortOrder.send({{Order::reverse}});
    EXPECT_EQ(testing::LineCatalog::names(model->items), (Names{"Na", "Water", "Hydroxyl", "Carbon"}));
    EXPECT_EQ(testing::LineCatalog::names(model->filteredItems()), (Names{"Na", "Water", "Carbon"}));
    model->load();
    EXPECT_EQ(testing::LineCatalog::names(model->items), (Names{"Na", "Water", "Hydroxyl", "Carbon"}))
        << "a load sorts with the current order";
    EXPECT_EQ(model->selectedLineType->shortName, "Na") << "the first row under that order";
}

TEST_F(LineTypeSelectionViewModelTest, EqualMassesKeepTheirGivenOrderUnderEitherDirection) {
    const auto twin = [this](const char* name) {
        auto type = withUUID(fixture.carbon, platform::UUID::random());
        type.shortName = name;
        return type;
    };
    const auto model = loaded({.presentedTypes = std::vector{fixture.water, twin("first"), twin("second"), twin("third")}});
    EXPECT_EQ(testing::LineCatalog::names(model->items), (Names{"first", "second", "third", "Water"}));
    EXPECT_EQ(model->selectedLineType->shortName, "first");
    model->sortOrder.send({{Order::reverse}});
    EXPECT_EQ(testing::LineCatalog::names(model->items), (Names{"Water", "first", "second", "third"}));
    model->sortOrder.send({{Order::forward}});
    EXPECT_EQ(testing::LineCatalog::names(model->items), (Names{"first", "second", "third", "Water"}));
}

TEST_F(LineTypeSelectionViewModelTest, StoresTheValuesNothingReadsAndACallerMayPrepareTheModel) {
    Model model({.noUndefinedLineType = true, .ionType = IonType::cation, .minimumIsotoplogueAbundance = 0.02});
    EXPECT_TRUE(model.noUndefinedLineType);
    EXPECT_DOUBLE_EQ(model.minimumIsotoplogueAbundance, 0.02);
    EXPECT_EQ(model.sortOrder.value(), std::vector<Model::ItemComparator>{{Order::forward}});
    EXPECT_TRUE(model.items.empty());
    EXPECT_FALSE(model.selecting.value());

    // A caller that sets the fields itself subscribes again; one subscription stays.
    model.lineTypeLibrary = catalog;
    model.sortOrder.send({{Order::reverse}});
    model.observeSortOrder();
    model.observeSortOrder();
    EXPECT_EQ(model.subscriptions.size(), 1u);
    model.load();
    EXPECT_EQ(testing::LineCatalog::names(model.items), (Names{"Na", "Water", "Hydroxyl", "Carbon"}));
}

} // namespace
} // namespace chemistryui
