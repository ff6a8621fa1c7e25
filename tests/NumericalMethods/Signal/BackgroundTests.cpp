/*
 * Exercises a baseline model that is removed from a sampled signal and can be absent, a constant
 * offset, a curve through user points, or a list of spline amplitudes. The tests follow the model
 * from construction and editing through removal, then through copying, keyed coding and archiving.
 * The selected model decides which stored fields removal uses; the other fields are kept but
 * ignored. Incomplete user models raise an error with a kind, while an unusable spline list leaves
 * the samples as they were. Archives are also written with hand-picked keys to pin down how absent
 * and invalid fields are read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.hpp"

#include "NumericalMethods/CapturedLog.hpp"
#include "NumericalMethods/Signal/Background.hpp"

using namespace numericalmethods;
using Kind = BackgroundError::Kind;

namespace {

// Runs f and returns the kind of the BackgroundError it throws; an exception of another type
// passes through and fails the test. If nothing is thrown, the recorded failure counts even when
// the caller happens to expect the kind returned at the end.
Kind errorKind(const std::function<void()>& f) {
    try {
        f();
    } catch (const BackgroundError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no BackgroundError thrown";
    return Kind::indexOutOfBounds;
}

// Times 0, 1, …, n - 1, so a sample's time equals its index.
std::vector<double> sampleTimes(std::size_t n) {
    std::vector<double> t(n);
    for (std::size_t i = 0; i < n; ++i)
        t[i] = double(i);
    return t;
}

} // namespace

TEST(BackgroundTests, DefaultsAndModels) {
    Background b;
    EXPECT_EQ(b.model(), BackgroundModel::flat);
    EXPECT_EQ(b.flatModel(), 0.0f);
    EXPECT_EQ(b.ulbrinTau(), 0.001f);
    EXPECT_EQ(b.ulbrinLambda(), 0.9995f);
    EXPECT_FALSE(b.userModelTime().has_value());
    const std::vector<float> a{1, -2, 3};
    // The default offset is 0, so removal with an untouched object returns the samples unchanged.
    EXPECT_EQ(b.removed(sampleTimes(3), a), a);

    EXPECT_EQ(description(BackgroundModel::constrainedSplines), "Splines");
    // The raw values are the stored form of the model: 2 must stay userAssigned for the coding and
    // archive tests below, and 4 is the first value past the valid ones.
    EXPECT_EQ(platform::enumFromRawValue<BackgroundModel>(2), BackgroundModel::userAssigned);
    EXPECT_FALSE(platform::enumFromRawValue<BackgroundModel>(4).has_value());

    // The constructor with four arguments selects the spline model, the one with two lists selects
    // the user model.
    Background spline(std::vector<float>{0.5f}, std::vector<float>{1, 2, 3}, 0.01f, 0.5f);
    EXPECT_EQ(spline.model(), BackgroundModel::constrainedSplines);
    EXPECT_EQ(spline.ulbrinTau(), 0.01f);
}

TEST(BackgroundTests, RemovesSyntheticBaselines) {
    // A flat offset.
    Background flat;
    flat.setFlatModel(2.5f);
    EXPECT_EQ(flat.removed(sampleTimes(3), {3.5f, 2.5f, 10}), (std::vector<float>{1, 0, 7.5f}));
    // A constant baseline has the same value at every position, so 99 needs no sample there.
    EXPECT_EQ(flat.get(99), 2.5f);

    // A parabolic baseline under a peak, given by user points: the peak is recovered exactly.
    const std::size_t n = 50;
    std::vector<float> userTimes, userAmplitudes;
    // Eleven points, 5 apart, span 0 to 50 and so enclose all sample times from 0 to 49.
    for (float t = 0; t <= 50; t += 5) {
        userTimes.push_back(t);
        userAmplitudes.push_back(0.01f * t * t + 3.0f);
    }
    Background user(userTimes, userAmplitudes);
    std::vector<float> signal(n), truth(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i);
        // A Gaussian of height 4 centred at 20 with a standard deviation of 2.
        truth[i] = 4.0f * std::exp(-0.5f * (t - 20) * (t - 20) / 4.0f);
        signal[i] = truth[i] + 0.01f * t * t + 3.0f;
    }
    user.remove(sampleTimes(n), signal);
    // Straight lines between the points would miss the parabola by up to 0.02 · 25/8 = 0.0625, far
    // more than this tolerance, so the interpolation has to follow the curvature.
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_NEAR(signal[i], truth[i], 2e-5) << i;
    // 12.5 lies midway between the points at 10 and 15; the expected value is 1.5625 + 3 = 4.5625.
    EXPECT_NEAR(user.get(12.5), 0.01f * 12.5f * 12.5f + 3.0f, 1e-5);

    // A spline model with one amplitude per sample.
    Background spline(std::nullopt, std::vector<float>{1, 2, 3}, 0.001f, 0.9995f);
    EXPECT_EQ(spline.removed(sampleTimes(3), {1, 2, 3}), (std::vector<float>(3, 0.0f)));
    // Point lookup does not read the spline amplitudes: it gives 0 here although the stored
    // amplitude at index 1 is 2.
    EXPECT_EQ(spline.get(1), 0.0f);

    Background none;
    none.setModel(BackgroundModel::none);
    // Setting an offset does not switch the model back to flat, so the 7 is stored but not
    // subtracted.
    none.setFlatModel(7);
    EXPECT_EQ(none.removed(sampleTimes(2), {1, 2}), (std::vector<float>{1, 2}));
}

TEST(BackgroundTests, RemovalRefusesIncompleteModels) {
    std::vector<float> a{1, 2, 3};
    const auto original = a;

    Background noTimes(std::nullopt, std::vector<float>{1, 2});
    // Amplitudes without times do not define a curve: removal throws, while a lookup on the same
    // object quietly returns 0.
    EXPECT_EQ(errorKind([&] { noTimes.remove(sampleTimes(3), a); }), Kind::undefinedUserModel);
    EXPECT_EQ(noTimes.get(1), 0.0f);
    Background onePoint(std::vector<float>{0}, std::vector<float>{1});
    // One point is too few to interpolate, and is reported the same way as missing times.
    EXPECT_EQ(errorKind([&] { onePoint.remove(sampleTimes(3), a); }), Kind::undefinedUserModel);
    Background fewTimes(std::vector<float>{0, 1}, std::vector<float>{1, 1});
    // The model itself is usable here; the error comes from passing 2 times for 3 samples.
    EXPECT_EQ(errorKind([&] { fewTimes.remove(sampleTimes(2), a); }), Kind::indexOutOfBounds);

    // The fit stores a single spline amplitude: three samples keep their values, with a warning.
    Background shortSpline(std::nullopt, std::vector<float>{5.0f}, 0.001f, 0.9995f);
    {
        testsupport::LogCapture log("NumericalMethods", "Background");
        shortSpline.remove(sampleTimes(3), a);
        // The same vector went through the three refused removals above, so this also shows that
        // they changed nothing before throwing.
        EXPECT_EQ(a, original);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].rfind("warning|", 0), 0u);
    }
    // A list at least as long is subtracted as given, its surplus ignored.
    Background longSpline(std::nullopt, std::vector<float>{1, 1, 1, 9}, 0.001f, 0.9995f);
    // 1, 2 and 3 each lose 1; the fourth amplitude, 9, has no sample and is dropped.
    EXPECT_EQ(longSpline.removed(sampleTimes(3), a), (std::vector<float>{0, 1, 2}));
    Background noSpline(std::nullopt, std::nullopt, 0.001f, 0.9995f);
    // A spline model without amplitudes is no error, unlike a user model without points: the
    // samples simply stay.
    noSpline.remove(sampleTimes(3), a);
    EXPECT_EQ(a, original);
}

TEST(BackgroundTests, EditingUserPoints) {
    Background absent(std::nullopt, std::nullopt);
    {
        CapturedLog log("NumericalMethods", "Background");
        EXPECT_EQ(errorKind([&] { absent.addClosestPoint({1, 2}); }), Kind::undefinedUserModel);
        EXPECT_EQ(errorKind([&] { absent.getIndexOfClosestPoint(1); }), Kind::undefinedUserModel);
        EXPECT_EQ(errorKind([&] { absent.updatePoint(0, {1, 2}); }), Kind::undefinedUserModel);
        std::vector<float> a{1, 2};
        EXPECT_EQ(errorKind([&] { absent.remove(sampleTimes(2), a); }), Kind::undefinedUserModel); // not logged
        // The three editing calls each log one message before throwing, whereas removal throws the
        // same kind without logging, so there are three entries for four errors.
        EXPECT_EQ(log.messages(), std::vector<std::string>(3, "User model undefined"));
    }
    EXPECT_EQ(absent.numberOfPoints(), 0);

    // Empty lists are not the same as absent ones: lookups return nothing instead of throwing, and
    // points can be added.
    Background b(std::vector<float>{}, std::vector<float>{});
    EXPECT_FALSE(b.getInterval(1).has_value());
    EXPECT_FALSE(b.getIndexOfClosestPoint(1).has_value());
    EXPECT_EQ(b.addClosestPoint({2, 20}), 0);
    EXPECT_EQ(b.addClosestPoint({4, 40}), 1);
    EXPECT_EQ(b.addClosestPoint({1, 10}), 0); // before every time: at the front
    // Insertion keeps the times sorted and returns the new index: 3 goes between 2 and 4, at index
    // 2. Amplitudes move along with their times.
    EXPECT_EQ(b.addClosestPoint({3, 30}), 2);
    EXPECT_EQ(b.userModelTime(), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(b.userModelAmplitude(), (std::vector<float>{10, 20, 30, 40}));
    EXPECT_EQ(b.numberOfPoints(), 4);

    EXPECT_EQ(b.getIndexOfClosestPoint(2.5), 1); // half-way: the lower point
    EXPECT_EQ(b.getIndexOfClosestPoint(2.6), 2);
    EXPECT_EQ(b.getIndexOfClosestPoint(0), 0);
    EXPECT_EQ(b.getIndexOfClosestPoint(9), 3);

    // The point is replaced in place; 2.25 still lies between 1 and 3, so the order of the times
    // holds.
    b.updatePoint(1, {2.25, 22});
    EXPECT_EQ(b.userModelTime(), (std::vector<float>{1, 2.25f, 3, 4}));
    EXPECT_EQ(b.userModelAmplitude(), (std::vector<float>{10, 22, 30, 40}));
    // Four points have indices 0 to 3, so the index equal to the count is already out of bounds.
    EXPECT_EQ(errorKind([&] { b.updatePoint(4, {5, 50}); }), Kind::indexOutOfBounds);

    // Among 1, 2.25, 3 and 4 the nearest to 3.1 is 3; its amplitude 30 has to go with it.
    b.removeClosestPoint(3.1);
    EXPECT_EQ(b.userModelTime(), (std::vector<float>{1, 2.25f, 4}));
    EXPECT_EQ(b.userModelAmplitude(), (std::vector<float>{10, 22, 40}));

    Background single(std::vector<float>{5}, std::vector<float>{1});
    // With a single point there is no interval to compare, and a query on either side must still
    // find it.
    EXPECT_EQ(single.getIndexOfClosestPoint(9), 0);
    EXPECT_EQ(single.getIndexOfClosestPoint(1), 0);
}

TEST(BackgroundTests, CopiesAreIndependent) {
    Background b(std::vector<float>{1, 2}, std::vector<float>{3, 4});
    b.setFlatModel(1.5f);
    b.setUlbrinTau(0.2f);
    const auto copy = b.makeCopy();
    EXPECT_EQ(copy->model(), BackgroundModel::userAssigned);
    EXPECT_EQ(copy->userModelTime(), b.userModelTime());
    EXPECT_EQ(copy->flatModel(), 1.5f);
    EXPECT_EQ(copy->ulbrinTau(), 0.2f);
    b.addClosestPoint({3, 5});
    // The third point was added after the copy was made; a shared list would show 3 here.
    EXPECT_EQ(copy->numberOfPoints(), 2);
    Background other;
    // Copying into an existing object takes the current state of the source, including the point
    // just added.
    other.copy(b);
    EXPECT_EQ(other.numberOfPoints(), 3);
}

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

TEST(BackgroundTests, KeyedCodingRoundTripAndNulls) {
    Background b(std::vector<float>{1, 2}, std::vector<float>{0.5f, 0.25f});
    b.setFlatModel(1.5f);
    const auto json = platform::JSONEncoder().encodeToJSON(b);
    EXPECT_EQ(json["model"], 2);
    // An absent list is written as an explicit null, so the key is there in either case.
    EXPECT_TRUE(json.contains("ulbrinModelAmplitude"));
    EXPECT_TRUE(json["ulbrinModelAmplitude"].is_null());
    // The right side is a double. Widening 0.9995f would give a slightly different number, so the
    // encoder has to write the short decimal form of the float.
    EXPECT_EQ(json["ulbrinLambda"], 0.9995);
    const auto back = platform::JSONDecoder().decode<Background>(json);
    EXPECT_EQ(back.model(), BackgroundModel::userAssigned);
    EXPECT_EQ(back.userModelTime(), b.userModelTime());
    EXPECT_EQ(back.userModelAmplitude(), b.userModelAmplitude());
    EXPECT_FALSE(back.ulbrinModelAmplitude().has_value());
    EXPECT_EQ(back.flatModel(), 1.5f);

    Background plain;
    const auto plist = platform::PropertyListEncoder().encodeToValue(plain);
    ASSERT_NE(plist.find("userModelTime"), nullptr);
    // Property lists have no null value, so the string "$null" stands for an absent list and must
    // decode back to one.
    EXPECT_EQ(plist.find("userModelTime")->asString(), "$null");
    const auto decoded = platform::PropertyListDecoder().decode<std::shared_ptr<Background>>(plist);
    EXPECT_FALSE(decoded->userModelTime().has_value());
    EXPECT_EQ(decoded->model(), BackgroundModel::flat);

    auto missing = json;
    missing.erase("ulbrinTau");
    // Keyed decoding demands ulbrinTau and does not fall back to its default, unlike the archive
    // form tested further down.
    EXPECT_THROW(platform::JSONDecoder().decode<Background>(missing), platform::DecodingError);
    auto invalid = json;
    invalid["model"] = 4;
    // A raw value outside the enumeration is refused here, while an archive with an invalid model
    // falls back to flat.
    EXPECT_THROW(platform::JSONDecoder().decode<Background>(invalid), platform::DecodingError);
}

TEST(BackgroundTests, CorrectBaselineStoresTheSplineModel) {
    std::vector<float> data(64);
    // A ramp from 1 to 1.63 with a spike of 2 added at sample 30.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = 1.0f + 0.01f * float(i) + (i == 30 ? 2.0f : 0.0f);
    Background b;
    // Knots set before the fit must survive it; they are compared again after the call.
    b.setUlbrinModelKnots(std::vector<float>{0.25f});
    testing::internal::CaptureStdout();
    // The last two arguments, 0.2 and 0.75, end up as the stored tau and lambda.
    b.correctBaseline(data, WlWaveletType::symlet, 8, WlThresholding::visu, 2, 0.05f, 0.2f, 0.75f);
    const auto out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("lambda: 1.0 gacv: "), std::string::npos);
    EXPECT_EQ(b.model(), BackgroundModel::constrainedSplines);
    EXPECT_EQ(b.ulbrinTau(), 0.2f);
    EXPECT_EQ(b.ulbrinLambda(), 0.75f);
    // The fit keeps a list with a single 0, not one amplitude for each of the 64 samples.
    EXPECT_EQ(b.ulbrinModelAmplitude(), (std::vector<float>{0.0f}));
    EXPECT_EQ(b.ulbrinModelKnots(), (std::vector<float>{0.25f}));
    // After the fit stored its one-element list, removal from a longer waveform keeps the samples.
    EXPECT_EQ(b.removed(std::vector<double>(64, 0.0), data), data);
}

namespace {

// Writes whatever keys an archive of an earlier build held, under the archived class name.
class RawBackgroundArchive : public platform::ArchivableObject {
public:
    std::function<void(platform::KeyedArchiver&)> write;
    // Reporting Background's archived name makes the unarchiver build a Background from keys this
    // class wrote.
    std::string archiveClassName() const override { return Background::archiveName; }
    void encode(platform::KeyedArchiver& coder) const override { write(coder); }
};

// Sends the chosen keys through real archive bytes, so the tests see what Background's decoder
// does with exactly those keys and no others.
std::shared_ptr<Background> unarchive(std::function<void(platform::KeyedArchiver&)> write) {
    auto raw = std::make_shared<RawBackgroundArchive>();
    raw->write = std::move(write);
    const auto data = platform::KeyedArchiver::archivedData(platform::ArchiveValue(raw));
    return platform::KeyedUnarchiver::unarchivedObject<Background>(data);
}

} // namespace

TEST(BackgroundTests, SecureArchiveRoundTrip) {
    auto b = std::make_shared<Background>(std::vector<float>{1, 2}, std::vector<float>{0.5f, 0.25f});
    b->setFlatModel(3.5f);
    b->setUlbrinModelKnots(std::vector<float>{0.1f});
    const auto data = platform::KeyedArchiver::archivedData(platform::ArchiveValue(b));
    const auto archive = platform::PlistValue::fromBytes(data);
    const auto& objects = archive.find("$objects")->asArray();
    bool named = false;
    // The archive keeps its objects in one table, and class records are the dictionaries there
    // with a "$classname". Other entries may not be dictionaries, so that is tested before the
    // lookup. The name must match this string exactly.
    for (const auto& object : objects)
        if (const auto* name = object.isDictionary() ? object.find("$classname") : nullptr)
            named = named || name->asString() == "_TtC16NumericalMethods10Background";
    EXPECT_TRUE(named);

    const auto back = platform::KeyedUnarchiver::unarchivedObject<Background>(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->model(), BackgroundModel::userAssigned);
    EXPECT_EQ(back->userModelTime(), b->userModelTime());
    EXPECT_EQ(back->userModelAmplitude(), b->userModelAmplitude());
    EXPECT_EQ(back->ulbrinModelKnots(), b->ulbrinModelKnots());
    EXPECT_FALSE(back->ulbrinModelAmplitude().has_value());
    EXPECT_EQ(back->flatModel(), 3.5f);
    EXPECT_EQ(back->ulbrinTau(), 0.001f);
    EXPECT_EQ(back->ulbrinLambda(), 0.9995f);
}

TEST(BackgroundTests, SecureArchivesOfEarlierBuilds) {
    // No "model1": the integer reads as 0, model none; no tau or lambda: both 0.
    const auto bare = unarchive([](platform::KeyedArchiver& c) { c.encode("flatModel", 2.0f); });
    EXPECT_EQ(bare->model(), BackgroundModel::none);
    EXPECT_EQ(bare->flatModel(), 2.0f);
    // An absent number reads as 0 and replaces the defaults 0.001 and 0.9995 of a newly built
    // object.
    EXPECT_EQ(bare->ulbrinTau(), 0.0f);
    EXPECT_EQ(bare->ulbrinLambda(), 0.0f);

    const auto legacy = unarchive([](platform::KeyedArchiver& c) {
        c.encode("model1", std::int64_t{7});
        c.encodeObject("model", platform::ArchiveValue(platform::Data{2}));
    });
    // 7 is not a valid model, so the reader turns to the older "model" entry, whose single byte 2
    // means userAssigned.
    EXPECT_EQ(legacy->model(), BackgroundModel::userAssigned);

    const auto invalid = unarchive([](platform::KeyedArchiver& c) { c.encode("model1", std::int64_t{7}); });
    // An invalid integer with no older entry gives flat, whereas a missing integer gave none
    // above: the two cases must be kept apart.
    EXPECT_EQ(invalid->model(), BackgroundModel::flat);
    const auto invalidBlob = unarchive([](platform::KeyedArchiver& c) {
        c.encode("model1", std::int64_t{-1});
        c.encodeObject("model", platform::ArchiveValue(platform::Data{9}));
    });
    // Both entries are present and both are invalid, -1 and the byte 9, so the result is again
    // flat.
    EXPECT_EQ(invalidBlob->model(), BackgroundModel::flat);

    // Arrays that do not hold numbers stay absent rather than failing the archive.
    const auto odd = unarchive([](platform::KeyedArchiver& c) {
        c.encode("model1", std::int64_t{2});
        c.encodeObject("userModelTime", platform::ArchiveValue(platform::ArchiveValue::Array{"a", "b"}));
        c.encodeObject("userModelAmplitude", platform::ArchiveValue(platform::ArchiveValue::Array{1, 2.5}));
    });
    EXPECT_FALSE(odd->userModelTime().has_value());
    // The unusable times do not affect the amplitudes, and a list mixing whole and fractional
    // numbers is accepted.
    EXPECT_EQ(odd->userModelAmplitude(), (std::vector<float>{1, 2.5f}));
}

TEST(BackgroundTests, FieldChangesArePublished) {
    Background b(std::vector<float>{}, std::vector<float>{});
    std::vector<std::string> changed;
    auto token = b.fieldDidChange().sink([&](const std::string& key) { changed.push_back(key); });
    b.addClosestPoint({1, 2});
    b.setFlatModel(1);
    b.setModel(BackgroundModel::none);
    // Adding a point changes two lists and announces the times before the amplitudes. The change
    // of model adds no entry.
    EXPECT_EQ(changed, (std::vector<std::string>{"userModelTime", "userModelAmplitude", "flatModel"}));
}
