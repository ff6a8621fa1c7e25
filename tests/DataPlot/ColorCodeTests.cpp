/*
 * Checks how a colour code chosen for symbols or bars turns measured values into a
 * ColorBarDefinition, which carries the colours, the range, the colour table, the axis type and
 * the title. Symbol codes do this in one call, getColors, which derives the range and colours
 * every value. Bar codes split the work: range rounds the bounds, getColorBar describes the bar
 * for a given range, and binDistributions divides each bar into stacked segments. The colour
 * tables of the codes are static settings shared by all tests in the process, so a test that
 * changes one has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DataPlot/ColorBarDefinition.hpp"
#include "DataPlot/ColorCode.hpp"
#include "NumericalMethods/NumericsError.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"

namespace dataplot {
namespace {

using S = SymbolColorCodeValue;
using B = BarColorCodeValue;
using AxisType = ColorBarDefinition::AxisType;
using FormatterType = ColorBarDefinition::FormatterType;

// The tolerance is relative to the expected bound, so that 1e-15 is checked as strictly as 50. For
// an expected 0 it is 0 as well, and the bound must match exactly.
void expectRange(const PlotRange& r, double x0, double x1) {
    EXPECT_NEAR(r.x0, x0, 1e-12 * std::abs(x0)) << r.description();
    EXPECT_NEAR(r.x1, x1, 1e-12 * std::abs(x1)) << r.description();
}

// Returns the optional as it is, so that it can be compared directly with the optional colours in
// a definition.
std::optional<GraphColor> tableColor(PlotCT ct, std::int64_t position) { return PlotColorTable(ct).getGraphColor(position); }

// ColorBarDefinition

TEST(ColorBarDefinition, TheDefaultDefinition) {
    const ColorBarDefinition definition;
    EXPECT_TRUE(definition.isEmpty());
    EXPECT_EQ(definition.type(), AxisType::linear);
    EXPECT_EQ(definition.range(), PlotRange(0.0, 1.0));
    EXPECT_EQ(definition.colorTable(), PlotCT::idl12);
    EXPECT_EQ(definition.formatter(), FormatterType::none);
    EXPECT_EQ(definition.title(), "");
    EXPECT_FALSE(definition.items());
}

// Each legend entry sits 0.05 below the one before, so a start at 0.95 gives 0.95, 0.9 and 0.85.
// Size, alignment and coordinates are checked for every theme.
TEST(ColorBarDefinition, LegendEntriesRunDownFromThePosition) {
    const auto red = platform::PlatformColor::sRGB(1, 0, 0, 1), blue = platform::PlatformColor::sRGB(0, 0, 1, 1);
    const ColorBarDefinition definition({}, PlotCT::idl0, AxisType::discrete, {}, FormatterType::none, "Kinds",
                                        std::vector<ColorBarDefinition::Item>{{red, "a"}, {blue, "b"}, {red, "c"}});
    for (PlotTheme theme : platform::allCases<PlotTheme>()) {
        const auto annotations = definition.getItemsAnnotation(theme, {0.9, 0.95});
        ASSERT_EQ(annotations.size(), 3u);
        const double ys[]{0.95, 0.9, 0.85};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(annotations[i]->location().x, 0.9);
            // The steps are computed in floating point and need not hit the decimal values
            // exactly.
            EXPECT_NEAR(annotations[i]->location().y, ys[i], 1e-15);
            EXPECT_EQ(annotations[i]->fontSize(), 14.0f);
            EXPECT_EQ(annotations[i]->alignment(), PlotAnnotation::Alignment::left);
            EXPECT_EQ(annotations[i]->coordinates(), PlotAnnotation::Coordinates::normal);
            EXPECT_FALSE(annotations[i]->attributedLabel());
            EXPECT_FALSE(annotations[i]->annotation());
        }
        EXPECT_EQ(annotations[1]->color(), blue);
        EXPECT_EQ(annotations[2]->label(), "c");
    }
    // One colour is enough to make a definition non-empty, whatever its items are. Missing items
    // and an empty list of items both give no annotations.
    const ColorBarDefinition noItems({GraphColor{}}, PlotCT::idl0, AxisType::linear, {}, FormatterType::none, "", {});
    EXPECT_FALSE(noItems.isEmpty());
    EXPECT_TRUE(noItems.getItemsAnnotation(PlotTheme::black, {}).empty());
    const ColorBarDefinition emptyItems({}, PlotCT::idl0, AxisType::linear, {}, FormatterType::none, "",
                                        std::vector<ColorBarDefinition::Item>{});
    EXPECT_TRUE(emptyItems.getItemsAnnotation(PlotTheme::black, {0.5}).empty());
}

// The type empty gives a formatter that writes nothing, and the type none gives no formatter at
// all. Two calls return two separate objects.
TEST(ColorBarDefinition, Formatters) {
    const auto empty = ColorBarDefinition::formatterFor(FormatterType::empty);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->stringForObjectValue(3.5), "");
    EXPECT_NE(ColorBarDefinition::formatterFor(FormatterType::empty), empty);
    EXPECT_FALSE(ColorBarDefinition::formatterFor(FormatterType::none));
}

// SymbolColorCode

TEST(SymbolColorCode, RawValuesCasesAndFlags) {
    EXPECT_FALSE(SymbolColorCode::fromRawValue(13));
    EXPECT_FALSE(SymbolColorCode::fromRawValue(20));
    EXPECT_FALSE(SymbolColorCode::fromRawValue(-1));
    EXPECT_EQ(SymbolColorCode::fromRawValue(19)->value(), S::efficiency);
    EXPECT_EQ(SymbolColorCode::fromRawValue(6)->value(), S::compositionType);
    const auto all = SymbolColorCode::allCases();
    ASSERT_EQ(all.size(), 19u);
    // The order of the cases is not the order of the raw values: index 6 holds bulkSize, while raw
    // value 6 is compositionType. An index must not be used as a raw value.
    EXPECT_EQ(all[6].value(), S::bulkSize);
    EXPECT_EQ(all[7].rawValue(), 19);
    EXPECT_EQ(SymbolColorCode(S::grainSize).description(), "Grain Radius");
    EXPECT_EQ(SymbolColorCode(S::calibrationQuality).description(), "Quality");
    for (const auto& code : all)
        EXPECT_EQ(code.hasColorBar(), !(code.isNone() || code.isCompositionType() || code.isSigma()));

    SymbolColorCode code(S::grainMass);
    EXPECT_TRUE(code.isGrainMass());
    // Setting a flag to false leaves the value as it was; setting another flag to true replaces
    // it.
    code.setIsGrainMass(false);
    EXPECT_EQ(code.value(), S::grainMass);
    code.setIsSigma(true);
    EXPECT_EQ(code.value(), S::sigma);
    EXPECT_EQ(code.id(), SymbolColorCode(S::sigma));
}

TEST(SymbolColorCode, ColourTableSettings) {
    EXPECT_EQ(SymbolColorCode(S::impactCharge).getColorTable(), PlotCT::gmt21);
    EXPECT_EQ(SymbolColorCode(S::impactSpeed).getColorTable(), PlotCT::gmt12);
    EXPECT_EQ(SymbolColorCode(S::impactEnergyDensity).getColorTable(), PlotCT::brewer30);
    EXPECT_EQ(SymbolColorCode(S::stretchParameter).getColorTable(), PlotCT::idl12);
    EXPECT_EQ(SymbolColorCode(S::riseTime).getColorTable(), PlotCT::idl12);
    for (const auto& code : BarColorCode::allCases()) EXPECT_EQ(code.getColorTable(), PlotCT::idl12);

    // Symbol codes and bar codes keep separate settings, so this change must not show in the bar
    // code of the same name.
    SymbolColorCode::setImpactSpeedCT(PlotCT::cyt16);
    EXPECT_EQ(SymbolColorCode(S::impactSpeed).getColorTable(), PlotCT::cyt16);
    EXPECT_EQ(BarColorCode(B::impactSpeed).getColorTable(), PlotCT::idl12);
    // Puts the default back, because the setting outlives this test and the logarithmic test
    // expects gmt12.
    SymbolColorCode::setImpactSpeedCT(PlotCT::gmt12);
    BarColorCode::setEventTimeCT(PlotCT::gmt8);
    EXPECT_EQ(BarColorCode(B::eventTime).getColorTable(), PlotCT::gmt8);
    BarColorCode::setEventTimeCT(PlotCT::idl12);
}

TEST(SymbolColorCode, LogarithmicColourBars) {
    // The upper bound is rounded from 47 up to 50, while the lower bound is 0.2 even though 0.05
    // lies below it.
    const auto charge = SymbolColorCode(S::impactCharge).getColors({0.05, 0.25, 3, 47}, std::nullopt);
    ASSERT_TRUE(charge);
    expectRange(charge->range(), 0.2, 50);
    EXPECT_EQ(charge->colorTable(), PlotCT::gmt21);
    EXPECT_EQ(charge->type(), AxisType::log);
    EXPECT_EQ(charge->formatter(), FormatterType::none);
    EXPECT_EQ(charge->title(), "Impact Charge (fC)");
    ASSERT_EQ(charge->colors().size(), 4u);
    EXPECT_EQ(charge->colors()[0], tableColor(PlotCT::gmt21, 0)); // below the range, still coloured
    // The position is taken on the logarithmic scale: log10(47 / 0.2) / log10(50 / 0.2) is about
    // 0.9888, times 255 is 252.1, which is cut to 252.
    EXPECT_EQ(charge->colors()[3], tableColor(PlotCT::gmt21, 252));

    // Grain mass is widened to whole decades: 3e-15 goes down to 1e-15 and 2e-13 goes up to 1e-12.
    // The table passed in wins over the one set for the code.
    const auto mass = SymbolColorCode(S::grainMass).getColors({3e-15, 2e-13}, PlotCT::idl0);
    ASSERT_TRUE(mass);
    expectRange(mass->range(), 1e-15, 1e-12);
    EXPECT_EQ(mass->colorTable(), PlotCT::idl0);
    EXPECT_EQ(mass->title(), "Grain Mass (kg)");

    // With no values, or none above zero, there is nothing to take a logarithm of, and the range
    // becomes 1 to 10. The result still has one entry for each value.
    for (const auto& values : {std::vector<double>{}, {-2, 0}}) {
        const auto speed = SymbolColorCode(S::impactSpeed).getColors(values, std::nullopt);
        ASSERT_TRUE(speed);
        expectRange(speed->range(), 1, 10);
        EXPECT_EQ(speed->colors().size(), values.size());
    }
    // A smallest value below 0.1 takes its decade as the lower bound.
    const auto slow = SymbolColorCode(S::impactSpeed).getColors({0.05, 20}, std::nullopt);
    ASSERT_TRUE(slow);
    expectRange(slow->range(), 0.01, 20);
    // log10(0.05) + 2 is about 0.699 and log10(20) + 2 about 3.301, so the position is 53.99 and
    // becomes 53. It is cut down, not rounded.
    EXPECT_EQ(slow->colors()[0], tableColor(PlotCT::gmt12, static_cast<std::int64_t>(std::floor(
                                                                (std::log10(0.05) + 2) / (std::log10(20) + 2) * 255))));
    EXPECT_EQ(SymbolColorCode(S::impactEnergyDensity).getColors({2, 50}, std::nullopt)->title(), "Impact Energy");
}

TEST(SymbolColorCode, LinearColourBars) {
    // Efficiencies come in as fractions and are shown in percent, so 0.2 and 0.8 give the range 20
    // to 80. The smallest and largest values take the first and the last colour of the table.
    const auto efficiency = SymbolColorCode(S::efficiency).getColors({0.2, 0.8}, std::nullopt);
    ASSERT_TRUE(efficiency);
    expectRange(efficiency->range(), 20, 80);
    EXPECT_EQ(efficiency->colors(), (std::vector{tableColor(PlotCT::gmt21, 0), tableColor(PlotCT::gmt21, 255)}));
    EXPECT_EQ(efficiency->formatter(), FormatterType::empty);
    EXPECT_EQ(efficiency->type(), AxisType::linear);
    EXPECT_EQ(efficiency->title(), "Collection Effeciency (%)");

    // A single value makes both bounds equal, so no position can be worked out by dividing by the
    // width. The mapping then gives the fixed position 100.
    const auto single = SymbolColorCode(S::riseTime).getColors({2.5}, std::nullopt);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->range(), PlotRange(2.5, 2.5));
    EXPECT_EQ(single->colors(), (std::vector{tableColor(PlotCT::idl12, 100)}));
    EXPECT_EQ(single->title(), "Rise time (\u00b5s)");

    // Without values the linear range falls back to 0 to 1.
    expectRange(SymbolColorCode(S::dustCharge).getColors({}, std::nullopt)->range(), 0, 1);
}

TEST(SymbolColorCode, ObjectsHandlersAndDefaults) {
    // The text in the middle cannot be turned into a number, so a code that needs numbers gives no
    // result at all instead of skipping that entry.
    const std::vector<platform::ObjectValue> withText{1.0, std::string("two"), std::int64_t{3}};
    for (const auto& code : SymbolColorCode::allCases()) {
        const auto result = code.getColors(withText, std::nullopt, nullptr, nullptr);
        switch (code.value()) {
        // These codes do not look at the values and return an empty definition with the default
        // range. The default branch also covers compositionType and sigma, which have no result
        // here because both handlers are null.
        case S::none:
        case S::wfIntegral:
        case S::bulkSize:
        case S::calibrationQuality:
        case S::shiftParameter:
        case S::bulkMass:
            ASSERT_TRUE(result) << code.description();
            EXPECT_TRUE(result->isEmpty());
            EXPECT_EQ(result->range(), PlotRange(0.0, 1.0));
            break;
        default: EXPECT_FALSE(result) << code.description();
        }
    }
    const std::vector<platform::ObjectValue> integers{std::int64_t{1}, std::int64_t{100}};
    EXPECT_EQ(SymbolColorCode(S::riseTime).getColors(integers, std::nullopt, nullptr, nullptr)->range(),
              PlotRange(1.0, 100.0));
    // 2^53 + 1 has no exact double, and the whole conversion is refused rather than carried out
    // with a rounded value.
    const std::vector<platform::ObjectValue> inexact{std::int64_t{(1LL << 53) + 1}};
    EXPECT_FALSE(SymbolColorCode(S::riseTime).getColors(inexact, std::nullopt, nullptr, nullptr));

    const ColorBarDefinition handled({}, PlotCT::esdb11, AxisType::discrete, {}, FormatterType::none, "handled", {});
    std::size_t seen = 0;
    // The handler gets the objects unconverted, text included, so it sees all three.
    const SymbolColorCode::Handler handler = [&](const std::vector<platform::ObjectValue>& objects) {
        seen = objects.size();
        return std::optional(handled);
    };
    EXPECT_EQ(SymbolColorCode(S::compositionType).getColors(withText, std::nullopt, handler, nullptr)->title(), "handled");
    EXPECT_EQ(seen, 3u);
    // The first handler belongs to compositionType and the second to sigma. A handler in the other
    // place is not used.
    EXPECT_EQ(SymbolColorCode(S::sigma).getColors(withText, std::nullopt, handler, nullptr), std::nullopt);
    EXPECT_EQ(SymbolColorCode(S::sigma).getColors(withText, std::nullopt, nullptr, handler)->title(), "handled");
    // The overload for doubles takes no handlers, so these two codes cannot give a result through
    // it.
    EXPECT_FALSE(SymbolColorCode(S::compositionType).getColors(std::vector<double>{1}, std::nullopt));
    EXPECT_FALSE(SymbolColorCode(S::sigma).getColors(std::vector<double>{1}, std::nullopt));
}

// BarColorCode

TEST(BarColorCode, CasesAndFlags) {
    const auto all = BarColorCode::allCases();
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[6].value(), B::grainMass);
    EXPECT_EQ(BarColorCode(B::grainSize).description(), "Grain Radius");
    // The five codes with logarithmic binning are spelled out, so a change to that group has to be
    // made here too.
    for (const auto& code : all) {
        EXPECT_EQ(code.usesLogBinning(), code.isImpactCharge() || code.isWfIntegral() || code.isImpactSpeed() ||
                                             code.isGrainSize() || code.isGrainMass());
        EXPECT_EQ(code.hasColorBar(), !(code.isNone() || code.isCompositionType()));
    }
}

// Impact speed keeps its smallest value and rounds only the upper bound, 57 to 60. Rise time
// rounds both outwards, 3.7 to 3 and 57 to 60, and 0.034 to 0.03. Negative values are left out, so
// -4 does not become the lower bound.
TEST(BarColorCode, RoundedRanges) {
    expectRange(*BarColorCode(B::impactSpeed).range({3.7, 57}), 3.7, 60);
    expectRange(*BarColorCode(B::riseTime).range({3.7, 57}), 3, 60);
    expectRange(*BarColorCode(B::riseTime).range({0.034, 0.5, -4}), 0.03, 0.5);
    // Of -1, 0 and 5 only one value is above zero, and a single value spans no range for any code.
    for (const auto& code : BarColorCode::allCases()) {
        EXPECT_FALSE(code.range({-1, 0, 5})) << code.description();
        EXPECT_FALSE(code.range({})) << code.description();
    }
    EXPECT_FALSE(BarColorCode(B::none).range({1, 5}));
    EXPECT_FALSE(BarColorCode(B::compositionType).range({1, 5}));
    // Two equal values do not span a range, and the infinity beside them does not supply an upper
    // bound.
    EXPECT_FALSE(BarColorCode(B::riseTime).range({2, 2, std::numeric_limits<double>::infinity()}));

    // Installed before the asynchronous call and kept in a variable until the test ends. getRange
    // must give the same bounds as the direct call above.
    auto executor = platform::TestExecutor::install();
    const auto range = BarColorCode(B::impactSpeed).getRange({3.7, 57}).value();
    ASSERT_TRUE(range);
    expectRange(*range, 3.7, 60);
}

TEST(BarColorCode, ColourBars) {
    EXPECT_FALSE(BarColorCode(B::compositionType).getColorBar({1.0, 2.0}, std::nullopt));
    // A code that returns the default definition ignores the range it is given, so 1 to 2 comes
    // back as 0 to 1.
    EXPECT_EQ(BarColorCode(B::shiftParameter).getColorBar({1.0, 2.0}, PlotCT::gmt8)->range(), PlotRange(0.0, 1.0));
    const auto charge = BarColorCode(B::impactCharge).getColorBar({0.2, 50.0}, std::nullopt);
    ASSERT_TRUE(charge);
    // A colour bar for bars describes the scale only and carries no colours. The range is taken as
    // passed, without another round of rounding.
    EXPECT_TRUE(charge->isEmpty());
    EXPECT_EQ(charge->type(), AxisType::log);
    EXPECT_EQ(charge->range(), PlotRange(0.2, 50.0));
    EXPECT_EQ(charge->colorTable(), PlotCT::idl12);
    EXPECT_EQ(charge->title(), "Impact Charge (fC)");
    const auto time = BarColorCode(B::eventTime).getColorBar({1.0, 2.0}, PlotCT::gmt7);
    EXPECT_EQ(time->formatter(), FormatterType::empty);
    EXPECT_EQ(time->type(), AxisType::linear);
    // The table in the argument wins over the one set for the code.
    EXPECT_EQ(time->colorTable(), PlotCT::gmt7);
    EXPECT_EQ(BarColorCode(B::efficiency).getColorBar({1.0, 2.0}, std::nullopt)->title(), "Collection Efficiency (%)");
}

// The inner lists hold running totals, so each number is the top edge of a segment and the last
// equals the bar height when all values are in range. A bar of height 10 with four values gives
// each 2.5: three in the first of two bins make 7.5, and the fourth brings it to 10. An empty bin
// repeats the total before it, as in 7.5, 7.5, 10. In the logarithmic case 2 and 50 become about
// 0.30 and 1.70 on a scale from 0 to 2, so they fall into the first and third bins.
TEST(BarColorCode, BinDistributionsStackEachBarsValues) {
    const BarColorCode riseTime(B::riseTime);
    // Two bins 0–5 and 5–10: 1, 1 and 3 in the first, 9 in the second.
    EXPECT_EQ(riseTime.binDistributions({10}, {{0, 1, 2, 3}}, {1, 1, 3, 9}, {0, 10}, 2),
              (std::vector<std::vector<double>>{{7.5, 10}}));
    // Three bins split the same bar into three segments; the upper bound belongs to the last bin.
    EXPECT_EQ(riseTime.binDistributions({10}, {{0, 1, 2, 3}}, {1, 1, 3, 10}, {0, 10}, 3),
              (std::vector<std::vector<double>>{{7.5, 7.5, 10}}));
    // One bin holds the whole bar.
    EXPECT_EQ(riseTime.binDistributions({4}, {{0}}, {1}, {0, 10}, 1), (std::vector<std::vector<double>>{{4}}));
    // A bar whose values all lie outside the range, and bars beyond the heights.
    EXPECT_EQ(riseTime.binDistributions({4}, {{0, 1}, {2}}, {-1, 20, 5}, {0, 10}, 3),
              (std::vector<std::vector<double>>{{0, 0, 0}}));
    // Logarithmic binning works on decimal logarithms of values and range.
    EXPECT_EQ(BarColorCode(B::impactSpeed).binDistributions({4}, {{0, 1}}, {2, 50}, {1, 100}, 3),
              (std::vector<std::vector<double>>{{2, 2, 4}}));

    auto executor = platform::TestExecutor::install();
    // The asynchronous form is checked against the result of the direct call for the same input.
    EXPECT_EQ(riseTime.computeBinDistributions({10}, {{0, 1, 2, 3}}, {1, 1, 3, 9}, {0, 10}, 2).value(),
              (std::vector<std::vector<double>>{{7.5, 10}}));
}

// Broken preconditions end the process, and the text is matched against what it writes to the
// error stream. The four cases are an index beyond the values, a range with one bound, more
// heights than bars, and no bins. Heights and bars are not treated alike: extra bars are ignored,
// as the test above shows, but extra heights are an error.
TEST(BarColorCodeDeathTest, BrokenPreconditionsStop) {
    const BarColorCode code(B::riseTime);
    EXPECT_DEATH((void)code.binDistributions({1}, {{5}}, {1}, {0, 10}, 3), "outside the values");
    EXPECT_DEATH((void)code.binDistributions({1}, {{0}}, {1}, {0}, 3), "two bounds");
    EXPECT_DEATH((void)code.binDistributions({1, 2}, {{0}}, {1}, {0, 10}, 3), "more bar heights");
    EXPECT_DEATH((void)code.binDistributions({1}, {{0}}, {1}, {0, 10}, 0), "at least one bin");
}

// A code is stored as an object with a single key, the name of the case, whose value is an empty
// object.
TEST(BarColorCode, StoredForm) {
    EXPECT_EQ(platform::JSONEncoder().encode(BarColorCode(B::grainSize)), R"({"grainSize":{}})");
    for (const auto& code : BarColorCode::allCases())
        EXPECT_EQ(platform::JSONDecoder().decode<BarColorCode>(platform::JSONEncoder().encode(code)), code);
    EXPECT_EQ(platform::JSONDecoder().decode<BarColorCode>(R"({"eventTime":{}})"), BarColorCode(B::eventTime));
    // No key, two known keys and one unknown key all end in the same error, because unknown keys
    // are not counted: sigma is a symbol code and has no counterpart here.
    for (const char* text : {"{}", R"({"eventTime":{},"dustCharge":{}})", R"({"sigma":{}})"}) {
        // Written out with try and catch so that the kind and the message of the error can both be
        // checked.
        try {
            (void)platform::JSONDecoder().decode<BarColorCode>(text);
            // Reached only if decoding did not throw, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << text;
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
}

} // namespace
} // namespace dataplot
