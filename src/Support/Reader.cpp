/*
 * Turns bytes pulled from a shared ByteStream into numbers, texts, byte blocks and matrices.
 * Scalars go through readScalar, which fixes the byte order; skips and texts pass through refuse
 * and then handOver, which fills the shared scratch buffer that decodeText reads from. Byte blocks
 * bypass that buffer and go straight into their own storage. The position lives in the stream
 * alone, so calls must follow the order of the fields in the data.
 */
#include "Support/Reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace support {

// The buffer gets its full size here and is not resized later, which handOver relies on. The
// stream must not be null, since the methods use it without a check.
Reader::Reader(std::shared_ptr<ByteStream> stream, bool bigEndian, std::shared_ptr<const platform::Logger> logger)
    : buffer_(bufferSize, 0), logger_(std::move(logger)), stream_(std::move(stream)), bigEndian_(bigEndian) {}

std::shared_ptr<Reader> Reader::fromURL(const std::optional<std::filesystem::path>& url, bool bigEndian,
                                        std::shared_ptr<const platform::Logger> logger) {
    if (!url) return nullptr;
    auto reader = std::make_shared<Reader>(std::make_shared<FileByteStream>(*url), bigEndian, std::move(logger));
    // Set only on this path, where the reader made the stream itself; a stream handed to the
    // constructor may have other users and stays open.
    reader->needsToCloseStream_ = true;
    return reader;
}

Reader::~Reader() {
    if (needsToCloseStream_) stream_->close();
}

void Reader::warnExhausted(std::string_view operation, int line) const {
    if (logger_) logger_->warning("{}:{} stream does not contain bytes to read", operation, line);
}

// Bytes go into a local array first, so a short read leaves the destination as it was. The bytes
// of a short read are still consumed: with 3 bytes left, a 4-byte read returns 3 and the stream
// has moved on.
template <typename T> std::int64_t Reader::readScalar(T& destination, std::string_view operation, int line) {
    if (!stream_->hasBytesAvailable()) {
        warnExhausted(operation, line);
        return 0;
    }
    std::array<std::uint8_t, sizeof(T)> bytes{};
    const std::int64_t n = stream_->read(bytes.data(), bytes.size());
    if (n != static_cast<std::int64_t>(sizeof(T))) return n;
    // Reverses only when stream and machine disagree on byte order. On a little-endian machine the
    // big-endian bytes 01 02 become 02 01, which then load as 258.
    if (bigEndian_ != (std::endian::native == std::endian::big)) std::reverse(bytes.begin(), bytes.end());
    // Copying the bytes works for floating-point types too and avoids reading the array through a
    // pointer of another type.
    std::memcpy(&destination, bytes.data(), sizeof(T));
    return n;
}

// The destination's type selects the width. The label and __LINE__ serve only the warning, so they
// name the overload that ran dry.
std::int64_t Reader::read(std::uint8_t& d) { return readScalar(d, "read(uint8:)", __LINE__); }
std::int64_t Reader::read(std::int8_t& d) { return readScalar(d, "read(int8:)", __LINE__); }
std::int64_t Reader::read(std::uint16_t& d) { return readScalar(d, "read(uint16:)", __LINE__); }
std::int64_t Reader::read(std::int16_t& d) { return readScalar(d, "read(int16:)", __LINE__); }
std::int64_t Reader::read(std::uint32_t& d) { return readScalar(d, "read(uint32:)", __LINE__); }
std::int64_t Reader::read(std::int32_t& d) { return readScalar(d, "read(int32:)", __LINE__); }
std::int64_t Reader::read(std::uint64_t& d) { return readScalar(d, "read(uint64:)", __LINE__); }
std::int64_t Reader::read(std::int64_t& d) { return readScalar(d, "read(int64:)", __LINE__); }
std::int64_t Reader::read(float& d) { return readScalar(d, "read(float:)", __LINE__); }
std::int64_t Reader::read(double& d) { return readScalar(d, "read(double:)", __LINE__); }

std::int64_t Reader::readInt(std::int64_t& destination) {
    std::uint32_t value = 0;
    const std::int64_t n = readScalar(value, "read(int:)", __LINE__);
    // Widening from an unsigned value keeps the top bit from becoming a sign; any count other than
    // 4 leaves the destination alone.
    if (n == 4) destination = static_cast<std::int64_t>(value);
    return n;
}

// True means the caller must stop without reading. A length of 0 or 1024 passes and 1025 is
// refused, so the later cast to an unsigned size and the write into the scratch buffer stay in
// range. A bad length logs the same warning as an exhausted stream.
bool Reader::refuse(std::string_view operation, int line, std::int64_t length) {
    if (!stream_->hasBytesAvailable() || length < 0 || length > static_cast<std::int64_t>(bufferSize)) {
        warnExhausted(operation, line);
        return true;
    }
    return false;
}

// Does not check the length: callers must have limited it to bufferSize. The lock ends on return,
// which matters because decodeText takes the same non-recursive mutex afterwards.
std::int64_t Reader::handOver(std::size_t length) {
    std::lock_guard lock(bufferMutex_);
    return stream_->read(buffer_.data(), length);
}

std::int64_t Reader::decodeText(std::string& destination, std::int64_t count) {
    // Only the bytes of this read are decoded: what earlier reads left in the buffer is not text
    // of this stream position.
    if (count <= 0) return count;
    std::lock_guard lock(bufferMutex_);
    const auto length = static_cast<std::size_t>(count);
    // Invalid bytes leave the destination untouched; the result is empty because both callers
    // clear it beforehand. The count still reports the bytes consumed.
    if (isValidUTF8(buffer_.data(), length)) destination.assign(reinterpret_cast<const char*>(buffer_.data()), length);
    return count;
}

