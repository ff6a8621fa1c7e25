/*
 * Checks DenoisingFilter, a value that joins a filter kind with its depth and, for wavelets, a
 * wavelet type. The first test treats it as a comparable, hashable value; the second compares its
 * output with NoiseFilter and medianFilter, which take such settings as separate arguments.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "NumericalMethods/DenoisingFilter.hpp"
#include "NumericalMethods/NoiseFilter.hpp"

using namespace numericalmethods;

TEST(DenoisingFilterTests, ValuesDepthsAndDescriptions) {
    const auto all = DenoisingFilter::allCases();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[4], DenoisingFilter::wavelet(WlWaveletType::symlet, 8));
    EXPECT_EQ(all[3].description(), "Median Filter");
    // Depth and wavelet type are optional: the filter without smoothing has no depth, and a Lee
    // filter has no wavelet type.
    EXPECT_FALSE(DenoisingFilter::none().depth().has_value());
    EXPECT_EQ(DenoisingFilter::wavelet(WlWaveletType::daubechies, 6).depth(), 6);
    EXPECT_FALSE(DenoisingFilter::lee(2).waveletType().has_value());
    EXPECT_EQ(DenoisingFilter::wavelet(WlWaveletType::coiflet, 3).waveletType(), WlWaveletType::coiflet);

    EXPECT_NE(DenoisingFilter::smooth(2), DenoisingFilter::smooth(3));
    EXPECT_NE(DenoisingFilter::smooth(2), DenoisingFilter::lee(2));
    std::unordered_set<DenoisingFilter> set(all.begin(), all.end());
    // smooth(2) is already among the listed cases, so the set stays at five. This needs hash and
    // equality to agree.
    set.insert(DenoisingFilter::smooth(2));
    EXPECT_EQ(set.size(), 5u);
}

TEST(DenoisingFilterTests, FiltersLikeNoiseFilter) {
    const std::vector<float> x{1, 5, 2, 8, 3, 9, 4, 7, 2, 6, 1, 5};
    // smooth 2 and smooth 3 are different values that filter identically.
    const auto a = DenoisingFilter::smooth(2).filtered(x, std::nullopt, true, 1, 2, 0, WlThresholding::visu);
    const auto b = DenoisingFilter::smooth(3).filtered(x, std::nullopt, true, 1, 2, 0, WlThresholding::visu);
    EXPECT_EQ(a, b);
    // Depth 2 of the smooth filter gives what NoiseFilter gives for 3.
    EXPECT_EQ(a, NoiseFilter(NoiseFilter::smooth)
                     .filtered(x, 3, std::nullopt, true, 1, 2, WlWaveletType::haar, 0, WlThresholding::visu));

    const auto lee = DenoisingFilter::lee(2).filtered(x, 0.5f, false, 1, 2, 0, WlThresholding::visu);
    EXPECT_EQ(lee, NoiseFilter(NoiseFilter::lee)
                       .filtered(x, 2, 0.5f, false, 1, 2, WlWaveletType::haar, 0, WlThresholding::visu));

    const auto median = DenoisingFilter::median(1).filtered(x, std::nullopt, false, 1, 2, 0, WlThresholding::visu);
    // medianFilter works in place, so it gets a copy and `x` stays usable.
    auto expected = x;
    medianFilter(expected, 1);
    EXPECT_EQ(median, expected);

    for (const auto& f : DenoisingFilter::allCases()) {
        const std::vector<float> three{3, 1, 2};
        // Three samples come back unchanged from each listed filter, even with the wavelet of
        // depth 8.
        EXPECT_EQ(f.filtered(three, std::nullopt, true, 1, 2, 8, WlThresholding::visu), three);
    }
    // A length of 1000 is not a power of two (it lies between 512 and 1024); the wavelet filter
    // must still return as many samples as it got.
    std::vector<float> thousand(1000, 1.0f);
    thousand[500] = 10.0f;
    const auto w = DenoisingFilter::wavelet(WlWaveletType::symlet, 8)
                       .filtered(thousand, std::nullopt, false, 1, 3, 8, WlThresholding::visu);
    EXPECT_EQ(w.size(), 1000u);
}
