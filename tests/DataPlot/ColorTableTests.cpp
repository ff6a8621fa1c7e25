/*
 * Checks the built-in colour tables, the images of colour bars made from them, and the mapping of
 * values onto table positions. A table is found by its family and number together, and an unknown
 * pair loads a default table and logs an error instead of failing. That is why several tests read
 * the log as well as the colours. Lookups outside a table give an empty optional, and the mapping
 * builds on this to leave a value uncoloured. The mapping tests use the grey table, whose colours
 * are all different, so a colour can be traced back to its position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "DataPlot/ColorTables/PlotColorTable.hpp"
#include "LogCapture.hpp"

namespace dataplot {
namespace {

// Entries are compared as the level, a bar and the message, as in "info|Loaded color table GMT
// #7".
bool logged(const testsupport::LogCapture& log, const std::string& entry) { return log.count(entry) > 0; }

using Row = std::vector<double>;

// Five sample rows stand for a whole table of 256. The last is entry 255, since 256 would lie past
// the end.
struct TellingRows {
    std::string family;
    std::int64_t number;
    std::array<Row, 5> rows; // entries 0, 64, 128, 192, 255
};

// The number alone does not identify a table: 10, 12 and 13 occur in both IDL and gmt, and 21 in
// both gmt and brewer.
const std::vector<TellingRows> tellingRows{
    {"IDL", 0, {{{0, 0, 0}, {64, 64, 64}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255}}}},
    {"IDL", 1, {{{0, 0, 0}, {0, 0, 86}, {0, 52, 173}, {0, 154, 255}, {255, 255, 255}}}},
    {"IDL", 2, {{{0, 0, 0}, {216, 48, 0}, {216, 0, 108}, {168, 0, 241}, {255, 255, 255}}}},
    {"IDL", 10, {{{0, 0, 0}, {0, 132, 83}, {20, 56, 196}, {252, 16, 195}, {255, 255, 255}}}},
    {"IDL", 11, {{{0, 0, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, {255, 0, 0}}}},
    {"IDL", 12, {{{0, 0, 0}, {0, 255, 168}, {255, 0, 220}, {255, 0, 0}, {255, 255, 255}}}},
    {"IDL", 13, {{{0, 0, 0}, {0, 16, 255}, {0, 255, 157}, {178, 255, 0}, {255, 0, 0}}}},
    {"IDL", 33, {{{0, 0, 131}, {0, 123, 255}, {119, 255, 135}, {255, 135, 0}, {131, 0, 0}}}},
    {"IDL", 38, {{{0, 0, 0}, {100, 100, 255}, {150, 200, 0}, {255, 160, 0}, {255, 255, 255}}}},
    {"IDL", 47, {{{102, 194, 165}, {166, 156, 180}, {197, 179, 136}, {248, 211, 75}, {179, 179, 179}}}},
    {"IDL", 48, {{{141, 211, 199}, {238, 141, 137}, {213, 203, 102}, {208, 190, 208}, {255, 237, 111}}}},
    {"gmt", 7, {{{10, 0, 121}, {25, 175, 255}, {205, 255, 162}, {255, 90, 90}, {255, 255, 255}}}},
    {"gmt", 8, {{{0, 0, 0}, {171, 0, 0}, {255, 85, 0}, {255, 255, 0}, {255, 255, 255}}}},
    {"gmt", 10, {{{32, 96, 255}, {42, 255, 255}, {255, 255, 84}, {255, 138, 0}, {255, 0, 0}}}},
    {"gmt", 12, {{{4, 14, 216}, {134, 217, 255}, {255, 254, 71}, {255, 72, 0}, {158, 0, 0}}}},
    {"gmt", 13, {{{0, 0, 255}, {128, 128, 255}, {255, 255, 255}, {255, 126, 126}, {255, 0, 0}}}},
    {"gmt", 14, {{{255, 0, 255}, {0, 63, 255}, {0, 255, 127}, {191, 255, 0}, {255, 4, 0}}}},
    {"gmt", 21, {{{64, 0, 64}, {64, 192, 255}, {128, 255, 64}, {255, 96, 64}, {255, 224, 225}}}},
    {"brewer", 17, {{{255, 247, 251}, {197, 204, 227}, {78, 156, 199}, {1, 113, 101}, {1, 70, 54}}}},
    {"brewer", 21, {{{103, 0, 31}, {236, 147, 116}, {228, 238, 243}, {58, 135, 189}, {5, 48, 97}}}},
    {"brewer", 30, {{{158, 1, 66}, {250, 157, 89}, {242, 250, 171}, {89, 179, 171}, {94, 79, 162}}}},
    {"esdb", 11, {{{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {179, 255, 237}, {179, 179, 255}}}},
    {"cyt", 16, {{{0, 0, 0}, {0, 81, 148}, {43, 152, 229}, {131, 212, 254}, {255, 255, 255}}}},
};

TEST(ColorTables, EveryBuiltInTableHasItsTellingRows) {
    // The capture has to exist before the tables are built, because the messages are written while
    // they load.
    testsupport::LogCapture log("DataPlot", "PlotColorTable", spdlog::level::debug);
    for (const auto& t : tellingRows) {
        SCOPED_TRACE(t.family + " " + std::to_string(t.number));
        const PlotColorTable table(t.number, t.family);
        ASSERT_EQ(table.numberOfColors(), 256);
        ASSERT_EQ(table.rgbs().size(), 256u);
        const std::array<std::size_t, 5> entries{0, 64, 128, 192, 255};
        for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(table.rgbs()[entries[i]], t.rows[i]) << entries[i];
    }
    // The family is looked up as "gmt" but appears in capitals in the log.
    EXPECT_TRUE(logged(log, "info|Loaded color table GMT #7"));
    EXPECT_TRUE(logged(log, "info|Loaded color table IDL #47"));
    // A misspelt family would load the default table and only log an error, so the log is searched
    // for that message as well.
    for (const auto& message : log.messages()) EXPECT_EQ(message.find("Undefined"), std::string::npos) << message;
}

TEST(ColorTables, StepsAndRampsOfTheTables) {
    const PlotColorTable idl0(PlotCT::idl0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(idl0.rgbs()[static_cast<std::size_t>(i)], (Row{double(i), double(i), double(i)}));
        // Table rows hold components from 0 to 255, and colours hold them from 0 to 1. The alpha
        // value is not part of the row.
        EXPECT_DOUBLE_EQ(idl0.getColor(i)->green, i / 255.0);
        EXPECT_EQ(idl0.getColor(i)->alpha, 1.0);
    }
    const PlotColorTable esdb(PlotCT::esdb11);
    // Compares the first 32 entries with one colour and the last 32, from 224 to 255, with
    // another.
    for (std::size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(esdb.rgbs()[i], (Row{255, 0, 0}));
        EXPECT_EQ(esdb.rgbs()[224 + i], (Row{179, 179, 255}));
    }
    // Stepped palettes keep their steps: haxby in 32 steps of 8, no_green and panoply in 16 of 16.
    for (auto [ct, width] : {std::pair{PlotCT::gmt7, 8}, {PlotCT::gmt10, 16}, {PlotCT::gmt12, 16}}) {
        const PlotColorTable t(ct);
        // i - i % width is the first entry of the step that i belongs to. With a width of 8, entry
        // 13 is compared with entry 8.
        for (std::size_t i = 0; i < 256; ++i)
            EXPECT_EQ(t.rgbs()[i], t.rgbs()[i - i % static_cast<std::size_t>(width)]) << name(ct) << " " << i;
        // Without this check a table of one single colour would pass as stepped.
        EXPECT_NE(t.rgbs()[0], t.rgbs()[static_cast<std::size_t>(width)]);
    }
    const PlotColorTable polar(PlotCT::gmt13);
    // With 256 entries there is no single middle one, so white takes both 127 and 128.
    EXPECT_EQ(polar.rgbs()[127], (Row{255, 255, 255}));
    EXPECT_EQ(polar.rgbs()[128], (Row{255, 255, 255}));
    // The cyanotype ramp rises from black in single steps and passes its sixteenth rows.
    const PlotColorTable cyt(PlotCT::cyt16);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(cyt.rgbs()[i], (Row{double(i), double(i), double(i)}));
    EXPECT_EQ(cyt.rgbs()[16], (Row{6, 18, 34}));
    EXPECT_EQ(cyt.rgbs()[240], (Row{223, 246, 254}));
}

TEST(ColorTables, UnknownTablesLoadTheDefaultAndSayWhy) {
    testsupport::LogCapture log("DataPlot", "PlotColorTable", spdlog::level::debug);
    // The family is matched with its case: 7 exists in "gmt" but not in "GMT", and 10 in "IDL" but
    // not in "idl". The pair 3 and IDL is spelt correctly but has no table.
    for (auto [number, family] : {std::pair<std::int64_t, std::string>{7, "GMT"}, {3, "IDL"}, {10, "idl"}}) {
        const PlotColorTable table(number, family);
        ASSERT_EQ(table.numberOfColors(), 256);
        // Black at the start and red at the end are the outer rows of IDL 13, the default table.
        EXPECT_EQ(table.rgbs()[0], (Row{0, 0, 0}));
        EXPECT_EQ(table.rgbs()[255], (Row{255, 0, 0}));
        EXPECT_TRUE(logged(log, "error|Undefined color table " + family + " #" + std::to_string(number) + " - load default"));
    }
    EXPECT_TRUE(logged(log, "info|Loaded default color table IDL #13"));
    // A known number after the failed ones still loads its own table, whose first row is not
    // black.
    EXPECT_EQ(PlotColorTable(33, "IDL").rgbs()[0], (Row{0, 0, 131}));
}

TEST(ColorTables, CasesNamesAndLookups) {
    // The 19 cases have the raw values 0 to 18, so 19 is the first one past the end.
    EXPECT_EQ(platform::allCases<PlotCT>().size(), 19u);
    EXPECT_EQ(platform::enumFromRawValue<PlotCT>(18), PlotCT::cyt16);
    EXPECT_EQ(platform::enumFromRawValue<PlotCT>(19), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<PlotCT>(-1), std::nullopt);
    EXPECT_EQ(name(PlotCT::brewer17), "Brewer: PuBuGn (Sequential)");
    EXPECT_EQ(family(PlotCT::idl10), "IDL");
    EXPECT_EQ(family(PlotCT::gmt10), "gmt");
    // The id is the same for both tables although their families differ, so it cannot serve as a
    // unique key across families.
    EXPECT_EQ(id(PlotCT::idl10), id(PlotCT::gmt10));
    EXPECT_EQ(plotCTNamed("GMT: Polar"), PlotCT::gmt13);
    // Names are matched with their case too.
    EXPECT_EQ(plotCTNamed("gmt: polar"), std::nullopt);
    EXPECT_EQ(getTable(13, "gmt"), PlotCT::gmt13);
    EXPECT_EQ(getTable(13, "IDL"), PlotCT::idl13);
    EXPECT_EQ(getTable(21, "brewer"), PlotCT::brewer21);
    // An unknown pair gives idl12 here, while the constructor of PlotColorTable falls back to IDL
    // 13. The two defaults are separate.
    EXPECT_EQ(getTable(99, "IDL"), PlotCT::idl12);
    EXPECT_EQ(tableDictionary().at(7), PlotCT::gmt7);
    EXPECT_EQ(tableNames().front(), "IDL: B-W LINEAR");
    EXPECT_EQ(tableNames().back(), "CYT: Cyanotype 01");
    EXPECT_EQ(colourTableDidChange, "PlotCT.colourTableDidChange");
}

// Valid positions run from 0 to one less than the number of colours. A position on either side
// gives an empty optional; it is not moved to the nearest end.
TEST(ColorTables, PositionsOutsideATableGiveNothing) {
    const PlotColorTable table(PlotCT::gmt8);
    EXPECT_TRUE(table.getColor(255).has_value());
    EXPECT_FALSE(table.getColor(256).has_value());
    EXPECT_FALSE(table.getColor(-1).has_value());
    EXPECT_FALSE(table.getGraphColor(256).has_value());
    EXPECT_EQ(getGraphColor(PlotCT::gmt8, 255), (GraphColor{1, 1, 1, 1}));

    PlotColorTable empty(PlotCT::gmt8);
    // Replaces the rows already loaded, after which even position 0 is outside the table.
    empty.setTable({});
    EXPECT_EQ(empty.numberOfColors(), 0);
    EXPECT_TRUE(empty.rgbs().empty());
    EXPECT_FALSE(empty.getColor(0).has_value());
    EXPECT_FALSE(empty.getCGColor(0).has_value());
}

// Colour-bar images.

std::array<std::uint8_t, 3> pixel(const ColorBarBitmap& bitmap, std::size_t k) {
    return {bitmap.bytes[4 * k + 1], bitmap.bytes[4 * k + 2], bitmap.bytes[4 * k + 3]};
}

// The bitmap starts with the last colour of the table, so pixel 0 of the grey table is white and
// pixel 255 is black.
TEST(ColorBarImages, BitmapsHoldTheLastColourFirst) {
    const PlotColorTable grey(PlotCT::idl0);
    const auto upright = grey.getBarCGImage(false);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width, 1);
    EXPECT_EQ(upright->height, 256);
    ASSERT_EQ(upright->bytes.size(), 256u * 4);
    EXPECT_EQ(pixel(*upright, 0), (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(*upright, 255), (std::array<std::uint8_t, 3>{0, 0, 0}));
    // Without interpolation, a stretched bar keeps the hard edges of stepped tables.
    EXPECT_FALSE(upright->shouldInterpolate);

    const auto onItsSide = grey.getBarCGImage(true);
    ASSERT_TRUE(onItsSide);
    EXPECT_EQ(onItsSide->width, 256);
    EXPECT_EQ(onItsSide->height, 1);
    // Laying the bar on its side swaps width and height but leaves the bytes alone, so the last
    // colour comes first there as well.
    EXPECT_EQ(onItsSide->bytes, upright->bytes);

    const auto esdb = PlotColorTable(PlotCT::esdb11).getBarCGImage(false);
    ASSERT_TRUE(esdb);
    // The reversed order shows in a stepped table too: its last 32 entries fill the first 32
    // pixels, and its first 32 fill the last.
    for (std::size_t k = 0; k < 32; ++k) {
        EXPECT_EQ(pixel(*esdb, k), (std::array<std::uint8_t, 3>{179, 179, 255}));
        EXPECT_EQ(pixel(*esdb, 224 + k), (std::array<std::uint8_t, 3>{255, 0, 0}));
    }
}

TEST(ColorBarImages, PixelsAreSkipRedGreenBlueInMemory) {
    const PlotColorTable table(PlotCT::esdb11);
    // Entry 32 is the first after the opening run of red, and its components 255, 179 and 0 all
    // differ, so a swapped channel would be noticed.
    const std::uint32_t rgba = table.getRGBA(32);
    std::array<std::uint8_t, 4> bytes{};
    // Copying the bytes shows their order in memory on any machine, which shifting the integer
    // would not. It also avoids reading the integer through a pointer of another type.
    std::memcpy(bytes.data(), &rgba, 4);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 179);
    EXPECT_EQ(bytes[3], 0);
    // Positions outside the table give 0, so a caller cannot tell them from a pixel whose bytes
    // are all zero.
    EXPECT_EQ(table.getRGBA(-1), 0u);
    EXPECT_EQ(table.getRGBA(256), 0u);
}

// The length runs along the bar and the thickness across it, so which of them becomes the width
// depends on the orientation. Without a length the bar gets one pixel for each colour, here 256.
TEST(ColorBarImages, SizesRunAlongAndAcrossTheBar) {
    const PlotColorTable table(PlotCT::gmt21);
    const auto side = table.getBarNSImage(true, std::nullopt, 12);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->width, 256);
    EXPECT_EQ(side->height, 12);
    const auto upright = table.getBarNSImage(false, 300, 20);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width, 20);
    EXPECT_EQ(upright->height, 300);
    // Every case must produce a strip, so a new table without one is caught here.
    for (PlotCT ct : platform::allCases<PlotCT>()) {
        const auto strip = image(ct);
        ASSERT_TRUE(strip) << name(ct);
        EXPECT_EQ(strip->width, 1);
        EXPECT_EQ(strip->height, 256);
    }
    const auto graphImage = table.getBarGraphImage(false);
    ASSERT_TRUE(graphImage);
    EXPECT_EQ(graphImage->scale, 1.0);
    EXPECT_FALSE(graphImage->isTiled);
    EXPECT_EQ(getImage(PlotCT::gmt21, true, 100, 5)->width, 100);
}

TEST(ColorBarImages, AnEmptyTableGivesNoImage) {
    testsupport::LogCapture log("DataPlot", "PlotColorTable", spdlog::level::debug);
    // A table made without arguments has no colours, so the upright image would be 1 wide and 0
    // high and cannot be created. The other two image functions fail along with it, and both steps
    // leave a message in the log.
    PlotColorTable empty;
    EXPECT_FALSE(empty.getBarCGImage(false));
    EXPECT_FALSE(empty.getBarGraphImage(false));
    EXPECT_FALSE(empty.getBarNSImage(true, std::nullopt, 10));
    EXPECT_TRUE(logged(log, "error|Failed to create CGImage width: 1 height: 0"));
    EXPECT_TRUE(logged(log, "error|Failed to obtain CGImage of color bar"));
}

// Colour mapping of values.

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Together with the value above, this feeds the mapping with input that has no ordinary place in a
// range.
constexpr double inf = std::numeric_limits<double>::infinity();

// Turns colours back into positions by searching the table from the start. This is reliable only
// if no colour occurs twice, since the first match wins. No colour gives an empty entry, and so
// does a colour that is not in the table.
std::vector<std::optional<std::int64_t>> positions(const PlotColorTable& table,
                                                   const std::vector<std::optional<GraphColor>>& colors) {
    std::vector<std::optional<std::int64_t>> result;
    for (const auto& c : colors) {
        std::optional<std::int64_t> found;
        if (c)
            for (std::int64_t i = 0; i < table.numberOfColors(); ++i)
                if (table.getGraphColor(i) == c) {
                    found = i;
                    break;
                }
        result.push_back(found);
    }
    return result;
}

using Positions = std::vector<std::optional<std::int64_t>>;

TEST(ColorMapping, ValuesFallOntoTheirPositions) {
    const PlotColorTable grey(PlotCT::idl0); // colour i is unique, so positions read back
    // The position is the share of the range times 255, cut to a whole number: 5 of 10 gives 127.5
    // and so 127, and 9.99 gives 254.7 and so 254. Values outside are clamped to the ends. For
    // doubles, NaN and infinity both take position 0.
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLinearyScaledValues(std::vector<double>{-3, 0, 5, 9.99, 10, 12, nan, inf},
                                                                        std::vector<double>{0, 10})),
              (Positions{0, 0, 127, 254, 255, 255, 0, 0}));
    const float fnan = std::numeric_limits<float>::quiet_NaN(), finf = std::numeric_limits<float>::infinity();
    // With floats, positive infinity goes to the last position instead, so the two overloads
    // cannot be exchanged for such input.
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLinearyScaledValues(std::vector<float>{5, finf, -finf, fnan},
                                                                        std::vector<float>{0, 10})),
              (Positions{127, 255, 0, 0}));
    // The bounds are already decimal logarithms while the values are not: 0 to 2 means 1 to 100,
    // and 10 falls in the middle at 127. Zero and NaN take position 0, but a negative value gets
    // no colour at all.
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLogScaledValues(std::vector<double>{1, 10, 100, 1000, 0, nan, -5},
                                                                    std::vector<double>{0, 2})),
              (Positions{0, 127, 255, 255, 0, 0, std::nullopt}));
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLogScaledValues(std::vector<float>{10, 0, fnan},
                                                                    std::vector<float>{0, 2})),
              (Positions{127, 0, 0}));
    // A reversed range clamps everything to hi: the last colour.
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLinearyScaledValues(std::vector<double>{-1, 5, 20},
                                                                        std::vector<double>{10, 0})),
              (Positions{255, 255, 255}));
}

TEST(ColorMapping, EqualBoundsTakeTheFallbackInEveryMapping) {
    testsupport::LogCapture log("DataPlot", "PlotColorTable", spdlog::level::debug);
    const PlotColorTable grey(PlotCT::idl0);
    // With equal bounds the width is 0 and no share can be computed, so every value gets position
    // 100, whether it lies below or above the bound.
    const Positions fallback{100, 100};
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLinearyScaledValues(std::vector<double>{0, 5}, std::vector<double>{1, 1})),
              fallback);
    EXPECT_TRUE(logged(log, "error|Invalid range, create empty bitmap instead! (range: [1.0, 1.0])"));
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLinearyScaledValues(std::vector<float>{0, 5}, std::vector<float>{1, 1})),
              fallback);
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLogScaledValues(std::vector<double>{0, 5}, std::vector<double>{2, 2})),
              fallback);
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLogScaledValues(std::vector<float>{0, 5}, std::vector<float>{2, 2})),
              fallback);
    // The range is checked and the error logged even when there are no values to colour.
    EXPECT_TRUE(grey.getGraphColorsForLinearyScaledValues(std::vector<double>{}, std::vector<double>{3, 3}).empty());
    EXPECT_TRUE(logged(log, "error|Invalid range, create empty bitmap instead! (range: [3.0, 3.0])"));

    PlotColorTable small;
    // 100 rows end at position 99, so the fallback position 100 lies outside this table and the
    // values stay without a colour.
    small.setTable(PlotColorTable::Rows(100, Row{1, 2, 3}));
    EXPECT_EQ(small.getGraphColorsForLinearyScaledValues(std::vector<double>{0, 1}, std::vector<double>{1, 1}),
              (std::vector<std::optional<GraphColor>>{std::nullopt, std::nullopt}));
}

// An infinite or undefined bound makes the position NaN: for -inf to 10 the share of 5 is infinity
// divided by infinity. Such a position is not clamped, and the value gets no colour, though it
// keeps its place in the result.
TEST(ColorMapping, BoundsThatAreNotFiniteGiveNoColour) {
    const PlotColorTable grey(PlotCT::idl0);
    for (const auto& range : {std::vector<double>{-inf, 10}, {nan, 10}, {0, nan}}) {
        const auto colors = grey.getGraphColorsForLinearyScaledValues(std::vector<double>{5}, range);
        ASSERT_EQ(colors.size(), 1u);
        EXPECT_FALSE(colors[0].has_value()) << range[0] << " " << range[1];
    }
    EXPECT_FALSE(grey.getGraphColorsForLogScaledValues(std::vector<double>{5}, std::vector<double>{-inf, 2})[0]);
    const float finf = std::numeric_limits<float>::infinity();
    // The value is infinite as well here, which again leaves infinity divided by infinity.
    EXPECT_FALSE(grey.getGraphColorsForLinearyScaledValues(std::vector<float>{finf}, std::vector<float>{0, finf})[0]);
    // A finite position from an infinite bound is a colour like any other.
    EXPECT_EQ(positions(grey, grey.getGraphColorsForLinearyScaledValues(std::vector<double>{5}, std::vector<double>{0, inf})),
              (Positions{0}));
}

// The result has one empty entry for each value, so its length always matches the input. That
// holds for NaN too, which would take position 0 in a table with colours.
TEST(ColorMapping, AnEmptyTableColoursNothing) {
    const PlotColorTable empty;
    EXPECT_EQ(empty.getGraphColorsForLinearyScaledValues(std::vector<double>{1, 2}, std::vector<double>{0, 10}),
              (std::vector<std::optional<GraphColor>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(empty.getGraphColorsForLogScaledValues(std::vector<double>{nan}, std::vector<double>{0, 1}),
              (std::vector<std::optional<GraphColor>>{std::nullopt}));
}

} // namespace
} // namespace dataplot
