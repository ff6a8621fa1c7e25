/*
 * Times the decoding of a binary property list holding sixteen data objects of equal size, encoded
 * once before the timed loop.
 */
#include "Platform/Coding/PlistValue.hpp"

#include <benchmark/benchmark.h>

namespace {

// Reading a binary property list dominated by data objects (waveforms, thumbnails in documents).
void BM_BinaryPlistDataObjects(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    platform::PlistValue::Array blobs;
    // Each blob gets its own fill value, so an encoder that merges equal objects would still have
    // sixteen to write.
    for (std::uint8_t i = 0; i < 16; ++i) blobs.emplace_back(platform::Data(size, i));
    const platform::Data bytes = platform::PlistValue(std::move(blobs)).toBinary();
    for (auto _ : state) benchmark::DoNotOptimize(platform::PlistValue::fromBytes(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_BinaryPlistDataObjects)->Arg(1 << 10)->Arg(1 << 20);

} // namespace
