#pragma once

// Data compression in the platform's stream formats:
//   lzfse  the LZFSE block format ("bvx-" raw, "bvx1"/"bvx2" compressed, "bvxn" LZVN, "bvx$" end)
//   lz4    LZ4 blocks in the platform's framing ("bv41" compressed, "bv4-" raw, "bv4$" end)
//   lzma   the xz container
//   zlib   raw DEFLATE, without header or checksum
// All integers of the framings are little-endian.

#include <string_view>

#include "Platform/Data.hpp"
#include "Platform/Error.hpp"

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

/// The bytes compressed as one stream. The LZFSE writer stores raw blocks.
Data compressedData(const Data& data, CompressionAlgorithm algorithm);

/// The bytes of one compressed stream; CompressionError when the stream is corrupt or truncated.
Data decompressedData(const Data& data, CompressionAlgorithm algorithm);

} // namespace platform
