/*
 * Checks bytes for well-formed UTF-8 and reads bytes front to back from a C file handle or from a
 * block in memory. Both streams keep a position that read advances and rewind resets. Once closed,
 * either one answers a read with -1 and a rewind with false.
 */
#include "Support/ByteStream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace support {

bool isValidUTF8(const std::uint8_t* bytes, std::size_t count) noexcept {
    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t c = bytes[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t code;
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the refusal
        // below.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end before its missing bytes are touched.
        if (count - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const std::uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The bytes E0 80 80 decode to 0, which is below 0x800 and therefore overlong.
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

FileByteStream::FileByteStream(const std::filesystem::path& file) {
    file_ = std::fopen(file.c_str(), "rb");
    if (!file_)
        throw StreamError(fmt::format("The file \"{}\" could not be opened: {}", file.string(), std::strerror(errno)));
}

FileByteStream::~FileByteStream() { close(); }

bool FileByteStream::hasBytesAvailable() {
    if (!file_) return false;
    // C reports the end of a file only after a read has met it, so one byte is read and pushed
    // back.
    const int c = std::fgetc(file_);
    if (c == EOF) return false;
    std::ungetc(c, file_);
    return true;
}

std::int64_t FileByteStream::read(std::uint8_t* buffer, std::size_t maxLength) {
    if (!file_) return -1;
    if (maxLength == 0) return 0;
    const std::size_t n = std::fread(buffer, 1, maxLength, file_);
    // An error after some bytes still delivers those bytes; -1 means that none arrived.
    if (n == 0 && std::ferror(file_)) return -1;
    return static_cast<std::int64_t>(n);
}

bool FileByteStream::rewind() {
    if (!file_) return false;
    std::clearerr(file_);
    return std::fseek(file_, 0, SEEK_SET) == 0;
}

void FileByteStream::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::int64_t MemoryByteStream::read(std::uint8_t* buffer, std::size_t maxLength) {
    if (!open_) return -1;
    // The position never passes the size, so the subtraction cannot wrap, and at the end n is 0.
    const std::size_t n = std::min(maxLength, bytes_.size() - position_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), n, buffer);
    position_ += n;
    return static_cast<std::int64_t>(n);
}

bool MemoryByteStream::rewind() {
    if (!open_) return false;
    position_ = 0;
    return true;
}

} // namespace support
