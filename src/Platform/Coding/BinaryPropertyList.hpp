#pragma once

// Binary property lists ("bplist00") read into and written from any value tree. Both the
// property-list tree (PlistValue) and the coders' own tree (detail::Node) use them, so that the
// coders go from bytes to their tree and back without a property-list tree in between. A tree
// takes part through a traits class:
//
//   struct Traits {
//       using Value = ...; using Array = ...; using Dictionary = ...;
//       // reading
//       static Value boolean(bool); static Value signedInteger(std::int64_t);
//       static Value unsignedInteger(std::uint64_t);   // may exceed INT64_MAX
//       static Value real(double); static Value date(Date); static Value data(Data);
//       static Value string(std::string); static Value uid(std::uint64_t);
//       static Value dataView(std::string_view);       // optional: data kept as a view of the bytes
//       static Value array(Array); static Value dictionary(Dictionary);
//       static void insert(Dictionary&, std::string key, Value value);   // a later equal key wins
//       // writing
//       static BinaryKind kind(const Value&);
//       static const std::string& text(const Value&);   // of a string
//       static const Array& elements(const Value&);     // a range of Value
//       static const Dictionary& entries(const Value&); // a range of (std::string, Value) pairs, sorted by key
//       static std::int64_t signedValue(const Value&); static std::uint64_t largeUnsignedValue(const Value&);
//       static double realValue(const Value&); static bool booleanValue(const Value&);
//       static Date dateValue(const Value&); static const Data& dataValue(const Value&);
//       static std::uint64_t uidValue(const Value&);
//   };
//
// Reading is bounded: every offset, count and reference is checked against the data, nesting and
// the number of objects read are limited, and corrupt input throws PlistError.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "Platform/Coding/PlistObjectReader.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"

namespace platform::detail {

/// What a value of a tree is, for the writer.
enum class BinaryKind { dictionary, array, string, signedInteger, largeUnsignedInteger, real, boolean, date, data, uid };

/// UTF-8 of one code point appended to `out`.
void appendUtf8(std::string& out, char32_t c);
/// UTF-16 code units of UTF-8 text; throws PlistError on malformed UTF-8.
std::u16string utf16FromUtf8(std::string_view text);
/// UTF-8 of UTF-16 code units; unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(const std::u16string& units);

template <class Traits>
class BinaryPlistWriter {
public:
    using Value = typename Traits::Value;

