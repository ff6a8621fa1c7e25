/*
 * Checks a binary reader that takes numbers, text, raw data and arrays from a byte stream in
 * either byte order. Tests wrap a few literal bytes in a memory stream, read them, and compare
 * both the value and the returned byte count. The count tells the outcomes apart: a full read, a
 * short one, 0 at the end of the stream and -1 for refused text. Reads move one shared position
 * forward, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Support/Reader.hpp"

using support::MemoryByteStream;
using support::Reader;

namespace {

std::shared_ptr<MemoryByteStream> bytes(std::initializer_list<std::uint8_t> values) {
    return std::make_shared<MemoryByteStream>(platform::Data(values));
}

std::shared_ptr<MemoryByteStream> bytes(const std::string& text) {
    return std::make_shared<MemoryByteStream>(platform::Data(text.begin(), text.end()));
}

// Also checks that the read reports exactly the size of T, so a value that is right by chance
// after a short read still fails.
template <typename T> T readOne(std::initializer_list<std::uint8_t> values, bool bigEndian) {
    Reader reader(bytes(values), bigEndian);
    T value{};
    EXPECT_EQ(reader.read(value), static_cast<std::int64_t>(sizeof(T)));
    return value;
}

} // namespace

TEST(Reader, IntegersInBothByteOrders) {
    EXPECT_EQ(readOne<std::uint8_t>({0xFE}, false), 0xFE);
    EXPECT_EQ(readOne<std::int8_t>({0xFE}, true), -2);
    EXPECT_EQ(readOne<std::uint16_t>({0x01, 0x02}, false), 513);
    EXPECT_EQ(readOne<std::uint16_t>({0x01, 0x02}, true), 258);
    EXPECT_EQ(readOne<std::int16_t>({0xFE, 0xFF}, false), -2);
    // Big endian gives 0xFEFF, which is 65279 unsigned and 65279 - 65536 = -257 as a signed 16-bit
    // value.
    EXPECT_EQ(readOne<std::int16_t>({0xFE, 0xFF}, true), -257);
    EXPECT_EQ(readOne<std::uint32_t>({0x01, 0x02, 0x03, 0x04}, false), 0x04030201u);
    EXPECT_EQ(readOne<std::uint32_t>({0x01, 0x02, 0x03, 0x04}, true), 0x01020304u);
    EXPECT_EQ(readOne<std::int32_t>({0xFE, 0xFF, 0xFF, 0xFF}, false), -2);
    EXPECT_EQ(readOne<std::int32_t>({0xFF, 0xFF, 0xFF, 0xFE}, true), -2);
    EXPECT_EQ(readOne<std::uint64_t>({1, 2, 3, 4, 5, 6, 7, 8}, false), 0x0807060504030201ull);
    EXPECT_EQ(readOne<std::uint64_t>({1, 2, 3, 4, 5, 6, 7, 8}, true), 0x0102030405060708ull);
    EXPECT_EQ(readOne<std::int64_t>({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false), -2);
    EXPECT_EQ(readOne<std::int64_t>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, true), -2);
    EXPECT_EQ(readOne<float>({0x00, 0x00, 0xC0, 0x3F}, false), 1.5f);
    EXPECT_EQ(readOne<float>({0x3F, 0xC0, 0x00, 0x00}, true), 1.5f);
    EXPECT_EQ(readOne<double>({0, 0, 0, 0, 0, 0, 0xF8, 0xBF}, false), -1.5);
    EXPECT_EQ(readOne<double>({0xBF, 0xF8, 0, 0, 0, 0, 0, 0}, true), -1.5);
}

TEST(Reader, FourByteWordIsZeroExtended) {
    for (bool bigEndian : {false, true}) {
        Reader reader(bytes({0xFF, 0xFF, 0xFF, 0xFF}), bigEndian);
        // Starting from -1 sets all 64 bits, so the test fails if only the lower half is written,
        // and also if the word is sign-extended, which would give -1 again.
        std::int64_t value = -1;
        EXPECT_EQ(reader.readInt(value), 4);
        EXPECT_EQ(value, 4294967295);
    }
    // The single 1 sits in the third byte: worth 2^16 counted from the low end, 2^8 counted from
    // the high end.
    EXPECT_EQ(Reader(bytes({0x00, 0x00, 0x01, 0x00}), false).readInt(), 65536);
    EXPECT_EQ(Reader(bytes({0x00, 0x00, 0x01, 0x00}), true).readInt(), 256);
}

TEST(Reader, ExhaustedAndShortReadsLeaveTheDestination) {
    auto logger = std::make_shared<platform::Logger>("Support", "ReaderTests");
    Reader empty(bytes({}), false, logger);
    std::uint32_t value = 77;
    EXPECT_EQ(empty.read(value), 0);
    EXPECT_EQ(value, 77u);

    Reader three(bytes({1, 2, 3}), false);
    // A short read still consumes what was there and returns that count, 3, but does not assign a
    // partly filled value. Callers must compare the count with the size they need.
    EXPECT_EQ(three.read(value), 3);
    EXPECT_EQ(value, 77u);
    EXPECT_FALSE(three.hasBytesAvailable());
    // Value forms start from zero.
    EXPECT_EQ(three.readUInt32(), 0u);
}

TEST(Reader, SkipsAtMostOneBufferAtOnce) {
    // 2050 bytes are two skips of 1024 plus 2. The refused skips of 1025 and -1 return 0 and must
    // not move the position; otherwise the later skip of 10 would not find exactly 2 bytes left.
    Reader reader(std::make_shared<MemoryByteStream>(platform::Data(2050, 0x11)), false);
    EXPECT_EQ(reader.offset(1024), 1024);
    EXPECT_EQ(reader.offset(1025), 0);
    EXPECT_EQ(reader.offset(-1), 0);
    EXPECT_EQ(reader.offset(1024), 1024);
    EXPECT_EQ(reader.offset(10), 2);
    EXPECT_EQ(reader.offset(1), 0);
}

TEST(Reader, FixedLengthTextKeepsEveryByteAndDecodesOnlyWhatWasRead) {
    Reader padded(bytes(std::string("WAVEDESC") + std::string(8, '\0')), false);
    std::string text = "old";
    // The count and the size are both 16 because the eight zero bytes of padding stay in the text;
    // callers that want the bare name must trim it.
    EXPECT_EQ(padded.read(text, 16), 16);
    EXPECT_EQ(text.size(), 16u);
    EXPECT_EQ(text.substr(0, 8), "WAVEDESC");

    // 0xFF can never occur in UTF-8. The three bytes are consumed and counted all the same, and
    // the text becomes empty instead of keeping its former content.
    Reader invalid(bytes({0xFF, 0xFE, 0x41}), false);
    EXPECT_EQ(invalid.read(text, 3), 3);
    EXPECT_EQ(text, "");

    // Earlier bytes in the scratch buffer do not leak into a short text.
    Reader shortRead(bytes("XXXXXXXXabc"), false);
    EXPECT_EQ(shortRead.offset(8), 8);
    EXPECT_EQ(shortRead.read(text, 8), 3);
    EXPECT_EQ(text, "abc");
}

TEST(Reader, LengthPrefixedText) {
    // The length is a two-byte number in the reader's byte order: 03 00 is 3 here, and 00 02 is 2
    // in the big-endian case below.
    Reader littleEndian(bytes({0x03, 0x00, 'a', 'b', 'c', 0x00, 0x00}), false);
    EXPECT_EQ(littleEndian.readString(), "abc");
    std::string text = "kept";
    // An empty text still returns 2, the size of its prefix, which sets it apart from the 0
    // returned at the end of the stream.
    EXPECT_EQ(littleEndian.read(text), 2);
    EXPECT_EQ(text, "");
    EXPECT_EQ(littleEndian.read(text), 0);

    Reader bigEndian(bytes({0x00, 0x02, 'h', 'i'}), true);
    EXPECT_EQ(bigEndian.readString(), "hi");

    // D0 07 is 0x07D0, a length of 2000. Such a text is refused with -1 and a message on standard
    // output, so the capture has to start before the read.
    Reader tooLong(bytes({0xD0, 0x07, 'x'}), false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tooLong.read(text), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffer to small ---> !!!!\n");
}

TEST(Reader, DataRunsReturnWhatTheStreamHolds) {
    Reader reader(bytes({1, 2, 3, 4, 5}), false);
    // The old content shows that a read replaces the data and does not append to it; at the end of
    // the stream it leaves the data empty.
    platform::Data data{9};
    EXPECT_EQ(reader.read(data, 3), 3);
    EXPECT_EQ(data, (platform::Data{1, 2, 3}));
    EXPECT_EQ(reader.read(data, 10), 2);
    EXPECT_EQ(data, (platform::Data{4, 5}));
    EXPECT_EQ(reader.read(data, 10), 0);
    EXPECT_TRUE(data.empty());
}

TEST(Reader, ArraysAndMatrices) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    platform::Data raw(12);
    const float values[3] = {nan, inf, 1.5f};
    std::memcpy(raw.data(), values, sizeof values);
    // With true as the second argument, NaN and infinity are replaced by 0 and finite values stay
    // as they are; with false all three come back as stored.
    EXPECT_EQ(Reader(std::make_shared<MemoryByteStream>(raw), false).readFloatArray(3, true),
              (std::vector<float>{0, 0, 1.5f}));
    const auto asRead = Reader(std::make_shared<MemoryByteStream>(raw), false).readFloatArray(std::uint32_t{3}, false);
    ASSERT_EQ(asRead.size(), 3u);
    EXPECT_TRUE(std::isnan(asRead[0]));
    EXPECT_TRUE(std::isinf(asRead[1]));

    Reader matrix(bytes({1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}), false);
    // The first argument is the row length and the second the number of rows, so 2, 3 gives three
    // rows of two.
    EXPECT_EQ(matrix.readUInt16Matrix(2, 3),
              (std::vector<std::vector<std::uint16_t>>{{1, 2}, {3, 4}, {5, 6}}));

    Reader counts(bytes({7, 8}), false);
    // A count of zero or less gives an empty array and consumes nothing, so 7 and 8 are still
    // there for the last read.
    EXPECT_TRUE(counts.readUInt8Array(0).empty());
    EXPECT_TRUE(counts.readUInt8Array(-1).empty());
    // A stream that runs dry fills the rest with zeros.
    EXPECT_EQ(counts.readUInt8Array(4), (std::vector<std::uint8_t>{7, 8, 0, 0}));
}

TEST(Reader, OnlyClosesStreamsItOpened) {
    auto stream = bytes({1, 2});
    { Reader reader(stream, false); }
    // The reader above has already been destroyed by its enclosing braces, but this stream was
    // handed to it by the caller and must stay open.
    EXPECT_TRUE(stream->isOpen());
    // No URL at all gives an empty result, while a URL that cannot be opened throws.
    EXPECT_FALSE(Reader::fromURL(std::nullopt, false));
    EXPECT_THROW(Reader::fromURL(std::filesystem::path("/nonexistent/velo/trace.trc"), false), support::StreamError);
}
