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
    ~TargetTest() override { Contamination::setLineTypes({}); }
};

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
    EXPECT_NE(Target().uuid(), target.uuid());
}

TEST_F(TargetTest, CopiesKeepEveryValueButTheSecondName) {
    Target::Values values;
    values.name = "Gold plate";
    values.material = "Au";
    values.source = CatalogSource::archive;
    values.privateAccess = true;
    values.createdOn = "elsewhere";
    values.references = {platform::UUID::random()};
    values.contaminations = {contaminationOf(23.0, std::nullopt)};
    Target other(values);
    other.setNameIDL("second");

    Target target;
    target.setNameIDL("mine");
    target.copy(target);
    EXPECT_EQ(target.nameIDL(), "mine");
    target.copy(other);
    EXPECT_EQ(target, other);
    EXPECT_EQ(target.name(), "Gold plate");
    EXPECT_EQ(target.source(), CatalogSource::archive);
    EXPECT_EQ(target.createdOn(), "elsewhere");
    EXPECT_TRUE(target.privateAccess());
    EXPECT_EQ(target.references(), values.references);
    EXPECT_EQ(target.contaminations().size(), 1u);
    EXPECT_EQ(target.nameIDL(), "mine");

    const auto copy = other.copy();
    EXPECT_NE(copy.get(), &other);
    EXPECT_EQ(*copy, other);
    EXPECT_EQ(copy->nameIDL(), std::nullopt);

    for (const bool keep : {false, true}) {
        const auto copied = Target::copying(other, keep);
        EXPECT_EQ(copied->uuid() == other.uuid(), keep);
        EXPECT_EQ(copied->material(), "Au");
        EXPECT_EQ(copied->source(), CatalogSource::dataBase);
        EXPECT_FALSE(copied->privateAccess());
        EXPECT_EQ(copied->createdOn(), "0a:1b:2c:3d:4e:5f");
    }

    // Equality is identity.
    Target renamed(values);
    renamed.setName("Other");
    EXPECT_EQ(renamed, other);
    values.id = platform::UUID::random();
    EXPECT_FALSE(Target(values) == other);
}

TEST_F(TargetTest, InitialisersFillOnlyTheirKindsFields) {
    Target::Values values;
    EXPECT_EQ(Target(values).createdOn(), "0a:1b:2c:3d:4e:5f");
    values.createdOn = "";
    EXPECT_EQ(Target(values).createdOn(), "");

    values.material = "Fe";
    values.solute1ID = Substance::glycine().id;
    values.solute1Molarity = molar(0.5);
    values.contaminations = {Contamination()};
    const auto metal = Target::metal(values);
    EXPECT_EQ(metal->type(), TargetType::metal);
    EXPECT_EQ(metal->material(), "Fe");
    EXPECT_EQ(metal->solute1ID(), std::nullopt);
    EXPECT_EQ(metal->solute1Molarity(), std::nullopt);

    const auto ice = Target::ice(values, Substance::water().id);
    EXPECT_EQ(ice->type(), TargetType::ice);
    EXPECT_EQ(ice->material(), std::nullopt);
    EXPECT_TRUE(ice->contaminations().empty());
    EXPECT_EQ(ice->solvent()->name, Substance::water().name);
    EXPECT_EQ(ice->solute1()->name, Substance::glycine().name);
    EXPECT_TRUE(ice->hasSolute1());
    EXPECT_FALSE(ice->hasSolute2());
    ice->setSolute2ID(platform::UUID::random());
    EXPECT_TRUE(ice->hasSolute2());
    EXPECT_EQ(ice->solute2(), std::nullopt) << "an id that names no built-in substance";
}

TEST_F(TargetTest, DebugDescriptionShowsTheFieldsOfTheTargetsType) {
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
    target.setContaminations({contaminationOf(10.0, std::nullopt), contaminationOf(23.0, specie.uuid, reference.uuid),
                              contaminationOf(23.1, platform::UUID::random(), reference.uuid)});
    EXPECT_TRUE(target.hasContamination(specie));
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
    const auto fill = [] { Contamination::setLineTypes({{platform::UUID::random(), LineType()}}); };
    struct Case {
        float version;
        bool clearCleared;
        bool upgradeCleared;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& c : {Case{2.9f, true, true}, Case{3.0f, false, false}, Case{-1.0f, true, false},
                          Case{nan, false, false}, Case{0.0f, true, true}}) {
        Target target;
        target.setVersion(c.version);
        fill();
        target.clearSpecieCacheIfLegacy();
        EXPECT_EQ(Contamination::lineTypes().empty(), c.clearCleared) << c.version;
        fill();
        target.upgrade();
        EXPECT_EQ(Contamination::lineTypes().empty(), c.upgradeCleared) << c.version;
        EXPECT_TRUE(target.version() == c.version || std::isnan(c.version)) << "the upgrade stamps nothing";
    }
}

} // namespace
} // namespace chemistry
