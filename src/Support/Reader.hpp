#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Support/ByteStream.hpp"

namespace support {

/// Pulls binary values one at a time from a byte stream, least significant byte first or, for a
/// big-endian stream, most significant byte first. A read does not fail: it returns how many
/// bytes it consumed (the width on success, 0 when the stream had nothing, otherwise the
/// stream's own count, negative on a stream error) and leaves its destination unchanged unless it
/// succeeded. The optional logger gets a warning whenever a read finds the stream exhausted.
class Reader {
public:
    /// Size of the scratch buffer, the longest run a skip or a text read takes at once.
    static constexpr std::size_t bufferSize = 1024;

    /// Opens the file; nothing without a URL; StreamError when the file cannot be opened. The
    /// reader closes the file when it is destroyed.
    static std::shared_ptr<Reader> fromURL(const std::optional<std::filesystem::path>& url, bool bigEndian,
                                           std::shared_ptr<const platform::Logger> logger = nullptr);
    /// Reads the stream as handed in; the reader never closes it.
    Reader(std::shared_ptr<ByteStream> stream, bool bigEndian, std::shared_ptr<const platform::Logger> logger = nullptr);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool hasBytesAvailable() const { return stream_->hasBytesAvailable(); }
    bool bigEndian() const noexcept { return bigEndian_; }

    // Scalar reads.
    std::int64_t read(std::uint8_t& destination);
    std::int64_t read(std::int8_t& destination);
    std::int64_t read(std::uint16_t& destination);
    std::int64_t read(std::int16_t& destination);
    std::int64_t read(std::uint32_t& destination);
    std::int64_t read(std::int32_t& destination);
    std::int64_t read(std::uint64_t& destination);
    std::int64_t read(std::int64_t& destination);
    std::int64_t read(float& destination);
    std::int64_t read(double& destination);
    /// Four bytes taken as an unsigned 32-bit value, zero-extended (FF FF FF FF gives 4294967295).
    std::int64_t readInt(std::int64_t& destination);

    /// Skips up to `length` bytes (at most bufferSize at once; a longer or negative length skips
    /// nothing and gives the warning).
    std::int64_t offset(std::int64_t length);
    /// `length` bytes (at most bufferSize) as UTF-8 text with every byte kept, NUL bytes included.
    /// Only the bytes actually read are decoded; bytes that are not UTF-8 give the empty text.
    std::int64_t read(std::string& destination, std::int64_t length);
    /// An unsigned 16-bit length in the stream's byte order, then that many bytes of UTF-8 text;
    /// the count excludes the two length bytes. A length above bufferSize prints
    /// "buffer to small ---> !!!!" and returns -1.
    std::int64_t read(std::string& destination);
    /// Up to `length` bytes.
    std::int64_t read(platform::Data& destination, std::int64_t length);

    std::uint8_t readUInt8();
    std::int8_t readInt8();
    std::uint16_t readUInt16();
    std::int16_t readInt16();
    std::uint32_t readUInt32();
    std::int32_t readInt32();
    std::int64_t readInt();
    std::uint64_t readUInt64();
    std::int64_t readInt64();
    float readFloat();
    double readDouble();
    std::string readString();
    std::string readString(std::int64_t length);
    platform::Data readData(std::int64_t length);

    // Arrays of `count` elements (none for a count of 0 or less; elements the stream no longer
    // holds are 0), and matrices of `rows` arrays of `columns` elements, row after row. With
    // finiteOnly, infinities and NaNs become +0.
    template <std::integral C> std::vector<std::uint8_t> readUInt8Array(C count) { return array<std::uint8_t>(count); }
    template <std::integral C> std::vector<std::uint16_t> readUInt16Array(C count) { return array<std::uint16_t>(count); }
    template <std::integral C> std::vector<std::uint32_t> readUInt32Array(C count) { return array<std::uint32_t>(count); }
    template <std::integral C> std::vector<std::uint64_t> readUInt64Array(C count) { return array<std::uint64_t>(count); }
    template <std::integral C> std::vector<float> readFloatArray(C count, bool finiteOnly) {
        return array<float>(count, finiteOnly);
    }
    template <std::integral C> std::vector<double> readDoubleArray(C count, bool finiteOnly) {
        return array<double>(count, finiteOnly);
    }
    std::vector<std::vector<std::uint8_t>> readUInt8Matrix(std::int64_t columns, std::int64_t rows);
    std::vector<std::vector<std::uint16_t>> readUInt16Matrix(std::int64_t columns, std::int64_t rows);
    std::vector<std::vector<std::uint32_t>> readUInt32Matrix(std::int64_t columns, std::int64_t rows);
    std::vector<std::vector<std::uint64_t>> readUInt64Matrix(std::int64_t columns, std::int64_t rows);
    std::vector<std::vector<float>> readFloatMatrix(std::int64_t columns, std::int64_t rows, bool finiteOnly);
    std::vector<std::vector<double>> readDoubleMatrix(std::int64_t columns, std::int64_t rows, bool finiteOnly);

private:
    template <typename T> std::int64_t readScalar(T& destination, std::string_view operation, int line);
    template <typename T, std::integral C> std::vector<T> array(C count, bool finiteOnly = false);
    template <typename T>
    std::vector<std::vector<T>> matrix(std::int64_t columns, std::int64_t rows, bool finiteOnly = false);
    bool refuse(std::string_view operation, int line, std::int64_t length);
    void warnExhausted(std::string_view operation, int line) const;
    std::int64_t handOver(std::size_t length);
    std::int64_t decodeText(std::string& destination, std::int64_t count);

    std::mutex bufferMutex_;
    std::vector<std::uint8_t> buffer_;
    std::shared_ptr<const platform::Logger> logger_;
    std::shared_ptr<ByteStream> stream_;
    bool bigEndian_;
    bool needsToCloseStream_ = false;
};

template <typename T, std::integral C> std::vector<T> Reader::array(C count, bool finiteOnly) {
    std::vector<T> values;
    if (count <= 0) return values;
    values.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), 1u << 16)));
    for (C i = 0; i < count; ++i) {
        T value = 0;
        read(value);
        if constexpr (std::floating_point<T>) {
            if (finiteOnly && !std::isfinite(value)) value = 0;
        }
        values.push_back(value);
    }
    return values;
}

template <typename T>
std::vector<std::vector<T>> Reader::matrix(std::int64_t columns, std::int64_t rows, bool finiteOnly) {
    std::vector<std::vector<T>> result;
    for (std::int64_t row = 0; row < rows; ++row) result.push_back(array<T>(columns, finiteOnly));
    return result;
}

} // namespace support
