#include "Platform/Coding/StreamedPropertyList.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <new>

#include "Platform/Coding/BinaryPropertyList.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"

namespace platform {

namespace {
// Mapped directly: the system has them back when they are let go, whatever the allocator keeps.
constexpr std::size_t partSize = std::size_t{8} << 20;
} // namespace

ChunkedBytes::~ChunkedBytes() {
    for (const auto& part : parts_) ::munmap(part.bytes, partSize);
}

void ChunkedBytes::grow() {
    void* bytes = ::mmap(nullptr, partSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    parts_.push_back({static_cast<char*>(bytes), partSize});
    cursor_ = static_cast<char*>(bytes);
    free_ = partSize;
}

void ChunkedBytes::append(const void* bytes, std::size_t count) {
    const char* from = static_cast<const char*>(bytes);
    while (count > 0) {
        if (free_ == 0) grow();
        const std::size_t n = std::min(count, free_);
        std::memcpy(cursor_, from, n);
        cursor_ += n;
        free_ -= n;
        size_ += n;
        from += n;
        count -= n;
    }
}

void ChunkedBytes::patch(std::size_t position, const void* bytes, std::size_t count) {
    const char* from = static_cast<const char*>(bytes);
    while (count > 0) {
        const std::size_t offset = position % partSize;
        const std::size_t n = std::min(count, partSize - offset);
        std::memcpy(parts_[position / partSize].bytes + offset, from, n);
        position += n;
        from += n;
        count -= n;
    }
}

const char* ChunkedBytes::contiguous(std::size_t position, std::size_t count) const {
    if (count == 0) return "";
    if (position / partSize != (position + count - 1) / partSize) return nullptr;
    return parts_[position / partSize].bytes + position % partSize;
}

void ChunkedBytes::forEachPart(const std::function<void(std::string_view)>& part) const {
    for (std::size_t i = 0; i < parts_.size(); ++i)
        part({parts_[i].bytes, i + 1 < parts_.size() ? partSize : partSize - free_});
}

Data ChunkedBytes::data() const {
    Data data;
    data.reserve(size_);
    forEachPart([&](std::string_view part) { data.insert(data.end(), part.begin(), part.end()); });
    return data;
}

namespace {

using detail::Node;

int bytesFor(std::uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFFull) return 4;
    return 8;
}

/// The strings written so far, by text: equal strings are stored once. The texts are those
/// in the bytes written (kept aside only when they lie across two parts or are not ASCII).
class StringTable {
public:
    /// The object of `text`, or none.
    const std::uint64_t* find(std::string_view text, std::size_t hash) const {
        if (entries_.empty()) return nullptr;
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Entry& entry = entries_[i];
            if (!entry.text) return nullptr;
            if (entry.hash == hash && entry.length == text.size() && std::memcmp(entry.text, text.data(), text.size()) == 0)
                return &entry.index;
        }
    }
    void insert(const char* text, std::size_t length, std::size_t hash, std::uint64_t index) {
        if (2 * (count_ + 1) > entries_.size()) rehash(std::max<std::size_t>(1024, 2 * entries_.size()));
        place({text, length, hash, index});
        ++count_;
    }
    /// A copy of a text that the bytes do not hold as it is.
    const char* keep(std::string_view text) { return kept_.emplace_back(text).data(); }

private:
    struct Entry {
        const char* text = nullptr;
        std::size_t length = 0;
        std::size_t hash = 0;
        std::uint64_t index = 0;
    };
    void place(const Entry& entry) {
        std::size_t i = entry.hash & mask_;
        while (entries_[i].text) i = (i + 1) & mask_;
        entries_[i] = entry;
    }
    void rehash(std::size_t capacity) {
        std::vector<Entry> old(capacity);
        old.swap(entries_);
        mask_ = capacity - 1;
        for (const auto& entry : old)
            if (entry.text) place(entry);
    }
    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    std::deque<std::string> kept_;
};

class StreamWriter {
public:
    StreamWriter(int refSize, const std::string& key, std::size_t count,
                 const std::function<void(std::size_t, Node&)>& element)
        : refSize_(refSize), key_(key), deferredCount_(count), element_(element) {}

    /// The objects written; when their number needs another reference size than the one the
    /// writer was given, the bytes are not complete (see `finish`).
    std::uint64_t write(const Node& root) {
        out_.append("bplist00", 8);
        add(root, 0);
        return count_;
    }

