#include <gtest/gtest.h>

#include "ZorvikModels/Events/ZorvikWaveformDTO.hpp"

namespace {

using namespace zorvikmodels;
using platform::Data;

ZorvikWaveformDTO waveform(CompressionAlgorithm compression, Data amplitudes) {
    ZorvikWaveformDTO record;
    record.compression = compression;
    record.amplitudes = std::move(amplitudes);
    return record;
}

TEST(WaveformBuffers, SamplesThroughEveryCompression) {
    const std::vector<float> amplitudes{1.5f, -0.25f, 3.0e-7f, 0.0f, -1.0e9f};
    const std::vector<std::uint16_t> dn{0, 1, 65535, 4096, 17};
    for (auto compression : allCases<CompressionAlgorithm>()) {
        SCOPED_TRACE(std::string(description(compression)));
        auto record = waveform(compression, ZorvikWaveformDTO::amplitudesBuffer(amplitudes, compression));
        record.amplitudesDN = ZorvikWaveformDTO::dnBuffer(dn, compression);
        EXPECT_EQ(record.amplitudeSamples(), amplitudes);
        EXPECT_EQ(record.dnSamples(), dn);
        EXPECT_TRUE(waveform(compression, ZorvikWaveformDTO::amplitudesBuffer({}, compression)).amplitudeSamples().empty());
    }
}

TEST(WaveformBuffers, TrailingPartialElementsAreIgnored) {
    // 2.5f and -4.0f little-endian, then two stray bytes; DN 513 then one stray byte.
    const Data amplitudeBytes{0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0x80, 0xc0, 0x7f, 0x7f};
    const Data dnBytes{0x01, 0x02, 0xff};
    for (auto compression : allCases<CompressionAlgorithm>()) {
        SCOPED_TRACE(std::string(description(compression)));
        auto record = waveform(compression, ZorvikWaveformDTO::compressBuffer(amplitudeBytes, compression));
        record.amplitudesDN = ZorvikWaveformDTO::compressBuffer(dnBytes, compression);
        EXPECT_EQ(record.amplitudeSamples(), (std::vector{2.5f, -4.0f}));
        EXPECT_EQ(record.dnSamples(), (std::vector<std::uint16_t>{513}));
        record.amplitudes = ZorvikWaveformDTO::compressBuffer({0x01, 0x02, 0x03}, compression);
        record.amplitudesDN = ZorvikWaveformDTO::compressBuffer({0x01}, compression);
        EXPECT_TRUE(record.amplitudeSamples().empty());
        EXPECT_EQ(record.dnSamples(), std::vector<std::uint16_t>{});
    }
}

TEST(WaveformBuffers, EmptyBuffersHoldNoSamples) {
    for (auto compression : allCases<CompressionAlgorithm>()) {
        SCOPED_TRACE(std::string(description(compression)));
        auto record = waveform(compression, Data{});
        record.amplitudesDN = Data{};
        EXPECT_TRUE(record.amplitudeSamples().empty());
        EXPECT_EQ(record.dnSamples(), std::vector<std::uint16_t>{});
    }
}

TEST(WaveformBuffers, DecompressionIsBoundedByTheExpectedSize) {
    const std::vector<float> amplitudes(100, 0.5f);
    for (auto compression : allCases<CompressionAlgorithm>()) {
        if (compression == CompressionAlgorithm::none) continue;
        SCOPED_TRACE(std::string(description(compression)));
        const Data buffer = ZorvikWaveformDTO::amplitudesBuffer(amplitudes, compression);
        EXPECT_EQ(ZorvikWaveformDTO::decompressBuffer(buffer, compression, 400).size(), 400u);
        try {
            ZorvikWaveformDTO::decompressBuffer(buffer, compression, 399);
            FAIL() << "a buffer above its expected size was read";
        } catch (const SampleBufferError& error) {
            EXPECT_NE(std::string(error.what()).find("more than 399 bytes"), std::string::npos) << error.what();
        }
    }
}

TEST(WaveformBuffers, TimesAreNeverCompressed) {
    const std::vector<double> times{0.0, 1.0e-9, 2.5e-9};
    auto record = waveform(CompressionAlgorithm::lzma, ZorvikWaveformDTO::amplitudesBuffer({1.0f}, CompressionAlgorithm::lzma));
    EXPECT_TRUE(record.isEquidistant());
    EXPECT_FALSE(record.sampleTimes());
    EXPECT_FALSE(record.dnSamples());
    record.samplingTime = std::vector{1.0e-9};
    record.times = ZorvikWaveformDTO::timesBuffer(times);
    ASSERT_EQ(record.times->size(), 24u);
    EXPECT_EQ(record.times->at(15), 0x3e); // 1e-9 little-endian: the top byte last
    EXPECT_FALSE(record.isEquidistant());
    EXPECT_EQ(record.sampleTimes(), times);
}

TEST(WaveformBuffers, CorruptBuffersNameTheAlgorithm) {
    const auto record = waveform(CompressionAlgorithm::zlib, Data{0xff, 0xff, 0xff, 0xff, 0xff});
    try {
        record.amplitudeSamples();
        FAIL() << "a corrupt buffer was read";
    } catch (const SampleBufferError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("zlib applied to Data(5 bytes) caused error: ", 0), 0u) << error.what();
    }
}

} // namespace
