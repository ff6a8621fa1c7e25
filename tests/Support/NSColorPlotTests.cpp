/*
 * Checks how plot colours are looked up and how colours are stored as keyed archives. The
 * AssetCatalog tests point the lookup at a catalog file through a global override, then compare
 * nine numbered colours with a list held here. The ColorArchive tests take the other path: they
 * write a colour to bytes and read it back, or build archive bytes by hand and read those. The
 * override outlives a single test, so the fixture clears it after each one. Colours are compared
 * exactly, so the expected values are computed from the same fractions as the catalog's.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Support/Color.hpp"
#include "Support/NSColorPlot.hpp"

using platform::PlatformColor;
using platform::PlistValue;
namespace nscolor = support::nscolor;

namespace {

PlatformColor srgb(int red, int green, int blue) { return PlatformColor::sRGB(red / 255.0, green / 255.0, blue / 255.0, 1); }

// The order is part of the test: plot number n is compared with entry n - 1, so number 3 means
// srgb(113, 188, 120). Reordering the list breaks the lookups by number as well as the palette
// comparison.
const std::vector<PlatformColor> fallbacks{srgb(252, 40, 71),   srgb(255, 174, 66), srgb(113, 188, 120),
                                           srgb(0, 204, 153),   srgb(119, 221, 231), srgb(31, 117, 254),
                                           srgb(93, 118, 203),  srgb(120, 81, 169),  srgb(255, 85, 163)};

class AssetCatalog : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process share the name, so each must remove the folder when it ends.
        folder_ = std::filesystem::temp_directory_path() / ("velo-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // The override is not a member of the fixture and would otherwise carry over to the next
        // test, naming a file in a folder that is deleted on the next line.
        nscolor::setAssetCatalogOverride(std::nullopt);
        std::filesystem::remove_all(folder_);
    }
    void useCatalog(const std::string& json) {
        const auto file = folder_ / "ColorAssets.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the override points the lookup at it.
        std::ofstream(file) << json;
        nscolor::setAssetCatalogOverride(file);
    }
    std::filesystem::path folder_;
};

// An archive in the layout the platform's keyed archiver writes: the colour object with inline
// byte runs, and its class description.
platform::Data legacyArchive(PlistValue::Dictionary color, PlistValue::Array extraObjects = {}) {
    // A Uid is an index into the "$objects" array built below: 0 is "$null", 1 the colour, 2 its
    // class description. The colour was passed by value, so adding the key does not touch the
    // caller's dictionary.
    color["$class"] = PlistValue::Uid{2};
    PlistValue::Array objects{"$null", color,
                              PlistValue::Dictionary{{"$classname", "NSColor"},
                                                     {"$classes", PlistValue::Array{"NSColor", "NSObject"}}}};
    // Extra objects are appended in order from index 3, so a caller that passes three of them
    // refers to them as Uid 3, 4 and 5. Adding a fixed object before them would shift every such
    // reference.
    for (auto& object : extraObjects) objects.push_back(std::move(object));
    return PlistValue(PlistValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                             {"$version", std::int64_t{100000}},
                                             {"$top", PlistValue::Dictionary{{"root", PlistValue::Uid{1}}}},
                                             {"$objects", objects}})
        .toBinary();
}

// The components are stored as text ending in a zero byte, so "0 0.5 1" becomes eight bytes: seven
// characters and the terminator.
platform::Data text(const std::string& s) {
    platform::Data bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
}

} // namespace

TEST_F(AssetCatalog, ShippedCatalogHoldsThePalette) {
    // No override is set here, so the lookup uses its default catalog. The palette comparison
    // alone would also pass on fallback colours; the plotColor checks are what show that the
    // catalog was found, because plotColor gives nothing when it is missing.
    const auto palette = nscolor::plotPalette();
    EXPECT_EQ(palette, fallbacks);
    for (std::int64_t number = 1; number <= 9; ++number)
        EXPECT_EQ(nscolor::plotColor(number), fallbacks[static_cast<std::size_t>(number - 1)]) << number;
    EXPECT_EQ(nscolor::assetColor("Crayola 2 Yellow-Orange"), srgb(255, 174, 66));
    // Names must match exactly: a space in place of the hyphen finds nothing.
    EXPECT_FALSE(nscolor::assetColor("Crayola 2 Yellow Orange"));
    // Plot numbers run from 1 to 9, and a number outside that range gives no colour instead of
    // wrapping round.
    for (std::int64_t number : {0, -1, 10}) EXPECT_FALSE(nscolor::plotColor(number));
    // Each palette entry is the platform colour of its Crayola case.
    EXPECT_EQ(palette[0], support::Color::scarletCrayola(1).nsColor());
    EXPECT_EQ(palette[8], support::Color::brilliantRoseCrayola(1).nsColor());
}

TEST_F(AssetCatalog, MissingAssetsFallBack) {
    // This file is never created. The palette then still has all nine colours, while plotColor
    // reports the absence by returning nothing.
    nscolor::setAssetCatalogOverride(folder_ / "none.json");
    EXPECT_EQ(nscolor::plotPalette(), fallbacks);
    for (std::int64_t number = 1; number <= 9; ++number) EXPECT_FALSE(nscolor::plotColor(number));

    useCatalog("not json at all");
    EXPECT_EQ(nscolor::plotPalette(), fallbacks);

    // Fallback works entry by entry. Number 3 is complete and replaces its fallback; number 4 has
    // text where a number belongs, so the palette keeps its fallback and plotColor(4) is empty.
    // Red, green and blue count from 0 to 255, but alpha is already a fraction, as 0.5 shows.
    useCatalog(R"({"colors": {"Crayola 3 Fern": {"red": 1, "green": 2, "blue": 3, "alpha": 0.5},
                              "Crayola 4 Caribbean Green": {"red": "x"}}})");
    auto expected = fallbacks;
    expected[2] = PlatformColor::sRGB(1 / 255.0, 2 / 255.0, 3 / 255.0, 0.5);
    EXPECT_EQ(nscolor::plotPalette(), expected);
    EXPECT_EQ(nscolor::plotColor(3), expected[2]);
    EXPECT_FALSE(nscolor::plotColor(4));
}

TEST(ColorArchive, RoundTripOfEveryKindOfColour) {
    const std::vector<PlatformColor> colors{
        PlatformColor::sRGB(252 / 255.0, 40 / 255.0, 71 / 255.0, 1),
        PlatformColor::sRGB(0.1, 0.2, 0.3, 0.4),
        PlatformColor::calibratedRGB(0.5, 0.5, 0.5, 0.5),
        PlatformColor::deviceRGB(1, 0, 0.25, 1),
        PlatformColor::calibratedWhite(0.5, 1),
        PlatformColor::deviceWhite(0.25, 0.75),
        support::Color::macOsLabelColor(1).nsColor(),
        support::Color::macOsSystemOrange(1).nsColor(),
        PlatformColor::catalog("Custom", "myColor", PlatformColor::calibratedRGB(0.3, 0.6, 0.9, 1)),
    };
    for (const auto& color : colors) {
        const auto data = nscolor::archivedData(color);
        // Parsing the bytes as a plain property list first checks the container itself, which a
        // round trip through matching writer and reader code could not show.
        const auto archive = PlistValue::fromBytes(data);
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(archive.find("$archiver"), nullptr);
        EXPECT_EQ(archive.find("$archiver")->asString(), "NSKeyedArchiver");
        EXPECT_EQ(nscolor::unarchived(data), color) << color.red << " " << color.colorName;
    }
}

TEST(ColorArchive, ReadsArchivesOfEarlierBuilds) {
    // Calibrated RGB without alpha, device RGB with alpha.
    EXPECT_EQ(nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{1}}, {"NSRGB", text("0 0.5 1")}})),
              PlatformColor::calibratedRGB(0, 0.5, 1, 1));
    // Three numbers leave alpha at 1, and a fourth one sets it, here to 0.5.
    EXPECT_EQ(nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{2}},
                                                 {"NSRGB", text("0.9882352941 0.1568627451 0.2784313725 0.5")}})),
              PlatformColor::deviceRGB(0.9882352941, 0.1568627451, 0.2784313725, 0.5));
    // Greys.
    EXPECT_EQ(nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{3}}, {"NSWhite", text("0.333")}})),
              PlatformColor::calibratedWhite(0.333, 1));
    // For greys the optional alpha is the second number, so "1 0.25" is white at a quarter
    // opacity.
    EXPECT_EQ(nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{4}}, {"NSWhite", text("1 0.25")}})),
              PlatformColor::deviceWhite(1, 0.25));
    // sRGB: the components with alpha and the colour space object.
    EXPECT_EQ(nscolor::unarchived(legacyArchive(
                  {{"NSColorSpace", std::int64_t{1}},
                   {"NSRGB", text("0.2 0.4 0.6")},
                   {"NSComponents", text("0.2 0.4 0.6 1")},
                   {"NSCustomColorSpace", PlistValue::Uid{3}}},
                  {PlistValue::Dictionary{{"NSID", std::int64_t{7}}, {"$class", PlistValue::Uid{4}}},
                   PlistValue::Dictionary{{"$classname", "NSColorSpace"},
                                          {"$classes", PlistValue::Array{"NSColorSpace", "NSObject"}}}})),
              PlatformColor::sRGB(0.2, 0.4, 0.6, 1));
    // A system colour by catalogue name, with its fallback colour as a second NSColor object.
    const auto label = nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{6}},
                                                          {"NSCatalogName", PlistValue::Uid{3}},
                                                          {"NSColorName", PlistValue::Uid{4}},
                                                          {"NSColor", PlistValue::Uid{5}}},
                                                         {"System", "labelColor",
                                                          PlistValue::Dictionary{{"NSColorSpace", std::int64_t{3}},
                                                                                 {"NSWhite", text("0 0.85")},
                                                                                 {"$class", PlistValue::Uid{2}}}}));
    EXPECT_EQ(label, support::Color::macOsLabelColor(1).nsColor());
    // The same layout with another name. Uids 3, 4 and 5 reach the catalog name, the colour name
    // and the nested colour, which shares class description 2 with the outer one.
    const auto unknown = nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{6}},
                                                            {"NSCatalogName", PlistValue::Uid{3}},
                                                            {"NSColorName", PlistValue::Uid{4}},
                                                            {"NSColor", PlistValue::Uid{5}}},
                                                           {"System", "controlAccentColor",
                                                            PlistValue::Dictionary{{"NSColorSpace", std::int64_t{3}},
                                                                                   {"NSWhite", text("0.5")},
                                                                                   {"$class", PlistValue::Uid{2}}}}));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->colorName, "controlAccentColor");
    // The colour keeps its catalog name but takes its components from the nested fallback: a grey
    // of 0.5 reads back as red 0.5.
    EXPECT_EQ(unknown->red, 0.5);
}

TEST(ColorArchive, RefusesWhatIsNoColour) {
    // Bad input gives an empty result and no exception. The cases go from no data, through bytes
    // that are no archive and valid archives holding a string or an empty value, to colour objects
    // with unreadable text, a CMYK colour and a missing component entry.
    EXPECT_FALSE(nscolor::unarchived(std::nullopt));
    EXPECT_FALSE(nscolor::unarchived(platform::Data{1, 2, 3, 4}));
    EXPECT_FALSE(nscolor::unarchived(platform::KeyedArchiver::archivedData(platform::ArchiveValue("red"))));
    EXPECT_FALSE(nscolor::unarchived(platform::KeyedArchiver::archivedData(platform::ArchiveValue())));
    EXPECT_FALSE(nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{1}}, {"NSRGB", text("red")}})));
    EXPECT_FALSE(nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{5}}, {"NSCYMK", text("0 0 0 1")}})));
    EXPECT_FALSE(nscolor::unarchived(legacyArchive({{"NSColorSpace", std::int64_t{2}}})));
}
