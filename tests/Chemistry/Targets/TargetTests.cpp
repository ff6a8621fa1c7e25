/*
 * Checks Target in memory: its defaults, its debug text, the contamination queries and the version
 * tests that empty the contamination line types. Those line types are static state on
 * Contamination, shared by every target, so a test that fills them has to leave them empty for the
 * next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../Catalogs/CatalogFixtures.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

namespace chemistry {
namespace {

using customunits::measurement::molar;

class TargetTest : public ::testing::Test, protected testing::CatalogKindFixture<Target> {
protected:
    // Runs even when an assertion ends a test early, so line types filled by one test cannot reach
    // another in the same process.
    ~TargetTest() override { Contamination::setLineTypes({}); }
};

// The uuid is left as LineType creates it. The queries tell line types apart by it, so two made
// here must differ even if their masses were equal.
LineType lineTypeOfMass(double mass) {
    LineType lineType;
    lineType.setMass(mass);
    return lineType;
}

Contamination contaminationOf(double mass, std::optional<platform::UUID> specie,
                              std::optional<platform::UUID> reference = std::nullopt) {
    Contamination c;
    c.mass = mass;
    c.specieUUID = specie;
    c.referenceSpecieUUID = reference;
    return c;
}

TEST_F(TargetTest, NewTargetHasTheDefaults) {
    const Target target;
    EXPECT_EQ(target.name(), "Clean");
    EXPECT_EQ(target.description(), "Clean");
    EXPECT_EQ(target.version(), 3.0f);
    EXPECT_EQ(target.revision(), 0);
    EXPECT_EQ(target.type(), TargetType::metal);
    EXPECT_EQ(target.source(), CatalogSource::dataBase);
    EXPECT_TRUE(target.identifier().empty());
    EXPECT_TRUE(target.lastRevisedBy().empty());
    EXPECT_TRUE(target.contaminations().empty());
    EXPECT_TRUE(target.references().empty());
    EXPECT_EQ(target.material(), std::nullopt);
    EXPECT_EQ(target.info(), std::nullopt);
    EXPECT_EQ(target.solventID(), std::nullopt);
    EXPECT_EQ(target.solute3Molarity(), std::nullopt);
    EXPECT_EQ(target.nameIDL(), std::nullopt);
    EXPECT_FALSE(target.privateAccess() || target.isDefault() || target.hasSolute1() || target.hasSolute2());
    EXPECT_EQ(target.createdOn(), "0a:1b:2c:3d:4e:5f");
    // The uuid is made anew for each target and is not a fixed default.
    EXPECT_NE(Target().uuid(), target.uuid());
}

TEST_F(TargetTest, CopiesKeepEveryValueButTheSecondName) {
    const auto id = platform::UUID::random();
    const auto described = [&](std::optional<std::string> material, std::optional<std::string> serial) {
        Target::Values values;
        values.id = id;
        values.name = "Gold plate";
        values.revision = 2;
        values.material = std::move(material);
        values.serial = std::move(serial);
        values.contaminations = {Contamination(), Contamination()};
        return Target(std::move(values)).debugDescription();
    };
    const auto prefix = "Gold plate (" + id.uuidString() + ") v3.0 r2 - Metal: ";
    // Each field ends with a space and the contamination count starts with one, so two spaces
    // follow G-17. An empty material still prints its label, which leaves three spaces, while an
    // absent one prints nothing at all.
    EXPECT_EQ(described("Au 99.9", "G-17"), prefix + "material: Au 99.9 serial: G-17  2 contaminations");
    EXPECT_EQ(described(std::nullopt, std::nullopt), prefix + " 2 contaminations");
    EXPECT_EQ(described("", std::nullopt), prefix + "material:   2 contaminations");

    Target::Values ice;
    ice.name = "Salt ice";
    const auto solvent = platform::UUID::random();
    const auto s1 = platform::UUID::random();
    const auto s2 = platform::UUID::random();
    ice.solute1ID = s1;
    ice.solute1Molarity = molar(0.5);
    // Values has its id from construction, so it can be read before a target exists, and both ice
    // targets below show the same one.
    const auto iceID = ice.id.uuidString();
    EXPECT_EQ(Target::ice(ice, solvent)->debugDescription(), "Salt ice (" + iceID + ") v3.0 r0 - Ice: solvent: " +
                                                                 solvent.uuidString() + " solute1: " + s1.uuidString() +
                                                                 " 0.5 M ");
    // A solute without molarity is left out; a complete later one is still shown.
    ice.solute1Molarity = std::nullopt;
    ice.solute2ID = s2;
    ice.solute2Molarity = molar(2.0);
    EXPECT_EQ(Target::ice(ice, solvent)->debugDescription(), "Salt ice (" + iceID + ") v3.0 r0 - Ice: solvent: " +
                                                                 solvent.uuidString() + " solute2: " + s2.uuidString() +
                                                                 " 2.0 M ");
}

TEST_F(TargetTest, ContaminationQueries) {
    const auto specie = lineTypeOfMass(23.0);
    const auto reference = lineTypeOfMass(39.0);
    Target target;
    // The two line types never swap roles: specie appears only as a specie and reference only as a
    // reference. A query that looked at the wrong field would therefore give the wrong answer
    // below.
    target.setContaminations({contaminationOf(10.0, std::nullopt), contaminationOf(23.0, specie.uuid, reference.uuid),
                              contaminationOf(23.1, platform::UUID::random(), reference.uuid)});
    EXPECT_TRUE(target.hasContamination(specie));
    // The first contamination has no specie, yet asking with no line type does not match it.
    EXPECT_FALSE(target.hasContamination(std::nullopt));
    EXPECT_FALSE(target.hasContamination(reference));
    EXPECT_EQ(target.contamination(specie)->mass, 23.0);
    EXPECT_EQ(target.contamination(std::nullopt), std::nullopt);
    EXPECT_TRUE(target.hasContaminationWithReferenceSpecie(reference));
    EXPECT_EQ(target.contaminations(reference)->size(), 2u);
    EXPECT_EQ(target.contaminations(specie), std::nullopt) << "none, not an empty list";
    EXPECT_EQ(target.contaminations(std::optional<LineType>()), std::nullopt);

    struct Case {
        double mass;
        std::optional<double> found;
    };
    // A mass 0.15 away is not matched and one 0.149 away is. 23.05 lies within reach of both 23.0
    // and 23.1 and gives the earlier entry; 23.249 is 0.249 from 23.0, so only 23.1 is left.
    for (const auto& c : {Case{10.15, std::nullopt}, Case{9.85, std::nullopt}, Case{10.149, 10.0},
                          Case{23.05, 23.0}, Case{23.249, 23.1}}) {
        const auto found = target.contaminationWithMass(c.mass);
        EXPECT_EQ(found ? std::optional(found->mass) : std::nullopt, c.found) << c.mass;
        EXPECT_EQ(target.hasContaminationWithMass(c.mass), c.found.has_value()) << c.mass;
    }
    EXPECT_TRUE(target.hasContaminationWithMassOf(specie));
    EXPECT_FALSE(target.hasContaminationWithMassOf(std::nullopt));
}

TEST_F(TargetTest, LegacyVersionsClearTheContaminationLineTypes) {
    // One entry under a random key is enough to tell a cleared map from a kept one.
    const auto fill = [] { Contamination::setLineTypes({{platform::UUID::random(), LineType()}}); };
    struct Case {
        float version;
        bool clearCleared;
        bool upgradeCleared;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The two calls differ only for a negative version: -1 clears the map in the first and is left
    // alone by the upgrade, while 0 counts as legacy for both. NaN compares false with every
    // number, so it clears nothing.
    for (const auto& c : {Case{2.9f, true, true}, Case{3.0f, false, false}, Case{-1.0f, true, false},
                          Case{nan, false, false}, Case{0.0f, true, true}}) {
        Target target;
        target.setVersion(c.version);
        fill();
        target.clearSpecieCacheIfLegacy();
        EXPECT_EQ(Contamination::lineTypes().empty(), c.clearCleared) << c.version;
        // The first call may have emptied the map, so it is filled again to show what the upgrade
        // does by itself.
        fill();
        target.upgrade();
        EXPECT_EQ(Contamination::lineTypes().empty(), c.upgradeCleared) << c.version;
        // NaN is not equal to itself, so that case needs the separate isnan test.
        EXPECT_TRUE(target.version() == c.version || std::isnan(c.version)) << "the upgrade stamps nothing";
    }
}

} // namespace
} // namespace chemistry