    ChunkedBytes finish() {
        const std::uint64_t tableOffset = out_.size();
        const int offsetSize = bytesFor(tableOffset);
        std::vector<std::uint8_t> buffer;
        buffer.reserve(64 * 1024);
        const auto flush = [&] {
            out_.append(buffer.data(), buffer.size());
            buffer.clear();
        };
        const auto put = [&](std::uint64_t value, int bytes) {
            for (int i = bytes - 1; i >= 0; --i) buffer.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
            if (buffer.size() >= 60 * 1024) flush();
        };
        if (wide_)
            for (const auto offset : offsets64_) put(offset, offsetSize);
        else
            for (const auto offset : offsets32_) put(offset, offsetSize);
        for (int i = 0; i < 6; ++i) put(0, 1);
        put(static_cast<std::uint64_t>(offsetSize), 1);
        put(static_cast<std::uint64_t>(refSize_), 1);
        put(count_, 8);
        put(0, 8);
        put(tableOffset, 8);
        flush();
        return std::move(out_);
    }

private:
    std::uint64_t newObject() {
        const std::uint64_t offset = out_.size();
        if (!wide_ && offset > 0xFFFFFFFFull) {
            offsets64_.assign(offsets32_.begin(), offsets32_.end());
            offsets32_ = {};
            wide_ = true;
        }
        if (wide_)
            offsets64_.push_back(offset);
        else
            offsets32_.push_back(static_cast<std::uint32_t>(offset));
        return count_++;
    }

    void putBigEndian(std::uint64_t value, int bytes) {
        std::uint8_t buffer[8];
        for (int i = 0; i < bytes; ++i) buffer[i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
        out_.append(buffer, static_cast<std::size_t>(bytes));
    }
    void putUnsigned(std::uint64_t value) {
        const int bytes = bytesFor(value);
        const int power = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
        out_.push(static_cast<std::uint8_t>(0x10 | power));
        putBigEndian(value, bytes);
    }
    void putMarker(std::uint8_t kind, std::uint64_t count) {
        if (count < 15) {
            out_.push(static_cast<std::uint8_t>(kind | count));
        } else {
            out_.push(static_cast<std::uint8_t>(kind | 0x0F));
            putUnsigned(count);
        }
    }
    void patchReference(std::size_t position, std::uint64_t index) {
        std::uint8_t buffer[8];
        for (int i = 0; i < refSize_; ++i) buffer[i] = static_cast<std::uint8_t>(index >> (8 * (refSize_ - 1 - i)));
        out_.patch(position, buffer, static_cast<std::size_t>(refSize_));
    }
    /// Room for `count` references, filled in as the children are written.
    std::size_t reserveReferences(std::size_t count) {
        const std::size_t position = out_.size();
        static const std::uint8_t zeros[256] = {};
        std::size_t left = count * static_cast<std::size_t>(refSize_);
        while (left > 0) {
            const std::size_t n = std::min(left, sizeof zeros);
            out_.append(zeros, n);
            left -= n;
        }
        return position;
    }

    std::uint64_t addString(const std::string& text) {
        const std::size_t hash = std::hash<std::string_view>()(text);
        if (const auto* found = strings_.find(text, hash)) return *found;
        const std::uint64_t index = newObject();
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const char* kept = nullptr;
        if (ascii) {
            putMarker(0x50, text.size());
            const std::size_t at = out_.size();
            out_.append(text.data(), text.size());
            kept = out_.contiguous(at, text.size());
        } else {
            std::u16string units;
            try {
                units = detail::utf16FromUtf8(text);
            } catch (const PlistError& error) {
                throw EncodingError({}, error.description());
            }
            putMarker(0x60, units.size());
            for (const char16_t unit : units) putBigEndian(unit, 2);
        }
        if (!kept) kept = strings_.keep(text);
        strings_.insert(kept, text.size(), hash, index);
        return index;
    }

    std::uint64_t add(const Node& node, int depth) {
        return std::visit(
            [&](const auto& value) -> std::uint64_t {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::same_as<T, std::monostate>) {
                    static const std::string null("$null");
                    return addString(null);
                } else if constexpr (std::same_as<T, std::string>) {
                    return addString(value);
                } else {
                    const std::uint64_t index = newObject();
                    if constexpr (std::same_as<T, bool>) {
                        out_.push(value ? 0x09 : 0x08);
                    } else if constexpr (std::same_as<T, std::int64_t> || std::same_as<T, std::uint64_t>) {
                        if (std::same_as<T, std::uint64_t> &&
                            static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(INT64_MAX)) {
                            out_.push(0x14);
                            putBigEndian(0, 8);
                            putBigEndian(static_cast<std::uint64_t>(value), 8);
                        } else if (static_cast<std::int64_t>(value) < 0) {
                            out_.push(0x13);
                            putBigEndian(static_cast<std::uint64_t>(value), 8);
                        } else {
                            putUnsigned(static_cast<std::uint64_t>(value));
                        }
                    } else if constexpr (std::same_as<T, double>) {
                        out_.push(0x23);
                        putBigEndian(std::bit_cast<std::uint64_t>(value), 8);
                    } else if constexpr (std::same_as<T, Date>) {
                        out_.push(0x33);
                        putBigEndian(std::bit_cast<std::uint64_t>(value.timeIntervalSinceReferenceDate()), 8);
                    } else if constexpr (std::same_as<T, Data>) {
                        putMarker(0x40, value.size());
                        out_.append(value.data(), value.size());
                    } else if constexpr (std::same_as<T, Node::Array>) {
                        putMarker(0xA0, value.size());
                        const std::size_t at = reserveReferences(value.size());
                        for (std::size_t i = 0; i < value.size(); ++i)
                            patchReference(at + i * static_cast<std::size_t>(refSize_), add(value[i], depth + 1));
                    } else {
                        putMarker(0xD0, value.size());
                        const std::size_t at = reserveReferences(2 * value.size());
                        std::size_t i = 0;
                        for (const auto& [name, _] : value)
                            patchReference(at + (i++) * static_cast<std::size_t>(refSize_), addString(name));
                        for (const auto& [name, element] : value) {
                            const std::size_t place = at + (i++) * static_cast<std::size_t>(refSize_);
                            if (depth == 0 && name == key_ && std::holds_alternative<Node::Array>(element.value))
                                patchReference(place, addDeferred());
                            else
                                patchReference(place, add(element, depth + 1));
                        }
                    }
                    return index;
                }
            },
            node.value);
    }

