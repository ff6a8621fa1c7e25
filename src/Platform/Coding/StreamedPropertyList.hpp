#pragma once

// A binary property list written while its largest array is still being made: the top
// dictionary's array under one key (the spectra of a project) is encoded in batches of elements,
// side by side, each batch straight into the objects of its own part of the list (numbered within
// the part, equal strings once), while one thread joins the parts in order: it numbers their
// objects in the whole list and stores a string met in an earlier part once. As soon as the
// reference size follows from the count (past 65,535 objects, else at the end), each part joined
// is made final in place, side by side with the encoding, and goes to its destination: so only a
// few parts are in memory at once when the list goes to a file. The bytes are those of
// `binaryPlistOfNode` for the whole tree, bit for bit.
//
//     auto bytes = platform::streamedBinaryPlist(root, "spectra", spectra.size(),
//                                                [&](std::size_t i, platform::BinaryPlistObjects& objects) {
//                                                    return spectra[i]->encode(objects);
//                                                });
//     bytes.forEachPart([&](std::string_view part) { file.write(part); });
//
// The bytes are kept in parts mapped from the system and given back to it as they go, so that
// the list grows without being moved and the memory comes back after a save.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace platform {

class BinaryPlistObjects;

namespace detail {
class PlistPartsWriter;
}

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
        ++parts_.back().size;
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
    friend class detail::PlistPartsWriter;
    void swap(ChunkedBytes& other) noexcept {
        std::swap(parts_, other.parts_);
        std::swap(cursor_, other.cursor_);
        std::swap(free_, other.free_);
        std::swap(size_, other.size_);
    }
    struct Part {
        char* bytes = nullptr;
        std::size_t size = 0;   // in use
        std::size_t mapped = 0; // mapped from the system
    };
    void grow();
    /// Takes over memory mapped from the system as the next part, of which `size` bytes are in use.
    void adopt(char* bytes, std::size_t size, std::size_t mapped);
    /// The part holding `position` and the position in it.
    std::pair<std::size_t, std::size_t> locate(std::size_t position) const;
    std::vector<Part> parts_;
    char* cursor_ = nullptr;
    std::size_t free_ = 0;
    std::size_t size_ = 0;
};

/// The objects of one part of a binary property list, written in the order the list's writer
/// writes them: a collection before its elements, a dictionary's keys before its values, both in
/// the order of the keys (bytewise, as the coders' trees keep them). A reference is the number of
/// an object in this part; equal strings are one object. Not thread-safe: one part per thread.
///
///     const std::string_view keys[] = {"id", "name"};      // in order
///     const auto spectrum = objects.dictionary(keys, [&](std::size_t key) {
///         return key == 0 ? objects.uuid(id) : objects.string(name);
///     });
class BinaryPlistObjects {
public:
    using Ref = std::uint32_t;

    BinaryPlistObjects();
    ~BinaryPlistObjects();
    BinaryPlistObjects(const BinaryPlistObjects&) = delete;
    BinaryPlistObjects& operator=(const BinaryPlistObjects&) = delete;

    /// A string; EncodingError for text that is not UTF-8.
    Ref string(std::string_view text);
    /// The coders' null, the string "$null".
    Ref null() { return string("$null"); }
    /// The upper-case text of a UUID.
    Ref uuid(const UUID& uuid);
    Ref integer(std::int64_t value);
    Ref real(double value) {
        const Ref ref = object(9);
        end_[0] = 0x23;
        putBigEndian(end_ + 1, std::bit_cast<std::uint64_t>(value), 8);
        end_ += 9;
        return ref;
    }
    Ref boolean(bool value) {
        const Ref ref = object(1);
        *end_++ = value ? 0x09 : 0x08;
        return ref;
    }
    /// An array of `count` elements, `element(i)` writing element i.
    template <class F> Ref array(std::size_t count, F&& element) {
        const auto [ref, at] = collection(0xA0, count, count);
        for (std::size_t i = 0; i < count; ++i) setReference(at, i, element(i));
        return ref;
    }
    Ref reals(std::span<const double> values) {
        return array(values.size(), [&](std::size_t i) { return real(values[i]); });
    }
    Ref uuids(std::span<const UUID> values) {
        return array(values.size(), [&](std::size_t i) { return uuid(values[i]); });
    }
    /// A dictionary of `keys` (in order), `value(i)` writing the value of key i.
    template <class F> Ref dictionary(std::span<const std::string_view> keys, F&& value) {
        const std::size_t count = keys.size();
        const auto [ref, at] = collection(0xD0, count, 2 * count);
        for (std::size_t i = 0; i < count; ++i) setReference(at, i, string(keys[i]));
        for (std::size_t i = 0; i < count; ++i) setReference(at, count + i, value(i));
        return ref;
    }
    /// A real, or the coders' null when there is none.
    Ref real(const std::optional<double>& value) { return value ? real(*value) : null(); }
    /// A tree of the coders as the list's writer writes it (a null is the string "$null").
    Ref node(const detail::Node& node);
    /// Any codable value, through the coders' tree (for values that are rare or small).
    template <class T> Ref coded(const T& value) {
        detail::Node tree;
        const detail::EncodingContext context{detail::Format::propertyList, {}};
        detail::encodeInto(tree, nullptr, context, value);
        return node(tree);
    }

private:
    friend class detail::PlistPartsWriter;
    struct StringEntry {
        Ref ref;
        std::uint32_t offset; // of the object's marker
        std::uint32_t length; // of the whole object
        std::uint32_t hash;
    };

