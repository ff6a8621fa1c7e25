#pragma once

// One harness per decoder of outside data. A harness feeds one input to its decoder and returns
// when the input decodes or is refused with the decoder's documented error types; anything else
// (another exception, a crash, a broken round trip) escapes to the caller: the corpus replay in
// the tests and the libFuzzer targets share these functions.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using HarnessFunction = void (*)(const std::uint8_t* data, std::size_t size);

struct Harness {
    std::string_view name;           ///< the corpus folder under fuzz/corpus/
    HarnessFunction run;
    std::vector<std::string_view> fixtureSeeds; ///< more seed folders, relative to the project root
};

/// Every harness, in a fixed order.
const std::vector<Harness>& harnesses();

void binaryPlist(const std::uint8_t* data, std::size_t size);
void keyedArchive(const std::uint8_t* data, std::size_t size);
void zlib(const std::uint8_t* data, std::size_t size);
void lz4(const std::uint8_t* data, std::size_t size);
void lzma(const std::uint8_t* data, std::size_t size);
void lzfse(const std::uint8_t* data, std::size_t size);
void lecroyTrace(const std::uint8_t* data, std::size_t size);
void serviceRecords(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