    /// The array made element by element, a batch at a time: the batch is encoded side by side
    /// (each element's slot first lets go of the tree of the batch before), then written.
    std::uint64_t addDeferred() {
        const std::uint64_t index = newObject();
        putMarker(0xA0, deferredCount_);
        const std::size_t at = reserveReferences(deferredCount_);
        constexpr std::size_t batchSize = 64;
        std::vector<Node> batch(std::min(batchSize, deferredCount_));
        for (std::size_t first = 0; first < deferredCount_; first += batchSize) {
            const std::size_t n = std::min(batchSize, deferredCount_ - first);
            concurrentPerform(n, [&](std::size_t i) {
                batch[i] = Node();
                element_(first + i, batch[i]);
            });
            for (std::size_t i = 0; i < n; ++i)
                patchReference(at + (first + i) * static_cast<std::size_t>(refSize_), add(batch[i], 2));
        }
        concurrentPerform(batch.size(), [&](std::size_t i) { batch[i] = Node(); });
        return index;
    }

    int refSize_;
    const std::string& key_;
    std::size_t deferredCount_;
    const std::function<void(std::size_t, Node&)>& element_;
    ChunkedBytes out_;
    StringTable strings_;
    std::vector<std::uint32_t> offsets32_;
    std::vector<std::uint64_t> offsets64_;
    bool wide_ = false;
    std::uint64_t count_ = 0;
};

/// Objects of a tree, each string counted (an estimate: equal strings are one object).
std::uint64_t objectCount(const Node& node) {
    if (const auto* array = std::get_if<Node::Array>(&node.value)) {
        std::uint64_t count = 1;
        for (const auto& element : *array) count += objectCount(element);
        return count;
    }
    if (const auto* object = std::get_if<Node::Object>(&node.value)) {
        std::uint64_t count = 1;
        for (const auto& [_, element] : *object) count += objectCount(element);
        return count;
    }
    return 1;
}

} // namespace

ChunkedBytes streamedBinaryPlist(const Node& root, const std::string& key, std::size_t count,
                                 const std::function<void(std::size_t, Node&)>& element) {
    // The size of a reference depends on the number of objects, known once all are written: it
    // is guessed from the first element, and in the rare case that the guess is wrong the list
    // is written again with the right one.
    std::uint64_t estimate = objectCount(root) + 2 * count;
    if (count > 0) {
        Node first;
        element(0, first);
        estimate += count * objectCount(first);
    }
    int refSize = bytesFor(estimate);
    for (;;) {
        StreamWriter writer(refSize, key, count, element);
        const int needed = bytesFor(writer.write(root));
        if (needed == refSize) return writer.finish();
        refSize = needed;
    }
}

} // namespace platform
