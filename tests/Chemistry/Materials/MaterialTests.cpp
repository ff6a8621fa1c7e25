/*
 * Exercises Material through its public interface: encoding and decoding, identity and sharing,
 * the sphere radius and core calculations, list helpers, and storage. The calculation tests build
 * materials in memory, while the storage tests also depend on two pieces of program-wide state,
 * the current database and the Material cache. The fixture resets both around each test, and a
 * test has to connect its database file explicitly before Material can reach it. Rows written
 * through MaterialRows bypass the cache, which lets the storage tests tell a cached answer from a
 * stored one.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../../LogCapture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../ProgramDatabaseFixture.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Materials/Material.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

using namespace chemistry;
using platform::UUID;
namespace ct = chemistry::testing;

namespace {

Material::Density kgPerM3(double value) { return customunits::measurement::kilogramsPerCubicMeter(value); }
Material::Length meters(double value) { return Material::Length(value, platform::UnitLength::meters()); }
Material::Mass kilograms(double value) { return Material::Mass(value, platform::UnitMass::kilograms()); }

// Sets just what the coated-sphere calculations need: core and coating densities in kg/m³ and the
// thickness in metres.
Material coated(double density, double coatingDensity, double thickness) {
    Material material;
    material.isCoated = true;
    material.setDensity(kgPerM3(density));
    material.setCoatingDensity(kgPerM3(coatingDensity));
    material.setCoatingThickness(meters(thickness));
    return material;
}

// The database file is created for every test because it is a member, but it stays unconnected
// until useDatabase() runs. Tests that skip that call therefore see a program without a database.
class Materials : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Runs before and after each test, since a database or cached material left behind would
    // change what load() answers in the next one.
    static void clear() {
        setProgramDatabase(nullptr);
        Material::clearCache();
    }
    void useDatabase() { program.connect(); }
    ct::ProgramDatabase program;
};

} // namespace

TEST_F(Materials, CodingWritesAllKeysAndReadsTheOptionalOnes) {
    const Material fresh;
    const auto json = nlohmann::json::parse(platform::JSONEncoder().encode(fresh));
    // The 11 null keys below, plus isCoated, name, id and material, make 15, so absent values are
    // written as explicit nulls rather than left out.
    EXPECT_EQ(json.size(), 15u);
    for (const char* key : {"batch", "sample", "producer", "produced", "density", "coating", "coatingThickness",
                            "coatingDensity", "note", "createdAt", "updatedAt"})
        EXPECT_TRUE(json[key].is_null()) << key;
    EXPECT_EQ(json["isCoated"], false);
    EXPECT_EQ(json["name"], "");

    // The three dates and the two densities all differ, so a mix-up between fields of the same
    // type would show in the checks below.
    Material full(UUID::random(), "name", "olivine", "b1", "s1", "producer", platform::Date(1000), kgPerM3(3200), true,
                  "gold", meters(2e-8), kgPerM3(19300), "note", platform::Date(2000), platform::Date(3000));
    for (const auto& copy : {ct::plistRoundTrip(full), ct::jsonRoundTrip(full)}) {
        // Equality compares identity and ignores differing names and densities, so this line
        // proves only that the id survived; the contents need the separate checks that follow.
        EXPECT_EQ(copy, full);
        EXPECT_EQ(copy.name, "name");
        EXPECT_EQ(copy.material, "olivine");
        EXPECT_EQ(copy.batch, "b1");
        EXPECT_EQ(copy.sample, "s1");
        EXPECT_EQ(copy.producer, "producer");
        EXPECT_EQ(copy.produced, platform::Date(1000));
        EXPECT_EQ(copy.density()->value(), 3200);
        EXPECT_EQ(copy.density()->unit()->symbol(), "kg/m³");
        EXPECT_TRUE(copy.isCoated);
        EXPECT_EQ(copy.coating, "gold");
        EXPECT_EQ(copy.coatingThickness()->value(), 2e-8);
        EXPECT_EQ(copy.coatingDensity()->value(), 19300);
        EXPECT_EQ(copy.note, "note");
        EXPECT_EQ(copy.createdAt, platform::Date(2000));
        EXPECT_EQ(copy.updatedAt, platform::Date(3000));
    }

    // A missing name and a null name both decode to an empty string, whereas id, material and
    // isCoated must be present.
    auto sparse = json;
    sparse.erase("name");
    EXPECT_EQ(platform::JSONDecoder().decode<Material>(sparse.dump()).name, "");
    sparse["name"] = nullptr;
    EXPECT_EQ(platform::JSONDecoder().decode<Material>(sparse.dump()).name, "");
    for (const char* required : {"id", "material", "isCoated"}) {
        auto incomplete = json;
        incomplete.erase(required);
        EXPECT_THROW(platform::JSONDecoder().decode<Material>(incomplete.dump()), platform::DecodingError) << required;
    }
    // An optional key may be null, but a value of the wrong type still fails the decoding.
    auto wrong = json;
    wrong["note"] = 3;
    EXPECT_THROW(platform::JSONDecoder().decode<Material>(wrong.dump()), platform::DecodingError);
}

TEST_F(Materials, IdentityTextAndSharedBoxes) {
    Material a;
    a.name = "first";
    // The assignment copies the id and gives b its own name, yet both objects keep referring to
    // the same density.
    Material b = a;
    b.name = "second";
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.description(), "second");

    b.setDensity(kgPerM3(1234));
    EXPECT_EQ(a.density()->value(), 1234); // assignment shares the boxes
    // Passing true keeps the id but detaches the density, so writing 1 here leaves a at 1234.
    // Passing false yields a different identity.
    auto independent = Material::copying(a, true);
    independent.setDensity(kgPerM3(1));
    EXPECT_EQ(a.density()->value(), 1234);
    EXPECT_EQ(independent, a);
    EXPECT_NE(Material::copying(a, false), a);
    EXPECT_EQ(Material::copying(std::optional<Material>(), true), std::nullopt);
    EXPECT_EQ(Material::defaultDensityMaterial().density()->value(), 3200);
}

TEST_F(Materials, RadiusOfUncoatedAndCoatedSpheres) {
    Material plain;
    plain.setDensity(kgPerM3(3000));
    // A sphere of radius 1e-6 m at 3000 kg/m³ has mass 4/3·π·1e-18·3000 ≈ 1.2566e-14 kg.
    EXPECT_NEAR(*plain.radius(1.2566370614359172e-14), 1.0e-6, 1e-21);
    EXPECT_EQ(plain.radius(0.0), 0.0);
    EXPECT_NEAR(plain.radius(kilograms(1.2566370614359172e-14))->value(), 1.0e-6, 1e-21);

    const auto shell = coated(2000, 8000, 1e-7);
    // The radius includes the coating: a 9e-7 m core at 2000 kg/m³ weighs about 6.107e-15 kg and
    // the 1e-7 m shell at 8000 about 9.081e-15 kg, together 1.5189e-14 kg.
    EXPECT_NEAR(*shell.radius(1.5188553282555453e-14), 1.0e-6, 1e-16);

    // The second element is an uncertainty. Radius grows with the cube root of mass, so a relative
    // mass error of 0.3 becomes 0.3 / 3 = 0.1 of the radius, even for a coated sphere.
    const auto pair = shell.radius(std::array<float, 2>{1.5188553e-14f, 0.3f * 1.5188553e-14f});
    ASSERT_TRUE(pair);
    EXPECT_NEAR((*pair)[1], 0.1f * (*pair)[0], 1e-12f);
    const auto measured =
        shell.radius(std::array<Material::Mass, 2>{kilograms(1.5188553282555453e-14), kilograms(3e-15)});
    ASSERT_TRUE(measured);
    EXPECT_NEAR((*measured)[1].value(), (*measured)[0].value() * 3e-15 / 1.5188553282555453e-14 / 3, 1e-20);

    Material noDensity;
    EXPECT_EQ(noDensity.radius(1e-14), std::nullopt);
    // A coated material without a coating density gives no radius; it does not fall back to the
    // uncoated formula.
    auto noCoatingDensity = coated(2000, 8000, 1e-7);
    noCoatingDensity.setCoatingDensity(std::nullopt);
    EXPECT_EQ(noCoatingDensity.radius(1e-14), std::nullopt);
}

TEST_F(Materials, RadiusOutsideTheBracketIsLoggedAndAbsent) {
    testsupport::LogCapture log("Chemistry", "Material");
    // A solid sphere of this mass at 3000 kg/m³ has a radius of 1e-6 m, a tenth of the coating
    // thickness alone.
    const auto thickLightCoating = coated(3000, 1, 1e-5);
    EXPECT_EQ(thickLightCoating.radius(1.2566370614359172e-14), std::nullopt);
    ASSERT_EQ(log.messages().size(), 1u);
    // The mass is printed with six decimals, so 1.2566e-14 appears as 0.000000.
    EXPECT_EQ(log.messages()[0], "radius(for: mass): Brent's method has failed for m = 0.000000 ");
}

TEST_F(Materials, CoreRadiusAndMass) {
    auto material = coated(2000, 8000, 1e-7);
    // The core radius is the outer radius minus the thickness, 1e-6 - 1e-7 = 9e-7 m.
    EXPECT_NEAR(*material.coreRadius(1e-6), 9e-7, 1e-22);
    EXPECT_NEAR(material.coreMass(meters(1e-6))->value(), 6.10726e-15, 1e-20);
    EXPECT_EQ(material.coreRadius(0.0), std::nullopt);
    // A coating thicker than the whole sphere clamps the core radius to zero instead of going
    // negative, and the core mass follows.
    material.setCoatingThickness(meters(2e-6));
    EXPECT_EQ(material.coreRadius(meters(1e-6))->value(), 0.0);
    EXPECT_EQ(material.coreMass(1e-6), 0.0);
    // Without a density the core mass is absent, even though the core radius is still zero here.
    material.setDensity(std::nullopt);
    EXPECT_EQ(material.coreMass(1e-6), std::nullopt);
    material.isCoated = false;
    EXPECT_EQ(material.coreRadius(1e-6), std::nullopt);
}

TEST_F(Materials, ListLookups) {
    std::vector<Material> list{Material(), Material()};
    EXPECT_EQ(findMaterial(list, std::nullopt), nullptr);
    EXPECT_EQ(findMaterial(list, list[1].id()), &list[1]);
    EXPECT_EQ(index(list, list[1].id()), 1u);
    EXPECT_EQ(index(list, UUID::random()), std::nullopt);
    const auto ids = std::vector<UUID>{list[0].id(), list[1].id()};
    // An unknown id or an absent replacement leaves the list as it is; nothing is appended or
    // removed.
    replaceMaterial(list, UUID::random(), Material());
    replaceMaterial(list, ids[0], std::nullopt);
    EXPECT_EQ(list[0].id(), ids[0]);
    const Material replacement;
    replaceMaterial(list, ids[1], replacement);
    EXPECT_EQ(list[1].id(), replacement.id());
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(Materials, SaveWithoutDatabaseCachesAndWarns) {
    testsupport::LogCapture log("Chemistry", "Material");
    Material material;
    material.save();
    EXPECT_EQ(log.entries().size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the entry's level prefix.
    EXPECT_EQ(log.entries()[0].rfind("warning|", 0), 0u);
    // With no database, this answer can come only from the cache, as the empty result after
    // clearCache() confirms.
    EXPECT_EQ(Material::load(material.id()), material);
    Material::clearCache();
    EXPECT_EQ(Material::load(material.id()), std::nullopt);
    EXPECT_TRUE(Material::allMaterials().empty());
    EXPECT_TRUE(Material::materialKinds().empty());
    EXPECT_EQ(Material::withUUID(material.id()), std::nullopt);
}

TEST_F(Materials, DatabaseReadsFillTheCache) {
    useDatabase();
    Material stored;
    stored.material = "olivine";
    stored.name = "stored";
    MaterialRows::save(*program.database(), stored);

    EXPECT_EQ(Material::load(stored.id())->name, "stored");
    // An independent copy with the same id overwrites the stored row without touching the cached
    // material.
    auto changed = Material::copying(stored, true);
    changed.name = "changed elsewhere";
    MaterialRows::save(*program.database(), changed);
    EXPECT_EQ(Material::load(stored.id())->name, "stored") << "the cache answers";
    // fetch() reads the database even when the cache holds an older value.
    EXPECT_EQ(Material::fetch(stored.id())->name, "changed elsewhere");
    EXPECT_EQ(Material::fetch(std::nullopt), std::nullopt);

    Material::clearCache();
    EXPECT_EQ(Material::materials(std::string("olivine")).size(), 1u);
    EXPECT_TRUE(Material::materials(std::nullopt).empty());
    EXPECT_EQ(Material::load(stored.id())->name, "changed elsewhere");
    EXPECT_EQ(Material::materialKinds(), std::vector<std::string>{"olivine"});

    Material saved;
    saved.save();
    EXPECT_TRUE(MaterialRows::item(*program.database(), saved.id()));

    program.loseConnection();
    Material refused;
    EXPECT_THROW(refused.save(), referencedatabase::ReferenceDatabaseError);
    // A random id is not cached, so load() has to turn to the database and its error reaches the
    // caller.
    EXPECT_THROW(Material::load(UUID::random()), referencedatabase::ReferenceDatabaseError);
    // With no database at all, load() returns nothing instead of throwing, so the next check shows
    // that the refused save left no entry in the cache.
    setProgramDatabase(nullptr);
    EXPECT_EQ(Material::load(refused.id()), std::nullopt);
}
