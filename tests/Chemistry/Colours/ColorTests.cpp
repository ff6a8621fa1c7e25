/*
 * Checks that colours survive property lists, JSON and the database column, and how reading treats
 * archives that hold something else. A colour is coded as a keyed archive under one key, so the
 * helpers can put other bytes in that place and decode the result.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../RecordFixtures.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"

using chemistry::Color;
using chemistry::ColorColumn;
using platform::PlatformColor;

namespace {

// Writes the same key as a coded Color but takes arbitrary bytes, which lets decodeArchive feed
// the decoder archives that a real colour would not produce.
struct Holder {
    platform::Data archive;
    void encode(platform::Encoder& encoder) const { encoder.container().encode("color", archive); }
};

Color decodeArchive(const platform::Data& archive) {
    return platform::PropertyListDecoder().decode<Color>(platform::PropertyListEncoder().encode(Holder{archive}));
}

const PlatformColor samples[] = {
    PlatformColor::sRGB(0.25, 0.5, 0.75, 1.0),
    PlatformColor::calibratedRGB(1.0, 0.0, 0.0, 0.5),
    PlatformColor::deviceWhite(0.3, 1.0),
    chemistry::labelColor(),
    chemistry::systemPurpleColor(),
    chemistry::cyanColor(),
};

} // namespace

TEST(ChemistryColor, RoundTripsThroughPropertyListsJSONAndTheColumn) {
    for (const auto& color : samples) {
        EXPECT_EQ(chemistry::testing::plistRoundTrip(Color{color})._color, color);
        EXPECT_EQ(chemistry::testing::jsonRoundTrip(Color{color})._color, color);
        EXPECT_EQ(ColorColumn::color(ColorColumn::value(color)), color);
    }
    EXPECT_EQ(ColorColumn::declaredType, "BLOB");
}

TEST(ChemistryColor, JSONHoldsTheArchiveAsBase64UnderColor) {
    const auto json = nlohmann::json::parse(platform::JSONEncoder().encode(Color{chemistry::cyanColor()}));
    ASSERT_TRUE(json.is_object());
    ASSERT_EQ(json.size(), 1u);
    ASSERT_TRUE(json["color"].is_string());
    EXPECT_EQ(json["color"].get<std::string>().rfind("YnBsaXN0", 0), 0u); // "bplist"
}

TEST(ChemistryColor, ArchiveWithoutRootObjectGivesTheLabelColour) {
    // A well-formed archive with an empty root is no error and gives a default, unlike the
    // archives in the next test.
    const auto empty = platform::KeyedArchiver::archivedData(platform::ArchiveValue(), true);
    EXPECT_EQ(decodeArchive(empty)._color, chemistry::labelColor());
}

TEST(ChemistryColor, ForeignOrBrokenArchivesFailTheReading) {
    const auto text = platform::KeyedArchiver::archivedData(platform::ArchiveValue("not a colour"), true);
    EXPECT_THROW(decodeArchive(text), platform::Error);
    const platform::Data garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
    EXPECT_THROW(decodeArchive(garbage), platform::Error);
    // The key must match exactly: "colour" is unknown, so "color" counts as missing.
    EXPECT_THROW(platform::JSONDecoder().decode<Color>(std::string(R"({"colour": "AA=="})")), platform::DecodingError);
    // The column answers unreadable bytes with nullopt, where the decoders throw.
    EXPECT_EQ(ColorColumn::color(garbage), std::nullopt);
}
