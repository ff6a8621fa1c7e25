/*
 * Checks the identity of waveform models, meaning their names, numberings, user-defined entries
 * and encoded form, and then the functions that turn a parameter list into a signal or rescale its
 * times. Built-in kinds carry fixed numbers, whereas user models take theirs from their place in a
 * process-wide registry that a test must empty again. Signals are compared with formulas written
 * out independently in the test. Lists that are too short are a recurring case, and depending on
 * the call they give an empty vector, a zero or an unchanged list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Waveforms/Models/WaveformModel.hpp"

using namespace waveforms;
using Kind = WaveformModel::Kind;

namespace {
// The list of user models is static and outlives a test. Clearing it in the destructor also works
// when an ASSERT leaves the test early; otherwise the catalogue test could find more than its
// eleven cases.
struct RegistryGuard {
    ~RegistryGuard() { WaveformModel::setUserModels({}); }
};
} // namespace

TEST(WaveformModelCatalogue, CasesNamesAndBothNumberings) {
    const auto all = WaveformModel::allCases();
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all.back(), WaveformModel(Kind::triangularGridFeature));
    const auto names = WaveformModel::selectableNames();
    EXPECT_EQ(names.size(), 10u);
    // The grid kind is a full case with its own numbers but is not offered by name, which explains
    // ten names for eleven cases.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Triangular Grid Feature"), 0);

    EXPECT_EQ(WaveformModel::fromDisplayName("Impact Plasma + Image Charge (Flat)"),
              WaveformModel(Kind::noShieldingImageChargeFlatTarget));
    EXPECT_EQ(WaveformModel::fromDisplayName("User Model"), std::nullopt);
    // "User" is the name of a user model, yet it finds nothing while none is registered. "User
    // Model" is the description and is not searched.
    EXPECT_EQ(WaveformModel::fromDisplayName("User"), std::nullopt);

    // (model, legacy index, order index, keyed-archive legacy code)
    const std::vector<std::tuple<Kind, std::int64_t, std::int64_t, std::int64_t>> table{
        {Kind::none, 0, 0, 0},
        {Kind::noShielding, 1, 1, 1},
        {Kind::noShieldingImageCharge, 2, 6, 2},
        {Kind::shielding, 3, 7, 3},
        {Kind::shieldingImageCharge, 4, 8, 4},
        {Kind::noShieldingImageChargeFlatTarget, 5, 9, 7},
        {Kind::diffuse, 10, 2, 11},
        {Kind::onePulseDiffuse, 7, 3, 8},
        {Kind::twoPulsesDiffuse, 8, 4, 9},
        {Kind::threePulsesDiffuse, 9, 5, 10},
        {Kind::triangularGridFeature, 6, 10, 6},
    };
    for (const auto& [kind, index, order, compat] : table) {
        const WaveformModel model(kind);
        EXPECT_EQ(model.index(), index);
        EXPECT_EQ(WaveformModel::fromIndex(index), model);
        EXPECT_EQ(model.orderIndex(), order);
        EXPECT_EQ(WaveformModel::fromOrderIndex(order), model);
        EXPECT_EQ(model.databaseValue(), compat);
        EXPECT_EQ(WaveformModel::fromDatabase(compat), model);
        EXPECT_EQ(platform::rawValue(*waveformModelCompat(model)), compat);
        EXPECT_EQ(waveformModel(platform::enumFromRawValue<WaveformModelCompat>(compat)), model);
    }
    // The fallbacks differ: an unknown index gives nullopt, while an unknown order index or stored
    // code gives the none model.
    EXPECT_EQ(WaveformModel::fromIndex(11), std::nullopt);
    EXPECT_EQ(WaveformModel::fromIndex(-1), std::nullopt);
    EXPECT_EQ(WaveformModel::fromOrderIndex(99), WaveformModel());
    for (const std::int64_t stored : {5, 12, -1}) EXPECT_EQ(WaveformModel::fromDatabase(stored), WaveformModel());
    EXPECT_EQ(waveformModel(WaveformModelCompat::userModel), WaveformModel());
    EXPECT_EQ(waveformModel(std::nullopt), std::nullopt);
    // One draw proves little. If none came up once in eleven draws, 300 draws would miss it with a
    // chance of about 4e-13.
    for (int i = 0; i < 300; ++i) {
        const auto model = WaveformModel::random();
        EXPECT_FALSE(model.isNone());
        EXPECT_FALSE(model.isUserModel());
    }
}

TEST(WaveformModelCatalogue, UserModels) {
    RegistryGuard guard;
    const auto a = WaveformModel::userModel(platform::UUID::random());
    const auto b = WaveformModel::userModel(platform::UUID::random());
    EXPECT_NE(a, b);
    // Two user models are equal when their UUIDs are, and the hash must agree with that for use in
    // unordered containers.
    EXPECT_EQ(a, WaveformModel::userModel(*a.userModelUUID()));
    EXPECT_NE(a, WaveformModel());
    const std::hash<WaveformModel> hash;
    EXPECT_EQ(hash(a), hash(WaveformModel::userModel(*a.userModelUUID())));
    EXPECT_EQ(hash(WaveformModel(Kind::diffuse)), hash(WaveformModel(Kind::diffuse)));
    // An unregistered user model has no place in the list and reports 0, the same number as none.
    // The number alone therefore cannot bring it back.
    EXPECT_EQ(a.index(), 0);
    EXPECT_EQ(a.databaseValue(), 0);
    EXPECT_EQ(waveformModelCompat(a), std::nullopt);
    EXPECT_EQ(a.name(), "User");
    EXPECT_EQ(a.description(), "User Model");
    EXPECT_EQ(a.upperCaseName(), "USER");

    WaveformModel::setUserModels({a});
    WaveformModel::modifyUserModels([&](std::vector<WaveformModel>& models) { models.push_back(b); });
    const auto all = WaveformModel::allCases();
    // Eleven built-in cases come first, then the user models in the order of registration, so b
    // sits at 11 + 1 = 12. That number depends on the registry and changes with its content.
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[11], a);
    EXPECT_EQ(all[12], b);
    EXPECT_EQ(b.index(), 12);
    EXPECT_EQ(b.orderIndex(), 12);
    EXPECT_EQ(WaveformModel::fromIndex(12), b);
    EXPECT_EQ(WaveformModel::fromIndex(13), std::nullopt);
    // Both registered models are called "User", and the lookup returns the first of them.
    EXPECT_EQ(WaveformModel::fromDisplayName("User"), a);
    EXPECT_EQ(WaveformModel::selectableNames().size(), 12u);
}

TEST(WaveformModelCatalogue, KeyedForm) {
    const auto uuid = platform::UUID::random();
    const auto user = WaveformModel::userModel(uuid);
    const auto json = platform::JSONEncoder().encode(user);
    // The encoded form is an object with one key, the case name, whose value holds the UUID under
    // "_0". Cases without a payload have an empty object there.
    EXPECT_EQ(json, "{\"userModel\":{\"_0\":\"" + uuid.uuidString() + "\"}}");
    EXPECT_EQ(platform::JSONDecoder().decode<WaveformModel>(json), user);
    const auto plist = platform::PropertyListEncoder().encodeToValue(WaveformModel(Kind::diffuse));
    EXPECT_EQ(platform::PropertyListDecoder().decode<WaveformModel>(plist), WaveformModel(Kind::diffuse));
    EXPECT_EQ(platform::JSONDecoder().decode<WaveformModel>(R"({"none":{},"extra":1})"), WaveformModel());
    // Keys that name no case are ignored before counting, so "extra" does no harm above. These
    // inputs leave zero, two and zero known keys.
    for (const std::string bad : {R"({})", R"({"none":{},"diffuse":{}})", R"({"nothing":{}})"}) {
        try {
            platform::JSONDecoder().decode<WaveformModel>(bad);
            // Reached only if decoding did not throw; without it a wrongly accepted input would
            // pass unnoticed.
            ADD_FAILURE() << bad;
        } catch (const platform::DecodingError& error) {
            EXPECT_NE(std::string(error.what()).find("Invalid number of keys found, expected one."), std::string::npos);
        }
    }
    // The case name is valid here but the UUID is missing, which is an error too.
    EXPECT_THROW(platform::JSONDecoder().decode<WaveformModel>(R"({"userModel":{}})"), platform::DecodingError);
}

TEST(WaveformModelFunctions, ParameterLayouts) {
    const std::vector<std::pair<Kind, std::int64_t>> counts{
        {Kind::none, 0},           {Kind::noShielding, 5},      {Kind::noShieldingImageCharge, 7},
        {Kind::shielding, 5},      {Kind::shieldingImageCharge, 7}, {Kind::noShieldingImageChargeFlatTarget, 7},
        {Kind::diffuse, 6},        {Kind::onePulseDiffuse, 8},  {Kind::twoPulsesDiffuse, 9},
        {Kind::threePulsesDiffuse, 11}, {Kind::triangularGridFeature, 4}};
    for (const auto& [kind, count] : counts) {
        const WaveformModel model(kind);
        EXPECT_EQ(model.numberOfParameters(), count);
        EXPECT_EQ(static_cast<std::int64_t>(model.parameterNames().size()), count);
        if (kind != Kind::triangularGridFeature) {
            EXPECT_EQ(static_cast<std::int64_t>(model.parameterFormatters().size()), count);
        }
    }
    EXPECT_EQ(WaveformModel(Kind::noShieldingImageChargeFlatTarget).parameterNames()[6], "Feat. Duration");
    EXPECT_EQ(WaveformModel(Kind::threePulsesDiffuse).parameterNames()[10], "Time 4");
    EXPECT_EQ(WaveformModel(Kind::noShielding).parameterFormatters()[1]->string(12e-6), "12 µs");
    const std::vector<double> five{1, 2, 3, 4, 5};
    // The five values of the first pulse are enough for this call, although the whole model takes
    // eight. A kind that is not built from pulses gives an empty list.
    EXPECT_EQ(WaveformModel(Kind::onePulseDiffuse).firstPulseParameters(five), five);
    EXPECT_TRUE(WaveformModel(Kind::noShielding).firstPulseParameters(five).empty());
}

TEST(WaveformModelFunctions, SignalsAgainstHandComputedValues) {
    const double A = 2, r = 1e-6, d = 5e-6, B = 0.1, t0 = 1e-5, Q = 0.3, w = 2e-6;
    // The unshielded pulse is zero at s = 0 and exists only from there on.
    const auto P = [&](double s) { return A * (1 - std::exp(-s / r)) * std::exp(-s / d); };
    // The shielded pulse has no sharp start: it is amp / 2 at s = 0 and already has a tail before
    // it.
    const auto H = [&](double s, double amp) { return amp * std::exp(-s / d) / (1 + std::exp(-s / r)); };
    // The times fall well before the impact, 1 µs before it, exactly on it, and twice after it. At
    // 9e-6 the flat-target ramp is halfway up: 0.1 + 0.3 / 2e-6 * 1e-6 = 0.25.
    const std::vector<double> times{0, 9e-6, 1e-5, 1.2e-5, 3e-5};
    const std::vector<double> plasma{A, r, d, B, t0};
    const std::vector<double> image{A, r, d, B, t0, Q, w};
    struct Case {
        Kind kind;
        std::vector<double> parameters;
        std::function<double(double)> expected;
    };
    const std::vector<Case> cases{
        {Kind::noShielding, plasma, [&](double t) { return t < t0 ? B : B + P(t - t0); }},
        {Kind::shielding, plasma, [&](double t) { return B + H(t - t0, A); }},
        {Kind::noShieldingImageCharge, image,
         [&](double t) {
             const double s = t - t0;
             return s < 0 ? B + Q * std::exp(-(s / w) * (s / w)) : B + Q + P(s);
         }},
        {Kind::noShieldingImageChargeFlatTarget, image,
         [&](double t) {
             const double s = t - t0;
             return s < -w ? B : s < 0 ? B + Q / w * (w + s) : B + Q + P(s);
         }},
        {Kind::shieldingImageCharge, image,
         [&](double t) {
             const double s = t - t0;
             return B + H(s, A) + (s > 0 ? Q : Q * std::exp(-(s / w) * (s / w)));
         }},
        {Kind::diffuse, {A, r, d, B, 0, t0},
         [&](double t) { return t <= t0 ? 0.0 : H(t, A) - H(t0, A); }},
        {Kind::onePulseDiffuse, {A, r, d, B, t0, 0.5, 3e-6, 1e-6},
         [&](double t) {
             // The diffuse part has its own amplitude, rise time and time offset but shares the
             // decay time d with the pulse. Subtracting its value at t0 lets it set in without a
             // jump.
             const auto Hc = [&](double s) { return 0.5 * std::exp(-s / d) / (1 + std::exp(-s / 3e-6)); };
             const double pulse = t < t0 ? B : B + P(t - t0);
             return pulse + (t <= t0 ? 0.0 : Hc(t - 1e-6) - Hc(t0 - 1e-6));
         }},
    };
    for (const auto& c : cases) {
        const WaveformModel model(c.kind);
        const auto values = model.evaluate(times, c.parameters);
        ASSERT_EQ(values.size(), times.size()) << model.description();
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(values[i], c.expected(times[i]), 1e-12) << model.description() << " at " << times[i];
        EXPECT_TRUE(model.evaluate({}, c.parameters).empty());
    }
    // the edges: t = p4 exactly
    EXPECT_DOUBLE_EQ(WaveformModel(Kind::shielding).value(t0, plasma), B + A / 2);
    EXPECT_DOUBLE_EQ(WaveformModel(Kind::shieldingImageCharge).value(t0, image), B + A / 2 + Q);
    EXPECT_DOUBLE_EQ(WaveformModel(Kind::noShielding).value(t0, plasma), B);
    // onePulseDiffuse: evaluate gives the baseline before the impact, value gives 0
    const std::vector<double> onePulse{A, r, d, B, t0, 0.5, 3e-6, 1e-6};
    EXPECT_DOUBLE_EQ(WaveformModel(Kind::onePulseDiffuse).evaluate({t0}, onePulse)[0], B);
    EXPECT_EQ(WaveformModel(Kind::onePulseDiffuse).value(t0, onePulse), 0.0);
}

TEST(WaveformModelFunctions, PulseModelsAddOneBaselinePerComponent) {
    // Amplitude 0 switches the pulses off and leaves only the baselines. This model sums three
    // components, 3 * 0.25 = 0.75, and the next one four, which makes 1.0.
    const std::vector<double> two{0, 1e-6, 5e-6, 0.25, 1e-5, 2e-6, 1.1e-5, 3e-6, 1.2e-5};
    for (double value : WaveformModel(Kind::twoPulsesDiffuse).evaluate({0, 1e-5, 2e-5}, two))
        EXPECT_DOUBLE_EQ(value, 0.75);
    auto three = two;
    // One more pair of duration and time turns the nine values into the eleven of the larger
    // model.
    three.insert(three.end(), {4e-6, 1.3e-5});
    for (double value : WaveformModel(Kind::threePulsesDiffuse).evaluate({0, 1e-5, 2e-5}, three))
        EXPECT_DOUBLE_EQ(value, 1.0);
    // A short list gives an empty vector from evaluate but 0.0 from value, so a caller of value
    // cannot tell it from a real zero.
    EXPECT_TRUE(WaveformModel(Kind::noShieldingImageCharge).evaluate({0}, {1, 2, 3}).empty());
    EXPECT_EQ(WaveformModel(Kind::diffuse).value(1, {1, 2}), 0.0);
    EXPECT_TRUE(WaveformModel(Kind::twoPulsesDiffuse).secondPulseParameters({1, 2}).empty());
    // Four parameters are the right number for the grid kind, yet it has no curve to evaluate.
    EXPECT_TRUE(WaveformModel(Kind::triangularGridFeature).evaluate({0}, {1, 2, 3, 4}).empty());
    EXPECT_EQ(WaveformModel().evaluate({0}, std::optional<std::vector<double>>()), std::nullopt);
}

TEST(WaveformModelTimeParameters, ScalingAndShifting) {
    using Infos = WaveformModel::ParameterInfos;
    const auto infos = [](std::size_t n) {
        Infos result;
        for (std::size_t i = 0; i < n; ++i) {
            // Each entry needs an object of its own, since a shared one would show every change at
            // all positions.
            auto info = std::make_shared<numericalmethods::ParameterInfo>();
            info->setValue(static_cast<double>(i + 1));
            info->setLimited({false, true});
            info->setLimits({10, 20});
            result.push_back(info);
        }
        return result;
    };
    const WaveformModel two(Kind::twoPulsesDiffuse);
    std::vector<double> values{1, 2, 3, 4, 5, 6, 7, 8, 9}, errors(9, 1.0);
    // Only amplitude 0 and baseline 3 are left alone; the other seven positions are times.
    two.scaleTimeParameters(values, errors, 10);
    EXPECT_EQ(values, (std::vector<double>{1, 20, 30, 4, 50, 60, 70, 80, 90}));
    EXPECT_EQ(errors, (std::vector<double>{1, 10, 10, 1, 10, 10, 10, 10, 10}));

    const auto list = infos(8);
    WaveformModel(Kind::onePulseDiffuse).scaleTimeParameterInfos(list, 2);
    EXPECT_EQ(list[5]->value(), 6);
    EXPECT_EQ(list[6]->value(), 14);
    // Scaling covers both limits, although the lower one is disabled.
    EXPECT_EQ(list[6]->limits(), (std::array<double, 2>{20, 40}));

    const auto transformed = infos(5);
    WaveformModel(Kind::noShielding).transformTimeParameters(transformed, [](double x) { return -x; });
    EXPECT_EQ(transformed[1]->value(), -2);
    // A general transformation touches enabled limits only: the disabled 10 stays and 20 becomes
    // -20. It therefore differs from scaling by a factor, which changes both.
    EXPECT_EQ(transformed[1]->limits(), (std::array<double, 2>{10, -20}));
    EXPECT_EQ(transformed[0]->value(), 1);

    const auto shifted = infos(11);
    std::vector<double> fitted(11, 0.0);
    // The impact time at 4 and the times of the further pulses at 6, 8 and 10 move together, which
    // keeps their spacing. Durations between them stay, and so do the limits of the shifted
    // entries.
    WaveformModel(Kind::threePulsesDiffuse).shiftImpactTimes(shifted, fitted, 1e-6);
    EXPECT_EQ(fitted, (std::vector<double>{0, 0, 0, 0, 1e-6, 0, 1e-6, 0, 1e-6, 0, 1e-6}));
    EXPECT_EQ(shifted[4]->value(), 5 + 1e-6);
    EXPECT_EQ(shifted[4]->limits(), (std::array<double, 2>{10, 20}));
    EXPECT_EQ(shifted[5]->value(), 6);
    std::vector<double> diffuse(6, 0.0);
    // The diffuse kind also shifts its start time at position 5. An empty list of descriptions is
    // accepted, and the values are still shifted.
    WaveformModel(Kind::diffuse).shiftImpactTimes({}, diffuse, 1);
    EXPECT_EQ(diffuse, (std::vector<double>{0, 0, 0, 0, 1, 1}));

    for (const auto kind : {Kind::none, Kind::triangularGridFeature}) {
        std::vector<double> unchanged{1, 2, 3, 4, 5};
        std::vector<double> u2 = unchanged;
        WaveformModel(kind).scaleTimeParameters(unchanged, u2, 3);
        EXPECT_EQ(unchanged, (std::vector<double>{1, 2, 3, 4, 5}));
    }
    std::vector<double> shortList{1, 2};
    std::vector<double> shortErrors;
    // Position 1 is scaled, and the empty error list stays empty.
    two.scaleTimeParameters(shortList, shortErrors, 10); // positions past the end are passed over
    EXPECT_EQ(shortList, (std::vector<double>{1, 20}));
}