    Data write(const Value& root) {
        add(root);
        refSize_ = bytesFor(objects_.size());
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects_.size());
        out_.reserve(objects_.size() * 4 + children_.size() * static_cast<std::size_t>(refSize_) + 64);
        out_.assign({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        for (const auto& object : objects_) {
            offsets.push_back(out_.size());
            writeObject(object);
        }
        const std::uint64_t tableOffset = out_.size();
        const int offsetSize = bytesFor(tableOffset);
        for (auto offset : offsets) putBigEndian(offset, offsetSize);
        for (int i = 0; i < 6; ++i) out_.push_back(0);
        out_.push_back(static_cast<std::uint8_t>(offsetSize));
        out_.push_back(static_cast<std::uint8_t>(refSize_));
        putBigEndian(objects_.size(), 8);
        putBigEndian(0, 8);
        putBigEndian(tableOffset, 8);
        return std::move(out_);
    }

private:
    struct Object {
        const Value* value = nullptr;  // null for a dictionary key
        const std::string* key = nullptr;
        std::size_t firstChild = 0;    // in children_: array elements, or keys then values
        std::size_t childCount = 0;
    };

    static int bytesFor(std::uint64_t value) {
        if (value <= 0xFF) return 1;
        if (value <= 0xFFFF) return 2;
        if (value <= 0xFFFFFFFFull) return 4;
        return 8;
    }

    // Equal strings are stored once, keys and values alike.
    std::uint64_t addString(const std::string& text, const Value* value) {
        const auto [it, inserted] = strings_.try_emplace(text, objects_.size());
        if (inserted) objects_.push_back(Object{value, &text, 0, 0});
        return it->second;
    }

    std::uint64_t add(const Value& value) {
        const BinaryKind kind = Traits::kind(value);
        if (kind == BinaryKind::string) return addString(Traits::text(value), &value);
        const std::uint64_t index = objects_.size();
        objects_.push_back(Object{&value, nullptr, 0, 0});
        if (kind == BinaryKind::array) {
            const auto& elements = Traits::elements(value);
            const std::size_t first = children_.size(), count = std::size(elements);
            children_.resize(first + count);
            std::size_t i = first;
            for (const auto& element : elements) children_[i++] = add(element);
            objects_[index].firstChild = first;
            objects_[index].childCount = count;
        } else if (kind == BinaryKind::dictionary) {
            const auto& entries = Traits::entries(value);
            const std::size_t first = children_.size(), count = std::size(entries);
            children_.resize(first + 2 * count);
            std::size_t i = first;
            for (const auto& [key, _] : entries) children_[i++] = addString(key, nullptr);
            for (const auto& [_, element] : entries) children_[i++] = add(element);
            objects_[index].firstChild = first;
            objects_[index].childCount = 2 * count;
        }
        return index;
    }

    void putBigEndian(std::uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    void putDouble(double value) { putBigEndian(std::bit_cast<std::uint64_t>(value), 8); }

    void putMarker(std::uint8_t kind, std::uint64_t count) {
        if (count < 15) {
            out_.push_back(static_cast<std::uint8_t>(kind | count));
        } else {
            out_.push_back(static_cast<std::uint8_t>(kind | 0x0F));
            putUnsigned(count);
        }
    }

    void putUnsigned(std::uint64_t value) {
        const int bytes = bytesFor(value);
        const int power = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
        out_.push_back(static_cast<std::uint8_t>(0x10 | power));
        putBigEndian(value, bytes);
    }

    void writeString(const std::string& text) {
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            putMarker(0x50, text.size());
            out_.insert(out_.end(), text.begin(), text.end());
            return;
        }
        const auto units = utf16FromUtf8(text);
        putMarker(0x60, units.size());
        for (char16_t unit : units) putBigEndian(unit, 2);
    }

    void putChildren(const Object& object) {
        for (std::size_t i = 0; i < object.childCount; ++i) putBigEndian(children_[object.firstChild + i], refSize_);
    }

    void writeObject(const Object& object) {
        if (object.key) {
            writeString(*object.key);
            return;
        }
        const Value& value = *object.value;
        switch (Traits::kind(value)) {
        case BinaryKind::dictionary:
            putMarker(0xD0, object.childCount / 2);
            putChildren(object);
            break;
        case BinaryKind::array:
            putMarker(0xA0, object.childCount);
            putChildren(object);
            break;
        case BinaryKind::string: writeString(Traits::text(value)); break;
        case BinaryKind::largeUnsignedInteger:
            out_.push_back(0x14);
            putBigEndian(0, 8);
            putBigEndian(Traits::largeUnsignedValue(value), 8);
            break;
        case BinaryKind::signedInteger: {
            const std::int64_t integer = Traits::signedValue(value);
            if (integer < 0) {
                out_.push_back(0x13);
                putBigEndian(static_cast<std::uint64_t>(integer), 8);
            } else {
                putUnsigned(static_cast<std::uint64_t>(integer));
            }
            break;
        }
        case BinaryKind::real:
            out_.push_back(0x23);
            putDouble(Traits::realValue(value));
            break;
        case BinaryKind::boolean: out_.push_back(Traits::booleanValue(value) ? 0x09 : 0x08); break;
        case BinaryKind::date:
            out_.push_back(0x33);
            putDouble(Traits::dateValue(value).timeIntervalSinceReferenceDate());
            break;
        case BinaryKind::data: {
            const auto& data = Traits::dataValue(value);
            putMarker(0x40, data.size());
            out_.insert(out_.end(), data.begin(), data.end());
            break;
        }
        case BinaryKind::uid: {
            const std::uint64_t uid = Traits::uidValue(value);
            const int bytes = bytesFor(uid);
            out_.push_back(static_cast<std::uint8_t>(0x80 | (bytes - 1)));
            putBigEndian(uid, bytes);
            break;
        }
        }
    }

    std::vector<Object> objects_;
    std::vector<std::uint64_t> children_;
    std::unordered_map<std::string_view, std::uint64_t> strings_;
    int refSize_ = 1;
    Data out_;
};

template <class Traits>
class BinaryPlistReader {
public:
    using Value = typename Traits::Value;

