/*
 * Checks the eight built-in substances and the stored form of a substance. Lookup by UUID knows
 * the built-ins alone, whereas decoding builds a substance from what was stored and does not
 * consult them.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../ChemistryFixtures.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Substances/Substance.hpp"

using namespace chemistry;
using platform::UUID;
namespace ct = chemistry::testing;

using SubstanceTest = ct::SmallTable;

TEST_F(SubstanceTest, LookupByUUIDFindsOnlyBuiltInSubstances) {
    // Neither a missing nor an unknown UUID throws; both give an empty result that the caller has
    // to test.
    EXPECT_FALSE(Substance::withUUID(std::nullopt));
    EXPECT_FALSE(Substance::withUUID(UUID::random()));
    const auto water = Substance::withUUID(UUID::fromString("EA9D4691-D481-4E15-A18F-1E299B9E607F"));
    ASSERT_TRUE(water);
    EXPECT_EQ(water->name, "Water");
    EXPECT_EQ(water->pubChem, "962");
    EXPECT_EQ(water->shortName, "H2O");
    // Built once per run: every copy carries the same molecule.
    EXPECT_EQ(water->molecule.id(), Substance::water().molecule.id());
}

TEST_F(SubstanceTest, TheEightBuiltInSubstances) {
    // The order of the list is fixed: names and atom counts are matched to it by index, so a new
    // substance needs an entry in both. Lysine, C6H14N2O2, gives 6 + 14 + 2 + 2 = 24.
    const auto all = Substance::allSubstances();
    ASSERT_EQ(all.size(), 8u);
    const std::vector<std::string> names{"Water",           "Methanol", "Ethanol", "Ammonia",
                                         "Sodium Chloride", "Glycine",  "Lysine",  "Arginine"};
    // Atom counts of H2O, CH3OH, CH3CH2OH, NH4, NaCl, C2H5NO2, C6H14N2O2, C6H14N4O2.
    const std::vector<std::int64_t> atomCounts{3, 6, 9, 5, 2, 10, 24, 26};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, names[i]);
        EXPECT_EQ(all[i].molecule.atomCount(), atomCounts[i]) << names[i];
        // Ties the list to the lookup: each listed substance must also be found under its own id.
        EXPECT_EQ(Substance::withUUID(all[i].id)->name, names[i]);
    }
    EXPECT_EQ(Substance::sodiumChloride().iuapacName, "Sodium chloride");
    EXPECT_EQ(Substance::ammonia().molecule.string, "NH!L4!N");
    EXPECT_EQ(Substance::methanol().shortName, "");
    EXPECT_EQ(Substance::ethanol().shortName, "");
    EXPECT_EQ(Substance::arginine().id, *UUID::fromString("14DAB218-4B3D-4B48-A094-DA8FC13A2107"));
}

TEST_F(SubstanceTest, StoredFormRoundTripsAndNeedsEveryKey) {
    const auto glycine = Substance::glycine();
    for (const auto& decoded : {ct::plistRoundTrip(glycine), ct::jsonRoundTrip(glycine)}) {
        EXPECT_EQ(decoded.id, glycine.id);
        EXPECT_EQ(decoded.name, glycine.name);
        EXPECT_EQ(decoded.iuapacName, glycine.iuapacName);
        EXPECT_EQ(decoded.pubChem, glycine.pubChem);
        EXPECT_EQ(decoded.shortName, glycine.shortName);
        // The molecule's id is stored along with it, so the decoded copy still refers to the same
        // molecule.
        EXPECT_EQ(decoded.molecule.id(), glycine.molecule.id());
        EXPECT_EQ(decoded.molecule.formula(), glycine.molecule.formula());
        EXPECT_EQ(decoded.molecule.atomCount(), 10);
    }
    // A stored built-in is taken as stored.
    auto renamed = Substance::water();
    // The id is still that of water, so a decoder that swapped in the built-in by id would return
    // "Water" here.
    renamed.name = "Heavy";
    EXPECT_EQ(ct::jsonRoundTrip(renamed).name, "Heavy");

    auto json = nlohmann::json::parse(platform::JSONEncoder().encode(glycine));
    json.erase("molecule");
    // A missing molecule is an error and is not replaced by an empty one.
    EXPECT_THROW(platform::JSONDecoder().decode<Substance>(json.dump()), platform::DecodingError);
}
