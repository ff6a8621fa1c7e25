/*
 * Tests a filter value that combines a filter choice with its parameters, covering identity,
 * filtering and stored form. Filtering results are compared with the lower-level noise filter or
 * the in-place median filter, run with the parameters the value should pass on. Stored forms are
 * keyed by the filter's name with the parameters beneath by position, and they must decode back to
 * an equal value. Malformed forms must fail with a particular kind of error.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "NumericalMethods/Signal/DenoisingFilter.hpp"
#include "NumericalMethods/Signal/NoiseFilter.hpp"

using namespace numericalmethods;

TEST(DenoisingFilterTests, ValuesDepthsAndDescriptions) {
    const auto all = DenoisingFilter::allCases();
    ASSERT_EQ(all.size(), 5u);
    // The order of the list matters here, since these checks pick the wavelet and median filters
    // by position.
    EXPECT_EQ(all[4], DenoisingFilter::wavelet(WlWaveletType::symlet, 8));
    EXPECT_EQ(all[3].description(), "Median Filter");
    EXPECT_FALSE(DenoisingFilter::none().depth().has_value());
    // For a wavelet the depth is the second parameter, next to the type.
    EXPECT_EQ(DenoisingFilter::wavelet(WlWaveletType::daubechies, 6).depth(), 6);
    EXPECT_FALSE(DenoisingFilter::lee(2).waveletType().has_value());
    EXPECT_EQ(DenoisingFilter::wavelet(WlWaveletType::coiflet, 3).waveletType(), WlWaveletType::coiflet);

    EXPECT_NE(DenoisingFilter::smooth(2), DenoisingFilter::smooth(3));
    // Equality covers both the filter and its parameter: sharing the 2 does not make smooth and
    // lee equal.
    EXPECT_NE(DenoisingFilter::smooth(2), DenoisingFilter::lee(2));
    std::unordered_set<DenoisingFilter> set(all.begin(), all.end());
    set.insert(DenoisingFilter::smooth(2));
    // smooth(2) is already among the five cases, so inserting it again must not grow the set; that
    // needs equal values to have equal hashes.
    EXPECT_EQ(set.size(), 5u);
}

TEST(DenoisingFilterTests, FiltersLikeNoiseFilter) {
    const std::vector<float> x{1, 5, 2, 8, 3, 9, 4, 7, 2, 6, 1, 5};
    // smooth 2 and smooth 3 are different values that filter identically.
    const auto a = DenoisingFilter::smooth(2).filtered(x, std::nullopt, true, 1, 2, 0, WlThresholding::visu);
    const auto b = DenoisingFilter::smooth(3).filtered(x, std::nullopt, true, 1, 2, 0, WlThresholding::visu);
    EXPECT_EQ(a, b);
    // The reference runs with 3 while a was built with 2, so an even smoothing width of 2 acts as
    // 3.
    EXPECT_EQ(a, NoiseFilter(NoiseFilter::smooth)
                     .filtered(x, 3, std::nullopt, true, 1, 2, WlWaveletType::haar, 0, WlThresholding::visu));

    const auto lee = DenoisingFilter::lee(2).filtered(x, 0.5f, false, 1, 2, 0, WlThresholding::visu);
    // Unlike smoothing, the lee filter passes its 2 on unchanged.
    EXPECT_EQ(lee, NoiseFilter(NoiseFilter::lee)
                       .filtered(x, 2, 0.5f, false, 1, 2, WlWaveletType::haar, 0, WlThresholding::visu));

    const auto median = DenoisingFilter::median(1).filtered(x, std::nullopt, false, 1, 2, 0, WlThresholding::visu);
    auto expected = x;
    // medianFilter overwrites its argument, so it works on a copy and x stays intact.
    medianFilter(expected, 1);
    EXPECT_EQ(median, expected);

    for (const auto& f : DenoisingFilter::allCases()) {
        const std::vector<float> three{3, 1, 2};
        // Three samples come back unchanged from every filter, even with a wavelet level of 8 that
        // so short a signal could not support.
        EXPECT_EQ(f.filtered(three, std::nullopt, true, 1, 2, 8, WlThresholding::visu), three);
    }
    // 1000 is not a power of two, so any padding the transform needs has to be gone from the
    // result. Only the length is checked, not the denoised values.
    std::vector<float> thousand(1000, 1.0f);
    thousand[500] = 10.0f;
    const auto w = DenoisingFilter::wavelet(WlWaveletType::symlet, 8)
                       .filtered(thousand, std::nullopt, false, 1, 3, 8, WlThresholding::visu);
    EXPECT_EQ(w.size(), 1000u);
}

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

namespace {
// Wraps a fragment in the XML property list envelope, so a test can spell out just the stored
// dictionary.
platform::PlistValue plist(const std::string& xmlBody) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" + xmlBody + "</plist>";
    return platform::PlistValue::fromBytes(platform::Data(xml.begin(), xml.end()));
}
} // namespace

TEST(DenoisingFilterTests, StoredFormRoundTrips) {
    platform::PropertyListEncoder encoder;
    platform::PropertyListDecoder decoder;
    for (const auto& f : DenoisingFilter::allCases()) {
        EXPECT_EQ(decoder.decode<DenoisingFilter>(encoder.encodeToValue(f)), f) << f.description();
        platform::JSONEncoder json;
        EXPECT_EQ(platform::JSONDecoder().decode<DenoisingFilter>(json.encodeToJSON(f)), f);
    }
    // Parameters have no names and are stored by position as _0 and _1; the wavelet type is
    // written as its raw value, 4 for symlet.
    EXPECT_EQ(platform::JSONEncoder().encodeToJSON(DenoisingFilter::wavelet(WlWaveletType::symlet, 8)),
              nlohmann::json::parse(R"({"wavelet": {"_0": 4, "_1": 8}})"));
    EXPECT_EQ(platform::JSONEncoder().encodeToJSON(DenoisingFilter::smooth(5)),
              nlohmann::json::parse(R"({"smooth": {"_0": 5}})"));
    // A filter without parameters still stores an empty object, because its key alone identifies
    // it.
    EXPECT_EQ(platform::JSONEncoder().encodeToJSON(DenoisingFilter::none()), nlohmann::json::parse(R"({"none": {}})"));

    // A key that names no filter is ignored as long as exactly one known key remains.
    EXPECT_EQ(decoder.decode<DenoisingFilter>(plist("<dict><key>lee</key><dict><key>_0</key><integer>3</integer></dict>"
                                                    "<key>other</key><string>x</string></dict>")),
              DenoisingFilter::lee(3));
}

TEST(DenoisingFilterTests, MalformedStoredFormsAreRejected) {
    platform::JSONDecoder decoder;
    // Returns the kind and message of the decoding error. Input that decodes gives valueNotFound
    // with "accepted", a kind that none of the checks below expects, so wrongly accepted input
    // fails them.
    auto kindOf = [&](const char* text) {
        try {
            decoder.decode<DenoisingFilter>(nlohmann::json::parse(text));
        } catch (const platform::DecodingError& e) {
            return std::make_pair(e.kind(), e.debugDescription());
        }
        return std::make_pair(platform::DecodingError::Kind::valueNotFound, std::string("accepted"));
    };
    using K = platform::DecodingError::Kind;
    EXPECT_EQ(kindOf(R"({"none": {}, "lee": {"_0": 2}})"), std::make_pair(K::typeMismatch, std::string("Invalid number of keys found, expected one.")));
    // Unknown keys are not counted, so this has zero filters where the case above has two; both
    // give the same message.
    EXPECT_EQ(kindOf(R"({"other": {}})"), std::make_pair(K::typeMismatch, std::string("Invalid number of keys found, expected one.")));
    EXPECT_EQ(kindOf(R"({"smooth": {}})").first, K::keyNotFound);
    EXPECT_EQ(kindOf(R"({"smooth": {"_0": "x"}})").first, K::typeMismatch);
    // 9 is a well-formed integer but no wavelet type, hence corrupted data rather than a type
    // mismatch.
    EXPECT_EQ(kindOf(R"({"wavelet": {"_0": 9, "_1": 2}})").first, K::dataCorrupted);
    // The second parameter is required too: a wavelet without its depth gets no default.
    EXPECT_EQ(kindOf(R"({"wavelet": {"_0": 2}})").first, K::keyNotFound);
}
