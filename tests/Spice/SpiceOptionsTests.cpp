/*
 * Pins the exact texts of the SPICE option enums and of the shapes and methods composed from them.
 * A changed letter, blank or slash in a text fails here.
 */
#include <gtest/gtest.h>

#include "Spice/SpiceOptions.hpp"

using namespace spice;

TEST(SpiceOptions, KeywordsAndLookups) {
    EXPECT_EQ(platform::enumFromText<SpiceAberationCorrection>("LT"), SpiceAberationCorrection::lighttime);
    // The lookup is case-sensitive and matches the whole text, so "LT+S" is not taken for "LT"; an
    // unknown text gives an empty result.
    EXPECT_FALSE(platform::enumFromText<SpiceAberationCorrection>("lt"));
    EXPECT_FALSE(platform::enumFromText<SpiceAberationCorrection>("LT+S"));
    EXPECT_FALSE(platform::enumFromText<SpiceAberationCorrection>(""));
    EXPECT_EQ(spiceText(SpiceAberationCorrection::stellarAbberation), "S");
    EXPECT_EQ(spiceText(SpiceKernelType::all), "ALL");
    EXPECT_EQ(spiceText(SpiceAberrationLocus::limb), "ELLIPSOID LIMB");
    EXPECT_EQ(spiceText(SpiceDistanceRelation::localMinimum), "LOCMIN");
    EXPECT_EQ(spiceText(SpiceSubpntMethod::nearpoint), "Near point: ellipsoid");
    EXPECT_EQ(platform::enumFromText<SpiceOccultationType>("ANY"), SpiceOccultationType::any);
}

TEST(SpiceOptions, ShapesAndMethods) {
    // An empty surface list drops the whole "/SURFACES = " part; otherwise the list is appended as
    // given.
    EXPECT_EQ(SpiceBodyShape::dsk("").description(), "DSK/UNPRIORITIZED");
    EXPECT_EQ(SpiceBodyShape::dsk("1, 2").description(), "DSK/UNPRIORITIZED/SURFACES = 1, 2");
    // The surface list takes part in equality, not just the kind of shape.
    EXPECT_NE(SpiceBodyShape::dsk("1"), SpiceBodyShape::dsk("2"));
    EXPECT_EQ(SpiceBodyShape::ellipsoid(), SpiceBodyShape::ellipsoid());
    EXPECT_EQ(SpiceBodyShape::point().description(), "POINT");
    // Limb methods put the curve type in capitals before the shape's description.
    EXPECT_EQ(SpiceLimbptMethod::tangent("").spiceText(), "TANGENT/DSK/UNPRIORITIZED");
    EXPECT_EQ(SpiceLimbptMethod::guided("2").spiceText(), "GUIDED/DSK/UNPRIORITIZED/SURFACES = 2");
    EXPECT_EQ(SpiceLimbptMethod::guidedEllipsoid().spiceText(), "GUIDED/ELLIPSOID");
    using T = SpiceTermptMethod;
    // The outer parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ((T{T::Shadow::umbral, T::CurveType::tangent, SpiceBodyShape::ellipsoid()}.description()),
              "umbral/tangent/ELLIPSOID");
    EXPECT_EQ((T{T::Shadow::penumbral, T::CurveType::guided, SpiceBodyShape::dsk("3")}.description()),
              "penumbral/guided/DSK/UNPRIORITIZED/SURFACES = 3");
}
