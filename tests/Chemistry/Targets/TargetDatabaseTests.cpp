/*
 * Saves targets to the record database set up by the base fixture and checks that the lookups, the
 * listings, a second save and a delete agree on the stored rows. An ice target and a plain one go
 * in first, and the later counts and names rest on those two rows, so the steps have to stay in
 * order.
 */
#include <gtest/gtest.h>

#include "../Catalogs/RecordDatabaseFixture.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

namespace chemistry {
namespace {

class TargetDatabaseTest : public testing::RecordDatabaseTest {
protected:
    // A random reference gives the load check a value that no default could match by chance.
    static std::shared_ptr<Target> ice(const std::string& name) {
        Target::Values values;
        values.name = name;
        values.solute1ID = Substance::sodiumChloride().id;
        values.solute1Molarity = customunits::measurement::molar(0.25);
        values.references = {platform::UUID::random()};
        values.info = "note";
        return Target::ice(values, Substance::water().id);
    }
};

TEST_F(TargetDatabaseTest, SavedTargetsLoadListAndDelete) {
    const auto salt = ice("Salt ice");
    salt->save("me", false);
    const auto gold = std::make_shared<Target>();
    gold->setName("gold");
    gold->setMaterial("Au");
    gold->setSerial("G-17");
    gold->save(std::nullopt, false);

    const auto loaded = Target::withUUID(salt->uuid(), CatalogSource::dataBase);
    EXPECT_EQ(loaded->name(), "Salt ice");
    // The helper sets no identifier, so the expected one is read from the saved object.
    EXPECT_EQ(loaded->identifier(), salt->identifier());
    EXPECT_EQ(loaded->type(), TargetType::ice);
    EXPECT_EQ(loaded->solventID(), Substance::water().id);
    EXPECT_EQ(loaded->solute1ID(), Substance::sodiumChloride().id);
    EXPECT_EQ(loaded->solute1Molarity(), customunits::measurement::molar(0.25));
    EXPECT_EQ(loaded->references(), salt->references());
    EXPECT_EQ(loaded->info(), "note");
    EXPECT_EQ(loaded->source(), CatalogSource::dataBase);
    EXPECT_EQ(Target::withName("gold", std::nullopt, false)->serial(), "G-17");
    EXPECT_EQ(Target::withTargetID(gold->identifier(), false)->uuid(), gold->uuid());
    EXPECT_TRUE(Target::exists(gold->uuid()));
    // Names are listed without regard to case: in byte order "Salt ice" would come before "gold".
    EXPECT_EQ(Target::catalogNames(CatalogSource::dataBase), (std::vector<std::string>{"gold", "Salt ice"}));
    EXPECT_EQ(Target::catalogList(CatalogSource::dataBase).size(), 2u);
    EXPECT_EQ(Target::allFromDatabase().size(), 2u);
    EXPECT_TRUE(Target::targetCache().contains(salt->uuid()));

    // A second save updates the one row.
    salt->setInfo("changed");
    salt->save(std::nullopt, false);
    EXPECT_EQ(Target::withUUID(salt->uuid(), CatalogSource::dataBase)->info(), "changed");
    EXPECT_EQ(Target::catalogList(CatalogSource::dataBase).size(), 2u);

    // Only gold goes, so the Salt ice row is still there for the pattern check at the end to match
    // wrongly.
    Target::delete_(gold, false);
    EXPECT_FALSE(Target::exists(gold->uuid()));
    EXPECT_THROW(Target::withName("gold", std::nullopt, false), TypeCatalogError);
    // A name that would match as a LIKE pattern finds nothing.
    EXPECT_THROW(Target::withName("Salt%", std::nullopt, false), TypeCatalogError);
}

} // namespace
} // namespace chemistry