    /// With `concurrent`, the elements of large arrays near the top (the spectra of a project,
    /// say) are read side by side (see concurrentPerform); the result is the same.
    explicit BinaryPlistReader(std::string_view bytes, bool concurrent = false)
        : shared_(std::make_shared<Shared>()), concurrent_(concurrent), budget_(&shared_->budget), bytes_(bytes) {
        shared_->bytes = bytes;
    }

    /// Reads the list with the elements of one array left unread: the array under `key` in the
    /// top dictionary is read as an empty array, and its elements are read later, one at a time,
    /// by `deferredElement` (when the top object is no dictionary or that value is no array,
    /// everything is read and nothing is left).
    Value readDeferring(std::string deferredKey) {
        deferredKey_ = std::move(deferredKey);
        return read();
    }
    /// The number of elements left unread.
    std::size_t deferredCount() const noexcept { return deferred_.size(); }
    /// Element `i` of the array left unread, read with the same checks as the whole list; runs on
    /// any thread, side by side with the reads of other elements.
    Value deferredElement(std::size_t i) const {
        BinaryPlistReader reader(*this, 0);
        reader.path_ = deferredPath_;
        return reader.object(deferred_.at(i), 2);
    }

    /// For records read straight from the bytes (PlistObjectReader): the list's layout and
    /// budget, the reference of element `i` of the array left unread and the collections above it.
    PlistObjectReader::Layout layout() const {
        return {*shared_, &shared_->budget};
    }
    std::uint64_t deferredReference(std::size_t i) const { return deferred_.at(i); }
    const std::vector<std::uint64_t>& deferredParents() const noexcept { return deferredPath_; }

    Value read() {
        Shared& s = *shared_;
        const std::string_view bytes = s.bytes;
        constexpr std::size_t trailerSize = 32;
        if (bytes.size() < 8 + trailerSize || bytes.substr(0, 7) != "bplist0") corrupt("the header or trailer is missing");
        const std::size_t trailer = bytes.size() - trailerSize;
        s.offsetSize = byteAt(trailer + 6);
        s.refSize = byteAt(trailer + 7);
        const std::uint64_t count = bigEndian(trailer + 8, 8);
        const std::uint64_t top = bigEndian(trailer + 16, 8);
        const std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
        if (s.offsetSize < 1 || s.offsetSize > 8 || s.refSize < 1 || s.refSize > 8) corrupt("the trailer is invalid");
        if (count == 0 || top >= count || tableOffset < 8 || tableOffset > trailer ||
            count > (trailer - tableOffset) / s.offsetSize)
            corrupt("the offset table is invalid");
        s.count = count;
        s.tableOffset = tableOffset;
        s.budget.store(16 * bytes.size() + (1u << 20), std::memory_order_relaxed);
        cache();
        return object(top, 0);
    }

private:
    // What every reader of one property list shares; readers of parts of it run side by side.
    struct Shared : PlistObjectReader::Trailer {
        std::atomic<std::uint64_t> budget{0}; // objects left to read
    };

    // A reader of some elements of an array that `parent` reads.
    BinaryPlistReader(const BinaryPlistReader& parent, int)
        : shared_(parent.shared_), path_(parent.path_), concurrent_(false), budget_(&shared_->budget) {
        cache();
    }

    void cache() {
        bytes_ = shared_->bytes;
        offsetSize_ = shared_->offsetSize;
        refSize_ = shared_->refSize;
        count_ = shared_->count;
        tableOffset_ = shared_->tableOffset;
    }

