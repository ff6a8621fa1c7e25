/*
 * Turns whole in-memory buffers into streams of four formats and back, with one encoder and one
 * decoder for each format behind a pair of switches at the end. The zlib, lz4 and xz coders drive
 * their libraries, while the LZFSE part has its own entropy decoder and its own LZVN reader and
 * writer. The lz4 and LZFSE decoders walk tagged blocks and append to one growing output, which
 * later blocks may refer back to. Decoders compare sizes with the caller's limit before they
 * append, and bad input ends in a CompressionError thrown through `fail`.
 */
#include "Platform/Compression/Compression.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>
#include <lz4.h>
#include <lzma.h>
#include <zlib.h>

namespace platform {

namespace {

// The reason completes a sentence, so callers pass it in lower case and without a full stop. Since
// this does not return, the code after a failed check may rely on the check having held.
[[noreturn]] void fail(CompressionAlgorithm algorithm, std::string_view reason) {
    throw CompressionError(fmt::format("The {} stream could not be processed: {}.", compressionAlgorithmName(algorithm),
                                       reason));
}

// Assembles the value byte by byte, so it works at unaligned addresses and on hosts of either byte
// order. The caller must have made sure that four bytes are there. Widening before the shift keeps
// a high bit in p[3] out of the sign bit of an int.
std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t readU16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint64_t readU64(const std::uint8_t* p) { return std::uint64_t(readU32(p)) | std::uint64_t(readU32(p + 4)) << 32; }

// The inverse of `readU32`: the low byte goes first, so 0x00100000 is written as 00 00 10 00.
void appendU32(Data& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// Puts the first character in the lowest byte, so the constant equals what `readU32` gives for the
// same four characters in a stream; "bv41" becomes 0x31347662. The array bound of 5 makes the
// compiler reject tags that are not four characters long.
constexpr std::uint32_t fourCC(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
           std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

// ---------------------------------------------------------------------------------------------
// zlib: raw DEFLATE

// zlib takes at most this many input or output bytes per call (its sizes are 32-bit).
constexpr std::size_t zlibChunk = std::numeric_limits<uInt>::max();
// Shared by the decoders of all four formats, so that exceeding the limit reads the same whichever
// library or block type noticed it.
[[noreturn]] void failTooLarge(CompressionAlgorithm algorithm, std::size_t maximumSize) {
    fail(algorithm, fmt::format("it decompresses to more than {} bytes", maximumSize));
}

// Output is produced in pieces of this size, so that nothing beyond the limit is ever held.
constexpr std::size_t outputChunk = std::size_t(1) << 18;

// Before each zlib call: once the stream has used up its input, the next piece of at most
// `inputChunk` bytes from `consumed` on; and the whole of `chunk` as room for output.
void feed(z_stream& stream, const Data& input, std::size_t& consumed, std::size_t inputChunk,
          std::vector<std::uint8_t>& chunk) {
    // Input is replaced only once zlib has read the previous piece, since moving `next_in` earlier
    // would drop unread bytes. `consumed` therefore counts bytes handed over, not bytes read: it
    // can equal the input size while `avail_in` is still above zero.
    if (stream.avail_in == 0 && consumed < input.size()) {
        const std::size_t piece = std::min(inputChunk, input.size() - consumed);
        // The cast is for zlib's interface, whose input pointer is not const by default; zlib does
        // not write through it.
        stream.next_in = const_cast<Bytef*>(input.data() + consumed);
        stream.avail_in = static_cast<uInt>(piece);
        consumed += piece;
    }
    // This gives the whole buffer back to zlib, so the caller must have copied out the previous
    // output before it calls again.
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
}

Data deflateRaw(const Data& input, std::size_t inputChunk) {
    constexpr auto algorithm = CompressionAlgorithm::zlib;
    z_stream stream{};
    // Negative window bits select raw DEFLATE without header or checksum, here with the full 32
    // KiB window. `inflateRaw` has to use the same sign, or it would look for a zlib header.
    if (deflateInit2(&stream, 5, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail(algorithm, "the compressor could not be set up");
    Data out;
    std::vector<std::uint8_t> chunk(outputChunk);
    std::size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        feed(stream, input, consumed, inputChunk, chunk);
        // True from the moment the final piece is handed over, and it stays true because
        // `consumed` does not shrink. zlib requires this: once Z_FINISH has been passed, it must
        // be passed again until Z_STREAM_END. Empty input is `last` at once and still gives a
        // valid, empty DEFLATE stream.
        const bool last = consumed == input.size();
        status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR means that this call could make no progress, not that the stream is broken;
        // the next round brings new input or fresh output room.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            deflateEnd(&stream);
            fail(algorithm, "the compressor failed");
        }
        // `avail_out` is the room left over, so the bytes before it are the ones this call
        // produced.
        out.insert(out.end(), chunk.begin(), chunk.end() - std::ptrdiff_t(stream.avail_out));
    }
    deflateEnd(&stream);
    return out;
}

Data inflateRaw(const Data& input, std::size_t maximumSize, std::size_t inputChunk) {
    constexpr auto algorithm = CompressionAlgorithm::zlib;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) fail(algorithm, "the decompressor could not be set up");
    // A z_stream has no destructor, so its state must be released by hand before the exception
    // leaves the function.
    const auto failEnding = [&](std::string_view reason) {
        inflateEnd(&stream);
        fail(algorithm, reason);
    };
    Data out;
    std::vector<std::uint8_t> chunk(outputChunk);
    std::size_t consumed = 0;
    while (true) {
        feed(stream, input, consumed, inputChunk, chunk);
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - stream.avail_out;
        // The output is at most `maximumSize` before each round, so the subtraction cannot wrap,
        // whereas adding the two sizes could with a very large limit. Checking before the insert
        // keeps that true for the next round.
        if (produced > maximumSize - out.size()) {
            inflateEnd(&stream);
            failTooLarge(algorithm, maximumSize);
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(produced));
        if (status == Z_STREAM_END) break;
        // No progress with fresh output room means that zlib wants more input. If the whole input
        // has been handed over and read, the stream ended too early; if pieces remain, the loop
        // goes on and `feed` supplies the next one.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && consumed == input.size())
            failEnding("the stream is truncated");
        // With room for output and input at hand, zlib only stops making progress on a bad stream.
        if ((status != Z_OK && status != Z_BUF_ERROR) || (status == Z_BUF_ERROR && stream.avail_in != 0))
            failEnding("the stream is corrupt");
    }
    // Leftover bytes can sit in two places: unread in the current piece, or in pieces not yet
    // handed over. With small pieces the first test alone would miss the second kind.
    const bool trailing = stream.avail_in != 0 || consumed != input.size();
    inflateEnd(&stream);
    if (trailing) fail(algorithm, "bytes follow the end of the stream");
    return out;
}

// ---------------------------------------------------------------------------------------------
// lz4: blocks framed by "bv41" (raw size, compressed size, LZ4 block), "bv4-" (size, bytes), "bv4$"

constexpr std::uint32_t lz4Compressed = fourCC("bv41");
// A raw block has an 8-byte header, tag and size, while a compressed one has 12 bytes because it
// carries both sizes.
constexpr std::uint32_t lz4Raw = fourCC("bv4-");
constexpr std::uint32_t lz4End = fourCC("bv4$");
constexpr std::size_t lz4BlockSize = 1 << 20;
// LZ4 stores match offsets in 16 bits, so a match reaches back less than 64 KiB and older output
// need not be offered as history.
constexpr std::size_t lz4History = 1 << 16;

// Blocks are compressed one by one without a dictionary, so those written here do not refer to
// each other, although `lz4Decode` accepts blocks that do. Empty input gives just the four bytes
// of the end tag.
Data lz4Encode(const Data& input) {
    Data out;
    // Sized for the worst case of a full block, so compression does not run out of room; the same
    // buffer serves each block in turn.
    std::vector<char> buffer(static_cast<std::size_t>(LZ4_compressBound(int(lz4BlockSize))));
    for (std::size_t offset = 0; offset < input.size(); offset += lz4BlockSize) {
        const auto size = std::min(lz4BlockSize, input.size() - offset);
        const int compressed = LZ4_compress_default(reinterpret_cast<const char*>(input.data() + offset), buffer.data(),
                                                    int(size), int(buffer.size()));
        // Stores the block as it is unless LZ4 makes it smaller. Five bytes, for example, need six
        // in LZ4 form, a token and five literals, so they become a raw block: 8 bytes of header
        // and 5 of data, then the end tag, 17 in all.
        if (compressed > 0 && std::size_t(compressed) < size) {
            appendU32(out, lz4Compressed);
            appendU32(out, std::uint32_t(size));
            appendU32(out, std::uint32_t(compressed));
            out.insert(out.end(), buffer.begin(), buffer.begin() + compressed);
        } else {
            appendU32(out, lz4Raw);
            appendU32(out, std::uint32_t(size));
            out.insert(out.end(), input.begin() + std::ptrdiff_t(offset), input.begin() + std::ptrdiff_t(offset + size));
        }
    }
    appendU32(out, lz4End);
    return out;
}

// Reads a tag, then the block it announces, until the end tag; a stream that just stops without
// one fails as truncated at the next tag.
Data lz4Decode(const Data& input, std::size_t maximumSize) {
    constexpr auto algorithm = CompressionAlgorithm::lz4;
    Data out;
    std::size_t pos = 0;
    // `pos` advances only over bytes that were checked here first, so it does not pass the end and
    // the subtraction cannot wrap. It must be called before the bytes are read.
    const auto need = [&](std::size_t count) {
        if (input.size() - pos < count) fail(algorithm, "the stream is truncated");
    };
    while (true) {
        need(4);
        const std::uint32_t magic = readU32(&input[pos]);
        pos += 4;
        if (magic == lz4End) {
            if (pos != input.size()) fail(algorithm, "bytes follow the end of the stream");
            return out;
        }
        if (magic == lz4Raw) {
            need(4);
            const std::uint32_t size = readU32(&input[pos]);
            pos += 4;
            need(size);
            // Both sides stay within range because the output never exceeds the limit; the claimed
            // size is refused before anything is copied.
            if (size > maximumSize - out.size()) failTooLarge(algorithm, maximumSize);
            out.insert(out.end(), input.begin() + std::ptrdiff_t(pos), input.begin() + std::ptrdiff_t(pos + size));
            pos += size;
        } else if (magic == lz4Compressed) {
            need(8);
            // The decompressed size comes first, then the compressed one. The bound below is
            // worked out in 64 bits so that a large `size` cannot wrap it: a block of 10 bytes may
            // claim at most 10 * 255 + 16 = 2566.
            const std::uint32_t rawSize = readU32(&input[pos]);
            const std::uint32_t size = readU32(&input[pos + 4]);
            pos += 8;
            need(size);
            // An LZ4 block expands at most about 255 times; a larger claim is corrupt.
            if (rawSize > std::uint64_t(size) * 255 + 16 || rawSize > std::uint32_t(std::numeric_limits<int>::max()))
                fail(algorithm, "a block claims an impossible size");
            if (rawSize > maximumSize - out.size()) failTooLarge(algorithm, maximumSize);
            // LZ4 decodes straight into the output, which is therefore grown first. The pointers
            // are taken from `out.data()` after the resize, as it may move the buffer.
            const std::size_t start = out.size();
            out.resize(start + rawSize);
            // The history is the decoded data directly in front of the new block. It is empty for
            // the first block; after a first block of 1 MiB it is the last 65536 bytes.
            const std::size_t history = std::min(start, lz4History);
            const int written = LZ4_decompress_safe_usingDict(
                reinterpret_cast<const char*>(&input[pos]), reinterpret_cast<char*>(out.data() + start), int(size),
                int(rawSize), reinterpret_cast<const char*>(out.data() + start - history), int(history));
            // The output already has the claimed size, so a block that yields fewer bytes must be
            // refused, or zeros from the resize would stay behind as data.
            if (written < 0 || std::uint32_t(written) != rawSize) fail(algorithm, "a block is corrupt");
            pos += size;
        } else {
            fail(algorithm, "unknown block type");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// lzma: the xz container

Data xzEncode(const Data& input) {
    // Sized by the library's upper bound for a single stream, then cut down to the bytes really
    // written.
    Data out(lzma_stream_buffer_bound(input.size()));
    std::size_t written = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, input.data(), input.size(), out.data(), &written,
                                out.size()) != LZMA_OK)
        fail(CompressionAlgorithm::lzma, "the compressor failed");
    out.resize(written);
    return out;
}

// Enough for the dictionaries of every xz preset (64 MiB at -9), far from what a hostile header may ask.
constexpr std::uint64_t xzMemoryLimit = std::uint64_t(256) << 20;

// Works like `inflateRaw`, but liblzma counts in size_t, so the whole input is handed over once
// and just the output is taken in pieces.
Data xzDecode(const Data& input, std::size_t maximumSize) {
    constexpr auto algorithm = CompressionAlgorithm::lzma;
    lzma_stream stream = LZMA_STREAM_INIT;
    // The container allows concatenated streams and null padding between and after them;
    // anything else after a stream is an error.
    if (lzma_stream_decoder(&stream, xzMemoryLimit, LZMA_CONCATENATED) != LZMA_OK)
        fail(algorithm, "the decompressor could not be set up");
    const auto failEnding = [&](std::string_view reason) {
        lzma_end(&stream);
        fail(algorithm, reason);
    };
    Data out;
    std::vector<std::uint8_t> chunk(outputChunk);
    stream.next_in = input.data();
    stream.avail_in = input.size();
    while (true) {
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        // LZMA_FINISH is right from the first call because no more input will come. With
        // concatenated streams allowed, the decoder needs it to know that the input has ended;
        // otherwise it would wait for another stream and not report LZMA_STREAM_END.
        const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
        const std::size_t produced = chunk.size() - stream.avail_out;
        if (produced > maximumSize - out.size()) {
            lzma_end(&stream);
            failTooLarge(algorithm, maximumSize);
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(produced));
        if (status == LZMA_STREAM_END) break;
        // LZMA_OK just asks for another round with an empty buffer. A call that makes no progress
        // also gives it the first time, and LZMA_BUF_ERROR follows if the next call is stuck as
        // well, so a truncated stream does end the loop.
        if (status == LZMA_OK) continue;
        if (status == LZMA_MEMLIMIT_ERROR)
            failEnding(fmt::format("it needs more than {} MiB of memory to decode", xzMemoryLimit >> 20));
        if (status == LZMA_BUF_ERROR && stream.avail_in == 0) failEnding("the stream is truncated");
        failEnding("the stream is corrupt");
    }
    lzma_end(&stream);
    return out;
}

// ---------------------------------------------------------------------------------------------
// lzfse

namespace lzfse {

constexpr auto algorithm = CompressionAlgorithm::lzfse;
constexpr std::uint32_t rawBlock = fourCC("bvx-");
constexpr std::uint32_t endOfStream = fourCC("bvx$");
constexpr std::uint32_t compressedV1 = fourCC("bvx1");
constexpr std::uint32_t compressedV2 = fourCC("bvx2");
constexpr std::uint32_t lzvnBlock = fourCC("bvxn");
constexpr std::size_t rawBlockSize = 1 << 20;

// The state counts are powers of two, which `buildTable` relies on when it derives shifts from
// leading zeros.
constexpr int literalStates = 1024, lStates = 64, mStates = 64, dStates = 256;
constexpr int lSymbols = 20, mSymbols = 20, dSymbols = 64, literalSymbols = 256;
// Size of a version 1 header: 7 counts, literal bits and states, match bits and states and the
// four frequency tables, padded to 4 bytes.
constexpr std::size_t v1HeaderSize = 772;
// Tag and raw size take 8 bytes, followed by three 64-bit words of packed fields; the coded
// frequency tables come after these 32 bytes.
constexpr std::size_t v2FixedHeaderSize = 32;

// A value is its symbol's base plus that many extra bits. Symbol 17 has base 20 and 3 extra bits,
// so it covers 20 to 27, and symbol 18 starts at 28. The longest literal run of one triple is 60 +
// 255 = 315, the longest match 312 + 2047 = 2359.
constexpr std::array<std::uint8_t, lSymbols> lExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
constexpr std::array<std::int32_t, lSymbols> lBaseValue{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                        10, 11, 12, 13, 14, 15, 16, 20, 28, 60};
constexpr std::array<std::uint8_t, mSymbols> mExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
constexpr std::array<std::int32_t, mSymbols> mBaseValue{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                        10, 11, 12, 13, 14, 15, 16, 24, 56, 312};

// Distances: four symbols per extra-bit count, each range following the previous one.
constexpr std::array<std::uint8_t, dSymbols> dExtraBits = [] {
    std::array<std::uint8_t, dSymbols> bits{};
    // Symbols 0 to 3 have no extra bits, 4 to 7 have one, and so on up to 15 bits for 60 to 63.
    for (int i = 4; i < dSymbols; ++i) bits[std::size_t(i)] = std::uint8_t(i / 4);
    return bits;
}();
constexpr std::array<std::int32_t, dSymbols> dBaseValue = [] {
    std::array<std::int32_t, dSymbols> base{};
    // Each base follows the last value of the symbol before: symbol 4 covers 4 and 5, so symbol 5
    // starts at 6. The last symbol reaches 229372 + 32767 = 262139.
    for (int i = 1; i < dSymbols; ++i) base[std::size_t(i)] = base[std::size_t(i - 1)] + (1 << dExtraBits[std::size_t(i - 1)]);
    return base;
}();
static_assert(dBaseValue[4] == 4 && dBaseValue[8] == 12 && dBaseValue[63] == 229372);

// One state of the literal decoder: it emits `symbol`, reads `bits` bits and adds them to `delta`
// to get the next state.
struct LiteralEntry {
    std::uint8_t bits = 0;
    std::uint8_t symbol = 0;
    std::int32_t delta = 0;
};

// Like `LiteralEntry`, but the bits for the next state and the extra bits of the value are read in
// one go. The low `valueBits` of them are added to `base`, the rest to `delta`.
struct ValueEntry {
    std::uint8_t totalBits = 0;
    std::uint8_t valueBits = 0;
    std::int32_t delta = 0;
    std::int32_t base = 0;
};

// The decoding table of a finite-state-entropy code: the states of each symbol are consecutive,
// and a state of a symbol of frequency f reads k or k - 1 bits to reach its successor, with k
// the shift that puts f << k into [states, 2 * states).
template <typename Entry, typename Fill>
std::vector<Entry> buildTable(int states, std::span<const std::uint16_t> frequencies, Fill fill) {
    std::vector<Entry> table(static_cast<std::size_t>(states));
    int next = 0;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        const int f = frequencies[symbol];
        // A symbol that does not occur gets no states, so the decoder cannot produce it from a
        // used state.
        if (f == 0) continue;
        // Frequencies may add up to less than the number of states. The entries left over keep
        // their zero defaults, so they read no bits and lead to state 0.
        if (next + f > states) fail(algorithm, "a frequency table exceeds its states");
        // With 64 states and f = 3, k is 5, as 3 << 5 = 96 lies in [64, 128), and j0 is 128 / 32 -
        // 3 = 1. The first state reads 5 bits and leads to 32 to 63; the other two read 4 bits and
        // lead to 0 to 15 and 16 to 31. Together they reach each of the 64 states once.
        const int k = std::countl_zero(std::uint32_t(f)) - std::countl_zero(std::uint32_t(states));
        const int j0 = ((2 * states) >> k) - f;
        for (int j = 0; j < f; ++j) {
            Entry& entry = table[std::size_t(next++)];
            // When f equals the number of states, k is 0 and j0 equals f, so the second branch
            // with its shift by k - 1 is not reached.
            if (j < j0)
                fill(entry, symbol, k, ((f + j) << k) - states);
            else
                fill(entry, symbol, k - 1, (j - j0) << (k - 1));
        }
    }
    return table;
}

// Reads bits backwards from the end of a payload: the last bytes hold the first bits.
class BackwardBitReader {
public:
    // `initialBits` is minus the number of unused high bits in the last byte. With none unused, 7
    // bytes are loaded instead of 8, so that `count_` starts at 56 to 63. Staying below 64 matters
    // because shifting a 64-bit value by 64 is undefined.
    BackwardBitReader(const std::uint8_t* begin, const std::uint8_t* end, int initialBits) : begin_(begin), pos_(end) {
        if (initialBits < -7 || initialBits > 0) fail(algorithm, "invalid bit count of a payload");
        const std::size_t bytes = initialBits == 0 ? 7 : 8;
        // Even a payload that codes no symbols needs these 7 or 8 bytes, because they are loaded
        // at once.
        if (std::size_t(pos_ - begin_) < bytes) fail(algorithm, "a payload is too short");
        pos_ -= bytes;
        accum_ = 0;
        for (std::size_t i = 0; i < bytes; ++i) accum_ |= std::uint64_t(pos_[i]) << (8 * i);
        count_ = int(bytes * 8) + initialBits;
        // `pull` takes whatever lies above the bits it leaves, so the part above `count_` must be
        // zero; set bits there would be added to the first value.
        if (count_ < 64 && (accum_ >> count_) != 0) fail(algorithm, "a payload has stray bits");
    }

    /// Tops the accumulator up to at least 56 bits.
    void refill() {
        // Loads whole bytes as long as the count stays at 63 or below: 40 bits take 2 more bytes
        // and become 56, 39 bits take 3 and become 63.
        const int bytes = (63 - count_) / 8;
        if (pos_ - begin_ < bytes) fail(algorithm, "a payload is truncated");
        pos_ -= bytes;
        std::uint64_t incoming = 0;
        for (int i = 0; i < bytes; ++i) incoming |= std::uint64_t(pos_[i]) << (8 * i);
        // New bytes go below the bits still waiting, since those come first in reading order. At
        // most 7 bytes are added, so the shift is at most 56.
        if (bytes > 0) accum_ = (accum_ << (8 * bytes)) | incoming;
        count_ += 8 * bytes;
    }

    // Takes the topmost `bits` of the waiting bits. Asking for zero bits gives 0, because nothing
    // is set above `count_`.
    std::uint64_t pull(int bits) {
        if (bits > count_) fail(algorithm, "a payload is truncated");
        count_ -= bits;
        const std::uint64_t value = accum_ >> count_;
        // Clears the bits just taken, which keeps the upper part zero for the next call. A count
        // of zero is handled apart, as it would need a shift by 64.
        accum_ &= count_ == 0 ? 0 : (~std::uint64_t(0) >> (64 - count_));
        return value;
    }

private:
    const std::uint8_t* begin_;
    const std::uint8_t* pos_;
    std::uint64_t accum_ = 0;
    int count_ = 0;
};

// The common form of both header versions, so that `decodeCompressedBlock` need not know which one
// it got. The readers check just the layout; counts, states and bit counts are checked where they
// are used.
struct CompressedBlockHeader {
    std::uint32_t rawBytes = 0;
    std::uint32_t literalCount = 0;
    std::uint32_t matchCount = 0;
    std::uint32_t literalPayloadBytes = 0;
    std::uint32_t lmdPayloadBytes = 0;
    int literalBits = 0;
    std::array<std::uint32_t, 4> literalState{};
    int lmdBits = 0;
    std::uint32_t lState = 0, mState = 0, dState = 0;
    std::array<std::uint16_t, lSymbols> lFrequency{};
    std::array<std::uint16_t, mSymbols> mFrequency{};
    std::array<std::uint16_t, dSymbols> dFrequency{};
    std::array<std::uint16_t, literalSymbols> literalFrequency{};
    // Where the literal payload begins, counted from the block's tag; the payload of the triples
    // follows it directly.
    std::size_t headerSize = 0;
};

CompressedBlockHeader readV1Header(std::span<const std::uint8_t> block) {
    if (block.size() < v1HeaderSize) fail(algorithm, "a block header is truncated");
    const std::uint8_t* p = block.data();
    CompressedBlockHeader h;
    // The four bytes at offset 8 are not read: the length of the block is worked out from the
    // header size and the two payload sizes instead.
    h.rawBytes = readU32(p + 4);
    h.literalCount = readU32(p + 12);
    h.matchCount = readU32(p + 16);
    h.literalPayloadBytes = readU32(p + 20);
    h.lmdPayloadBytes = readU32(p + 24);
    // Stored as a signed number here, whereas version 2 stores it with 7 added.
    // `BackwardBitReader` refuses values outside -7 to 0.
    h.literalBits = std::int32_t(readU32(p + 28));
    for (std::size_t i = 0; i < 4; ++i) h.literalState[i] = readU16(p + 32 + 2 * i);
    h.lmdBits = std::int32_t(readU32(p + 40));
    h.lState = readU16(p + 44);
    h.mState = readU16(p + 46);
    h.dState = readU16(p + 48);
    // The tables hold 20 + 20 + 64 + 256 = 360 frequencies of two bytes, so they end at 50 + 720 =
    // 770, within the 772 bytes checked above.
    std::size_t offset = 50;
    for (std::span<std::uint16_t> table : {std::span<std::uint16_t>(h.lFrequency), std::span<std::uint16_t>(h.mFrequency),
                                           std::span<std::uint16_t>(h.dFrequency),
                                           std::span<std::uint16_t>(h.literalFrequency)})
        for (auto& f : table) {
            f = readU16(p + offset);
            offset += 2;
        }
    h.headerSize = v1HeaderSize;
    return h;
}

// One frequency of a version 2 header from the low bits of `bits`: a prefix code of 2 to 14 bits.
int decodeFrequency(std::uint32_t bits, int& length) {
    static constexpr std::array<std::int8_t, 32> lengths{2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14,
                                                         2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14};
    static constexpr std::array<std::int8_t, 32> values{0, 2, 1, 4, 0, 3, 1, -1, 0, 2, 1, 5, 0, 3, 1, -1,
                                                        0, 2, 1, 6, 0, 3, 1, -1, 0, 2, 1, 7, 0, 3, 1, -1};
    // The tables are indexed by five bits whatever the code's length, so short codes appear once
    // for each setting of the bits above them. Codes ending in 0111 carry four more bits for 8 to
    // 23, those ending in 1111 ten more for 24 to 1047; the -1 entries mark these two and are not
    // returned.
    const std::uint32_t low = bits & 31;
    length = lengths[low];
    if (length == 8) return 8 + int((bits >> 4) & 0xf);
    if (length == 14) return 24 + int((bits >> 4) & 0x3ff);
    return values[low];
}

CompressedBlockHeader readV2Header(std::span<const std::uint8_t> block) {
    if (block.size() < v2FixedHeaderSize) fail(algorithm, "a block header is truncated");
    const std::uint8_t* p = block.data();
    // The mask is built in 64 bits because the header size field is 32 bits wide, which a 32-bit
    // shift could not express.
    const auto field = [](std::uint64_t word, int offset, int bits) {
        return std::uint32_t((word >> offset) & ((std::uint64_t(1) << bits) - 1));
    };
    const std::uint64_t v0 = readU64(p + 8), v1 = readU64(p + 16), v2 = readU64(p + 24);
    CompressedBlockHeader h;
    h.rawBytes = readU32(p + 4);
    h.literalCount = field(v0, 0, 20);
    h.literalPayloadBytes = field(v0, 20, 20);
    h.matchCount = field(v0, 40, 20);
    // Stored with 7 added to fit three unsigned bits, so 0 to 7 stand for -7 to 0.
    h.literalBits = int(field(v0, 60, 3)) - 7;
    for (std::size_t i = 0; i < 4; ++i) h.literalState[i] = field(v1, int(10 * i), 10);
    h.lmdPayloadBytes = field(v1, 40, 20);
    h.lmdBits = int(field(v1, 60, 3)) - 7;
    h.headerSize = field(v2, 0, 32);
    // Ten bits can hold up to 1023, more than the 64 or 256 states of these tables, so the block
    // decoder has to check the range before it uses them as indexes.
    h.lState = field(v2, 32, 10);
    h.mState = field(v2, 42, 10);
    h.dState = field(v2, 52, 10);
    if (h.headerSize < v2FixedHeaderSize || h.headerSize > block.size()) fail(algorithm, "invalid block header size");

    const std::uint8_t* src = p + v2FixedHeaderSize;
    const std::uint8_t* end = p + h.headerSize;
    std::uint32_t accum = 0;
    int count = 0;
    for (std::span<std::uint16_t> table : {std::span<std::uint16_t>(h.lFrequency), std::span<std::uint16_t>(h.mFrequency),
                                           std::span<std::uint16_t>(h.dFrequency),
                                           std::span<std::uint16_t>(h.literalFrequency)})
        for (auto& f : table) {
            // Leaves at least 25 bits while source bytes remain, enough for the longest code of
            // 14. The frequencies are packed across byte borders and across the four tables.
            while (src < end && count + 8 <= 32) {
                accum |= std::uint32_t(*src++) << count;
                count += 8;
            }
            int length = 0;
            f = std::uint16_t(decodeFrequency(accum, length));
            // Near the end, missing bits read as zeros and still decode to something, so the
            // length is compared with the bits really present afterwards.
            if (length > count) fail(algorithm, "a frequency table is truncated");
            accum >>= length;
            count -= length;
        }
    // Up to 7 bits may be left as padding of the last byte. A whole unused byte means that the
    // header size and the tables disagree.
    if (count >= 8 || src != end) fail(algorithm, "a frequency table has stray bytes");
    return h;
}

// Decodes one compressed block whose header is read; appends its bytes to `out`.
std::size_t decodeCompressedBlock(std::span<const std::uint8_t> block, const CompressedBlockHeader& h, Data& out,
                                  std::size_t maximumSize) {
    if (h.rawBytes > maximumSize - out.size()) failTooLarge(algorithm, maximumSize);
    // Bounds the literal buffer at about 1 MiB. The 20-bit fields of version 2 meet it anyway;
    // version 1 stores 32-bit counts.
    if (h.literalCount > (1u << 20) || h.matchCount > (1u << 20)) fail(algorithm, "a block holds too many symbols");
    // Added in 64 bits, because the sizes of a version 1 header could wrap a 32-bit sum and pass
    // the check below.
    const std::uint64_t size = std::uint64_t(h.headerSize) + h.literalPayloadBytes + h.lmdPayloadBytes;
    if (size > block.size()) fail(algorithm, "a block is truncated");
    // The first symbol is looked up with the header's states as they are, so they must be valid
    // table indexes before decoding starts.
    for (auto state : h.literalState)
        if (state >= std::uint32_t(literalStates)) fail(algorithm, "invalid literal state");
    if (h.lState >= std::uint32_t(lStates) || h.mState >= std::uint32_t(mStates) || h.dState >= std::uint32_t(dStates))
        fail(algorithm, "invalid match state");

    const auto literalTable = buildTable<LiteralEntry>(
        literalStates, h.literalFrequency, [](LiteralEntry& e, std::size_t symbol, int bits, int delta) {
            e = {std::uint8_t(bits), std::uint8_t(symbol), delta};
        });
    const auto valueTable = [](int states, std::span<const std::uint16_t> frequencies,
                               std::span<const std::uint8_t> extraBits, std::span<const std::int32_t> base) {
        return buildTable<ValueEntry>(states, frequencies, [&](ValueEntry& e, std::size_t symbol, int bits, int delta) {
            e = {std::uint8_t(bits + extraBits[symbol]), extraBits[symbol], delta, base[symbol]};
        });
    };
    const auto lTable = valueTable(lStates, h.lFrequency, lExtraBits, lBaseValue);
    const auto mTable = valueTable(mStates, h.mFrequency, mExtraBits, mBaseValue);
    const auto dTable = valueTable(dStates, h.dFrequency, dExtraBits, dBaseValue);

    // Literals: four interleaved states.
    const std::uint8_t* payload = block.data() + h.headerSize;
    // Literals are decoded in fours, so up to three bytes past the count may be written: 5
    // literals fill 8 places.
    std::vector<std::uint8_t> literals(h.literalCount + 4);
    {
        BackwardBitReader reader(payload, payload + h.literalPayloadBytes, h.literalBits);
        auto states = h.literalState;
        for (std::uint32_t i = 0; i < h.literalCount; i += 4) {
            // One refill serves all four states: a literal state reads at most 10 bits, so a round
            // needs at most 40 of the 56 available.
            reader.refill();
            for (std::size_t j = 0; j < 4; ++j) {
                const LiteralEntry& e = literalTable[states[j]];
                literals[i + j] = e.symbol;
                const auto next = std::int64_t(e.delta) + std::int64_t(reader.pull(e.bits));
                // The new state is the table index of the next round.
                if (next < 0 || next >= literalStates) fail(algorithm, "invalid literal state");
                states[j] = std::uint32_t(next);
            }
        }
    }

    // Literal run, match length and distance triples; a distance 0 repeats the previous one.
    const std::uint8_t* lmd = payload + h.literalPayloadBytes;
    // The triples have their own reader over the bytes after the literal payload, which cannot run
    // back into the literals.
    BackwardBitReader reader(lmd, lmd + h.lmdPayloadBytes, h.lmdBits);
    const auto decodeValue = [&](std::uint32_t& state, const std::vector<ValueEntry>& table) {
        const ValueEntry& e = table[state];
        // State bits come first, then the extra bits. A triple needs at most 6 + 8 bits for the
        // run, 6 + 11 for the match and 8 + 15 for the distance, 54 in all, so one refill per
        // triple is enough.
        const std::uint64_t bits = reader.pull(e.totalBits);
        const auto next = std::int64_t(e.delta) + std::int64_t(bits >> e.valueBits);
        if (next < 0 || next >= std::int64_t(table.size())) fail(algorithm, "invalid match state");
        state = std::uint32_t(next);
        return std::int64_t(e.base) + std::int64_t(bits & ((std::uint64_t(1) << e.valueBits) - 1));
    };
    const std::size_t start = out.size();
    std::uint32_t lState = h.lState, mState = h.mState, dState = h.dState;
    std::size_t literal = 0;
    std::int64_t previousDistance = 0;
    for (std::uint32_t i = 0; i < h.matchCount; ++i) {
        reader.refill();
        // The three values come from one bit stream, so this order is part of the format.
        const auto l = decodeValue(lState, lTable);
        const auto m = decodeValue(mState, mTable);
        auto d = decodeValue(dState, dTable);
        if (d == 0) d = previousDistance;
        // Both limits are tested before anything is copied, so the output does not grow past the
        // size that was checked against `maximumSize`.
        if (literal + std::size_t(l) > h.literalCount) fail(algorithm, "a block uses more literals than it holds");
        if (out.size() - start + std::size_t(l + m) > h.rawBytes) fail(algorithm, "a block exceeds its size");
        out.insert(out.end(), literals.begin() + std::ptrdiff_t(literal), literals.begin() + std::ptrdiff_t(literal + l));
        literal += std::size_t(l);
        if (m > 0) {
            // The distance is compared with the whole output, not with this block's part, so
            // matches may reach into earlier blocks. It also catches a first triple that repeats a
            // distance when there is none yet.
            if (d <= 0 || std::size_t(d) > out.size()) fail(algorithm, "a match reaches before the start");
            // Copies byte by byte because source and target may overlap: with distance 1 and
            // length 5, the last byte is repeated five times, each copy reading the one just
            // written.
            for (std::int64_t k = 0; k < m; ++k) out.push_back(out[out.size() - std::size_t(d)]);
        }
        previousDistance = d;
    }
    if (out.size() - start != h.rawBytes) fail(algorithm, "a block does not hold its size");
    // The bytes taken from the stream, header and both payloads, by which `decode` moves on.
    return std::size_t(size);
}

// Decodes one LZVN payload; appends its bytes to `out`.
void decodeLZVN(std::span<const std::uint8_t> payload, std::uint32_t rawBytes, Data& out, std::size_t maximumSize) {
    if (rawBytes > maximumSize - out.size()) failTooLarge(algorithm, maximumSize);
    // Sizes are counted from here, while match distances are checked against the whole output and
    // may reach into earlier blocks.
    const std::size_t start = out.size();
    std::size_t pos = 0;
    std::int64_t previousDistance = 0;
    const auto need = [&](std::size_t count) {
        if (payload.size() - pos < count) fail(algorithm, "an LZVN payload is truncated");
    };
    const auto copyLiterals = [&](std::size_t count) {
        need(count);
        if (out.size() - start + count > rawBytes) fail(algorithm, "an LZVN block exceeds its size");
        out.insert(out.end(), payload.begin() + std::ptrdiff_t(pos), payload.begin() + std::ptrdiff_t(pos + count));
        pos += count;
    };
    const auto copyMatch = [&](std::size_t length, std::int64_t distance) {
        if (distance <= 0 || std::size_t(distance) > out.size()) fail(algorithm, "an LZVN match reaches before the start");
        if (out.size() - start + length > rawBytes) fail(algorithm, "an LZVN block exceeds its size");
        for (std::size_t k = 0; k < length; ++k) out.push_back(out[out.size() - std::size_t(distance)]);
        // Remembered for the opcodes that carry no distance; a literal run in between leaves it
        // unchanged.
        previousDistance = distance;
    };
    while (true) {
        need(1);
        const std::uint8_t op = payload[pos];
        std::size_t literals = 0, length = 0;
        // Opcodes without a distance of their own simply leave this default in place.
        std::int64_t distance = previousDistance;
        if (op == 0x06) break; // end of stream
        if (op == 0x0e || op == 0x16) { // no operation
            ++pos;
            continue;
        }
        // The order of the tests matters: 0x06, 0x0e and 0x16 also fit the first pattern and are
        // dealt with above, which leaves 0x1e, 0x26, 0x2e, 0x36 and 0x3e as undefined. The ranges
        // 0x70 to 0x7f and 0xd0 to 0xdf must be caught before the general tests on the low bits.
        if ((op & 0xc7) == 0x06 || (op & 0xf0) == 0x70 || (op & 0xf0) == 0xd0) fail(algorithm, "undefined LZVN opcode");
        // Must come before the test for small runs, whose mask it also fits. The second byte gives
        // 16 to 271, as shorter runs fit in the opcode itself.
        if (op == 0xe0) { // large literal run
            need(2);
            literals = std::size_t(payload[pos + 1]) + 16;
            pos += 2;
        } else if ((op & 0xf0) == 0xe0) { // small literal run
            literals = op & 0x0f;
            pos += 1;
        } else if (op == 0xf0) { // large match, previous distance
            need(2);
            length = std::size_t(payload[pos + 1]) + 16;
            pos += 2;
        } else if ((op & 0xf0) == 0xf0) { // small match, previous distance
            length = op & 0x0f;
            pos += 1;
        } else if ((op & 0xe0) == 0xa0) { // medium distance
            // Tested before the low three bits, which here belong to the length. The bytes a9 43
            // 1f give 1 literal, length ((1 << 2) | 3) + 3 = 10 and distance (31 << 6) | 16 =
            // 2000.
            need(3);
            const std::uint8_t b1 = payload[pos + 1], b2 = payload[pos + 2];
            literals = (op >> 3) & 3;
            length = ((std::size_t(op & 7) << 2) | (b1 & 3)) + 3;
            distance = (std::int64_t(b2) << 6) | (b1 >> 2);
            pos += 3;
        } else if ((op & 7) == 7) { // large distance
            need(3);
            literals = op >> 6;
            length = ((op >> 3) & 7) + 3;
            distance = std::int64_t(payload[pos + 1]) | std::int64_t(payload[pos + 2]) << 8;
            pos += 3;
        } else if ((op & 7) == 6) { // previous distance
            literals = op >> 6;
            length = ((op >> 3) & 7) + 3;
            pos += 1;
        } else { // small distance
            need(2);
            literals = op >> 6;
            length = ((op >> 3) & 7) + 3;
            // The low three bits are 0 to 5 here, as 6 and 7 were taken above, so the distance is
            // at most 5 * 256 + 255 = 1535.
            distance = (std::int64_t(op & 7) << 8) | payload[pos + 1];
            pos += 2;
        }
        // Literals go first, because the distance of the match counts back from the end of them.
        // An opcode for literals alone has length 0 and leaves out the match.
        copyLiterals(literals);
        if (length > 0) copyMatch(length, distance);
    }
    if (out.size() - start != rawBytes) fail(algorithm, "an LZVN block does not hold its size");
}

// The longest first piece of a match that the one-byte-length opcodes take after `literals`
// (0 to 3) literals; longer pieces would collide with the medium-distance, literal and match
// opcodes or with undefined ones.
std::size_t lzvnShortMatchLimit(std::size_t literals) {
    // With one literal, length 8 gives opcodes from 0x68 on, while 9 would give 0x70, which is
    // undefined. With two, 7 would run into the medium-distance opcodes at 0xa0; with three, 5
    // into the undefined ones at 0xd0.
    static constexpr std::array<std::size_t, 4> limits{10, 8, 6, 4};
    return limits[literals];
}

// The opcode of a match of length 3 up to the limit above, with the low three bits `low`
// (distance bits, 6 for the previous distance, 7 for a large distance).
std::uint8_t lzvnMatchOpcode(std::size_t literals, std::size_t length, std::size_t low) {
    return std::uint8_t(literals << 6 | (length - 3) << 3 | low);
}

// Builds one payload from front to back. The caller passes adjoining ranges in order, then the
// remaining literals, then calls `finish`. The block is viewed, not copied, so it must outlive the
// writer.
class LzvnWriter {
public:
    explicit LzvnWriter(std::span<const std::uint8_t> block) : block_(block) {}

    void literals(std::size_t begin, std::size_t end) {
        // Runs of 16 to 271 use the two-byte form and shorter ones a single opcode: 280 literals
        // become one run of 271 and one of 9.
        while (end - begin > 15) {
            const std::size_t count = std::min<std::size_t>(end - begin, 271);
            out_.push_back(0xe0);
            out_.push_back(std::uint8_t(count - 16));
            copy(begin, count);
            begin += count;
        }
        if (end > begin) {
            out_.push_back(std::uint8_t(0xe0 | (end - begin)));
            copy(begin, end - begin);
        }
    }

    // A match of `length` (at least 3) at `distance` after the literals [begin, end).
    void match(std::size_t begin, std::size_t end, std::size_t length, std::size_t distance) {
        // A match opcode has two bits for its literal count, so longer runs are written on their
        // own and the match then starts with none.
        if (end - begin > 3) {
            literals(begin, end);
            begin = end;
        }
        const std::size_t literalCount = end - begin;
        // Without literals, the previous-distance form would fall on 0x06 to 0x3e, which mean end
        // of stream, no operation or undefined, so the match is written as a plain repeat.
        if (distance == previousDistance_ && literalCount == 0) {
            repeat(length);
            return;
        }
        std::size_t first = std::min(length, lzvnShortMatchLimit(literalCount));
        if (distance == previousDistance_) {
            out_.push_back(lzvnMatchOpcode(literalCount, first, 6));
        } else if (distance < 1536) {
            out_.push_back(lzvnMatchOpcode(literalCount, first, distance >> 8));
            out_.push_back(std::uint8_t(distance));
        } else if (distance < 16384) {
            // The medium form has five bits for the length, hence 3 + 31 = 34, and its opcode
            // range has room for them after any number of literals from 0 to 3.
            first = std::min<std::size_t>(length, 34);
            const std::size_t m = first - 3;
            out_.push_back(std::uint8_t(0xa0 | literalCount << 3 | m >> 2));
            out_.push_back(std::uint8_t((distance & 0x3f) << 2 | (m & 3)));
            out_.push_back(std::uint8_t(distance >> 6));
        } else {
            // The distance has two bytes here, so it must not exceed 65535; `encodeLZVN` keeps to
            // that.
            out_.push_back(lzvnMatchOpcode(literalCount, first, 7));
            out_.push_back(std::uint8_t(distance));
            out_.push_back(std::uint8_t(distance >> 8));
        }
        // The literals follow the opcode and its distance bytes, where the decoder looks for them.
        copy(begin, literalCount);
        previousDistance_ = distance;
        // The rest goes into repeats, which may be as short as one byte: length 12 without
        // literals at a new distance of 100 becomes a match of 10 and a repeat of 2.
        if (length > first) repeat(length - first);
    }

    // Adds the end opcode and seven zero bytes and moves the payload out, so the writer is done
    // after this call.
    Data finish() {
        out_.insert(out_.end(), {0x06, 0, 0, 0, 0, 0, 0, 0});
        return std::move(out_);
    }

    std::size_t size() const { return out_.size(); }

private:
    void copy(std::size_t begin, std::size_t count) {
        out_.insert(out_.end(), block_.begin() + std::ptrdiff_t(begin), block_.begin() + std::ptrdiff_t(begin + count));
    }

    // More of a match at the previous distance.
    void repeat(std::size_t length) {
        while (length > 15) {
            const std::size_t piece = std::min<std::size_t>(length, 271);
            out_.push_back(0xf0);
            out_.push_back(std::uint8_t(piece - 16));
            length -= piece;
        }
        if (length > 0) out_.push_back(std::uint8_t(0xf0 | length));
    }

    std::span<const std::uint8_t> block_;
    Data out_;
    // Starts at 0 like the decoder's value for each block. No real match has distance 0, so the
    // first one always writes its distance.
    std::size_t previousDistance_ = 0;
};

// An LZVN payload of the block: greedy matches of at least four bytes found through a hash of the
// next four bytes, and repeats of the previous distance of at least three. Matches stay within
// the block, so the block decodes on its own. Nothing when the payload would not be smaller.
std::optional<Data> encodeLZVN(std::span<const std::uint8_t> block) {
    constexpr std::size_t maximumDistance = 0xffff;
    constexpr int hashBits = 14;
    const std::size_t n = block.size();
    // The end marker alone takes eight bytes, so a shorter block could not gain anything.
    if (n < 8) return std::nullopt;
    const auto read32 = [&](std::size_t i) { return readU32(block.data() + i); };
    const auto hash = [](std::uint32_t value) { return (value * 2654435761u) >> (32 - hashBits); };
    // The first `length` bytes are already known to match. The candidate lies before `from`, so
    // checking `from + length` covers both indexes; the two ranges may overlap, which the bytewise
    // copy in the decoder reproduces.
    const auto extend = [&](std::size_t from, std::size_t candidate, std::size_t length) {
        while (from + length < n && block[candidate + length] == block[from + length]) ++length;
        return length;
    };
    // Holds the latest position for each of 16384 hash values, with -1 for none so far.
    std::vector<std::int64_t> table(std::size_t(1) << hashBits, -1);
    LzvnWriter writer(block);
    std::size_t literalStart = 0, i = 0, previousDistance = 0;
    while (i + 4 <= n) {
        std::size_t length = 0, distance = 0;
        if (previousDistance > 0 && previousDistance <= i && block[i] == block[i - previousDistance] &&
            block[i + 1] == block[i + 1 - previousDistance] && block[i + 2] == block[i + 2 - previousDistance]) {
            distance = previousDistance;
            length = extend(i, i - distance, 3);
        }
        // The position is entered even when a repeat was found, so later searches can still find
        // it.
        const std::uint32_t h = hash(read32(i));
        const std::int64_t candidate = table[h];
        table[h] = std::int64_t(i);
        // Different values can share a hash, so the four bytes themselves are compared. The
        // distance limit is what fits in the two bytes of the large-distance form.
        if (length == 0 && candidate >= 0 && i - std::size_t(candidate) <= maximumDistance &&
            read32(std::size_t(candidate)) == read32(i)) {
            distance = i - std::size_t(candidate);
            length = extend(i, std::size_t(candidate), 4);
        }
        if (length == 0) {
            ++i;
            continue;
        }
        writer.match(literalStart, i, length, distance);
        previousDistance = distance;
        // Positions inside the match are entered as well, so that later text can match there; `i`
        // itself is already in the table.
        for (std::size_t k = i + 1; k < i + length && k + 4 <= n; ++k) table[hash(read32(k))] = std::int64_t(k);
        i += length;
        literalStart = i;
        // The payload only grows, so the search can stop early. The sums compare whole frames, 12
        // bytes of header against 8 for a raw block: a block of 100 bytes needs a payload below
        // 96.
        if (writer.size() + 12 >= n + 8) return std::nullopt;
    }
    // Writes what followed the last match, including the last bytes that were too few for a
    // search. These and the end marker add to the size, hence the second check.
    writer.literals(literalStart, n);
    Data payload = writer.finish();
    if (payload.size() + 12 >= n + 8) return std::nullopt;
    return payload;
}

Data encode(const Data& input) {
    // LZVN blocks where they are smaller, raw blocks otherwise: never larger than the input by
    // more than the framing.
    Data out;
    for (std::size_t offset = 0; offset < input.size(); offset += rawBlockSize) {
        const auto size = std::min(rawBlockSize, input.size() - offset);
        const std::span<const std::uint8_t> block(input.data() + offset, size);
        // An empty result means that LZVN would not pay off and the block is stored raw, at a cost
        // of 8 bytes per MiB.
        if (const auto payload = encodeLZVN(block)) {
            appendU32(out, lzvnBlock);
            appendU32(out, std::uint32_t(size));
            appendU32(out, std::uint32_t(payload->size()));
            out.insert(out.end(), payload->begin(), payload->end());
        } else {
            appendU32(out, rawBlock);
            appendU32(out, std::uint32_t(size));
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    appendU32(out, endOfStream);
    return out;
}

Data decode(const Data& input, std::size_t maximumSize) {
    Data out;
    std::size_t pos = 0;
    while (true) {
        if (input.size() - pos < 4) fail(algorithm, "the stream is truncated");
        // A view of everything left, not of one block: each kind of block works out its own length
        // and moves `pos` by it. The end tag must therefore be the last four bytes.
        const std::span<const std::uint8_t> block(input.data() + pos, input.size() - pos);
        const std::uint32_t magic = readU32(block.data());
        if (magic == endOfStream) {
            if (block.size() != 4) fail(algorithm, "bytes follow the end of the stream");
            return out;
        }
        if (magic == rawBlock) {
            if (block.size() < 8) fail(algorithm, "the stream is truncated");
            const std::uint32_t size = readU32(block.data() + 4);
            if (block.size() - 8 < size) fail(algorithm, "a raw block is truncated");
            if (size > maximumSize - out.size()) failTooLarge(algorithm, maximumSize);
            out.insert(out.end(), block.begin() + 8, block.begin() + 8 + std::ptrdiff_t(size));
            // Widened before adding, so that a size near the 32-bit limit cannot wrap.
            pos += 8 + std::size_t(size);
        } else if (magic == lzvnBlock) {
            if (block.size() < 12) fail(algorithm, "the stream is truncated");
            const std::uint32_t rawBytes = readU32(block.data() + 4);
            const std::uint32_t payloadBytes = readU32(block.data() + 8);
            if (block.size() - 12 < payloadBytes) fail(algorithm, "an LZVN block is truncated");
            // The payload is cut to its stated length, which keeps the LZVN decoder out of the
            // next block. Bytes behind its end opcode are skipped, since `pos` moves by the stated
            // length.
            decodeLZVN(block.subspan(12, payloadBytes), rawBytes, out, maximumSize);
            pos += 12 + std::size_t(payloadBytes);
        } else if (magic == compressedV1) {
            pos += decodeCompressedBlock(block, readV1Header(block), out, maximumSize);
        } else if (magic == compressedV2) {
            pos += decodeCompressedBlock(block, readV2Header(block), out, maximumSize);
        } else {
            fail(algorithm, "unknown block type");
        }
    }
}

} // namespace lzfse

} // namespace

std::string_view compressionAlgorithmName(CompressionAlgorithm algorithm) {
    switch (algorithm) {
    case CompressionAlgorithm::lzfse: return "lzfse";
    case CompressionAlgorithm::lz4: return "lz4";
    case CompressionAlgorithm::lzma: return "lzma";
    case CompressionAlgorithm::zlib: return "zlib";
    }
    // Reached only by a value outside the enumeration; `fail` can then still build its message.
    return "unknown";
}

Data compressedData(const Data& data, CompressionAlgorithm algorithm) {
    switch (algorithm) {
    case CompressionAlgorithm::lzfse: return lzfse::encode(data);
    case CompressionAlgorithm::lz4: return lz4Encode(data);
    case CompressionAlgorithm::lzma: return xzEncode(data);
    case CompressionAlgorithm::zlib: return deflateRaw(data, zlibChunk);
    }
    fail(algorithm, "unknown algorithm");
}

namespace detail {

// Lets the caller set the size of the input pieces. It is clamped because pieces of 0 bytes would
// keep the loop from getting anywhere and larger ones would not fit zlib's counters. The
// `platform::` is needed, as the plain name would call this function again.
Data deflateRaw(const Data& input, std::size_t inputChunk) {
    return platform::deflateRaw(input, std::clamp<std::size_t>(inputChunk, 1, zlibChunk));
}

Data inflateRaw(const Data& input, std::size_t maximumSize, std::size_t inputChunk) {
    return platform::inflateRaw(input, maximumSize, std::clamp<std::size_t>(inputChunk, 1, zlibChunk));
}

} // namespace detail

Data decompressedData(const Data& data, CompressionAlgorithm algorithm, std::optional<std::size_t> maximumSize) {
    // Empty data stands for an empty stream, as the platform writes and reads it.
    if (data.empty()) return {};
    // A given limit of 0 counts as a limit and admits only streams that decode to nothing; the
    // default applies just when no limit is passed.
    const std::size_t limit = maximumSize.value_or(defaultMaximumDecompressedSize);
    switch (algorithm) {
    case CompressionAlgorithm::lzfse: return lzfse::decode(data, limit);
    case CompressionAlgorithm::lz4: return lz4Decode(data, limit);
    case CompressionAlgorithm::lzma: return xzDecode(data, limit);
    case CompressionAlgorithm::zlib: return inflateRaw(data, limit, zlibChunk);
    }
    fail(algorithm, "unknown algorithm");
}

} // namespace platform
