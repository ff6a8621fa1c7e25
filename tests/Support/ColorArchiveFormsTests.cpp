/*
 * Builds keyed colour archives in memory, reads them with nscolor::unarchived and compares the
 * result with sRGB values worked out separately. The profile helpers make ICC data with Little
 * CMS, colorArchive wraps it with a colour and a colour space in the requested form, and
 * expectColor checks the outcome. Further tests cover what the reader refuses, what archivedData
 * writes, and sample archives from a shared folder when that is present. Many archives carry
 * deliberately different values under the older keys, so a reader that takes the wrong key fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>

#include "Platform/Coding/PlistValue.hpp"
#include "PlatformArchives.hpp"
#include "Support/Color.hpp"
#include "Support/NSColorPlot.hpp"

// Colour archives in the forms the platform writes: components in a colour space given by an ICC
// profile (inline data or a data object), by number ("NSID", "NSSpaceID"), or by both.

using platform::PlatformColor;
using platform::PlistValue;
namespace nscolor = support::nscolor;

namespace {

// One step of an 8-bit channel, which leaves room for rounding in the profile conversion.
constexpr double tolerance = 1.0 / 255.0;

// Copies the string by its length, so a NUL inside it survives. Callers pass a count one above the
// visible text to include the terminator: "1 0 0" with 6 gives five characters and a NUL.
platform::Data bytes(const std::string& s) { return platform::Data(s.begin(), s.end()); }

// sRGB encoding of a linear value in 0...1.
double encodeSRGB(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

// A cmsHPROFILE is a plain void pointer, which the default deleter cannot delete.
struct ProfileCloser {
    void operator()(void* p) const noexcept { cmsCloseProfile(p); }
};

// Takes ownership of the profile and closes it on return, so callers can pass a freshly created
// handle directly. The first save has no buffer and only reports the size; the second fills a
// buffer of that size.
platform::Data saved(cmsHPROFILE raw) {
    std::unique_ptr<void, ProfileCloser> profile(raw);
    cmsUInt32Number size = 0;
    EXPECT_TRUE(cmsSaveProfileToMem(raw, nullptr, &size));
    platform::Data data(size);
    EXPECT_TRUE(cmsSaveProfileToMem(raw, data.data(), &size));
    return data;
}

platform::Data sRGBProfile() { return saved(cmsCreate_sRGBProfile()); }

// An RGB profile with sRGB's primaries and white but a pure power tone curve: its colours in sRGB
// are encodeSRGB(c^gamma) channel by channel.
platform::Data powerRGBProfile(double gamma) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    // One curve serves all three channels, so it is freed once, and only after the profile has
    // been made and saved.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    auto data = saved(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    return data;
}

// Display P3: P3 primaries, D65 white, the sRGB tone curve.
platform::Data p3Profile() {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // Type 4 takes its parameters in the order g, a, b, c, d and means (a·x + b)^g from d upwards
    // and c·x below. This is the inverse of encodeSRGB: at x = 0.04045 the linear part gives
    // 0.04045 / 12.92 = 0.00313, the threshold used there.
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    auto data = saved(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    return data;
}

platform::Data grayProfile(double gamma) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    auto data = saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return data;
}

// Names run from the class itself to its root, since the first also becomes "$classname". The list
// must not be empty, because front() is called on it.
PlistValue::Dictionary classOf(std::initializer_list<const char*> names) {
    PlistValue::Array classes;
    for (const char* name : names) classes.emplace_back(name);
    return PlistValue::Dictionary{{"$classname", classes.front()}, {"$classes", classes}};
}

// How the colour space object holds its profile.
enum class ICCForm { none, inlineData, dataObject };

// A colour archive laid out as the platform writes it: the colour (1), its colour space (2), the
// profile when referenced (3, 4), then the class descriptions.
platform::Data colorArchive(PlistValue::Dictionary color, PlistValue::Dictionary space, const platform::Data& icc,
                            ICCForm form) {
    // Slot 0 is the null object. Slots 1 and 2 are held open for the colour and its space, so that
    // their Uids are fixed before anything else is appended.
    PlistValue::Array objects{"$null", {}, {}};
    // Returns the index of the object just appended. With three slots already there, the first
    // call yields Uid 3.
    auto add = [&](PlistValue object) {
        objects.push_back(std::move(object));
        return PlistValue::Uid{objects.size() - 1};
    };
    if (form == ICCForm::inlineData) space["NSICC"] = add(icc);
    // Here the data object gets Uid 3 and its class Uid 4, so the class descriptions of the space
    // and the colour move to 5 and 6. With inline data they are 4 and 5, and without a profile 3
    // and 4.
    if (form == ICCForm::dataObject) {
        const auto object = add(PlistValue::Dictionary{{"NS.data", icc}});
        // The right side of an assignment is evaluated first since C++17, so add has finished
        // growing the array before objects[...] is looked up. A reference taken before the call
        // could dangle when the array reallocates.
        objects[object.value].asDictionary()["$class"] = add(classOf({"NSMutableData", "NSData", "NSObject"}));
        space["NSICC"] = object;
    }
    space["$class"] = add(classOf({"NSColorSpace", "NSObject"}));
    color["$class"] = add(classOf({"NSColor", "NSObject"}));
    color["NSCustomColorSpace"] = PlistValue::Uid{2};
    // The dictionaries are moved into their slots last, once every key has been set.
    objects[1] = std::move(color);
    objects[2] = std::move(space);
    return PlistValue(PlistValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                             {"$version", std::int64_t{100000}},
                                             {"$top", PlistValue::Dictionary{{"root", PlistValue::Uid{1}}}},
                                             {"$objects", objects}})
        .toBinary();
}

void expectColor(const std::optional<PlatformColor>& color, double red, double green, double blue, double alpha,
                 const std::string& what) {
    // A failed assert leaves only this function, so the caller carries on with its next case. It
    // must come before the dereferences below.
    ASSERT_TRUE(color) << what;
    EXPECT_NEAR(color->red, red, tolerance) << what;
    EXPECT_NEAR(color->green, green, tolerance) << what;
    EXPECT_NEAR(color->blue, blue, tolerance) << what;
    // Alpha takes no part in the profile conversion, hence the far tighter bound.
    EXPECT_NEAR(color->alpha, alpha, 1e-9) << what;
}

TEST(ColorArchiveForms, ComponentsThroughTheColourSpacesProfileToSRGB) {
    // "NSRGB" holds a decoy: the reader must take the components and their profile.
    const PlistValue::Dictionary rgb{{"NSColorSpace", std::int64_t{1}},
                                     {"NSRGB", bytes(std::string("0.01 0.02 0.03", 15))},
                                     {"NSComponents", bytes("0.2 0.5 0.9 0.75")}};
    // The expected channels for gamma 1.8: 0.2 becomes 0.0552 in linear light and about 0.261 in
    // sRGB. That is many tolerances from 0.2, so ignoring the profile cannot pass.
    const double g18[3] = {encodeSRGB(std::pow(0.2, 1.8)), encodeSRGB(std::pow(0.5, 1.8)), encodeSRGB(std::pow(0.9, 1.8))};
    struct Case {
        std::string name;
        PlistValue::Dictionary space;
        platform::Data icc;
        double red, green, blue;
    };
    const std::vector<Case> cases{
        {"sRGB by number and profile", {{"NSID", std::int64_t{7}}}, sRGBProfile(), 0.2, 0.5, 0.9},
        {"sRGB by profile alone", {}, sRGBProfile(), 0.2, 0.5, 0.9},
        {"a display's own profile", {}, powerRGBProfile(1.8), g18[0], g18[1], g18[2]},
        // A number the profile contradicts: the profile holds.
        {"profile over number", {{"NSID", std::int64_t{7}}}, powerRGBProfile(1.8), g18[0], g18[1], g18[2]},
    };
    for (const auto& c : cases)
        for (const auto form : {ICCForm::inlineData, ICCForm::dataObject})
            expectColor(nscolor::unarchived(colorArchive(rgb, c.space, c.icc, form)), c.red, c.green, c.blue, 0.75,
                        c.name + (form == ICCForm::inlineData ? " (data)" : " (data object)"));

    // sRGB by number only, as this program writes it.
    const auto bySpace = nscolor::unarchived(colorArchive(rgb, {{"NSID", std::int64_t{7}}}, {}, ICCForm::none));
    // Without a profile the components are compared exactly, not within the tolerance. An empty
    // result fails here too.
    EXPECT_EQ(bySpace, PlatformColor::sRGB(0.2, 0.5, 0.9, 0.75));
}

TEST(ColorArchiveForms, DisplayP3LeavesTheSRGBGamut) {
    // P3's pure red lies outside sRGB: linear (1.2249, -0.04205, -0.01964) in sRGB's primaries.
    // Little CMS continues the sRGB curve's linear segment below zero.
    const PlistValue::Dictionary red{{"NSColorSpace", std::int64_t{1}},
                                     {"NSRGB", bytes(std::string("1 0 0", 6))},
                                     {"NSComponents", bytes("1 0 0 1")}};
    const PlistValue::Dictionary p3{{"NSSpaceID", std::int64_t{12}}};
    // These come to about -0.543 and -0.254, and red is 1.055 · 1.2249^(1/2.4) - 0.055, about
    // 1.093. A reader that clamped to 0...1 would fail on all three channels.
    const double green = 12.92 * -0.04205, blue = 12.92 * -0.01964;
    expectColor(nscolor::unarchived(colorArchive(red, p3, p3Profile(), ICCForm::inlineData)), 1.0931, green, blue, 1,
                "with profile");
    // The number alone must lead to the same colour as the embedded profile.
    expectColor(nscolor::unarchived(colorArchive(red, p3, {}, ICCForm::none)), 1.0931, green, blue, 1, "by number");
}

TEST(ColorArchiveForms, GreyWithGamma22TakesItsComponents) {
    const PlistValue::Dictionary grey{{"NSColorSpace", std::int64_t{3}},
                                      {"NSWhite", bytes(std::string("0.1", 4))},
                                      {"NSComponents", bytes("0.6 0.5")}};
    const PlistValue::Dictionary space{{"NSID", std::int64_t{9}}, {"NSModel", std::int64_t{0}}};
    // About 0.6055 for 0.6. The gap to the raw component is 0.0055, just over the tolerance of
    // 0.0039, so the gamma conversion must really take place. "NSWhite" holds 0.1 as a decoy.
    const double level = encodeSRGB(std::pow(0.6, 2.2));
    expectColor(nscolor::unarchived(colorArchive(grey, space, grayProfile(2.2), ICCForm::dataObject)), level, level,
                level, 0.5, "with profile");
    expectColor(nscolor::unarchived(colorArchive(grey, space, {}, ICCForm::none)), level, level, level, 0.5,
                "by number");
    // A generic grey space (number 2) without components keeps its "NSWhite" level.
    const PlistValue::Dictionary generic{{"NSColorSpace", std::int64_t{3}}, {"NSWhite", bytes(std::string("0.5 0.5", 8))}};
    // With two numbers, "NSWhite" supplies both level and alpha. The result stays a calibrated
    // white and is not converted to sRGB.
    EXPECT_EQ(nscolor::unarchived(colorArchive(generic, {{"NSID", std::int64_t{2}}}, {}, ICCForm::none)),
              PlatformColor::calibratedWhite(0.5, 0.5));
}

// Each archive also has a readable "NSRGB", so an empty result shows that the reader does not fall
// back on it.
TEST(ColorArchiveForms, UnusableProfilesAreErrors) {
    const PlistValue::Dictionary rgb{{"NSColorSpace", std::int64_t{1}},
                                     {"NSRGB", bytes(std::string("0.1 0.2 0.3", 12))},
                                     {"NSComponents", bytes("0.2 0.5 0.9 1")}};
    EXPECT_FALSE(nscolor::unarchived(colorArchive(rgb, {}, bytes("no profile"), ICCForm::inlineData)));
    // A grey profile has one channel and cannot describe RGB components.
    EXPECT_FALSE(nscolor::unarchived(colorArchive(rgb, {}, grayProfile(2.2), ICCForm::inlineData)));
    PlistValue::Dictionary short_ = rgb;
    // Two numbers are too few for the three channels of the profile.
    short_["NSComponents"] = bytes("0.2 0.5");
    EXPECT_FALSE(nscolor::unarchived(colorArchive(short_, {}, sRGBProfile(), ICCForm::inlineData)));
}

TEST(ColorArchiveForms, WriterEndsOnlyTheGenericRunsWithNUL) {
    const auto color = PlatformColor::sRGB(0.25, 0.5, 1, 0.5);
    const auto data = nscolor::archivedData(color);
    const auto archive = PlistValue::fromBytes(data);
    // Index 1 is the colour itself, as in colorArchive.
    const auto& object = archive.find("$objects")->asArray().at(1);
    EXPECT_EQ(object.find("NSComponents")->asData(), bytes("0.25 0.5 1 0.5"));
    // The text is 14 characters long, so the count of 15 takes in the closing NUL that
    // "NSComponents" must not have.
    EXPECT_EQ(object.find("NSRGB")->asData(), bytes(std::string("0.25 0.5 1 0.5", 15)));
    // The chosen components are exact both in binary and in short decimal text, so the round trip
    // can be compared for equality.
    EXPECT_EQ(nscolor::unarchived(data), color);
}

TEST(ColorArchiveForms, CatalogueColoursKeepTheTablesValue) {
    // The archive carries pure red as the colour's own value, yet reading it must give the value
    // that support::Color holds for the system red.
    const auto data = nscolor::archivedData(PlatformColor::catalog("System", "systemRedColor",
                                                                   PlatformColor::sRGB(1, 0, 0, 1)));
    EXPECT_EQ(nscolor::unarchived(data), support::Color::macOsSystemRed(1).nsColor());
}

// The archives macOS wrote, with the colour each states in sRGB (README of the shared folder).
TEST(ColorArchiveForms, ReadsWhatThePlatformWrote) {
    const auto folder = testsupport::platformArchivesFolder();
    if (!folder) GTEST_SKIP() << "The shared folder of platform archives is not present.";
    // One archive below is expected to match this table value, so its channels are taken from here
    // rather than typed in.
    const auto systemRed = support::Color::macOsSystemRed(1).nsColor();
    struct Case {
        const char* file;
        double red, green, blue, alpha;
    };
    // Some expected channels lie slightly outside 0...1, such as -0.0044 and 1.0102, and must come
    // back unclamped.
    const Case cases[] = {
        {"dracula__terminal-app__Dracula__ANSIBlueColor", 0.7412, 0.5765, 0.9765, 1},
        {"dracula__terminal-app__Dracula__ANSIBlackColor", 0.1569, 0.1647, 0.2118, 1},
        {"EricKit__dotfiles__Clear_Dark__BackgroundColor", 0.0984, 0.1139, 0.1526, 0.95},
        {"lysyi3m__macos-terminal-themes__Renault_Style__TextBoldColor", 1, 1, 1, 1},
        {"mrgnw__macos-terminal__Glass__BackgroundColor", 0.5, 0.5, 0.5, 0.5},
        {"mrgnw__macos-terminal__White__BackgroundColor", 1, 1, 1, 0.8012},
        {"Fadil369__plist-backup__com.apple.QuartzComposer.editor__ImageManagerConfiguration__0__color", 1, 1, 1, 1},
        {"lysyi3m__macos-terminal-themes__Alucard__ANSIBlueColor", 0.1974, 0.5129, 1.0001, 1},
        {"drew1kun__terminal_profiles__com.apple.Terminal__Window_Settings__Nord_Custom__BackgroundColor", 0.1725,
         0.1960, 0.2418, 0.9546},
        {"tomislav__osx-terminal.app-colors-solarized__Solarized_Dark__ANSIBlackColor", 0.0275, 0.2117, 0.2588, 1},
        {"drew1kun__terminal_profiles__com.apple.Terminal__Window_Settings__Solarized_Dark_Custom__ANSIBrightYellowColor",
         0.3961, 0.4823, 0.5138, 1},
        {"lysyi3m__macos-terminal-themes__Ayu_Mirage__BackgroundColor", 0.1336, 0.1564, 0.2083, 1},
        {"lysyi3m__macos-terminal-themes__Gruber_Darker__ANSIBlackColor", 0.0941, 0.0941, 0.0941, 1},
        {"raffeyang__Switch-Terminal-Profile-Theme__Basic__BackgroundColor", 0, 0, 0, 0.9},
        {"lysyi3m__macos-terminal-themes__Ayu_Mirage__ANSIBlackColor", 0.0943, 0.1171, 0.1689, 1},
        {"sindresorhus__terminal-snazzy__Snazzy__ANSIBlueColor", 0.3159, 0.7767, 1.0102, 1},
        {"biswanathTewari__my-terminal__com.apple.Terminal__Window_Settings__Pro__BackgroundColor", -0.0044, 0.1753,
         0.2216, 0.7964},
        {"drew1kun__terminal_profiles__com.apple.Terminal__Window_Settings__Cipherpunk__TextColor", 0.5843, 0.5843,
         0.5843, 1},
        {"biswanathTewari__my-terminal__com.apple.Terminal__Window_Settings__Pro__TextBoldColor", systemRed.red,
         systemRed.green, systemRed.blue, 1},
        {"biswanathTewari__my-terminal__com.apple.Terminal__Window_Settings__Pro__CursorColor", 0.9614, 0.9999, 0.9965,
         1},
    };
    for (const auto& c : cases) {
        const auto path = *folder / (std::string(c.file) + ".plist");
        // Once the folder exists, a missing file is a failure rather than a reason to skip, and it
        // ends the test.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const auto color = nscolor::unarchived(platform::readWholeFile(path));
        ASSERT_TRUE(color) << c.file;
        EXPECT_NEAR(color->red, c.red, tolerance) << c.file;
        EXPECT_NEAR(color->green, c.green, tolerance) << c.file;
        EXPECT_NEAR(color->blue, c.blue, tolerance) << c.file;
        // The expected alphas are given to four decimals, which can put them off by up to 0.00005.
        EXPECT_NEAR(color->alpha, c.alpha, 1e-4) << c.file;
    }
}

} // namespace
