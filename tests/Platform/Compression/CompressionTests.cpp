#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "Platform/Compression/Compression.hpp"

namespace {

using platform::CompressionAlgorithm;
using platform::CompressionError;
using platform::Data;

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }
std::string text(const Data& data) { return std::string(data.begin(), data.end()); }

void appendU32(Data& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}
void appendText(Data& out, std::string_view value) { out.insert(out.end(), value.begin(), value.end()); }

constexpr std::array allAlgorithms{CompressionAlgorithm::lzfse, CompressionAlgorithm::lz4, CompressionAlgorithm::lzma,
                                   CompressionAlgorithm::zlib};

TEST(Compression, EveryAlgorithmRoundTrips) {
    std::mt19937 random(7);
    Data noise(1'500'000); // more than one block of the block framings
    for (auto& byte : noise) byte = std::uint8_t(random());
    Data pattern;
    for (int i = 0; i < 300'000; ++i) pattern.push_back(std::uint8_t("spectrum "[i % 9]));
    for (auto algorithm : allAlgorithms) {
        SCOPED_TRACE(std::string(platform::compressionAlgorithmName(algorithm)));
        for (const Data& input : {Data{}, bytes("a"), pattern, noise})
            EXPECT_EQ(platform::decompressedData(platform::compressedData(input, algorithm), algorithm), input);
        EXPECT_LT(platform::compressedData(pattern, algorithm).size(), pattern.size() / 10);
    }
}

TEST(Compression, TruncatedOrForeignStreamsFail) {
    Data pattern;
    for (int i = 0; i < 5000; ++i) pattern.push_back(std::uint8_t(i % 7));
    for (auto algorithm : allAlgorithms) {
        SCOPED_TRACE(std::string(platform::compressionAlgorithmName(algorithm)));
        Data stream = platform::compressedData(pattern, algorithm);
        stream.resize(stream.size() - 3);
        EXPECT_THROW(platform::decompressedData(stream, algorithm), CompressionError);
    }
    EXPECT_THROW(platform::decompressedData(bytes("bvx?\x05\0\0\0hello"), CompressionAlgorithm::lzfse), CompressionError);
    EXPECT_THROW(platform::decompressedData(bytes("bv4?"), CompressionAlgorithm::lz4), CompressionError);
}

TEST(Compression, EmptyInputIsEmptyData) {
    for (auto algorithm : allAlgorithms) {
        SCOPED_TRACE(std::string(platform::compressionAlgorithmName(algorithm)));
        EXPECT_EQ(platform::decompressedData(Data{}, algorithm), Data{});
        EXPECT_EQ(platform::decompressedData(Data{}, algorithm, 0), Data{});
    }
}

// The message of the error `call` throws, or a failure when it throws none.
template <typename Call> std::string errorOf(Call call) {
    try {
        call();
    } catch (const CompressionError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error";
    return {};
}

TEST(Compression, OutputIsLimited) {
    Data pattern;
    for (int i = 0; i < 4096; ++i) pattern.push_back(std::uint8_t(i % 13));
    for (auto algorithm : allAlgorithms) {
        SCOPED_TRACE(std::string(platform::compressionAlgorithmName(algorithm)));
        const Data stream = platform::compressedData(pattern, algorithm);
        EXPECT_EQ(platform::decompressedData(stream, algorithm, pattern.size()), pattern);
        const std::string message = errorOf([&] { platform::decompressedData(stream, algorithm, pattern.size() - 1); });
        EXPECT_NE(message.find("more than 4095 bytes"), std::string::npos) << message;
    }

    // Blocks whose claimed size is beyond the default limit fail before anything is decoded.
    Data lzvn;
    appendText(lzvn, "bvxn");
    appendU32(lzvn, 0x8000'0000);
    appendU32(lzvn, 2);
    lzvn.insert(lzvn.end(), {0xf0, 0xff});
    appendText(lzvn, "bvx$");
    EXPECT_NE(errorOf([&] { platform::decompressedData(lzvn, CompressionAlgorithm::lzfse); }).find("more than 1073741824 bytes"),
              std::string::npos);
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

TEST(Compression, LzmaDictionaryMemoryIsLimited) {
    // The LZMA2 filter of the first block header rewritten to ask for a 4 GiB dictionary.
    Data stream = platform::compressedData(bytes("hello"), CompressionAlgorithm::lzma);
    const std::size_t header = 12, headerSize = (std::size_t(stream[header]) + 1) * 4;
    std::size_t pos = header + 2;
    for (std::uint8_t flag : {0x40, 0x80})
        if (stream[header + 1] & flag)
            while (stream[pos++] & 0x80) {}
    ASSERT_EQ(stream[pos], 0x21); // LZMA2
    ASSERT_EQ(stream[pos + 1], 1);
    stream[pos + 2] = 40;
    const std::uint32_t crc = crc32(&stream[header], headerSize - 4);
    for (int i = 0; i < 4; ++i) stream[header + headerSize - 4 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
    EXPECT_THROW(platform::decompressedData(stream, CompressionAlgorithm::lzma), CompressionError);
}

TEST(Compression, BytesAfterTheEndOfAStreamFail) {
    const Data hello = bytes("hello");
    for (auto algorithm : allAlgorithms) {
        SCOPED_TRACE(std::string(platform::compressionAlgorithmName(algorithm)));
        const Data stream = platform::compressedData(hello, algorithm);
        for (const Data& tail : {bytes("x"), Data{0, 0, 0}, Data{0, 0, 0, 1}, stream}) {
            Data padded = stream;
            padded.insert(padded.end(), tail.begin(), tail.end());
            if (algorithm == CompressionAlgorithm::lzma && tail == stream)
                EXPECT_EQ(text(platform::decompressedData(padded, algorithm)), "hellohello");
            else
                EXPECT_THROW(platform::decompressedData(padded, algorithm), CompressionError);
        }
    }
    // xz streams may be followed by stream padding, null bytes in multiples of four, and by
    // further streams.
    const Data xz = platform::compressedData(hello, CompressionAlgorithm::lzma);
    Data padded = xz;
    padded.insert(padded.end(), 8, 0);
    EXPECT_EQ(text(platform::decompressedData(padded, CompressionAlgorithm::lzma)), "hello");
    padded.insert(padded.end(), xz.begin(), xz.end());
    padded.insert(padded.end(), 4, 0);
    EXPECT_EQ(text(platform::decompressedData(padded, CompressionAlgorithm::lzma)), "hellohello");
    padded.resize(padded.size() - 1);
    EXPECT_THROW(platform::decompressedData(padded, CompressionAlgorithm::lzma), CompressionError);
}

TEST(Compression, ZlibFeedsItsInputInPieces) {
    Data pattern;
    for (int i = 0; i < 20'000; ++i) pattern.push_back(std::uint8_t((i * i) % 251));
    for (std::size_t chunk : {1u, 3u, 4096u}) {
        SCOPED_TRACE(chunk);
        const Data stream = platform::detail::deflateRaw(pattern, chunk);
        EXPECT_EQ(platform::decompressedData(stream, CompressionAlgorithm::zlib), pattern);
        EXPECT_EQ(platform::detail::inflateRaw(stream, pattern.size(), chunk), pattern);
        EXPECT_THROW(platform::detail::inflateRaw(stream, pattern.size() - 1, chunk), CompressionError);
        Data truncated(stream.begin(), stream.end() - 1);
        EXPECT_THROW(platform::detail::inflateRaw(truncated, pattern.size(), chunk), CompressionError);
        Data trailing = stream;
        trailing.push_back(0);
        EXPECT_THROW(platform::detail::inflateRaw(trailing, pattern.size(), chunk), CompressionError);
    }
}

TEST(Compression, ZlibIsRawDeflate) {
    // A stored DEFLATE block: final bit and type 00, length 5 and its complement, the bytes.
    const Data stream{0x01, 0x05, 0x00, 0xfa, 0xff, 'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(text(platform::decompressedData(stream, CompressionAlgorithm::zlib)), "hello");
    // No zlib header (0x78 ...) is written.
    EXPECT_NE(platform::compressedData(bytes("hello hello hello"), CompressionAlgorithm::zlib).front(), 0x78);
}

TEST(Compression, LzmaWritesTheXzContainer) {
    const Data stream = platform::compressedData(bytes("hello"), CompressionAlgorithm::lzma);
    EXPECT_EQ(Data(stream.begin(), stream.begin() + 6), (Data{0xfd, '7', 'z', 'X', 'Z', 0x00}));
}

TEST(Compression, Lz4BlocksMayReachIntoEarlierBlocks) {
    Data stream;
    appendText(stream, "bv4-");
    appendU32(stream, 10);
    appendText(stream, "0123456789");
    // An LZ4 block: 5 literals, a match of 8 at distance 10 (into the raw block), 12 final literals.
    const Data block{0x54, 'A', 'B', 'C', 'D', 'E', 10, 0, 0xc0, '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.'};
    appendText(stream, "bv41");
    appendU32(stream, 25);
    appendU32(stream, std::uint32_t(block.size()));
    stream.insert(stream.end(), block.begin(), block.end());
    appendText(stream, "bv4$");
    EXPECT_EQ(text(platform::decompressedData(stream, CompressionAlgorithm::lz4)), "0123456789ABCDE56789ABC............");

    Data missingEnd(stream.begin(), stream.end() - 4);
    EXPECT_THROW(platform::decompressedData(missingEnd, CompressionAlgorithm::lz4), CompressionError);
}

TEST(Compression, LzfseRawBlocks) {
    Data stream;
    appendText(stream, "bvx-");
    appendU32(stream, 5);
    appendText(stream, "hello");
    appendText(stream, "bvx-");
    appendU32(stream, 0);
    appendText(stream, "bvx$");
    EXPECT_EQ(text(platform::decompressedData(stream, CompressionAlgorithm::lzfse)), "hello");
    EXPECT_EQ(platform::compressedData(bytes("hello"), CompressionAlgorithm::lzfse),
              (Data{'b', 'v', 'x', '-', 5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 'b', 'v', 'x', '$'}));
}

std::uint32_t readU32(const Data& data, std::size_t offset) {
    return std::uint32_t(data[offset]) | std::uint32_t(data[offset + 1]) << 8 | std::uint32_t(data[offset + 2]) << 16 |
           std::uint32_t(data[offset + 3]) << 24;
}

TEST(Compression, LzfseWritesLzvnBlocks) {
    // Runs of 0 to 20 and 300 literals, each followed by a copy of earlier bytes at distances of
    // every LZVN distance form (and beyond the largest), of lengths from 3 to past the longest
    // single opcode.
    std::mt19937 random(11);
    Data input(70'000);
    for (auto& byte : input) byte = std::uint8_t(random());
    const std::array<std::size_t, 12> distances{1, 5, 255, 1535, 1536, 5000, 16383, 16384, 40000, 65535, 65536, 69'999};
    const std::array<std::size_t, 11> lengths{3, 4, 5, 7, 9, 11, 16, 35, 271, 272, 600};
    std::size_t step = 0;
    for (std::size_t literals : {0, 1, 2, 3, 4, 15, 16, 20, 300})
        for (std::size_t distance : distances)
            for (std::size_t length : lengths) {
                for (std::size_t k = 0; k < literals + (step++ % 3); ++k) input.push_back(std::uint8_t(random()));
                for (std::size_t k = 0; k < length; ++k) input.push_back(input[input.size() - distance]);
            }
    const Data stream = platform::compressedData(input, CompressionAlgorithm::lzfse);
    EXPECT_EQ(text(Data(stream.begin(), stream.begin() + 4)), "bvxn");
    EXPECT_LT(stream.size(), input.size() * 3 / 4);
    EXPECT_EQ(platform::decompressedData(stream, CompressionAlgorithm::lzfse), input);

    // Incompressible bytes stay raw; a block's matches stay within it, so the second block of a
    // repeated buffer decodes on its own.
    Data noise(5000);
    for (auto& byte : noise) byte = std::uint8_t(random());
    const Data raw = platform::compressedData(noise, CompressionAlgorithm::lzfse);
    EXPECT_EQ(text(Data(raw.begin(), raw.begin() + 4)), "bvx-");
    EXPECT_EQ(raw.size(), noise.size() + 12);
    Data twice;
    while (twice.size() < (1u << 20)) twice.insert(twice.end(), input.begin(), input.end());
    twice.resize(1 << 20);
    const Data head(twice.begin(), twice.begin() + 100'000);
    twice.insert(twice.end(), head.begin(), head.end());
    const Data blocks = platform::compressedData(twice, CompressionAlgorithm::lzfse);
    ASSERT_EQ(text(Data(blocks.begin(), blocks.begin() + 4)), "bvxn");
    const Data second(blocks.begin() + 12 + readU32(blocks, 8), blocks.end());
    ASSERT_EQ(text(Data(second.begin(), second.begin() + 4)), "bvxn");
    EXPECT_EQ(platform::decompressedData(second, CompressionAlgorithm::lzfse), head);
    EXPECT_EQ(platform::decompressedData(blocks, CompressionAlgorithm::lzfse), twice);
}

// Every LZVN opcode kind: small/large literal runs, small/medium/large/previous distances,
// small/large matches at the previous distance, no-operation and end of stream.
const Data lzvnPayload{
    0xe4, 'a', 'b', 'c', 'd',          // 4 literals
    0x40, 0x04, 'x',                   // 1 literal, match 3 at distance 4
    0xa0, 0x22, 0x00,                  // match 5 at distance 8
    0x8f, 0x0d, 0x00, 'y', 'z',        // 2 literals, match 4 at distance 13
    0x46, '!',                         // 1 literal, match 3 at the previous distance
    0xf2,                              // match 2 at the previous distance
    0x0e,                              // no operation
    0xe0, 0x00, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F', // 16 literals
    0xf0, 0x02,                        // match 18 at the previous distance, overlapping itself
    0x06, 0, 0, 0, 0, 0, 0, 0,         // end of stream
};
const std::string lzvnText = "abcdxbcdabcdxyzcdxb!dabcd0123456789ABCDEF3456789ABCDEF34567";

Data lzvnBlock(const Data& payload, std::uint32_t rawBytes) {
    Data block;
    appendText(block, "bvxn");
    appendU32(block, rawBytes);
    appendU32(block, std::uint32_t(payload.size()));
    block.insert(block.end(), payload.begin(), payload.end());
    return block;
}

TEST(Compression, LzfseLzvnBlocks) {
    Data stream = lzvnBlock(lzvnPayload, std::uint32_t(lzvnText.size()));
    appendText(stream, "bvx$");
    EXPECT_EQ(text(platform::decompressedData(stream, CompressionAlgorithm::lzfse)), lzvnText);

    // A match may reach into an earlier block.
    Data twoBlocks;
    appendText(twoBlocks, "bvx-");
    appendU32(twoBlocks, 4);
    appendText(twoBlocks, "wxyz");
    const Data reachBack = lzvnBlock({0x40, 0x05, '-', 0x06, 0, 0, 0, 0, 0, 0, 0}, 4);
    twoBlocks.insert(twoBlocks.end(), reachBack.begin(), reachBack.end());
    appendText(twoBlocks, "bvx$");
    EXPECT_EQ(text(platform::decompressedData(twoBlocks, CompressionAlgorithm::lzfse)), "wxyz-wxy");

    const std::vector<std::pair<const char*, Data>> broken{
        {"match before the start", lzvnBlock({0x40, 0x05, '-', 0x06}, 4)},
        {"size differs from the header", lzvnBlock({0xe1, 'a', 0x06}, 2)},
        {"no end of stream", lzvnBlock({0xe1, 'a'}, 1)},
        {"undefined opcode", lzvnBlock({0x1e, 0x06}, 0)},
        {"truncated literals", lzvnBlock({0xe5, 'a'}, 5)},
    };
    for (auto [title, block] : broken) {
        appendText(block, "bvx$");
        EXPECT_THROW(platform::decompressedData(block, CompressionAlgorithm::lzfse), CompressionError) << title;
    }
}

// Bits in the order the decoder pulls them; laid out backwards from the end of the payload, the
// first bit being the top bit of the last byte. The top of the last byte may be padding.
struct BitWriter {
    std::vector<bool> bits;
    void put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
    }
    // The payload and its initial bit count (minus the padding bits).
    std::pair<Data, int> finish() const {
        const int padding = int((8 - bits.size() % 8) % 8);
        std::vector<bool> all(std::size_t(padding), false);
        all.insert(all.end(), bits.begin(), bits.end());
        Data reversed;
        for (std::size_t i = 0; i < all.size(); i += 8) {
            std::uint8_t byte = 0;
            for (std::size_t b = 0; b < 8; ++b) byte = std::uint8_t(byte << 1 | all[i + b]);
            reversed.push_back(byte);
        }
        Data payload(8, 0); // bytes the decoder may read ahead but never uses
        payload.insert(payload.end(), reversed.rbegin(), reversed.rend());
        return {payload, -padding};
    }
};

// A block of 8 literals and two matches. The run-length table has the
// values 3 and 5 with 32 states each, the match-length table the one symbol of base 16 with 3
// extra bits, the distance table the symbols of bases 4 and 6 (1 extra bit) with 128 states each.
struct HandBuiltBlock {
    std::array<std::uint16_t, 20> l{}, m{};
    std::array<std::uint16_t, 64> d{};
    std::array<std::uint16_t, 256> literal{};
    std::array<std::uint32_t, 4> literalState{};
    std::uint32_t lState = 32, mState = 0, dState = 64;
    Data literalPayload, lmdPayload;
    int literalBits = 0, lmdBits = 0;
    std::uint32_t literalCount = 8, matchCount = 2, rawBytes = 43;

    HandBuiltBlock() {
        // 'a' 510 states, 'b' 2, 'c' 256, 'd' 256: a state of 'b' reads 9 bits, which choose among
        // the states 0 to 511 ('a' or 'b') or 512 to 1023 ('c' or 'd').
        literal[std::uint8_t('a')] = 510;
        literal[std::uint8_t('b')] = 2;
        literal[std::uint8_t('c')] = 256;
        literal[std::uint8_t('d')] = 256;
        l[3] = l[5] = 32;
        m[16] = 64;
        d[4] = d[5] = 128;
        // Literals "bbbbabcd", streams 0,4 | 1,5 | 2,6 | 3,7: the four 'b' states lead to 300 ('a'),
        // 511 ('b'), 612 ('c') and 912 ('d'), which then read 1, 9, 2 and 2 bits.
        literalState = {510, 510, 511, 511};
        BitWriter literals;
        literals.put(300, 9), literals.put(511, 9), literals.put(100, 9), literals.put(400, 9);
        literals.put(1, 1), literals.put(0x155, 9), literals.put(3, 2), literals.put(2, 2);
        std::tie(literalPayload, literalBits) = literals.finish();

        // Triple 1: L 5 (state 32 reads 1: to state 1), M 19 (extra 3), D 5 (state 64 reads 1, extra 1).
        // Triple 2: L 3 (state 1 reads 1), M 16 (extra 0), D 6 (state 129 reads 0, extra 0).
        BitWriter lmd;
        lmd.put(1, 1), lmd.put(3, 3), lmd.put(0b11, 2);
        lmd.put(1, 1), lmd.put(0, 3), lmd.put(0b00, 2);
        std::tie(lmdPayload, lmdBits) = lmd.finish();
    }
};

const std::string handBuiltText = "bbbbabbbbabbbbabbbbabbbbbcdbbbbcdbbbbcdbbbb";

Data v2Block(const HandBuiltBlock& b) {
    // Frequencies: a prefix code per value, packed from the low bits up.
    std::vector<bool> bits;
    const auto put = [&](std::uint32_t code, int length) {
        for (int i = 0; i < length; ++i) bits.push_back((code >> i) & 1);
    };
    const auto putFrequency = [&](std::uint32_t f) {
        static constexpr std::array<std::pair<std::uint32_t, int>, 8> small{
            {{0, 2}, {2, 2}, {1, 3}, {5, 3}, {3, 5}, {11, 5}, {19, 5}, {27, 5}}};
        if (f < 8) put(small[f].first, small[f].second);
        else if (f < 24) put((f - 8) << 4 | 7, 8);
        else put((f - 24) << 4 | 15, 14);
    };
    for (auto f : b.l) putFrequency(f);
    for (auto f : b.m) putFrequency(f);
    for (auto f : b.d) putFrequency(f);
    for (auto f : b.literal) putFrequency(f);
    Data frequencies((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i) frequencies[i / 8] |= std::uint8_t(bits[i] << (i % 8));

    const std::uint64_t headerSize = 32 + frequencies.size();
    const std::uint64_t v0 = std::uint64_t(b.literalCount) | std::uint64_t(b.literalPayload.size()) << 20 |
                             std::uint64_t(b.matchCount) << 40 | std::uint64_t(b.literalBits + 7) << 60;
    const std::uint64_t v1 = std::uint64_t(b.literalState[0]) | std::uint64_t(b.literalState[1]) << 10 |
                             std::uint64_t(b.literalState[2]) << 20 | std::uint64_t(b.literalState[3]) << 30 |
                             std::uint64_t(b.lmdPayload.size()) << 40 | std::uint64_t(b.lmdBits + 7) << 60;
    const std::uint64_t v2 = headerSize | std::uint64_t(b.lState) << 32 | std::uint64_t(b.mState) << 42 |
                             std::uint64_t(b.dState) << 52;
    Data block;
    appendText(block, "bvx2");
    appendU32(block, b.rawBytes);
    for (std::uint64_t word : {v0, v1, v2}) {
        appendU32(block, std::uint32_t(word));
        appendU32(block, std::uint32_t(word >> 32));
    }
    block.insert(block.end(), frequencies.begin(), frequencies.end());
    block.insert(block.end(), b.literalPayload.begin(), b.literalPayload.end());
    block.insert(block.end(), b.lmdPayload.begin(), b.lmdPayload.end());
    return block;
}

Data v1Block(const HandBuiltBlock& b) {
    const auto u16 = [](Data& out, std::uint32_t value) {
        out.push_back(std::uint8_t(value));
        out.push_back(std::uint8_t(value >> 8));
    };
    Data block;
    appendText(block, "bvx1");
    appendU32(block, b.rawBytes);
    appendU32(block, std::uint32_t(b.literalPayload.size() + b.lmdPayload.size()));
    appendU32(block, b.literalCount);
    appendU32(block, b.matchCount);
    appendU32(block, std::uint32_t(b.literalPayload.size()));
    appendU32(block, std::uint32_t(b.lmdPayload.size()));
    appendU32(block, std::uint32_t(b.literalBits));
    for (auto state : b.literalState) u16(block, state);
    appendU32(block, std::uint32_t(b.lmdBits));
    u16(block, b.lState), u16(block, b.mState), u16(block, b.dState);
    for (auto f : b.l) u16(block, f);
    for (auto f : b.m) u16(block, f);
    for (auto f : b.d) u16(block, f);
    for (auto f : b.literal) u16(block, f);
    u16(block, 0); // padding of the header to 4 bytes
    EXPECT_EQ(block.size(), 772u);
    block.insert(block.end(), b.literalPayload.begin(), b.literalPayload.end());
    block.insert(block.end(), b.lmdPayload.begin(), b.lmdPayload.end());
    return block;
}

TEST(Compression, LzfseCompressedBlocks) {
    const HandBuiltBlock built;
    for (const Data& block : {v2Block(built), v1Block(built)}) {
        Data stream = block;
        appendText(stream, "bvx$");
        EXPECT_EQ(text(platform::decompressedData(stream, CompressionAlgorithm::lzfse)), handBuiltText);
    }
    // Two blocks in one stream, then a raw block.
    Data stream = v2Block(built);
    const Data second = v1Block(built);
    stream.insert(stream.end(), second.begin(), second.end());
    appendText(stream, "bvx-");
    appendU32(stream, 1);
    appendText(stream, "!bvx$");
    EXPECT_EQ(text(platform::decompressedData(stream, CompressionAlgorithm::lzfse)), handBuiltText + handBuiltText + "!");
}

TEST(Compression, LzfseCompressedBlocksAreChecked) {
    const auto fails = [](HandBuiltBlock block) {
        Data stream = v2Block(block);
        appendText(stream, "bvx$");
        EXPECT_THROW(platform::decompressedData(stream, CompressionAlgorithm::lzfse), CompressionError);
    };
    HandBuiltBlock tooMany;
    tooMany.literal['e'] = 1; // frequencies above the literal states
    fails(tooMany);
    HandBuiltBlock wrongSize;
    wrongSize.rawBytes = 44;
    fails(wrongSize);
    HandBuiltBlock badState;
    badState.dState = 300;
    fails(badState);
    HandBuiltBlock farMatch;
    farMatch.d = {};
    farMatch.d[63] = 256; // a distance beyond everything written
    fails(farMatch);
    HandBuiltBlock fewLiterals;
    fewLiterals.literalCount = 4;
    fails(fewLiterals);

    HandBuiltBlock built;
    Data truncated = v2Block(built);
    truncated.resize(truncated.size() - 3);
    EXPECT_THROW(platform::decompressedData(truncated, CompressionAlgorithm::lzfse), CompressionError);
}

} // namespace
