#pragma once

// Data compression in the platform's stream formats:
//   lzfse  the LZFSE block format ("bvx-" raw, "bvx1"/"bvx2" compressed, "bvxn" LZVN, "bvx$" end)
//   lz4    LZ4 blocks in the platform's framing ("bv41" compressed, "bv4-" raw, "bv4$" end)
//   lzma   the xz container
//   zlib   raw DEFLATE, without header or checksum
// All integers of the framings are little-endian.

#include <cstddef>
#include <optional>
#include <string_view>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"

namespace platform {

/// The algorithms with the platform's algorithm numbers.
enum class CompressionAlgorithm { lzfse = 0, lz4 = 1, lzma = 2, zlib = 3 };

/// "lzfse", "lz4", "lzma" or "zlib".
std::string_view compressionAlgorithmName(CompressionAlgorithm algorithm);

/// A stream that could not be compressed or decompressed; `what()` tells why.
class CompressionError : public Error {
public:
    using Error::Error;
};

/// The bytes compressed as one stream. The LZFSE writer stores LZVN blocks, or raw blocks where
/// those would not be smaller.
Data compressedData(const Data& data, CompressionAlgorithm algorithm);

/// The decompressed size allowed when the caller names none: a small hostile stream must not make
/// the decoder take all memory.
inline constexpr std::size_t defaultMaximumDecompressedSize = std::size_t(1) << 30;

/// The bytes of one compressed stream (of concatenated streams for lzma, as the xz container
/// allows). An empty buffer gives empty data. CompressionError when the stream is corrupt,
/// truncated, followed by other bytes, or would decompress to more than `maximumSize` bytes
/// (`defaultMaximumDecompressedSize` when not given).
Data decompressedData(const Data& data, CompressionAlgorithm algorithm,
                      std::optional<std::size_t> maximumSize = std::nullopt);

namespace detail {

/// Raw DEFLATE with the input handed to zlib in pieces of at most `inputChunk` bytes. zlib counts
/// sizes in 32 bits, so the public functions use the largest piece it takes; smaller pieces are
/// for tests.
Data deflateRaw(const Data& input, std::size_t inputChunk);
Data inflateRaw(const Data& input, std::size_t maximumSize, std::size_t inputChunk);

} // namespace detail

} // namespace platform