    [[noreturn]] static void corrupt(std::string_view why) {
        throw PlistError(fmt::format("The binary property list is corrupt: {}.", why));
    }

    std::uint8_t byteAt(std::size_t position) const {
        if (position >= bytes_.size()) corrupt("an object lies outside the data");
        return static_cast<std::uint8_t>(bytes_[position]);
    }

    std::uint64_t bigEndian(std::size_t position, std::size_t length) const {
        if (position > bytes_.size() || length > bytes_.size() - position) corrupt("an object lies outside the data");
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < length; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes_[position + i]);
        return value;
    }

    void need(std::size_t position, std::uint64_t length) const {
        if (position > tableOffset_ || length > tableOffset_ - position) corrupt("an object lies outside the data");
    }

    // The count of a collection, string or data object whose marker is at `position`;
    // moves `position` past the marker and any count object.
    std::uint64_t count(std::size_t& position) const {
        const std::uint8_t marker = byteAt(position++);
        if ((marker & 0x0F) != 0x0F) return marker & 0x0F;
        const std::uint8_t intMarker = byteAt(position++);
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3) corrupt("a count is invalid");
        const std::size_t length = std::size_t{1} << (intMarker & 0x0F);
        const std::uint64_t value = bigEndian(position, length);
        position += length;
        return value;
    }

    // The checks every object read passes; gives the position of its marker.
    std::size_t enter(std::uint64_t index, int depth) {
        if (index >= count_) corrupt("an object reference is out of range");
        if (depth > 512) corrupt("the nesting is too deep");
        if (!budget_.spend()) corrupt("it holds too many objects");
        // Only the collections on the way from the top are being read: one of them again is a cycle.
        if (std::find(path_.begin(), path_.end(), index) != path_.end()) corrupt("an object contains itself");
        const std::uint64_t offset = bigEndian(tableOffset_ + index * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= tableOffset_) corrupt("an object offset is out of range");
        return static_cast<std::size_t>(offset);
    }

    // An ASCII string object (0x5): its bytes as Latin-1 text.
    std::string asciiString(std::size_t position) {
        const std::uint64_t length = count(position);
        need(position, length);
        const std::string_view bytes = bytes_.substr(position, static_cast<std::size_t>(length));
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::string(bytes);
        std::string text;
        text.reserve(bytes.size() + 8);
        for (const char c : bytes) appendUtf8(text, static_cast<unsigned char>(c));
        return text;
    }

    std::string unicodeString(std::size_t position) {
        const std::uint64_t length = count(position);
        if (length > tableOffset_ / 2) corrupt("a string is too long");
        need(position, length * 2);
        std::u16string units(length, u'\0');
        for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(bigEndian(position + 2 * i, 2));
        return utf8FromUtf16(units);
    }

    // A dictionary key: a string object, read without a value of the tree.
    std::string key(std::uint64_t index, int depth) {
        const std::size_t position = enter(index, depth);
        switch (byteAt(position) >> 4) {
        case 0x5: return asciiString(position);
        case 0x6: return unicodeString(position);
        default: break;
        }
        object(index, depth, position); // a key of another kind: refused, unless it is corrupt in itself
        corrupt("a dictionary key is not a string");
    }

    Value object(std::uint64_t index, int depth) { return object(index, depth, enter(index, depth)); }

