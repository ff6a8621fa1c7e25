#include <gtest/gtest.h>

#include "../ChemistryFixtures.hpp"
#include "Chemistry/LineTypes/LineType.hpp"

using namespace chemistry;

class LineTypeCore : public chemistry::testing::SmallTable {
protected:
    void TearDown() override { LineType::clearReferenceTypes(); }
};

TEST_F(LineTypeCore, FormulaCarriesTheChargeAboveDegreeOne) {
    auto water = LineType::water();
    EXPECT_EQ(water.uuid.uuidString(), "6A3E2450-645E-4746-B6C2-E7E0AA7A9D14");
    EXPECT_EQ(LineType::hydrogen().uuid.uuidString(), "C88B62E2-D0EC-4714-83E4-FDE4D05B6611");
    EXPECT_EQ(water.massRange, (std::vector<double>{water.mass - 0.5, water.mass, water.mass + 0.5}));
    const std::string formula = water.molecule.formula();
    EXPECT_EQ(water.chemicalFormula(), formula);
    water.degreeOfIonisation = 2;
    EXPECT_EQ(water.chemicalFormula(), formula + "\u207A\u207A");
    water.ionType = customunits::IonType::undefined;
    EXPECT_EQ(water.chemicalFormula(), formula + "\u207B\u207B");
    const double molecular = water.molecule.mass();
    water.updateMass();
    EXPECT_DOUBLE_EQ(water.mass, molecular / 2);

    water.unknownStructure = true;
    water.descriptiveString = "mystery";
    EXPECT_EQ(water.chemicalFormula(), "mystery");
}

TEST_F(LineTypeCore, LookupFindsOnlyKnownLineTypes) {
    const auto water = LineType::water();
    EXPECT_EQ(LineType::referenceType(water.uuid), std::nullopt);
    LineType::setReferenceTypes({{water.uuid, water}});
    ASSERT_TRUE(LineType::referenceType(water.uuid));
    EXPECT_EQ(LineType::referenceType(water.uuid)->descriptiveString, "!U1!NH!L2!N!U16!NO");
    LineType::clearReferenceTypes();
    EXPECT_TRUE(LineType::referenceTypes().empty());
}