    static void putBigEndian(char* at, std::uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) *at++ = static_cast<char>(value >> (8 * i));
    }
    /// A new object of at most `room` bytes (written at end_).
    Ref object(std::size_t room) {
        if (static_cast<std::size_t>(limit_ - end_) < room) grow(room);
        return count_++;
    }
    void grow(std::size_t room);
    /// The marker and count of a collection (a new object) and room for its references, which
    /// `setReference` fills in: its number and where its references start.
    std::pair<Ref, std::size_t> collection(std::uint8_t kind, std::size_t count, std::size_t references);
    void setReference(std::size_t at, std::size_t i, Ref ref) {
        std::memcpy(begin_ + at + 4 * i, &ref, 4);
    }
    /// A marker with its count (a count object after it from 15 on), at end_ (room reserved).
    void putMarker(std::uint8_t kind, std::uint64_t count);
    void putUnsigned(std::uint64_t value);
    /// Makes the string object written from `start` to end_ one, or drops it for an equal one.
    Ref uniqueString(char* start);
    /// References of other parts: `id` with the top bit set.
    static constexpr Ref external = Ref{1} << 31;

    char* begin_ = nullptr;
    char* end_ = nullptr;
    char* limit_ = nullptr;
    Ref count_ = 0;
    std::uint64_t references_ = 0;     // in all collections, 4 bytes each here
    std::vector<StringEntry> strings_; // in the order of their objects
    std::vector<std::uint32_t> table_; // of strings_ (index + 1; 0 free)
    std::vector<Ref> roots_;           // of the elements written, in order
};

/// The binary property list of `root`, whose top dictionary's value under `key` is an array
/// holding `count` placeholders: element i is written by `element(i, objects)` (on any thread,
/// side by side with others, the elements of one batch in order into the same objects), which
/// gives the element's object. Throws EncodingError as `binaryPlistOfNode` does, and what
/// `element` throws (the error of the first failing element).
ChunkedBytes streamedBinaryPlist(const detail::Node& root, const std::string& key, std::size_t count,
                                 const std::function<BinaryPlistObjects::Ref(std::size_t, BinaryPlistObjects&)>& element);

/// Where a list goes part by part as its parts are finished.
class BinaryPlistOutput {
public:
    virtual ~BinaryPlistOutput() = default;
    /// The list's bytes from `position` on (counted from its first byte). Called on any thread,
    /// side by side for bytes apart, in no set order, each byte once; may throw, which ends the
    /// list with that error.
    virtual void write(std::uint64_t position, std::string_view bytes) = 0;
};

/// The list of `streamedBinaryPlist`, given to `output` part by part; its size in bytes.
std::uint64_t streamBinaryPlist(const detail::Node& root, const std::string& key, std::size_t count,
                                const std::function<BinaryPlistObjects::Ref(std::size_t, BinaryPlistObjects&)>& element,
                                BinaryPlistOutput& output);

/// The same with each element made as a tree of the coders by `element(i, node)`.
ChunkedBytes streamedBinaryPlist(const detail::Node& root, const std::string& key, std::size_t count,
                                 const std::function<void(std::size_t, detail::Node&)>& element);

} // namespace platform
