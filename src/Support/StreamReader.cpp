/*
 * Splits a byte stream into lines at a delimiter and checks each line against the chosen encoding.
 * The factory functions validate their arguments and return a reader; nextLine then searches the
 * buffered bytes and fetches another chunk whenever no delimiter is found. Bytes past the returned
 * line stay in the buffer for the next call. A null stream marks the closed state, and atEof_
 * stops further reads until rewind.
 */
#include "Support/StreamReader.hpp"

#include <algorithm>

namespace support {

namespace {

// The bytes are checked, not converted, since ASCII text is the same in UTF-8. An encoding number
// other than these two gives nothing.
std::optional<platform::Data> encodeDelimiter(std::string_view delimiter, std::uint64_t encoding) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(delimiter.data());
    if (encoding == StreamReader::asciiEncoding) {
        if (std::any_of(bytes, bytes + delimiter.size(), [](std::uint8_t c) { return c >= 0x80; })) return std::nullopt;
    } else if (encoding == StreamReader::utf8Encoding) {
        if (!isValidUTF8(bytes, delimiter.size())) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return platform::Data(bytes, bytes + delimiter.size());
}

} // namespace

// Relies on fromStream having ruled out a null stream, an empty delimiter and a chunk size below
// 1.
StreamReader::StreamReader(std::unique_ptr<ByteStream> stream, platform::Data delimiter, std::uint64_t encoding,
                           std::int64_t chunkSize)
    : encoding_(encoding), chunkSize_(chunkSize), stream_(std::move(stream)), delimiter_(std::move(delimiter)) {
    buffer_.reserve(static_cast<std::size_t>(chunkSize));
}

StreamReader::~StreamReader() { close(); }

std::shared_ptr<StreamReader> StreamReader::fromStream(std::unique_ptr<ByteStream> stream, std::string_view delimiter,
                                                       std::uint64_t encoding, std::int64_t chunkSize) {
    auto delimiterBytes = encodeDelimiter(delimiter, encoding);
    // An empty delimiter would match everywhere and a chunk size below 1 would never read.
    if (!stream || !delimiterBytes || delimiterBytes->empty() || chunkSize < 1) return nullptr;
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<StreamReader>(
        new StreamReader(std::move(stream), std::move(*delimiterBytes), encoding, chunkSize));
}

std::shared_ptr<StreamReader> StreamReader::fromURL(const std::filesystem::path& url, std::string_view delimiter,
                                                    std::uint64_t encoding, std::int64_t chunkSize) {
    return fromStream(std::make_unique<FileByteStream>(url), delimiter, encoding, chunkSize);
}

std::shared_ptr<StreamReader> StreamReader::fromPath(const std::filesystem::path& path, std::string_view delimiter,
                                                     std::uint64_t encoding, std::int64_t chunkSize) {
    std::unique_ptr<ByteStream> stream;
    try {
        // Only a StreamError is turned into an empty result; other exceptions pass through.
        stream = std::make_unique<FileByteStream>(path);
    } catch (const StreamError&) {
        return nullptr;
    }
    return fromStream(std::move(stream), delimiter, encoding, chunkSize);
}

std::optional<std::string> StreamReader::nextLine() {
    // Tested before the end-of-file flag, so a closed reader throws even when it had already
    // reached the end.
    if (!stream_) throw StreamReaderError(StreamReaderError::Kind::closed, "The line reader is closed.");
    if (atEof_) return std::nullopt;

    // Takes a line of the given length off the front of the buffer; consumed also covers the
    // delimiter. For "ab\r\n" with the delimiter "\r\n" these are 2 and 4.
    auto decodeFront = [this](std::size_t length, std::size_t consumed) -> std::string {
        const std::uint8_t* bytes = buffer_.data();
        const bool valid = encoding_ == asciiEncoding
                               ? std::none_of(bytes, bytes + length, [](std::uint8_t c) { return c >= 0x80; })
                               : isValidUTF8(bytes, length);
        std::string line(reinterpret_cast<const char*>(bytes), length);
        // The line is checked and copied before this erase, and the throw comes after it;
        // otherwise the next call would meet the same bad line again.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed));
        if (!valid)
            throw StreamReaderError(StreamReaderError::Kind::undecodableLine,
                                    "A line of the file cannot be decoded in the reader's text encoding.");
        return line;
    };

    // Limits each new search to bytes that could still begin a match, so a long line is not
    // scanned afresh after every chunk.
    std::size_t searchFrom = 0;
    platform::Data chunk(static_cast<std::size_t>(chunkSize_));
    for (;;) {
        const auto found = std::search(buffer_.begin() + static_cast<std::ptrdiff_t>(searchFrom), buffer_.end(),
                                       delimiter_.begin(), delimiter_.end());
        if (found != buffer_.end()) {
            const auto position = static_cast<std::size_t>(found - buffer_.begin());
            return decodeFront(position, position + delimiter_.size());
        }
        // A delimiter straddling the chunk boundary starts in the last delimiter-length - 1 bytes.
        searchFrom = buffer_.size() >= delimiter_.size() ? buffer_.size() - delimiter_.size() + 1 : 0;
        const std::int64_t n = stream_->read(chunk.data(), chunk.size());
        // A count of 0 or below ends the reading. Bytes still buffered form the last line, and
        // later calls return nothing.
        if (n <= 0) {
            atEof_ = true;
            // Data ending in the delimiter arrives here with an empty buffer: "a\n" gives "a" and
            // then nothing.
            if (buffer_.empty()) return std::nullopt;
            return decodeFront(buffer_.size(), buffer_.size());
        }
        buffer_.insert(buffer_.end(), chunk.begin(), chunk.begin() + n);
    }
}

void StreamReader::rewind() {
    if (!stream_) throw StreamReaderError(StreamReaderError::Kind::closed, "The line reader is closed.");
    stream_->rewind();
    // Buffered bytes belong to the old position and would otherwise come before the first line.
    buffer_.clear();
    atEof_ = false;
}

void StreamReader::close() {
    if (stream_) stream_->close();
    // Dropping the stream is what marks the reader closed; a second close, such as the
    // destructor's, then does nothing.
    stream_.reset();
}

// Reads the first line at once, so creating an iterator already advances the reader and can throw.
// A null reader gives an iterator equal to the end.
StreamReader::Iterator::Iterator(std::shared_ptr<StreamReader> reader) : reader_(std::move(reader)) {
    if (reader_) line_ = reader_->nextLine();
}

StreamReader::Iterator& StreamReader::Iterator::operator++() {
    // Iterators of the same reader share its position. If nextLine throws, the assignment does not
    // happen and the previous line stays current; another increment goes on after the bad line.
    line_ = reader_ ? reader_->nextLine() : std::nullopt;
    return *this;
}

} // namespace support