    Value object(std::uint64_t index, int depth, std::size_t position) {
        const std::uint8_t marker = byteAt(position);
        const std::uint8_t low = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08) return Traits::boolean(false);
            if (marker == 0x09) return Traits::boolean(true);
            corrupt("it holds an unsupported object");
        case 0x1: {
            if (low > 4) corrupt("an integer is invalid");
            const std::size_t length = std::size_t{1} << low;
            need(position + 1, length);
            if (length < 8) return Traits::unsignedInteger(bigEndian(position + 1, length));
            if (length == 8) return Traits::signedInteger(static_cast<std::int64_t>(bigEndian(position + 1, 8)));
            const std::uint64_t high = bigEndian(position + 1, 8);
            const std::uint64_t value = bigEndian(position + 9, 8);
            if (high == 0) return Traits::unsignedInteger(value);
            if (high == ~std::uint64_t{0} && static_cast<std::int64_t>(value) < 0)
                return Traits::signedInteger(static_cast<std::int64_t>(value));
            corrupt("an integer is out of range");
        }
        case 0x2:
            if (low == 2) {
                need(position + 1, 4);
                return Traits::real(std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(position + 1, 4))));
            }
            if (low == 3) {
                need(position + 1, 8);
                return Traits::real(std::bit_cast<double>(bigEndian(position + 1, 8)));
            }
            corrupt("a real is invalid");
        case 0x3:
            if (marker != 0x33) corrupt("a date is invalid");
            need(position + 1, 8);
            return Traits::date(Date(std::bit_cast<double>(bigEndian(position + 1, 8))));
        case 0x4: {
            const std::uint64_t length = count(position);
            need(position, length);
            // A tree that keeps data as views into the bytes read copies nothing.
            if constexpr (requires { Traits::dataView(std::string_view()); })
                return Traits::dataView(bytes_.substr(position, static_cast<std::size_t>(length)));
            // One block copy: an element-wise char-to-byte copy dominates reading large files.
            Data data(static_cast<std::size_t>(length));
            if (length > 0) std::memcpy(data.data(), bytes_.data() + position, data.size());
            return Traits::data(std::move(data));
        }
        case 0x5: return Traits::string(asciiString(position));
        case 0x6: return Traits::string(unicodeString(position));
        case 0x8: {
            const std::size_t length = low + 1u;
            if (length > 8) corrupt("a UID is out of range");
            need(position + 1, length);
            return Traits::uid(bigEndian(position + 1, length));
        }
        case 0xA:
        case 0xC: {
            const std::uint64_t length = count(position);
            if (length > tableOffset_ / refSize_) corrupt("an array is too long");
            need(position, length * refSize_);
            path_.push_back(index);
            typename Traits::Array array;
            if (concurrent_ && depth <= 2 && length >= 32) {
                array = elementsSideBySide(position, static_cast<std::size_t>(length), depth);
            } else {
                array.reserve(length);
                for (std::size_t i = 0; i < length; ++i)
                    array.push_back(object(bigEndian(position + i * refSize_, refSize_), depth + 1));
            }
            path_.pop_back();
            return Traits::array(std::move(array));
        }
        case 0xD: {
            const std::uint64_t length = count(position);
            if (length > tableOffset_ / (2 * refSize_)) corrupt("a dictionary is too long");
            need(position, length * 2 * refSize_);
            path_.push_back(index);
            typename Traits::Dictionary dictionary;
            for (std::size_t i = 0; i < length; ++i) {
                std::string name = key(bigEndian(position + i * refSize_, refSize_), depth + 1);
                const std::uint64_t valueIndex = bigEndian(position + (length + i) * refSize_, refSize_);
                if (depth == 0 && !deferredKey_.empty() && name == deferredKey_) {
                    if (auto deferred = deferArray(valueIndex, depth + 1)) {
                        Traits::insert(dictionary, std::move(name), std::move(*deferred));
                        continue;
                    }
                }
                Traits::insert(dictionary, std::move(name), object(valueIndex, depth + 1));
            }
            path_.pop_back();
            return Traits::dictionary(std::move(dictionary));
        }
        default: corrupt("it holds an unsupported object");
        }
    }

    // An empty array for the array object `index`, its elements' references kept for later; none
    // when the object is no array.
    std::optional<Value> deferArray(std::uint64_t index, int depth) {
        std::size_t position = enter(index, depth);
        const std::uint8_t kind = byteAt(position) >> 4;
        if (kind != 0xA) return std::nullopt;
        const std::uint64_t length = count(position);
        if (length > tableOffset_ / refSize_) corrupt("an array is too long");
        need(position, length * refSize_);
        deferred_.reserve(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < length; ++i) deferred_.push_back(bigEndian(position + i * refSize_, refSize_));
        deferredPath_ = path_;
        deferredPath_.push_back(index);
        return Traits::array({});
    }

    // The elements of the array whose references start at `position`, read in runs by readers
    // of their own; the first failure in element order is the one thrown.
    typename Traits::Array elementsSideBySide(std::size_t position, std::size_t length, int depth) {
        const std::size_t runs = std::min<std::size_t>(length, 64);
        std::vector<typename Traits::Array> parts(runs);
        concurrentPerform(runs, [&](std::size_t run) {
            const std::size_t first = length * run / runs, last = length * (run + 1) / runs;
            BinaryPlistReader reader(*this, 0);
            auto& part = parts[run];
            part.reserve(last - first);
            for (std::size_t i = first; i < last; ++i)
                part.push_back(reader.object(reader.bigEndian(position + i * refSize_, refSize_), depth + 1));
        });
        typename Traits::Array array;
        array.reserve(length);
        for (auto& part : parts)
            for (auto& element : part) array.push_back(std::move(element));
        return array;
    }

    std::shared_ptr<Shared> shared_;
    std::vector<std::uint64_t> path_; // the collections being read, from the top
    std::string deferredKey_;
    std::vector<std::uint64_t> deferred_;     // the elements of the array left unread
    std::vector<std::uint64_t> deferredPath_; // the collections down to that array
    bool concurrent_ = false;
    PlistObjectBudget budget_;        // this reader's share of the shared budget
    // Copies of the shared values, for speed.
    std::string_view bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::size_t tableOffset_ = 0;
};

