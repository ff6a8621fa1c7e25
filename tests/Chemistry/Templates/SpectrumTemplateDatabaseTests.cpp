/*
 * Runs spectrum templates through a full life in the test database: two are saved, then found
 * again by UUID, name and identifier, listed, revised and deleted. Each stage relies on the rows
 * left by the stage before it, so the order of the blocks matters.
 */
#include <gtest/gtest.h>

#include "../Catalogs/RecordDatabaseFixture.hpp"

namespace chemistry {
namespace {

using SpectrumTemplateDatabaseTest = testing::RecordDatabaseTest;

TEST_F(SpectrumTemplateDatabaseTest, SavedTemplatesLoadListAndDelete) {
    SpectrumTemplate dust;
    dust.setName("dust");
    dust.setNotes("kept");
    dust.makeDefault("Robust");
    // makeDefault renames the template to "Default", so the name has to be set again before
    // saving; the notes survive.
    dust.setName("dust");
    dust.save("me", false);
    SpectrumTemplate alpha;
    alpha.setName("Alpha");
    alpha.save(std::nullopt, false);

    const auto loaded = SpectrumTemplate::withUUID(dust.uuid(), CatalogSource::dataBase);
    EXPECT_EQ(loaded->name(), "dust");
    EXPECT_EQ(loaded->notes(), "kept");
    EXPECT_EQ(loaded->catalogItems().size(), 9u);
    EXPECT_EQ(loaded->identifier(), dust.identifier());
    EXPECT_EQ(loaded->lastRevisedBy(), "me");
    EXPECT_EQ(SpectrumTemplate::withName("Alpha", std::nullopt, CatalogSource::dataBase)->uuid(), alpha.uuid());
    EXPECT_EQ(SpectrumTemplate::withIdentifier(dust.identifier(), CatalogSource::dataBase)->uuid(), dust.uuid());
    // Alpha was saved second yet comes first, so the list does not follow insertion order.
    EXPECT_EQ(SpectrumTemplate::catalogNames(false), (std::vector<std::string>{"Alpha", "dust"}));
    EXPECT_EQ(SpectrumTemplate::catalogList(false),
              (CatalogList{{"Alpha", alpha.uuid()}, {"dust", dust.uuid()}}));
    EXPECT_EQ(SpectrumTemplate::catalogEntries(false).size(), 2u);
    EXPECT_TRUE(SpectrumTemplate::exists(dust.uuid(), false));

    dust.setNotes("changed");
    dust.save(std::nullopt, false);
    EXPECT_EQ(SpectrumTemplate::withUUID(dust.uuid(), CatalogSource::dataBase)->notes(), "changed");

    // A copy that keeps the UUID is enough to delete the stored row.
    SpectrumTemplate::delete_(SpectrumTemplate::copying(alpha, true), false);
    EXPECT_FALSE(SpectrumTemplate::exists(alpha.uuid(), false));
    EXPECT_THROW(SpectrumTemplate::withName("Alpha", std::nullopt, CatalogSource::dataBase), TypeCatalogError);
}

} // namespace
} // namespace chemistry
