#pragma once

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Support/ByteStream.hpp"

namespace support {

/// A failure of StreamReader: a line whose bytes are not valid in the reader's encoding, or use
/// of a closed reader.
class StreamReaderError : public platform::Error {
public:
    enum class Kind { undecodableLine, closed };
    StreamReaderError(Kind kind, std::string description) : Error(std::move(description)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

/// Reads a text file chunk by chunk and hands out its lines, each ending at a delimiter byte
/// sequence (not included). Memory holds one chunk plus the unfinished line. The last line needs
/// no delimiter; a file ending in the delimiter gives no empty last line.
class StreamReader {
public:
    /// Text-encoding numbers of the readers' callers.
    static constexpr std::uint64_t asciiEncoding = 1;
    static constexpr std::uint64_t utf8Encoding = 4;

    /// Opens the file; StreamError when it cannot be opened. Nothing when the delimiter cannot be
    /// encoded (an unknown encoding, or a delimiter outside ASCII for ASCII), the chunk size
    /// is not positive or no buffer of that size can be made.
    static std::shared_ptr<StreamReader> fromURL(const std::filesystem::path& url, std::string_view delimiter = "\n",
                                                 std::uint64_t encoding = utf8Encoding, std::int64_t chunkSize = 4096);
    /// The same, but nothing (no error) when the file cannot be opened.
    static std::shared_ptr<StreamReader> fromPath(const std::filesystem::path& path, std::string_view delimiter = "\n",
                                                  std::uint64_t encoding = utf8Encoding,
                                                  std::int64_t chunkSize = 4096);
    /// Over any byte stream (bytes in memory, for example).
    static std::shared_ptr<StreamReader> fromStream(std::unique_ptr<ByteStream> stream,
                                                    std::string_view delimiter = "\n",
                                                    std::uint64_t encoding = utf8Encoding,
                                                    std::int64_t chunkSize = 4096);

    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    /// The next line without its delimiter; nothing at the end of the file. A line that does not
    /// decode throws StreamReaderError (undecodableLine); its bytes are consumed all the same,
    /// so reading can go on after it. StreamReaderError (closed) after close().
    std::optional<std::string> nextLine();
    /// Back to the start of the file; StreamReaderError (closed) after close().
    void rewind();
    /// Closes the file; later reads fail with StreamReaderError (closed).
    void close();

    std::uint64_t encoding() const noexcept { return encoding_; }
    std::int64_t chunkSize() const noexcept { return chunkSize_; }
    bool atEof() const noexcept { return atEof_; }

    /// Iterates the lines until the first end of file; the iterator keeps the reader alive.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        Iterator() = default;
        explicit Iterator(std::shared_ptr<StreamReader> reader);
        reference operator*() const { return *line_; }
        pointer operator->() const { return &*line_; }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return !a.line_ && !b.line_; }

    private:
        std::shared_ptr<StreamReader> reader_;
        std::optional<std::string> line_;
    };
    friend Iterator begin(const std::shared_ptr<StreamReader>& reader) { return Iterator(reader); }
    friend Iterator end(const std::shared_ptr<StreamReader>&) { return Iterator(); }

private:
    StreamReader(std::unique_ptr<ByteStream> stream, platform::Data delimiter, std::uint64_t encoding,
                 std::int64_t chunkSize);

    std::uint64_t encoding_;
    std::int64_t chunkSize_;
    std::unique_ptr<ByteStream> stream_;
    platform::Data buffer_;
    platform::Data delimiter_;
    bool atEof_ = false;
};

} // namespace support