/// The property-list tree as a tree of binary property lists.
struct PlistValueTraits {
    using Value = PlistValue;
    using Array = PlistValue::Array;
    using Dictionary = PlistValue::Dictionary;

    static Value boolean(bool value) { return PlistValue(value); }
    static Value signedInteger(std::int64_t value) { return PlistValue(value); }
    static Value unsignedInteger(std::uint64_t value) { return PlistValue(value); }
    static Value real(double value) { return PlistValue(value); }
    static Value date(Date value) { return PlistValue(value); }
    static Value data(Data value) { return PlistValue(std::move(value)); }
    static Value string(std::string value) { return PlistValue(std::move(value)); }
    static Value uid(std::uint64_t value) { return PlistValue(PlistValue::Uid{value}); }
    static Value array(Array value) { return PlistValue(std::move(value)); }
    static Value dictionary(Dictionary value) { return PlistValue(std::move(value)); }
    static void insert(Dictionary& dictionary, std::string key, Value value) {
        dictionary.insert_or_assign(std::move(key), std::move(value));
    }

    static BinaryKind kind(const Value& value) {
        using K = BinaryKind;
        switch (value.type()) {
        case PlistValue::Type::dictionary: return K::dictionary;
        case PlistValue::Type::array: return K::array;
        case PlistValue::Type::string: return K::string;
        case PlistValue::Type::integer: return value.isLargeUnsigned() ? K::largeUnsignedInteger : K::signedInteger;
        case PlistValue::Type::real: return K::real;
        case PlistValue::Type::boolean: return K::boolean;
        case PlistValue::Type::date: return K::date;
        case PlistValue::Type::data: return K::data;
        case PlistValue::Type::uid: return K::uid;
        }
        return K::dictionary;
    }
    static const std::string& text(const Value& value) { return value.asString(); }
    static const Array& elements(const Value& value) { return value.asArray(); }
    static const Dictionary& entries(const Value& value) { return value.asDictionary(); }
    static std::int64_t signedValue(const Value& value) { return value.asInteger(); }
    static std::uint64_t largeUnsignedValue(const Value& value) { return value.asUnsignedInteger(); }
    static double realValue(const Value& value) { return value.asReal(); }
    static bool booleanValue(const Value& value) { return value.asBoolean(); }
    static Date dateValue(const Value& value) { return value.asDate(); }
    static const Data& dataValue(const Value& value) { return value.asData(); }
    static std::uint64_t uidValue(const Value& value) { return value.asUid().value; }
};

} // namespace platform::detail
