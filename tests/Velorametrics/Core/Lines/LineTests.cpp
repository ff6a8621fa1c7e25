/*
 * Exercises the Line value and the LineParameters record made from a fit: defaults, type
 * assignment, the property list form, and the shape parameters computed from resolution settings.
 * The coding tests encode a good value with plistOf, change keys of the resulting dictionary and
 * decode it with fromPlist, so that a result can be traced to the key that was changed. The shape
 * tests call updateShapeParameters on a line that already has its model and mass, then read the
 * results from the line's own fields. Where that call throws, the whole line is compared with a
 * copy taken before it.
 */
#include <gtest/gtest.h>

#include "Chemistry/LineTypes/LineType.hpp"
#include "../ModelFixtures.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
using chemistry::LineShapeModel;
using Dictionary = platform::PlistValue::Dictionary;

TEST(Line, NewLineAndDerivedMass) {
    const Line line;
    EXPECT_EQ(line.mass(), 0.0);
    EXPECT_EQ(line.shapeModel, LineShapeModel::gs);
    // Four entries stand here although a computed Gaussian has three, so the length of a new
    // line's list says nothing about its model.
    EXPECT_EQ(line.shapeParameter, (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
    EXPECT_TRUE(line.useForFit);
    EXPECT_EQ(line.molecule, "C");
    EXPECT_EQ(line.source, LineDataSource::unknown);
}

TEST(Line, SetLineTypeAndCopying) {
    Line line;
    line.massAtPeak = 18.02;
    // With no type assigned yet, an empty type is accepted and the line stays without a UUID.
    line.setLineType(std::nullopt);
    EXPECT_FALSE(line.lineTypeUUID);

    auto water = chemistry::LineType::water();
    line.setLineType(water);
    EXPECT_EQ(line.lineTypeUUID, water.uuid);
    // Once a type is set, its mass takes precedence over massAtPeak, which still holds 18.02.
    EXPECT_EQ(line.mass(), water.mass());
    // An empty type does not clear an earlier one: the UUID of water stays on the line.
    line.setLineType(std::nullopt);
    EXPECT_EQ(line.lineTypeUUID, water.uuid);

    line.isIgnored = true;
    // Copying keeps the identity and the type's UUID but resets isIgnored.
    const Line copy = Line::copying(line);
    EXPECT_EQ(copy.id, line.id);
    EXPECT_FALSE(copy.isIgnored);
    // The type's mass is not carried over with its UUID, so mass() falls back to the 18.02 of
    // massAtPeak.
    EXPECT_EQ(copy.mass(), 18.02);
    EXPECT_EQ(copy.lineTypeUUID, water.uuid);
}

TEST(LineDataSourceTests, RawValuesTextsAndColours) {
    // A raw value without a case gives nullopt instead of an invalid enumerator; decoding a line
    // with source 5 fails accordingly.
    EXPECT_EQ(platform::enumFromRawValue<LineDataSource>(5), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<LineDataSource>(4), LineDataSource::predicted);
    EXPECT_EQ(platform::description(LineDataSource::predicted), "Predicted");
    EXPECT_EQ(platform::allCases<LineDataSource>().size(), 5u);
    EXPECT_EQ(color(LineDataSource::data).colorName, "systemGreenColor");
    EXPECT_EQ(color(LineDataSource::predicted).colorName, "systemBlueColor");
}

// ---- Coded form -------------------------------------------------------------------------------

TEST(LineCoding, NewLineWritesTwentyTwoKeysWithExplicitNulls) {
    const Line line;
    const auto plist = plistOf(line);
    const auto keys = keysOf(plist);
    EXPECT_EQ(keys.size(), 22u);
    // A null pointer from find means that the key is absent, which differs from a key holding the
    // null marker. These members are not written under their own names; the area, for one, is
    // stored as relativeArea.
    EXPECT_EQ(plist.find("shapeModel"), nullptr);
    EXPECT_EQ(plist.find("deltaArea"), nullptr);
    EXPECT_EQ(plist.find("area"), nullptr);
    EXPECT_EQ(plist.find("massAtPeak"), nullptr);
    // Unset optionals keep their keys and hold the text "$null", so the number of keys does not
    // shrink when values are missing.
    for (const char* key : {"lineTypeUUID", "lineParameters", "ionRetentionTime", "ionDecayTime", "ionRetentionTimeMinus",
                            "ionDecayTimeMinus", "mixing", "deltaMass", "deltaTime"})
        EXPECT_TRUE(isNullMarker(plist.find(key))) << key;
    EXPECT_EQ(plist.find("relativeArea")->asReal(), 1.0);
    EXPECT_EQ(fromPlist<Line>(plist), line);
}

// The fields get values other than their defaults, because a field dropped by the coding would
// otherwise come back equal and go unnoticed.
TEST(LineCoding, RoundTripOfEveryStoredField) {
    auto fit = LineParameters::make(LineShapeModel::emg2, {1e-5, 1e-9, 2e-9, 3e-9, 0.4, 12.0}, 4e-9, {12.0, 0.5}, {11.0});
    Line line(fit);
    line.lineTypeUUID = platform::UUID::random();
    line.molecule = "H2O";
    line.isIgnored = true;
    // A user model carries a UUID that must survive as well, and it differs from the fit's emg2,
    // so reading the model from the fit would fail the comparison.
    line.shapeModel = LineShapeModel::user(platform::UUID::random());
    line.shapeParameter = {1, 2, 3};
    line.ionRetentionTime = 1e-9;
    line.ionDecayTime = 2e-9;
    line.ionRetentionTimeMinus = 3e-9;
    line.ionDecayTimeMinus = 4e-9;
    line.mixing = 0.25;
    line.area = 3.5;
    line.sensitivity = 0.8;
    line.ionType = customunits::IonType::anion;
    line.massAtPeak = 18.02;
    line.deltaMass = 0.01;
    line.deltaTime = 2e-9;
    line.isotopologues = {platform::UUID::random()};
    line.mergedWith = {platform::UUID::random(), platform::UUID::random()};
    line.source = LineDataSource::fitted;
    line.useForFit = false;
    line.deltaArea = 0.5; // not written: it comes back from the fit's second area
    const auto back = fromPlist<Line>(plistOf(line));
    EXPECT_EQ(back, line);
}

// On decoding, deltaArea comes from its own key if there is one, else from the second area of the
// fit, else it is 0.
TEST(LineCoding, DeltaAreaFallbacks) {
    Line plain;
    plain.deltaArea = 0.3;
    // Without a fit there is nothing to restore the 0.3 from, since encoding leaves deltaArea out.
    EXPECT_EQ(fromPlist<Line>(plistOf(plain)).deltaArea, 0.0);

    Line fitted(LineParameters::make(LineShapeModel::gs, {1e-5, 1e-9, 0.3}, 0, {12.0, 0.5}, {}));
    EXPECT_EQ(fromPlist<Line>(plistOf(fitted)).deltaArea, 0.5);
    // A fit with a single area has no second entry to read, so the result is 0 and not 12.
    Line single(LineParameters::make(LineShapeModel::gs, {1e-5, 1e-9, 0.3}, 0, {12.0}, {}));
    EXPECT_EQ(fromPlist<Line>(plistOf(single)).deltaArea, 0.0);

    auto stored = plistOf(fitted);
    // A stored key wins over the fit: 0.7 is read although the fit's second area is 0.5.
    stored.asDictionary()["deltaArea"] = 0.7;
    EXPECT_EQ(fromPlist<Line>(stored).deltaArea, 0.7);
}

TEST(LineCoding, LegacyShapeModelAndOptionalKeys) {
    auto plist = plistOf(Line());
    // A reference into plist, so the edits below accumulate and change what the next decoding
    // sees.
    auto& d = plist.asDictionary();
    d["shapeModelWithUser"] = Dictionary{{"emg", Dictionary{}}};
    // With both keys present the integer one decides: 11 reads as gs although shapeModelWithUser
    // names emg.
    d["shapeModel"] = 11;
    EXPECT_EQ(fromPlist<Line>(plist).shapeModel, LineShapeModel::gs);
    d.erase("shapeModelWithUser");
    d["shapeModel"] = 2;
    EXPECT_EQ(fromPlist<Line>(plist).shapeModel, LineShapeModel::emg);
    // Codes 0 to 11 are all readable; 12 is among the invalid values tested further down.
    for (int code = 0; code <= 11; ++code) {
        d["shapeModel"] = code;
        const auto compat = platform::enumFromRawValue<chemistry::LineShapeModelCompat>(code);
        EXPECT_EQ(fromPlist<Line>(plist).shapeModel.description(),
                  LineShapeModel::fromCompat(compat)->description());
    }
    const auto user = platform::UUID::random();
    // A null marker under the integer key sends the decoder on to shapeModelWithUser, where a user
    // model nests its UUID under "_0".
    d["shapeModel"] = "$null";
    d["shapeModelWithUser"] = Dictionary{{"user", Dictionary{{"_0", user.uuidString()}}}};
    EXPECT_EQ(fromPlist<Line>(plist).shapeModel, LineShapeModel::user(user));
    // With both keys gone there is no default model, and decoding fails.
    d.erase("shapeModel");
    d.erase("shapeModelWithUser");
    EXPECT_THROW(fromPlist<Line>(plist), platform::DecodingError);

    // Older data may lack these two keys; they read as not ignored and mass 0 instead of failing.
    auto older = plistOf(Line());
    older.asDictionary().erase("isIgnored");
    older.asDictionary().erase("mass");
    const auto read = fromPlist<Line>(older);
    EXPECT_FALSE(read.isIgnored);
    EXPECT_EQ(read.massAtPeak, 0.0);
    EXPECT_EQ(read.deltaArea, 0.0);
}

TEST(LineCoding, InvalidValuesFail) {
    const auto base = plistOf(Line());
    const std::vector<std::pair<std::string, platform::PlistValue>> cases{
        {"source", 5}, {"ionType", 3}, {"shapeModel", 12}, {"deltaMass", "wide"}, {"id", "not a uuid"},
        {"molecule", "$null"}};
    for (const auto& [key, value] : cases) {
        // A fresh copy per case keeps one bad value from causing the failure expected of the next.
        auto plist = base;
        plist.asDictionary()[key] = value;
        EXPECT_THROW(fromPlist<Line>(plist), platform::DecodingError) << key;
    }
    // Unlike isIgnored and mass, relativeArea is required and has no default.
    auto missing = base;
    missing.asDictionary().erase("relativeArea");
    EXPECT_THROW(fromPlist<Line>(missing), platform::DecodingError);
}

// ---- Line parameters --------------------------------------------------------------------------

TEST(LineParametersTests, RecordsFromFits) {
    // The factor 2·sqrt(2·ln 2) between a Gaussian's standard deviation and its full width at half
    // maximum. Fits supply the deviation and the record stores the width, so 1.0e-9 becomes about
    // 2.355e-9, and shapeParameter() divides it back.
    const double c = 2.3548200450309493;
    auto gs = LineParameters::make(LineShapeModel::gs, {1.0e-5, 1.0e-9, 0.3}, 0, {1}, {});
    ASSERT_TRUE(gs);
    EXPECT_EQ(gs->timeOfFlight, 1.0e-5);
    EXPECT_EQ(gs->width, 2.3548200450309494e-09);
    EXPECT_EQ(gs->amplitude, 0.3);
    EXPECT_FALSE(gs->ionRetentionTime || gs->ionDecayTime || gs->ionRetentionTimeMinus || gs->ionDecayTimeMinus ||
                 gs->mixing);
    EXPECT_EQ(*gs->shapeParameter(), (std::vector<double>{1.0e-5, 1.0e-9, 0.3}));

    // The ringing terms are not kept: the fit is recorded as a plain Gaussian.
    EXPECT_EQ(LineParameters::make(LineShapeModel::gsRinging, {1, 2, 3, 4, 5}, 0, {}, {})->shapeModel, LineShapeModel::gs);

    // The width comes from the third value, 9, and the amplitude from the last; the 8 is not part
    // of the shape parameters.
    auto poisson = LineParameters::make(LineShapeModel::poisson, {7, 8, 9, 10}, 0, {}, {});
    EXPECT_EQ(poisson->width, 9 * c);
    EXPECT_EQ(poisson->amplitude, 10);
    // Multiplying and dividing by c repeats the record's own rounding, which need not return
    // exactly 9.
    EXPECT_EQ(*poisson->shapeParameter(), (std::vector<double>{7, 9 * c / c, 10}));

    // A record is made for this model, but no shape parameters can be derived from it.
    auto emg3 = LineParameters::make(LineShapeModel::emg3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, {}, {});
    ASSERT_TRUE(emg3);
    EXPECT_EQ(emg3->amplitude, 9);
    EXPECT_EQ(emg3->shapeParameter(), std::nullopt);

    // The values after time and deviation are the tail, the minus side's tail and the mixing, so
    // 3, 4 and 5 land in those fields. There is no second tail, hence no decay time.
    auto hemg11 = LineParameters::make(LineShapeModel::hemg11, {1, 2, 3, 4, 5, 6}, 0, {}, {});
    EXPECT_EQ(hemg11->ionRetentionTime, 3);
    EXPECT_EQ(hemg11->ionRetentionTimeMinus, 4);
    EXPECT_EQ(hemg11->mixing, 5);
    EXPECT_FALSE(hemg11->ionDecayTime);
    EXPECT_EQ(hemg11->shapeParameter()->size(), 6u);

    auto hemg22 = LineParameters::make(LineShapeModel::hemg22, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, {}, {});
    EXPECT_EQ(hemg22->shapeParameter()->size(), 8u);
    EXPECT_EQ(hemg22->amplitude, 10);

    // Seventeen values are plenty, so it is the model and not a short list that makes these return
    // nullopt.
    for (const auto& model : {LineShapeModel::lte, LineShapeModel::hemg33, LineShapeModel::none,
                              LineShapeModel::user(platform::UUID::random())})
        EXPECT_EQ(LineParameters::make(model, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 0, {}, {}),
                  std::nullopt);
    EXPECT_EQ(LineParameters::make(LineShapeModel::emg, {1, 2, 3}, 0, {}, {}), std::nullopt); // too short
}

TEST(LineParametersTests, CodedForm) {
    auto record = *LineParameters::make(LineShapeModel::gs, {1.0e-5, 1.0e-9, 0.3}, 2e-9, {1.5}, {});
    const auto plist = plistOf(record);
    EXPECT_EQ(keysOf(plist).size(), 12u);
    EXPECT_EQ(plist.find("relativeArea"), nullptr);
    // The time of flight is stored under a different key than its member name.
    EXPECT_EQ(plist.find("timeAtPeakMaximum")->asReal(), 1.0e-5);
    EXPECT_TRUE(isNullMarker(plist.find("mixing")));
    EXPECT_EQ(fromPlist<LineParameters>(plist), record);

    auto emg2 = *LineParameters::make(LineShapeModel::emg2, {1, 2, 3, 4, 5, 6}, 0, {}, {});
    auto withoutMixing = plistOf(emg2);
    // The record still decodes without its mixing, but emg2 shape parameters cannot be built from
    // it.
    withoutMixing.asDictionary()["mixing"] = "$null";
    EXPECT_EQ(fromPlist<LineParameters>(withoutMixing).shapeParameter(), std::nullopt);

    // An older record has one relativeArea in place of the list: it is read as a list of one, and
    // the corrected areas stay empty. With neither key the record is refused.
    auto older = plist;
    older.asDictionary().erase("area");
    older.asDictionary().erase("areaCorrected");
    older.asDictionary()["relativeArea"] = 0.25;
    const auto read = fromPlist<LineParameters>(older);
    EXPECT_EQ(read.area, std::vector<double>{0.25});
    EXPECT_TRUE(read.areaCorrected.empty());
    older.asDictionary().erase("relativeArea");
    EXPECT_THROW(fromPlist<LineParameters>(older), platform::DecodingError);
}

// ---- Shape parameters -------------------------------------------------------------------------

TEST(LineShapeParameters, GaussianUnderBothResolutionTypes) {
    Line line;
    line.shapeParameter = {0, 0, 0};
    line.massAtPeak = 18.0;
    line.updateShapeParameters(ResolutionType::spectrometerLimited, 4.71e-7, 30, 1e-8);
    ASSERT_EQ(line.shapeParameter.size(), 3u);
    // The time is the stretch factor times the square root of the mass: 4.71e-7 · sqrt(18) ≈
    // 1.998e-6.
    EXPECT_EQ(line.shapeParameter[0], 1.998283763633183e-06);
    EXPECT_EQ(line.shapeParameter[1], 1.4143216363460444e-08);
    // The height that gives the Gaussian the line's area of 1: area / (deviation · sqrt(2π)).
    EXPECT_EQ(line.shapeParameter[2], 28207323.578257333);
    // Mass goes with the square of time, so the time width is t / (2 · 30) ≈ 3.33e-8, while the
    // mass width is 18 / 30 = 0.6.
    EXPECT_EQ(*line.deltaTime, 3.3304729393886383e-08);
    EXPECT_EQ(*line.deltaMass, 0.6);

    // Here the last argument widens the peak in quadrature: sqrt(3.33e-8² + 1e-8²) ≈ 3.48e-8.
    line.updateShapeParameters(ResolutionType::detectorLimited, 4.71e-7, 30, 1e-8);
    EXPECT_EQ(line.shapeParameter[1], 1.4766998920388912e-08);
    // The Gaussian's half-height width is the width w itself.
    EXPECT_NEAR(*line.deltaTime, 3.47736250626822e-08, 1e-15);
    // The mass width follows from the widened peak: the resolution falls to about 28.7, giving
    // about 0.626 instead of 0.6.
    EXPECT_NEAR(*line.deltaMass, 18.0 / (line.shapeParameter[0] * 0.5 / *line.deltaTime), 1e-12);
}

TEST(LineShapeParameters, TailDefaultsAndTypeMass) {
    Line emg;
    emg.shapeModel = LineShapeModel::emg;
    emg.massAtPeak = 18.02;
    // The type's mass, not the mass at the peak, sets the time checked at the end of this block.
    emg.typeMass = 18.0106;
    emg.updateShapeParameters(ResolutionType::spectrometerLimited, 4.71e-7, 30, 1e-8);
    EXPECT_EQ(emg.shapeParameter.size(), 4u);
    // A missing tail time is replaced by 8e-9 in the computed parameters only; the optional field
    // stays empty, so the default is not mistaken for a fitted value.
    EXPECT_EQ(emg.shapeParameter[2], 8e-9);
    EXPECT_FALSE(emg.ionRetentionTime);
    EXPECT_DOUBLE_EQ(emg.shapeParameter[0], 4.71e-7 * std::sqrt(18.0106));

    Line emg2;
    emg2.shapeModel = LineShapeModel::emg2;
    emg2.massAtPeak = 18;
    emg2.updateShapeParameters(ResolutionType::spectrometerLimited, 4.71e-7, 30, 1e-8);
    EXPECT_EQ(emg2.shapeParameter[4], 0.7);
    EXPECT_FALSE(emg2.mixing);
}

TEST(LineShapeParameters, UnsupportedModelsAndBadInputLeaveTheLineUnchanged) {
    const std::vector<std::pair<LineShapeModel, std::string>> unsupported{
        {LineShapeModel::fs, "ShapeModel FS"},
        {LineShapeModel::poisson, "ShapeModel P"},
        {LineShapeModel::emg3, "ShapeModel EMG3"},
        {LineShapeModel::gsRinging, "ShapeModel G+R"},
        {LineShapeModel::none, "ShapeModel "}};
    for (const auto& [model, text] : unsupported) {
        Line line;
        line.shapeModel = model;
        line.massAtPeak = 18;
        // A preset value makes a partial update visible in the comparison with the copy.
        line.deltaMass = 0.1;
        const Line before = line;
        try {
            line.updateShapeParameters(ResolutionType::spectrometerLimited, 4.71e-7, 30, 1e-8);
            ADD_FAILURE() << text;
        } catch (const LineError& error) {
            // Only a LineError is caught, and its feature text must name the model that was
            // refused.
            EXPECT_EQ(error.feature(), text);
        }
        EXPECT_EQ(line, before);
    }
    // The resolution must be positive and finite; zero, negative, NaN and infinite values are
    // refused before the line is touched.
    for (const double resolution : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
        Line line = testing::gaussianLine(18, 1);
        const Line before = line;
        EXPECT_THROW(line.updateShapeParameters(ResolutionType::detectorLimited, 4.71e-7, resolution, 1e-8), ProjectError);
        EXPECT_EQ(line, before);
    }
    // A mass of 0 is refused too, even with a valid resolution.
    Line massless = testing::gaussianLine(0, 1);
    const Line before = massless;
    EXPECT_THROW(massless.updateShapeParameters(ResolutionType::spectrometerLimited, 4.71e-7, 30, 1e-8), ProjectError);
    EXPECT_EQ(massless, before);
}

TEST(LineShapeParameters, PeakMassOffset) {
    Line gs = testing::gaussianLine(18, 1);
    // A Gaussian peaks at its centre, so there is no offset to report.
    EXPECT_EQ(gs.peakMassOffset(4.71e-7, 1e-15), std::nullopt);

    Line emg;
    emg.shapeModel = LineShapeModel::emg;
    emg.massAtPeak = 18;
    // The parameters must be computed first, since the peak's time is found from them.
    emg.updateShapeParameters(ResolutionType::spectrometerLimited, 4.71e-7, 300, 1e-8);
    const auto offset = emg.peakMassOffset(4.71e-7, 1e-15);
    ASSERT_TRUE(offset);
    const double t0 = *emg.shapeModel.peakTime(emg.shapeParameter, 1e-15);
    // Inverts t = stretch · sqrt(m): the maximum's time is turned back into a mass, and the 18 of
    // massAtPeak is taken off.
    EXPECT_DOUBLE_EQ(*offset, (t0 / 4.71e-7) * (t0 / 4.71e-7) - 18);
    EXPECT_GT(*offset, 0); // the tail moves the maximum to later times
}

} // namespace
} // namespace velorametrics
