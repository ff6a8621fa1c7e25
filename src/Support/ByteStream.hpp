#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"

namespace support {

/// A file that cannot be opened or read; the text names the file and the system's reason.
class StreamError : public platform::Error {
public:
    using Error::Error;
};

/// A source of bytes read front to back: a file, or bytes in memory (tests, embedded data).
class ByteStream {
public:
    virtual ~ByteStream() = default;

    /// False once the stream is known to hold no further bytes.
    virtual bool hasBytesAvailable() = 0;
    /// Copies at most `maxLength` bytes into `buffer`: the number copied, 0 at the end of the
    /// stream, negative on a read error.
    virtual std::int64_t read(std::uint8_t* buffer, std::size_t maxLength) = 0;
    /// Back to the first byte; false when the stream cannot go back.
    virtual bool rewind() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

/// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUTF8(const std::uint8_t* bytes, std::size_t count) noexcept;

class FileByteStream final : public ByteStream {
public:
    /// Opens the file for reading; StreamError when it cannot be opened.
    explicit FileByteStream(const std::filesystem::path& file);
    ~FileByteStream() override;
    FileByteStream(const FileByteStream&) = delete;
    FileByteStream& operator=(const FileByteStream&) = delete;

    bool hasBytesAvailable() override;
    std::int64_t read(std::uint8_t* buffer, std::size_t maxLength) override;
    bool rewind() override;
    void close() override;
    bool isOpen() const override { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

class MemoryByteStream final : public ByteStream {
public:
    explicit MemoryByteStream(platform::Data bytes) : bytes_(std::move(bytes)) {}

    bool hasBytesAvailable() override { return open_ && position_ < bytes_.size(); }
    std::int64_t read(std::uint8_t* buffer, std::size_t maxLength) override;
    bool rewind() override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

private:
    platform::Data bytes_;
    std::size_t position_ = 0;
    bool open_ = true;
};

} // namespace support