std::int64_t Reader::offset(std::int64_t length) {
    if (refuse("offset(length:)", __LINE__, length)) return 0;
    // Skipping is a read into the scratch buffer whose content is ignored, so it needs no seeking
    // and may return less than asked.
    return handOver(static_cast<std::size_t>(length));
}

std::int64_t Reader::read(std::string& destination, std::int64_t length) {
    // Refusal comes before the clear, so a refused call keeps the old text.
    if (refuse("read(string:length:)", __LINE__, length)) return 0;
    destination.clear();
    return decodeText(destination, handOver(static_cast<std::size_t>(length)));
}

std::int64_t Reader::read(std::string& destination) {
    if (!stream_->hasBytesAvailable()) return 0;
    destination.clear();
    std::uint16_t length = 0;
    // The prefix goes through the scalar read and so follows the stream's byte order: 03 00 61 62
    // 63 in a little-endian stream gives "abc" and returns 3.
    if (const std::int64_t n = read(length); n != 2) return n;
    // An empty text reports the two prefix bytes, which sets it apart from the 0 of an exhausted
    // stream.
    if (length == 0) return 2;
    // handOver relies on this limit. At this point the prefix is consumed and the text bytes are
    // still in the stream.
    if (length > bufferSize) {
        std::fputs("buffer to small ---> !!!!\n", stdout);
        std::fflush(stdout);
        return -1;
    }
    return decodeText(destination, handOver(length));
}

std::int64_t Reader::read(platform::Data& destination, std::int64_t length) {
    // Read in pieces so that a length from a corrupt header costs no more memory than the
    // stream actually holds.
    platform::Data bytes;
    // Counts bytes really received. A length of 150000 is asked for as 65536, 65536 and 18928 when
    // the stream fills each piece; a length of 0 or less skips the loop and yields an empty block.
    std::int64_t total = 0;
    while (total < length) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(length - total, 1 << 16));
        const std::size_t start = bytes.size();
        bytes.resize(start + piece);
        const std::int64_t n = stream_->read(bytes.data() + start, piece);
        // Failure on the first piece passes the stream's own result on; after that, the bytes
        // gathered so far are kept and their count returned.
        if (n <= 0) {
            bytes.resize(start);
            if (total == 0) {
                destination.clear();
                return n;
            }
            break;
        }
        // Trims the piece to what arrived, so the next one is appended without a gap of zeros.
        bytes.resize(start + static_cast<std::size_t>(n));
        total += n;
    }
    destination = std::move(bytes);
    return total;
}

// These shortcuts drop the byte count: a failed read returns the initial 0 or empty value, which
// looks the same as a stored one. Use the read overloads where the difference matters.
std::uint8_t Reader::readUInt8() { std::uint8_t v = 0; read(v); return v; }
std::int8_t Reader::readInt8() { std::int8_t v = 0; read(v); return v; }
std::uint16_t Reader::readUInt16() { std::uint16_t v = 0; read(v); return v; }
std::int16_t Reader::readInt16() { std::int16_t v = 0; read(v); return v; }
std::uint32_t Reader::readUInt32() { std::uint32_t v = 0; read(v); return v; }
std::int32_t Reader::readInt32() { std::int32_t v = 0; read(v); return v; }
std::int64_t Reader::readInt() { std::int64_t v = 0; readInt(v); return v; }
std::uint64_t Reader::readUInt64() { std::uint64_t v = 0; read(v); return v; }
std::int64_t Reader::readInt64() { std::int64_t v = 0; read(v); return v; }
float Reader::readFloat() { float v = 0; read(v); return v; }
double Reader::readDouble() { double v = 0; read(v); return v; }
std::string Reader::readString() { std::string v; read(v); return v; }
std::string Reader::readString(std::int64_t length) { std::string v; read(v, length); return v; }
platform::Data Reader::readData(std::int64_t length) { platform::Data v; read(v, length); return v; }

// For 3 columns and 2 rows the result is two vectors of three elements, read row by row. No rows
// give an empty result, while no columns give empty rows.
std::vector<std::vector<std::uint8_t>> Reader::readUInt8Matrix(std::int64_t columns, std::int64_t rows) {
    return matrix<std::uint8_t>(columns, rows);
}
std::vector<std::vector<std::uint16_t>> Reader::readUInt16Matrix(std::int64_t columns, std::int64_t rows) {
    return matrix<std::uint16_t>(columns, rows);
}
std::vector<std::vector<std::uint32_t>> Reader::readUInt32Matrix(std::int64_t columns, std::int64_t rows) {
    return matrix<std::uint32_t>(columns, rows);
}
std::vector<std::vector<std::uint64_t>> Reader::readUInt64Matrix(std::int64_t columns, std::int64_t rows) {
    return matrix<std::uint64_t>(columns, rows);
}
std::vector<std::vector<float>> Reader::readFloatMatrix(std::int64_t columns, std::int64_t rows, bool finiteOnly) {
    return matrix<float>(columns, rows, finiteOnly);
}
std::vector<std::vector<double>> Reader::readDoubleMatrix(std::int64_t columns, std::int64_t rows, bool finiteOnly) {
    return matrix<double>(columns, rows, finiteOnly);
}

} // namespace support
