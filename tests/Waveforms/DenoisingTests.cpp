/*
 * Exercises the steps of Denoising::denoise one at a time: the ADC pattern, the conversion from
 * DN, the background or offset, and the noise filter. Each test starts from parameters that leave
 * the samples unchanged and switches on just what it examines, so the expected lists follow by
 * simple arithmetic. Samples come in as DN or as floats, and the table matters for the DN form.
 */
#include <gtest/gtest.h>

#include "Platform/Concurrency/Task.hpp"
#include "Waveforms/Denoising.hpp"

using numericalmethods::Background;
using numericalmethods::BackgroundModel;
using numericalmethods::NoiseFilter;
using waveforms::ConversionTable;
using waveforms::ConversionTableError;
using waveforms::Denoising;
using waveforms::DenoisingParameters;

namespace {

/// Volts equal to DN.
std::shared_ptr<const ConversionTable> identityTable() {
    // All 256 entries are needed, since the conversion refuses a shorter row, as the two-entry
    // table further down shows.
    std::vector<float> row(256);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<float>(i);
    return std::make_shared<ConversionTable>("id", "", 1, std::vector<std::vector<float>>{row},
                                             std::vector<std::int64_t>{});
}

// The filter is switched off explicitly and the table maps each DN to the same number of volts, so
// neither alters a sample.
DenoisingParameters plain() {
    DenoisingParameters p;
    p.filter = NoiseFilter(NoiseFilter::none);
    p.dn2v = identityTable();
    return p;
}

std::shared_ptr<const Background> flatBackground(float level) {
    auto background = std::make_shared<Background>();
    background->setModel(BackgroundModel::flat);
    background->setFlatModel(level);
    return background;
}

const std::vector<double> times7{0, 1, 2, 3, 4, 5, 6};

} // namespace

TEST(Denoising, AdcPatternRepeatsAlongTheSamplesBeforeConversion) {
    auto p = plain();
    p.adcNoise = {1, 2, 3};
    const std::vector<std::uint16_t> dn{10, 10, 10, 10, 10, 10, 10};
    // The pattern restarts after its third value: 10 − 1, 10 − 2, 10 − 3, then 10 − 1 again, and
    // the seventh sample meets the 1 once more.
    EXPECT_EQ(Denoising{p}.denoise(dn, times7, nullptr, 1), (std::vector<float>{9, 8, 7, 9, 8, 7, 9}));

    p.adcNoise.clear();
    EXPECT_EQ(Denoising{p}.denoise(dn, times7, nullptr, 1), std::vector<float>(7, 10));
}

TEST(Denoising, DnSamplesNeedAUsableTable) {
    const std::vector<std::uint16_t> dn{1, 2, 3, 4};
    const std::vector<double> times{0, 1, 2, 3};
    // The tables are a null pointer, a table without rows and one whose row has two entries. All
    // three end in invalidRange, so a missing table is reported like an unusable one.
    for (auto table : {std::shared_ptr<const ConversionTable>(), std::make_shared<const ConversionTable>(),
                       std::make_shared<const ConversionTable>("short", "", 1, std::vector<std::vector<float>>{{0, 1}},
                                                               std::vector<std::int64_t>{})}) {
        auto p = plain();
        p.dn2v = table;
        try {
            (void)Denoising{p}.denoise(dn, times, nullptr, 1);
            ADD_FAILURE();
        } catch (const ConversionTableError& error) {
            EXPECT_EQ(error.kind(), ConversionTableError::Case::invalidRange);
        }
    }
}

TEST(Denoising, BackgroundOrOffsetStep) {
    const std::vector<float> a{1, 2, 3};
    const std::vector<double> t{0, 1, 2};
    auto p = plain();
    p.offset = 0.5f;
    // removeBackground is still off, so the background passed in is ignored and the offset is
    // added: 1 + 0.5 = 1.5.
    EXPECT_EQ(Denoising{p}.denoise(a, t, flatBackground(1), 1), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    p.removeBackground = true;
    // Now the background is subtracted and the offset is left out: 1 − 1 = 0, not 0.5.
    EXPECT_EQ(Denoising{p}.denoise(a, t, flatBackground(1), 1), (std::vector<float>{0, 1, 2}));
    // Asked to remove a background but given none: neither background nor offset.
    EXPECT_EQ(Denoising{p}.denoise(a, t, nullptr, 1), a);

    auto broken = std::make_shared<Background>();
    // Only the model is chosen and no values are assigned, so the background cannot be evaluated
    // and its error reaches the caller.
    broken->setModel(BackgroundModel::userAssigned);
    EXPECT_THROW((void)Denoising{p}.denoise(a, t, broken, 1), numericalmethods::BackgroundError);
}

TEST(Denoising, NoiseFilterRunsFromFourSamples) {
    auto p = plain();
    p.filter = NoiseFilter(NoiseFilter::smooth);
    p.filterDepth = 3;
    const std::vector<float> three{0, 3, 0};
    // Three samples are below the filter's minimum and come back untouched, though the 3 in the
    // middle would otherwise be smoothed.
    EXPECT_EQ(Denoising{p}.denoise(three, {0, 1, 2}, nullptr, 1), three);
    const std::vector<float> five{0, 0, 3, 0, 0};
    // Each of the three middle samples has the single 3 in its window of three, giving 3 / 3 = 1,
    // while the ends stay 0.
    EXPECT_EQ(Denoising{p}.denoise(five, {0, 1, 2, 3, 4}, nullptr, 1), (std::vector<float>{0, 1, 1, 1, 0}));
}

TEST(Denoising, CancelledBeforeTheCallFailsWithoutResult) {
    std::stop_source source;
    source.request_stop();
    auto p = plain();
    p.removeBackground = true;
    EXPECT_THROW((void)Denoising{p}.denoise(std::vector<float>{1, 2, 3, 4}, {0, 1, 2, 3}, flatBackground(1), 1,
                                            source.get_token()),
                 platform::CancellationError);
    // The DN form stops as well, even with no background, no filter and just two samples.
    EXPECT_THROW((void)Denoising{p}.denoise(std::vector<std::uint16_t>{1, 2}, {0, 1}, nullptr, 1, source.get_token()),
                 platform::CancellationError);
}
