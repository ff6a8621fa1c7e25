/*
 * Checks that a frame survives the trip through its toolkit name and through JSON, and that
 * lookups match exactly. The two lookups refuse differently: an unknown name yields the undefined
 * frame, an unknown number yields no value at all. JSON stores the bare number, so renumbering a
 * frame would break stored data.
 */
#include <gtest/gtest.h>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Spice/Frames/SpiceFrame.hpp"

using namespace spice;
using F = SpiceFrame;

TEST(SpiceFrameCatalogue, FacesOfEveryFrame) {
    const auto& all = platform::allCases<F>();
    // An assertion that ends the test, so front and back are not read from an empty list.
    ASSERT_EQ(all.size(), 97u);
    EXPECT_EQ(all.front(), F::undefined);
    EXPECT_EQ(all.back(), F::iau_vesta);
    for (F frame : all) {
        EXPECT_EQ(spiceFrameFromSpiceName(spiceName(frame)), frame);
        const auto text = platform::JSONEncoder().encode(frame);
        EXPECT_EQ(platform::JSONDecoder().decode<F>(text), frame);
    }
    EXPECT_EQ(platform::JSONEncoder().encode(F::eclipj2000), "17");
    // Two neighbouring codes are pinned, so a slip by one in the numbering shows up here.
    EXPECT_EQ(static_cast<std::int64_t>(F::iau_megaclite), 147);
    EXPECT_EQ(static_cast<std::int64_t>(F::iau_mars), 148);
    EXPECT_THROW(platform::JSONDecoder().decode<F>("4"), platform::DecodingError);
}

TEST(SpiceFrameCatalogue, Lookups) {
    EXPECT_EQ(spiceFrameFromSpiceName("J2000"), F::j2000);
    // Matching is case-sensitive and does not trim: the trailing space in "IAU_SATURN " below is
    // enough to miss.
    EXPECT_EQ(spiceFrameFromSpiceName("j2000"), F::undefined);
    EXPECT_EQ(spiceFrameFromSpiceName("IAU_MEGACLITE"), F::iau_megaclite);
    EXPECT_EQ(spiceFrameFromSpiceName("IAU_SATURN "), F::undefined);
    EXPECT_EQ(spiceFrameFromSpiceName(""), F::undefined);
    EXPECT_EQ(spiceFrameFromRawValue(13), F::galactic);
    for (std::int64_t code : {4, 99, 189, -1}) EXPECT_FALSE(spiceFrameFromRawValue(code)) << code;
    EXPECT_EQ(description(F::iau_tempel_1), "IAU Tempel_1");
    EXPECT_EQ(spiceName(F::iau_tempel_1), "IAU_TEMPEL_1");
    EXPECT_EQ(description(F::marsiau), "Mars IAU");
    EXPECT_EQ(description(F::undefined), "Undefined");
    EXPECT_EQ(spiceName(F::undefined), "UNDEFINED");
    EXPECT_EQ(explanation(F::iau_saturn), "");
    EXPECT_EQ(explanation(F::galactic), "Galactic System II.");
}
