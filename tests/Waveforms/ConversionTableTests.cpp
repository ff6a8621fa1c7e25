/*
 * Checks conversion in both directions between DN and volts, the encoded form and the error type,
 * all on tables built in memory. The row helper gives a simple linear relation, so expected values
 * can be worked out by hand, and the error helper compares the kind of a thrown
 * ConversionTableError. The later conversion tests leave that simple case for falling rows, rows
 * of the wrong length and rows whose interpolation leaves the DN range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LogCapture.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Waveforms/ConversionTable.hpp"

using waveforms::ConversionTable;
using waveforms::ConversionTableError;
using Case = ConversionTableError::Case;

namespace {

/// A rising row: DN i stands for i/100 − 1 volts.
std::vector<float> risingRow(std::size_t count = 256) {
    // DN 100 gives 0 V and DN 255 gives 1.55 V, so a full row spans −1 to 1.55 V. Other counts
    // keep the same slope and only end earlier or later.
    std::vector<float> row(count);
    for (std::size_t i = 0; i < count; ++i) row[i] = static_cast<float>(i) / 100.0f - 1.0f;
    return row;
}

ConversionTable table(std::vector<std::vector<float>> rows) {
    return ConversionTable("M1.CH3", "bench", 2.0f, std::move(rows), {12});
}

// Runs the call and compares the kind of the error. A call that returns normally is a recorded
// failure, while an exception of another type passes through and fails the test.
template <typename F> void expectError(Case expected, F&& call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const ConversionTableError& error) {
        EXPECT_EQ(error.kind(), expected);
    }
}

} // namespace

TEST(ConversionTable, EmptyTableConvertsNothingButAnEmptyList) {
    const ConversionTable empty;
    EXPECT_EQ(empty.rangeCount(), 0);
    EXPECT_EQ(empty.dnRamp().size(), 256u);
    EXPECT_EQ(empty.dnRamp().back(), 255.0f);
    EXPECT_TRUE(empty.url().empty());
    expectError(Case::invalidRange, [&] { (void)empty.volts(1.0f); });
    expectError(Case::invalidRange, [&] { (void)empty.volts(std::vector<double>{1.0}); });
    expectError(Case::invalidRange, [&] { (void)empty.dn(0.5f); });
    expectError(Case::invalidRange, [&] { (void)empty.dn(std::vector<float>{0.5f}, 0); });
    // An empty list succeeds although range 0 does not exist, whereas one value in the list is
    // enough for invalidRange.
    EXPECT_TRUE(empty.dn(std::vector<float>{}, 0).empty());
    EXPECT_TRUE(empty.dn(std::vector<float>{}).empty());
}

TEST(ConversionTable, DnToVoltsEndsRangesAndExtrapolation) {
    const auto t = table({risingRow(), risingRow()});
    EXPECT_EQ(t.volts(0.0f), -1.0f);
    EXPECT_EQ(t.volts(255.0f), risingRow().back());
    // Halfway between DN 100 (0 V) and DN 101 (0.01 V) lies 0.005 V.
    EXPECT_NEAR(t.volts(100.5, 1), 0.005, 1e-6);
    // Outside 0 to 255 the line is continued and no error is raised: −10/100 − 1 = −1.1 and
    // 300/100 − 1 = 2.
    EXPECT_NEAR(t.volts(-10.0f), -1.1f, 1e-5);
    EXPECT_NEAR(t.volts(300.0f), 2.0f, 1e-5);
    const auto list = t.volts(std::vector<std::uint16_t>{0, 100, 255}, 1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NEAR(list[1], 0.0f, 1e-6);
    EXPECT_EQ(t.volts(std::vector<double>{0, 255}).size(), 2u);

    // Two rows make 0 and 1 the valid ranges, so 2 and −1 fail on either side.
    expectError(Case::invalidRange, [&] { (void)t.volts(1.0f, 2); });
    expectError(Case::invalidRange, [&] { (void)t.volts(1.0f, -1); });
    expectError(Case::invalidRange, [&] { (void)t.volts(std::vector<float>{1.0f}, 2); });
}

TEST(ConversionTable, VoltsToDnBoundsAndDirection) {
    const auto t = table({risingRow()});
    EXPECT_EQ(t.dn(-1.0f), 0.0f);
    EXPECT_NEAR(t.dn(risingRow().back()), 255.0f, 1e-3);
    EXPECT_NEAR(t.dn(0.0), 100.0, 1e-3);
    // An integer voltage is accepted too: (1 + 1) · 100 = DN 200.
    EXPECT_NEAR(t.dn(std::uint16_t(1), 0), 200.0f, 1e-2);
    // Unlike DN to volts, this direction does not extrapolate: −1.001 and 1.56 lie just outside
    // the row's −1 to 1.55 V.
    expectError(Case::outOfBounds, [&] { (void)t.dn(-1.001f); });
    expectError(Case::outOfBounds, [&] { (void)t.dn(1.56f); });
    // One value out of bounds fails the whole list, even though 0.0 alone converts.
    expectError(Case::outOfBounds, [&] { (void)t.dn(std::vector<double>{0.0, 2.0}, 0); });
    expectError(Case::invalidRange, [&] { (void)t.dn(0.0f, 1); });
    EXPECT_EQ(t.dn(std::vector<double>{-1.0, 0.0}, 0).size(), 2u);

    // Reversed, the row runs from 1.55 down to −1 V. 0 V lies between its ends, yet dn() reports
    // outOfBounds, because it needs a rising row; volts() does not depend on the direction.
    auto falling = risingRow();
    std::reverse(falling.begin(), falling.end());
    const auto down = table({falling});
    expectError(Case::outOfBounds, [&] { (void)down.dn(0.0f); });
    expectError(Case::outOfBounds, [&] { (void)down.dn(std::vector<float>{0.0f}); });
    EXPECT_NEAR(down.volts(0.0f), falling.front(), 1e-6);
}

TEST(ConversionTable, SixteenBitFormRoundsHalvesAwayAndClamps) {
    std::vector<float> identity(256);
    for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<float>(i);
    const auto t = table({identity});
    // The list form without a range argument returns 16-bit values, so 2.4 becomes 2 and 2.5
    // becomes 3.
    EXPECT_EQ(t.dn(std::vector<float>{2.4f, 2.5f, 0.0f, 255.0f}), (std::vector<std::uint16_t>{2, 3, 0, 255}));

    // A row whose quadratic through its first three points dips below DN 0, and NaN.
    auto row = risingRow();
    // Volts 0, 1 and 1.001 stand for DN 0, 1 and 2. The quadratic through these points gives about
    // −249 at 0.5 V, which the float form returns as it is and the 16-bit form clamps to 0. The
    // remaining entries go on rising from 4.001, so the row still counts as ascending.
    row[0] = 0, row[1] = 1, row[2] = 1.001f;
    for (std::size_t i = 3; i < row.size(); ++i) row[i] = 1.001f + static_cast<float>(i);
    const auto dipping = table({row});
    EXPECT_LT(dipping.dn(0.5f), 0.0f);
    EXPECT_EQ(dipping.dn(std::vector<float>{0.5f}), (std::vector<std::uint16_t>{0}));
    // NaN is not treated as out of bounds; the 16-bit form turns it into 0.
    EXPECT_EQ(t.dn(std::vector<float>{std::numeric_limits<float>::quiet_NaN()}), (std::vector<std::uint16_t>{0}));
}

// The DN axis has 256 entries, and the two directions treat a mismatch differently. Ten entries
// are too few for volts() but serve dn(), where −0.95 V gives DN 5. With 300 entries volts() works
// and dn() fails. An empty row fails both.
TEST(ConversionTable, RowsThatDoNotMatchTheDnAxis) {
    const auto shortRow = table({risingRow(10)});
    expectError(Case::invalidRange, [&] { (void)shortRow.volts(3.0f); });
    EXPECT_NEAR(shortRow.dn(-0.95f), 5.0f, 1e-3);

    const auto longRow = table({risingRow(300)});
    EXPECT_NEAR(longRow.volts(255.0f), risingRow()[255], 1e-6);
    expectError(Case::invalidRange, [&] { (void)longRow.dn(0.0f); });

    const auto emptyRow = table({{}});
    expectError(Case::invalidRange, [&] { (void)emptyRow.dn(0.0f); });
    expectError(Case::invalidRange, [&] { (void)emptyRow.volts(0.0f); });
}

TEST(ConversionTable, EncodedFormRoundTripsWithoutUrl) {
    // The second row is shorter than the DN axis on purpose: encoding must keep rows of any length
    // unchanged.
    auto original = table({risingRow(), {1, 2}});
    original.setUrl("/somewhere/else");
    for (bool json : {false, true}) {
        const auto decoded = json ? platform::JSONDecoder().decode<ConversionTable>(
                                        platform::JSONEncoder().encode(original))
                                  : platform::PropertyListDecoder().decode<ConversionTable>(
                                        platform::PropertyListEncoder().encode(original));
        EXPECT_EQ(decoded.name(), "M1.CH3");
        EXPECT_EQ(decoded.author(), "bench");
        EXPECT_EQ(decoded.version(), 2.0f);
        EXPECT_EQ(decoded.dn2v(), original.dn2v());
        EXPECT_EQ(decoded.baseLine(), original.baseLine());
        EXPECT_TRUE(decoded.url().empty());
        EXPECT_EQ(decoded.dnRamp(), ConversionTable().dnRamp());
    }
    // Name, author, version and rows alone are not enough: decoding throws instead of filling in a
    // default for what is absent.
    EXPECT_THROW(platform::JSONDecoder().decode<ConversionTable>(
                     R"({"name": "a", "author": "b", "version": 1, "dn2v": []})"),
                 platform::DecodingError);
}

// For tableDoesNotExist the message takes part in the comparison, so "a" and "b" differ although
// the kind is the same.
TEST(ConversionTableError, EqualityAndTexts) {
    EXPECT_TRUE(ConversionTableError::tableDoesNotExist("a") == ConversionTableError::tableDoesNotExist("a"));
    EXPECT_FALSE(ConversionTableError::tableDoesNotExist("a") == ConversionTableError::tableDoesNotExist("b"));
    EXPECT_TRUE(ConversionTableError::invalidRange() == ConversionTableError::invalidRange());
    EXPECT_FALSE(ConversionTableError::invalidRange() == ConversionTableError::outOfBounds());
    EXPECT_STREQ(ConversionTableError::tableDoesNotExist("Conversion table x does not exist!").what(),
                 "Conversion table x does not exist!");
}
