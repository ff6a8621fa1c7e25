#pragma once

// The objects of a binary property list, read one by one where they lie, for records that read
// themselves straight from the bytes (the spectra of a project) instead of through the coders'
// tree. Every object is checked as the reader of the whole list checks it (offsets, counts and
// references in range, the objects read counted against the list's budget, a collection met
// again below itself refused), and corrupt bytes throw PlistError.
//
// A record reads only the forms it knows; at anything else (a value of another kind, a key it
// does not know) it gives up with `Unread`, and the caller reads it through the coders' tree,
// whose result or error holds (DeferredPropertyList::decodeElement):
//
//     Line line;
//     const auto object = reader.object(ref);
//     if (object.kind() != PlistObjectReader::dictionary) PlistObjectReader::unread();
//     reader.enter(ref);
//     ...
//     reader.leave();
//
// One reader per thread.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace platform {

/// A reader's share of a list's budget of objects. Readers of one list run side by side, so each
/// takes its share from the list's count in batches; what a reader has not spent goes back when
/// it ends, so that a list read by many short-lived readers (one per spectrum) is counted as
/// exactly as one read whole.
class PlistObjectBudget {
public:
    PlistObjectBudget() = default;
    explicit PlistObjectBudget(std::atomic<std::uint64_t>* list) : list_(list) {}
    PlistObjectBudget(PlistObjectBudget&& other) noexcept
        : list_(other.list_), held_(std::exchange(other.held_, 0)) {}
    PlistObjectBudget& operator=(PlistObjectBudget&& other) noexcept {
        if (this != &other) {
            giveBack();
            list_ = other.list_;
            held_ = std::exchange(other.held_, 0);
        }
        return *this;
    }
    ~PlistObjectBudget() { giveBack(); }

    /// Counts one object read; false once the list's budget is spent.
    bool spend() {
        if (held_ > 0) {
            --held_;
            return true;
        }
        constexpr std::uint64_t batch = 4096;
        std::uint64_t left = list_->load(std::memory_order_relaxed);
        std::uint64_t take = 0;
        do {
            take = std::min(left, batch);
        } while (take > 0 && !list_->compare_exchange_weak(left, left - take, std::memory_order_relaxed));
        if (take == 0) return false;
        held_ = take - 1;
        return true;
    }

private:
    void giveBack() noexcept {
        if (held_ > 0 && list_) list_->fetch_add(held_, std::memory_order_relaxed);
        held_ = 0;
    }

    std::atomic<std::uint64_t>* list_ = nullptr;
    std::uint64_t held_ = 0; // taken from the list and not spent yet
};

class PlistObjectReader {
public:
    using Ref = std::uint64_t;

    /// A form the record does not read: the caller reads the record the generic way.
    struct Unread : std::exception {
        const char* what() const noexcept override { return "The value is read the generic way."; }
    };
    [[noreturn]] static void unread() { throw Unread(); }

    /// The kinds of objects, by the high half of their marker.
    enum Kind : std::uint8_t {
        simple = 0x0, integerKind = 0x1, realKind = 0x2, dateKind = 0x3, dataKind = 0x4, asciiString = 0x5,
        unicodeString = 0x6, uidKind = 0x8, array = 0xA, set = 0xC, dictionary = 0xD
    };

    /// The list's bytes and what its trailer says of their layout.
    struct Trailer {
        std::string_view bytes;
        std::size_t offsetSize = 0;
        std::size_t refSize = 0;
        std::uint64_t count = 0;
        std::size_t tableOffset = 0;
    };
    /// The list's layout and the budget of objects it shares.
    struct Layout : Trailer {
        std::atomic<std::uint64_t>* budget = nullptr;
    };

    /// An object checked: its marker, its count (of a collection, string or data) and where what
    /// follows the marker and count begins.
    struct Object {
        std::uint8_t marker = 0;
        std::uint64_t count = 0;
        std::size_t at = 0;
        Kind kind() const noexcept { return static_cast<Kind>(marker >> 4); }
    };

    /// `path`: the collections above the objects to be read.
    PlistObjectReader(const Layout& layout, std::vector<Ref> path)
        : layout_(layout), path_(std::move(path)), budget_(layout_.budget) {}

    Object object(Ref ref);
    /// Reference i of a collection (of a dictionary: its keys first, then its values).
    Ref reference(const Object& collection, std::size_t i) const {
        return bigEndian(collection.at + i * layout_.refSize, layout_.refSize);
    }
    /// Reading below the collection `ref` (a reference to it there is a cycle), and back.
    void enter(Ref ref) { path_.push_back(ref); }
    void leave() { path_.pop_back(); }

