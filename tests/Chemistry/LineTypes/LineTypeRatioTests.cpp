/*
 * Checks ratios of two line types: the default and predefined pairs, their text, construction from
 * formulas, the isotope ratio worked out from the stored abundances, and the encoded form. Two
 * notions of sameness meet here: operator== accepts either a shared id or the same pair of types,
 * while findRatio and replaceRatio go by the id alone and stop at the first match. The element
 * table has to be loaded first, as the masses and abundances come from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "../ChemistryFixtures.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/LineTypes/LineTypeRatio.hpp"

using namespace chemistry;
using customunits::IonType;

class LineTypeRatios : public ::testing::Test {
protected:
    void SetUp() override { Element::load(chemistry::testing::elementsResource()); }
};

TEST_F(LineTypeRatios, DefaultsAndPredefinedRatios) {
    const LineTypeRatio ratio;
    EXPECT_EQ(ratio.upper.uuid, LineType::sodiumUUID());
    EXPECT_EQ(ratio.lower.uuid, LineType::potassiumUUID());
    EXPECT_EQ(ratio.description(), "²³Na/³⁹K");
    // An ordinary ratio draws a new id each time, while the predefined ones return the same id on
    // each call.
    EXPECT_NE(LineTypeRatio().id, ratio.id);
    EXPECT_EQ(LineTypeRatio::sodiumToPotassium().id, LineTypeRatio::sodiumToPotassium().id);
    EXPECT_EQ(LineTypeRatio::carbonToOxygen().description(), "¹²C/¹⁶O");

    const auto attributed = ratio.attributedString(platform::PlatformColor::sRGB(0, 0, 1, 1), 12).runs();
    ASSERT_GE(attributed.size(), 3u);
    // The slash is searched by its text because the names on either side may take several runs
    // each, so its index is not fixed.
    const auto slash = std::find_if(attributed.begin(), attributed.end(), [](const auto& r) { return r.text == "/"; });
    ASSERT_NE(slash, attributed.end());
    EXPECT_EQ(slash->fontSize, 12);
    EXPECT_EQ(slash->baselineOffset, 0);
}

TEST_F(LineTypeRatios, FromFormulas) {
    const auto ratio = LineTypeRatio::fromFormulas("!U13!NC", "");
    EXPECT_EQ(ratio.upper.formula(), "¹³C");
    EXPECT_EQ(ratio.upper.ionType, IonType::cation);
    EXPECT_FALSE(ratio.upper.isMainIsotopologue);
    EXPECT_TRUE(ratio.lower.unknownStructure);
    EXPECT_TRUE(ratio.lower.molecule.atoms.empty());
    EXPECT_EQ(ratio.lower.ionType, IonType::cation);
}

TEST_F(LineTypeRatios, IsotopeRatios) {
    const auto carbon = LineTypeRatio::fromFormulas("!U13!NC", "!U12!NC");
    EXPECT_TRUE(carbon.isIsotopeRatio());
    ASSERT_TRUE(carbon.isotopeRatio());
    // 0.0107 / 0.9893 is about 0.010816, upper over lower.
    EXPECT_NEAR(*carbon.isotopeRatio(), 0.0107 / 0.9893, 1e-12);
    EXPECT_TRUE(LineTypeRatio::fromFormulas("!U12!NC", "!U12!NC").isIsotopeRatio());

    // Each case breaks one condition: sodium and potassium are different elements, CO has two
    // kinds of atom, X is no element, and a multiplicity of 2 is not a single atom.
    EXPECT_FALSE(LineTypeRatio().isIsotopeRatio());
    EXPECT_EQ(LineTypeRatio().isotopeRatio(), std::nullopt);
    EXPECT_FALSE(LineTypeRatio::fromFormulas("!U12!NC!U16!NO", "!U12!NC").isIsotopeRatio());
    EXPECT_FALSE(LineTypeRatio::fromFormulas("!U12!NC", "X").isIsotopeRatio());
    auto multiple = carbon;
    multiple.lower.molecule.multiplicity = 2;
    EXPECT_FALSE(multiple.isIsotopeRatio());

    auto zero = carbon;
    // The ratio reads the abundance stored in the line type. Dividing by zero gives infinity, not
    // nullopt, so callers have to expect a value that is not finite.
    zero.lower.abundance = 0;
    EXPECT_TRUE(std::isinf(*zero.isotopeRatio()));
}

TEST_F(LineTypeRatios, EqualityHashingAndLookup) {
    const LineTypeRatio a;
    LineTypeRatio b(platform::UUID::random(), a.upper, a.lower);
    EXPECT_TRUE(a == b);
    // The ids differ while the hashes agree, so the id cannot take part in the hash.
    EXPECT_EQ(std::hash<LineTypeRatio>{}(a), std::hash<LineTypeRatio>{}(b));
    std::swap(b.upper, b.lower);
    EXPECT_FALSE(a == b);
    auto sameId = a;
    sameId.upper = LineType::carbon();
    // The shared id is enough, although the upper types differ.
    EXPECT_TRUE(a == sameId);

    const LineTypeRatio c;
    // The twin shares c's id, so the list holds it twice and the helpers have to choose.
    auto twin = c;
    twin.upper = LineType::oxygen();
    std::vector<LineTypeRatio> list{a, c, twin};
    EXPECT_EQ(findRatio(list, std::nullopt), nullptr);
    EXPECT_EQ(findRatio(list, c.id)->upper.uuid, LineType::sodiumUUID());
    // Neither an id that is not in the list nor a missing replacement changes the list; in
    // particular, nullopt does not delete the entry.
    replaceRatio(list, platform::UUID::random(), LineTypeRatio());
    replaceRatio(list, c.id, std::nullopt);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, a.id);
    replaceRatio(list, c.id, LineTypeRatio::carbonToOxygen());
    EXPECT_EQ(list[1].id, LineTypeRatio::carbonToOxygen().id); // replaced even under another id
    // Only the first entry with the id was replaced; the twin behind it is untouched.
    EXPECT_EQ(list[2].upper.uuid, LineType::oxygenUUID());
}

TEST_F(LineTypeRatios, Coding) {
    const auto ratio = LineTypeRatio::fromFormulas("!U13!NC", "!U12!NC");
    const auto json = platform::JSONEncoder().encodeToJSON(ratio);
    std::set<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"upper", "lower", "id"}));
    const auto back = chemistry::testing::plistRoundTrip(ratio);
    EXPECT_EQ(back.id, ratio.id);
    EXPECT_EQ(back.upper.uuid, ratio.upper.uuid);

    auto withoutId = json;
    withoutId.erase("id");
    // A missing id is filled with a fresh one on each decoding, so the same data read twice gives
    // two ids. A missing side is an error instead.
    const auto first = platform::JSONDecoder().decode<LineTypeRatio>(withoutId);
    const auto second = platform::JSONDecoder().decode<LineTypeRatio>(withoutId);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.id, ratio.id);

    auto withoutLower = json;
    withoutLower.erase("lower");
    EXPECT_THROW(platform::JSONDecoder().decode<LineTypeRatio>(withoutLower), platform::DecodingError);
}
