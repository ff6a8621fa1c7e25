/*
 * Checks colours in three forms: the table of cases, the property-list form they are stored in,
 * and the platform colour they turn into. Small helpers encode, decode and compare, so the table
 * and storage tests share one round trip. Cases fall into three groups that behave differently:
 * named ones have a fixed RGB row and honour alpha, platform ones keep the platform's alpha, and
 * custom carries its own components. The loops walk Color::Kind by number, so they depend on its
 * values being dense from 0 and on the platform cases starting at 1.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Support/Color.hpp"
#include "Support/NamedPlatformColors.hpp"

using platform::PlistValue;
using platform::PlatformColor;
using support::Color;
namespace nscolor = support::nscolor;

namespace {

// The cast checks nothing, so callers must keep the index below Color::caseCount.
Color::Kind kindAt(std::size_t index) { return static_cast<Color::Kind>(index); }

PlistValue storedForm(const Color& color) { return platform::PropertyListEncoder().encodeToValue(color); }

Color decoded(const PlistValue& value) { return platform::PropertyListDecoder().decode<Color>(value); }

// Compares doubles exactly, because a round trip must not lose a bit. The kind is compared too,
// since different cases can share components: navy and navyBlue are both 0, 0, 128.
void expectSameColor(const Color& actual, const Color& expected) {
    EXPECT_EQ(actual.kind(), expected.kind());
    EXPECT_EQ(actual.alpha(), expected.alpha());
    EXPECT_EQ(actual.red(), expected.red());
    EXPECT_EQ(actual.green(), expected.green());
    EXPECT_EQ(actual.blue(), expected.blue());
}

// Takes components as 0 to 255 and alpha as 0 to 1. Dividing by 255.0 rather than 255 keeps the
// fraction: 176 becomes about 0.69, where integer division would give 0.
PlatformColor srgb(int red, int green, int blue, double alpha = 1.0) {
    return PlatformColor::sRGB(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

} // namespace

TEST(ColorTable, EveryCaseHasANameAStoredFormAndAValue) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < Color::caseCount; ++i) {
        const Color::Kind kind = kindAt(i);
        const std::string name(Color::caseName(kind));
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        // insert reports false in second when the name is already in the set, which would make
        // kindNamed ambiguous.
        EXPECT_TRUE(names.insert(name).second) << "duplicate name";
        EXPECT_EQ(Color::kindNamed(name), kind);

        // Only custom needs four components. The others get an alpha of 0.75, which differs from
        // the opaque default, so a coder that dropped alpha would show up.
        const Color color = kind == Color::Kind::custom ? Color::custom(0.1, 0.2, 0.3, 0.4) : Color(kind, 0.75);
        const PlistValue stored = storedForm(color);
        ASSERT_TRUE(stored.isDictionary());
        ASSERT_EQ(stored.asDictionary().size(), 1u);
        EXPECT_EQ(stored.asDictionary().begin()->first, name);
        expectSameColor(decoded(stored), color);

        // Custom and platform cases take the else branch: they have no RGB row, so rgb must come
        // back empty for them.
        if (Color::isNamedCase(kind)) {
            EXPECT_EQ(color.description(), name);
            const auto rgb = Color::rgb(kind);
            ASSERT_TRUE(rgb);
            EXPECT_EQ(color.nsColor(), srgb(rgb->red, rgb->green, rgb->blue, 0.75));
        } else {
            EXPECT_FALSE(Color::rgb(kind));
        }
    }
    EXPECT_EQ(names.size(), Color::caseCount);
}

TEST(ColorTable, ValuesOfThePalettesAndNamedRows) {
    // Includes neighbours that are easily mixed up: azure and azureWeb differ, while bulgarianRose
    // and burgundy share 72, 6, 7.
    const std::vector<std::pair<Color::Kind, Color::RGB>> rows{
        {Color::Kind::acidGreen, {176, 191, 26}},   {Color::Kind::bulgarianRose, {72, 6, 7}},
        {Color::Kind::burgundy, {72, 6, 7}},        {Color::Kind::cafeAuLait, {166, 123, 91}},
        {Color::Kind::halayaube, {102, 55, 84}},    {Color::Kind::tenne, {205, 87, 0}},
        {Color::Kind::red500, {244, 67, 54}},       {Color::Kind::blueA100, {130, 177, 255}},
        {Color::Kind::blueGrey500, {96, 125, 139}}, {Color::Kind::aliceBlue, {240, 248, 255}},
        {Color::Kind::azure, {0, 127, 255}},        {Color::Kind::azureWeb, {240, 255, 255}},
        {Color::Kind::sienna, {136, 45, 23}},       {Color::Kind::maroonX11, {176, 48, 96}},
        {Color::Kind::grayHTMLCSSGray, {128, 128, 128}}, {Color::Kind::scarletCrayola, {252, 40, 71}},
        {Color::Kind::navy, {0, 0, 128}},           {Color::Kind::navyBlue, {0, 0, 128}},
        {Color::Kind::zomp, {57, 167, 142}},        {Color::Kind::lightBlue800, {2, 119, 189}},
    };
    for (const auto& [kind, rgb] : rows) EXPECT_EQ(Color::rgb(kind), rgb) << Color::caseName(kind);
}

TEST(ColorTable, NamesOutsideASCIIAreStoredAsSpelled) {
    // The literals are split because a hex escape swallows every hex digit after it: without the
    // break, \xa9 followed by A would be read as one escape too large for a char.
    for (const char* name : {"caf\xc3\xa9" "AuLait", "caf\xc3\xa9" "Noir", "halay\xc3\xa0\xc3\xba" "be", "tenn\xc3\xa9"}) {
        const auto kind = Color::kindNamed(name);
        ASSERT_TRUE(kind) << name;
        const Color color(*kind, 0.5);
        EXPECT_EQ(color.description(), name);
        const auto bytes = color.archivedData();
        const auto back = Color::unarchived(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind(), *kind);
        // Looks the key up in the parsed bytes, so the stored name has to be the accented spelling
        // and not the ASCII identifier.
        EXPECT_NE(PlistValue::fromBytes(bytes).find(name), nullptr);
    }
    // The C++ identifier is not accepted as a second spelling of the stored name.
    EXPECT_FALSE(Color::kindNamed("cafeAuLait"));
}

TEST(ColorStoredForm, NamedAndCustomColours) {
    EXPECT_EQ(storedForm(Color::acidGreen(0.5)),
              PlistValue(PlistValue::Dictionary{{"acidGreen", PlistValue::Dictionary{{"alpha", 0.5}}}}));
    const Color custom = Color::custom(0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(storedForm(custom), PlistValue(PlistValue::Dictionary{
                                      {"custom", PlistValue::Dictionary{
                                                     {"red", 0.1}, {"green", 0.2}, {"blue", 0.3}, {"alpha", 0.4}}}}));
    EXPECT_EQ(custom.description(), "not implemented yet");
    // Values outside 0...1 and platform alphas are kept.
    expectSameColor(decoded(storedForm(Color::custom(2.0, -1, 0, -1))), Color::custom(2.0, -1, 0, -1));
    // The stored form keeps the alpha given to a platform case, although nsColor and withAlpha
    // both disregard it.
    expectSameColor(decoded(storedForm(Color::macOsGray(0.25))), Color::macOsGray(0.25));
    // Integers read as reals; keys that name no case are passed over.
    expectSameColor(decoded(PlistValue::Dictionary{{"aero", PlistValue::Dictionary{{"alpha", 1}, {"note", "x"}}},
                                                   {"comment", "not a colour"},
                                                   {"AcidGreen", PlistValue::Dictionary{}}}),
                    Color::aero(1));
}

TEST(ColorStoredForm, DecodingErrors) {
    using Kind = platform::DecodingError::Kind;
    // Returns the kind and the text together, so a check can compare both, or take .first alone
    // where the wording is not pinned.
    auto failure = [](const PlistValue& value) {
        try {
            (void)decoded(value);
        } catch (const platform::DecodingError& error) {
            return std::make_pair(error.kind(), error.debugDescription());
        }
        ADD_FAILURE() << "decoding should fail";
        // Reached only when nothing was thrown. The test has already failed by then; the value
        // just completes the return, and no check below expects dataCorrupted.
        return std::make_pair(Kind::dataCorrupted, std::string());
    };
    const std::string invalidKeys = "Invalid number of keys found, expected one.";
    const PlistValue::Dictionary alpha{{"alpha", 1.0}};
    // Only keys that name a case are counted, and exactly one must be left. An empty dictionary,
    // two cases, and AcidGreen with its wrong capital (zero matches) therefore all give the same
    // error.
    EXPECT_EQ(failure(PlistValue::Dictionary{}), std::make_pair(Kind::typeMismatch, invalidKeys));
    EXPECT_EQ(failure(PlistValue::Dictionary{{"acidGreen", alpha}, {"aero", alpha}}),
              std::make_pair(Kind::typeMismatch, invalidKeys));
    EXPECT_EQ(failure(PlistValue::Dictionary{{"AcidGreen", alpha}}), std::make_pair(Kind::typeMismatch, invalidKeys));
    // Once a single case is found, errors come from its inner dictionary: a missing alpha is
    // keyNotFound, and a text alpha is typeMismatch.
    EXPECT_EQ(failure(PlistValue::Dictionary{{"acidGreen", PlistValue::Dictionary{}}}).first, Kind::keyNotFound);
    EXPECT_EQ(failure(PlistValue::Dictionary{{"acidGreen", PlistValue::Dictionary{{"alpha", "opaque"}}}}).first,
              Kind::typeMismatch);
    // Custom has no defaults for its components: green and blue are absent here, so decoding fails
    // although red and alpha are present.
    EXPECT_EQ(failure(PlistValue::Dictionary{{"custom", PlistValue::Dictionary{{"red", 1.0}, {"alpha", 1.0}}}}).first,
              Kind::keyNotFound);
    EXPECT_EQ(failure(PlistValue("acidGreen")).first, Kind::typeMismatch);
}

TEST(ColorStoredForm, PropertyListBytes) {
    // Unlike decode, unarchived reports failure as an empty result and does not throw: for no
    // data, for bytes that are no property list, and for a valid list whose root is an array.
    EXPECT_FALSE(Color::unarchived(std::nullopt));
    EXPECT_FALSE(Color::unarchived(platform::Data{0x13, 0x37, 0x00, 0xFF, 0x42}));
    EXPECT_FALSE(Color::unarchived(PlistValue(PlistValue::Array{}).toBinary()));

    const auto bytes = Color::custom(0.5, 0.25, 1, 0.75).archivedData();
    // Must stop the test on failure, because the next line reads eight bytes from the start.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    expectSameColor(*Color::unarchived(bytes), Color::custom(0.5, 0.25, 1, 0.75));
    // Any property-list format reads.
    const auto xml = storedForm(Color::zomp(0.5)).toXML();
    expectSameColor(*Color::unarchived(platform::Data(xml.begin(), xml.end())), Color::zomp(0.5));
}

TEST(Color, TextFormOfPlatformCases) {
    EXPECT_EQ(Color::macOsBlack(1).description(), "macOsBlack");
    EXPECT_EQ(Color::macOsLightGray(1).description(), "macOsLightGray");
    EXPECT_EQ(Color::macOsSystemBlue(1).description(), "not implemented yet");
    EXPECT_EQ(Color::macOsLabelColor(1).description(), "not implemented yet");
}

TEST(Color, WithAlpha) {
    expectSameColor(Color::acidGreen(1).withAlpha(0.3), Color::acidGreen(0.3));
    // A platform case ignores the requested alpha and also loses the one it had: 0.3 with 0.5
    // asked for gives 1.0.
    expectSameColor(Color::macOsGray(0.3).withAlpha(0.5), Color::macOsGray(1.0));
    expectSameColor(Color::custom(0.1, 0.2, 0.3, 1).withAlpha(0.5), Color::custom(0.1, 0.2, 0.3, 0.5));
}

TEST(Color, PlatformColours) {
    EXPECT_EQ(Color::acidGreen(0.25).nsColor(), srgb(176, 191, 26, 0.25));
    const auto cyan = Color::electricCyan(1).nsColor();
    // The ends of the range must be exact: 0 maps to 0.0 and 255 to 1.0, with no rounding residue.
    EXPECT_EQ(cyan.red, 0.0);
    EXPECT_EQ(cyan.green, 1.0);
    EXPECT_EQ(cyan.blue, 1.0);
    // Custom colours go to the calibrated RGB space, while named ones go to sRGB. Components
    // outside 0 to 1 pass through unclamped, as the next check shows.
    EXPECT_EQ(Color::custom(0.5, 0.5, 0.5, 0.5).nsColor(), PlatformColor::calibratedRGB(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(Color::custom(1.5, -0.2, 0, 2).nsColor(), PlatformColor::calibratedRGB(1.5, -0.2, 0, 2));
    EXPECT_EQ(Color::navy(1).nsColor(), Color::navyBlue(1).nsColor());
    EXPECT_NE(Color::blueA100(1).nsColor(), Color::blueA200(1).nsColor());

    // Platform cases keep the platform's own alpha.
    const auto label = Color::macOsLabelColor(0.2).nsColor();
    EXPECT_EQ(label.colorName, "labelColor");
    // 0.85 belongs to the label colour itself; the 0.2 passed in has no effect.
    EXPECT_EQ(label.alpha, 0.85);
    EXPECT_EQ(Color::macOsGray(0.1).nsColor(), PlatformColor::calibratedWhite(0.5, 1));
    EXPECT_EQ(Color::macOsRed(0.1).nsColor(), PlatformColor::calibratedRGB(1, 0, 0, 1));
    const auto systemBlue = Color::macOsSystemBlue(1).nsColor();
    EXPECT_EQ(systemBlue.catalogName, "System");
    EXPECT_EQ(systemBlue.green, 122 / 255.0);
}

TEST(NamedPlatformColors, EveryConstructorMatchesItsCase) {
    // A table of function pointers keeps this one loop instead of 1,500 expanded assertions,
    // which sanitizer builds take many minutes to compile.
    struct ConstructorCase {
        const char* name;
        // Plain function pointers, so each constructor and each Color factory must take exactly
        // one double.
        PlatformColor (*constructor)(double);
        Color (*color)(double);
    };
// Each row of ColorTable.inc picks one of these macros through its last column. A row with
// identifier zomp and column suffixed would become {"zompColor", &nscolor::zompColor,
// &Color::zomp}.
#define VELO_CHECK_plain(identifier) {#identifier, &nscolor::identifier, &Color::identifier},
#define VELO_CHECK_suffixed(identifier) {#identifier "Color", &nscolor::identifier##Color, &Color::identifier},
#define VELO_CHECK_both(identifier) VELO_CHECK_plain(identifier) VELO_CHECK_suffixed(identifier)
// Expands to nothing, so such a row adds no entry to the array.
#define VELO_CHECK_none(identifier)
// Pastes the constructor column onto VELO_CHECK_, so a new word in that column needs a macro of
// its own here. It has to be defined before the include, which expands in place inside the array.
#define VELO_NAMED_COLOR(identifier, name, red, green, blue, constructor) VELO_CHECK_##constructor(identifier)
    static const ConstructorCase cases[] = {
#include "Support/ColorTable.inc"
    };
#undef VELO_NAMED_COLOR
#undef VELO_CHECK_none
#undef VELO_CHECK_both
#undef VELO_CHECK_suffixed
#undef VELO_CHECK_plain
    for (const auto& c : cases) EXPECT_EQ(c.constructor(1.0), c.color(1.0).nsColor()) << c.name;
    // Each name with both forms adds one entry and burgundy takes one away: +2 - 1 = +1. A change
    // to the constructor column must keep this sum in step.
    EXPECT_EQ(std::size(cases), Color::namedCaseCount + 1); // two names with both forms, burgundy with its own value
}

TEST(NamedPlatformColors, ValuesAndAlpha) {
    EXPECT_EQ(nscolor::zompColor(0.5), srgb(57, 167, 142, 0.5));
    EXPECT_EQ(nscolor::acidGreen(0.5), srgb(176, 191, 26, 0.5));
    // The constructors do not clamp alpha, on either side of the range.
    EXPECT_EQ(nscolor::acidGreen(1.5).alpha, 1.5);
    EXPECT_EQ(nscolor::acidGreen(-0.2).alpha, -0.2);
    EXPECT_EQ(nscolor::electricCyan(1), PlatformColor::sRGB(0, 1, 1, 1));
    for (double alpha : {0.0, 0.4, 1.0}) EXPECT_EQ(nscolor::webGrayColor(alpha), nscolor::trolleyGreyColor(alpha));
    EXPECT_EQ(nscolor::webGrayColor(1), srgb(128, 128, 128));
    EXPECT_EQ(nscolor::lightBlue900Color(1), srgb(0x01, 0x57, 0x9B));
    EXPECT_EQ(nscolor::amaranthDeepPurpleColor(1), srgb(0xAB, 0x27, 0x4F));
    EXPECT_EQ(nscolor::blueA100Color(1), srgb(0x82, 0xB1, 0xFF));
    // 0x80, 0x00, 0x20 is 128, 0, 32, not the 72, 6, 7 of Color::burgundy, so this pair would fail
    // the loop that compares constructors with cases.
    EXPECT_EQ(nscolor::burgundyColor(1), srgb(0x80, 0x00, 0x20));
    EXPECT_EQ(Color::burgundy(1).nsColor(), srgb(72, 6, 7));
    EXPECT_EQ(nscolor::lightBrownColor(1), srgb(0xB5, 0x65, 0x1D));
    EXPECT_EQ(nscolor::vividTangeloColor(1), srgb(0xF0, 0x74, 0x27));
    EXPECT_EQ(nscolor::tenneColor(1), srgb(205, 87, 0));
    EXPECT_EQ(nscolor::lightBlue(1), nscolor::lightBlueColor(1));
}

TEST(Color, EveryPlatformCase) {
    struct Case {
        Color (*make)(double);
        PlatformColor color;
        // True where description gives the case name, false where it gives the fixed text.
        bool nameIsText;
    };
    // Builds the expected system colour: an entry of the System catalog with its sRGB value
    // inside, opaque unless told otherwise.
    auto system = [](const char* name, double red, double green, double blue, double alpha = 1) {
        return PlatformColor::catalog("System", name, PlatformColor::sRGB(red, green, blue, alpha));
    };
    // The order is part of the check: the row at position i must be the case whose Kind is i + 1,
    // so a case added in the middle of the enum needs its row at the same place.
    const std::vector<Case> cases{
        {Color::macOsBlack, PlatformColor::calibratedWhite(0, 1), true},
        {Color::macOsRed, PlatformColor::calibratedRGB(1, 0, 0, 1), false},
        {Color::macOsBlue, PlatformColor::calibratedRGB(0, 0, 1, 1), false},
        {Color::macOsGreen, PlatformColor::calibratedRGB(0, 1, 0, 1), false},
        {Color::macOsWhite, PlatformColor::calibratedWhite(1, 1), true},
        {Color::macOsSystemBlue, system("systemBlueColor", 0, 122 / 255.0, 1), false},
        {Color::macOsSystemGreen, system("systemGreenColor", 40 / 255.0, 205 / 255.0, 65 / 255.0), false},
        {Color::macOsSystemYellow, system("systemYellowColor", 1, 204 / 255.0, 0), false},
        {Color::macOsSystemOrange, system("systemOrangeColor", 1, 149 / 255.0, 0), false},
        {Color::macOsSystemRed, system("systemRedColor", 1, 59 / 255.0, 48 / 255.0), false},
        {Color::macOsGray, PlatformColor::calibratedWhite(0.5, 1), true},
        {Color::macOsDarkGray, PlatformColor::calibratedWhite(1 / 3.0, 1), true},
        {Color::macOsLightGray, PlatformColor::calibratedWhite(2 / 3.0, 1), true},
        {Color::macOsLabelColor, system("labelColor", 0, 0, 0, 0.85), false},
    };
    ASSERT_EQ(cases.size(), Color::platformCaseCount);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // 0.3 appears in none of the expected colours, so a platform case that let its alpha
        // through would fail.
        const Color color = cases[i].make(0.3);
        const std::string name(Color::caseName(color.kind()));
        EXPECT_EQ(static_cast<std::size_t>(color.kind()), i + 1) << name;
        EXPECT_TRUE(Color::isPlatformCase(color.kind())) << name;
        EXPECT_EQ(color.nsColor(), cases[i].color) << name;
        EXPECT_EQ(color.description(), cases[i].nameIsText ? name : "not implemented yet");
        expectSameColor(color.withAlpha(0.5), cases[i].make(1.0));
    }
}
