#pragma once

// A binary property list written while its largest array is still being made: the top
// dictionary's array under one key (the spectra of a project) is encoded a batch of elements at a
// time, side by side, and each batch is written and let go before the next, so that the coders'
// trees of a few elements are in memory at once rather than that of the whole list. The bytes
// are those of `binaryPlistOfNode` for the whole tree, bit for bit.
//
//     auto bytes = platform::streamedBinaryPlist(root, "spectra", spectra.size(),
//                                                [&](std::size_t i, detail::Node& node) { ... });
//     bytes.forEachPart([&](std::string_view part) { file.write(part); });
//
// The bytes are kept in parts of some megabytes, mapped from the system and given back to it as
// they go, so that the list grows without being moved and the memory comes back after a save.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"

namespace platform {

/// Bytes in parts that never move: appended at the end, patched anywhere.
class ChunkedBytes {
public:
    ChunkedBytes() = default;
    ChunkedBytes(ChunkedBytes&& other) noexcept { swap(other); }
    ChunkedBytes& operator=(ChunkedBytes&& other) noexcept {
        ChunkedBytes taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~ChunkedBytes();

    std::size_t size() const noexcept { return size_; }
    void append(const void* bytes, std::size_t count);
    void push(std::uint8_t byte) {
        if (free_ == 0) grow();
        *cursor_++ = byte;
        --free_;
        ++size_;
    }
    /// Writes over bytes already appended, from `position` on.
    void patch(std::size_t position, const void* bytes, std::size_t count);
    /// The appended bytes from `position` on when they lie in one part (else nullptr).
    const char* contiguous(std::size_t position, std::size_t count) const;
    /// The parts in order.
    void forEachPart(const std::function<void(std::string_view)>& part) const;
    /// All of it in one block (tests, small lists).
    Data data() const;

private:
    void swap(ChunkedBytes& other) noexcept {
        std::swap(parts_, other.parts_);
        std::swap(cursor_, other.cursor_);
        std::swap(free_, other.free_);
        std::swap(size_, other.size_);
    }
    struct Part {
        char* bytes = nullptr;
        std::size_t size = 0;
    };
    void grow();
    std::vector<Part> parts_;
    char* cursor_ = nullptr;
    std::size_t free_ = 0;
    std::size_t size_ = 0;
};

/// The binary property list of `root`, whose top dictionary's value under `key` is an array
/// holding `count` placeholders: element i is made by `element(i, node)` (on any thread, side by
/// side with others) when it is written. Throws EncodingError as `binaryPlistOfNode` does, and
/// what `element` throws (the error of the first failing element).
ChunkedBytes streamedBinaryPlist(const detail::Node& root, const std::string& key, std::size_t count,
                                 const std::function<void(std::size_t, detail::Node&)>& element);

} // namespace platform