    /// The coders' null, the string "$null".
    bool isNull(const Object& object) const {
        return object.marker == 0x55 && bytes().substr(object.at, 5) == "$null";
    }
    /// A real, or an integer of at most 8 bytes (as the coders accept one for a real).
    double real(const Object& object) const;
    /// An integer of at most 8 bytes.
    std::int64_t integer(const Object& object) const;
    bool boolean(const Object& object) const {
        if (object.marker == 0x08) return false;
        if (object.marker == 0x09) return true;
        unread();
    }
    /// The text of an ASCII string (every byte below 0x80) where it lies.
    std::string_view ascii(const Object& object) const;
    /// The text of any string, as UTF-8.
    std::string text(const Object& object) const;
    /// The UUID of a string.
    UUID uuid(const Object& object) const;

    /// The object as the coders' tree (for values read the generic way), read as the list's
    /// reader reads it.
    detail::Node tree(Ref ref);

    // ---- Values of a record's keys, by reference (`absent` for a missing key)

    static constexpr Ref absent = ~Ref{0};
    /// The values of the dictionary `ref` under each of `keys` (which must be distinct); a key not
    /// among them, a key given twice or one that is no ASCII text gives up. The dictionary is
    /// entered (`leave` after its values are read).
    template <std::size_t N> std::array<Ref, N> keyed(Ref ref, const std::array<std::string_view, N>& keys) {
        const Object o = object(ref);
        if (o.kind() != dictionary) unread();
        enter(ref);
        std::array<Ref, N> values;
        values.fill(absent);
        for (std::size_t i = 0; i < o.count; ++i) {
            const std::string_view name = ascii(object(reference(o, i)));
            std::size_t k = 0;
            while (k < N && keys[k] != name) ++k;
            if (k == N || values[k] != absent) unread();
            values[k] = reference(o, o.count + i);
        }
        return values;
    }
    /// A value that is missing or null is none.
    bool isNullOrAbsent(Ref ref, Object& object) {
        if (ref == absent) return true;
        object = this->object(ref);
        return isNull(object);
    }
    /// The value at `ref` read by `read`; a missing or null one is a form not read here.
    template <class Read> auto required(Ref ref, Read&& read) {
        Object o;
        if (isNullOrAbsent(ref, o)) unread();
        return read(o);
    }
    /// The value at `ref` read by `read`; none when it is missing or null.
    template <class Read>
    auto ifPresent(Ref ref, Read&& read) -> std::optional<decltype(read(std::declval<const Object&>()))> {
        Object o;
        if (isNullOrAbsent(ref, o)) return std::nullopt;
        return read(o);
    }
    double real(Ref ref) {
        return required(ref, [this](const Object& o) { return real(o); });
    }
    std::optional<double> optionalReal(Ref ref) {
        return ifPresent(ref, [this](const Object& o) { return real(o); });
    }
    std::int64_t integer(Ref ref) {
        return required(ref, [this](const Object& o) { return integer(o); });
    }
    bool boolean(Ref ref) {
        return required(ref, [this](const Object& o) { return boolean(o); });
    }
    std::optional<bool> optionalBoolean(Ref ref) {
        return ifPresent(ref, [this](const Object& o) { return boolean(o); });
    }
    std::string text(Ref ref) {
        return required(ref, [this](const Object& o) { return text(o); });
    }
    UUID uuid(Ref ref) {
        return required(ref, [this](const Object& o) { return uuid(o); });
    }
    std::optional<UUID> optionalUUID(Ref ref) {
        return ifPresent(ref, [this](const Object& o) { return uuid(o); });
    }
    /// An array, `element(i, ref)` reading each element.
    template <class F> void elements(Ref ref, F&& element) {
        Object o;
        if (isNullOrAbsent(ref, o) || o.kind() != array) unread();
        enter(ref);
        for (std::size_t i = 0; i < o.count; ++i) element(i, reference(o, i), static_cast<std::size_t>(o.count));
        leave();
    }
    std::vector<double> reals(Ref ref) {
        std::vector<double> values;
        elements(ref, [&](std::size_t i, Ref element, std::size_t count) {
            if (i == 0) values.reserve(count);
            values.push_back(real(element));
        });
        return values;
    }
    std::vector<UUID> uuids(Ref ref) {
        std::vector<UUID> values;
        elements(ref, [&](std::size_t i, Ref element, std::size_t count) {
            if (i == 0) values.reserve(count);
            values.push_back(uuid(element));
        });
        return values;
    }

private:
    std::string_view bytes() const noexcept { return layout_.bytes; }
    [[noreturn]] static void corrupt(std::string_view why);
    std::uint64_t bigEndian(std::size_t position, std::size_t length) const {
        if (position > layout_.bytes.size() || length > layout_.bytes.size() - position)
            corrupt("an object lies outside the data");
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < length; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(layout_.bytes[position + i]);
        return value;
    }
    void need(std::size_t position, std::uint64_t length) const {
        if (position > layout_.tableOffset || length > layout_.tableOffset - position)
            corrupt("an object lies outside the data");
    }
    detail::Node tree(Ref ref, int depth);

    Layout layout_;
    std::vector<Ref> path_;
    PlistObjectBudget budget_;
};

} // namespace platform
