#include "Platform/Coding/StreamedPropertyList.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include "Platform/Coding/BinaryPropertyList.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"

namespace platform {

namespace {
// Mapped directly: the system has them back when they are let go, whatever the allocator keeps.
constexpr std::size_t partSize = std::size_t{8} << 20;
} // namespace

ChunkedBytes::~ChunkedBytes() {
    for (const auto& part : parts_) ::munmap(part.bytes, part.mapped);
}

void ChunkedBytes::grow() {
    void* bytes = ::mmap(nullptr, partSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    parts_.push_back({static_cast<char*>(bytes), 0, partSize});
    cursor_ = static_cast<char*>(bytes);
    free_ = partSize;
}

void ChunkedBytes::adopt(char* bytes, std::size_t size, std::size_t mapped) {
    parts_.push_back({bytes, size, mapped});
    size_ += size;
    // What is appended next goes into a part of its own.
    cursor_ = nullptr;
    free_ = 0;
}

std::pair<std::size_t, std::size_t> ChunkedBytes::locate(std::size_t position) const {
    std::size_t part = 0;
    while (part + 1 < parts_.size() && position >= parts_[part].size) position -= parts_[part++].size;
    return {part, position};
}

void ChunkedBytes::append(const void* bytes, std::size_t count) {
    const char* from = static_cast<const char*>(bytes);
    while (count > 0) {
        if (free_ == 0) grow();
        const std::size_t n = std::min(count, free_);
        std::memcpy(cursor_, from, n);
        cursor_ += n;
        free_ -= n;
        parts_.back().size += n;
        size_ += n;
        from += n;
        count -= n;
    }
}

void ChunkedBytes::patch(std::size_t position, const void* bytes, std::size_t count) {
    const char* from = static_cast<const char*>(bytes);
    auto [part, offset] = locate(position);
    while (count > 0) {
        const std::size_t n = std::min(count, parts_[part].size - offset);
        std::memcpy(parts_[part].bytes + offset, from, n);
        from += n;
        count -= n;
        ++part;
        offset = 0;
    }
}

const char* ChunkedBytes::contiguous(std::size_t position, std::size_t count) const {
    if (count == 0) return "";
    const auto [part, offset] = locate(position);
    if (offset + count > parts_[part].size) return nullptr;
    return parts_[part].bytes + offset;
}

void ChunkedBytes::forEachPart(const std::function<void(std::string_view)>& part) const {
    for (const auto& p : parts_)
        if (p.size > 0) part({p.bytes, p.size});
}

Data ChunkedBytes::data() const {
    Data data;
    data.reserve(size_);
    forEachPart([&](std::string_view part) { data.insert(data.end(), part.begin(), part.end()); });
    return data;
}


// ---------------------------------------------------------------------------------------------
// The objects of one part

namespace {

int bytesFor(std::uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFFull) return 4;
    return 8;
}

std::uint32_t hashOf(const char* bytes, std::size_t length) {
    // FNV-1a over 8 bytes at a time: strings here are short (keys, identifiers).
    std::uint64_t hash = 0xcbf29ce484222325ull;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x100000001b3ull;
        hash ^= hash >> 29;
    }
    for (; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
    hash ^= hash >> 32;
    return static_cast<std::uint32_t>(hash);
}

// Parts are mapped from the system, so that their memory goes back to it when they are let go.
char* mapBytes(std::size_t size) {
    void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(bytes);
}

constexpr std::size_t firstPartSize = std::size_t{1} << 20;

} // namespace

BinaryPlistObjects::BinaryPlistObjects() = default;

BinaryPlistObjects::~BinaryPlistObjects() {
    if (begin_) ::munmap(begin_, static_cast<std::size_t>(limit_ - begin_));
}

void BinaryPlistObjects::grow(std::size_t room) {
    const std::size_t used = static_cast<std::size_t>(end_ - begin_);
    const std::size_t capacity = static_cast<std::size_t>(limit_ - begin_);
    std::size_t wanted = std::max(firstPartSize, 2 * capacity);
    while (wanted - used < room) wanted *= 2;
    // Offsets in a part are 32 bits wide.
    if (wanted > std::numeric_limits<std::uint32_t>::max())
        throw EncodingError({}, "A part of the property list is too large to be written.");
    char* bytes = nullptr;
    if (begin_) {
        void* moved = ::mremap(begin_, capacity, wanted, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        bytes = static_cast<char*>(moved);
    } else {
        bytes = mapBytes(wanted);
    }
    begin_ = bytes;
    end_ = bytes + used;
    limit_ = bytes + wanted;
}

void BinaryPlistObjects::putUnsigned(std::uint64_t value) {
    const int bytes = bytesFor(value);
    const int power = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
    *end_++ = static_cast<char>(0x10 | power);
    putBigEndian(end_, value, bytes);
    end_ += bytes;
}

void BinaryPlistObjects::putMarker(std::uint8_t kind, std::uint64_t count) {
    if (count < 15) {
        *end_++ = static_cast<char>(kind | count);
    } else {
        *end_++ = static_cast<char>(kind | 0x0F);
        putUnsigned(count);
    }
}

BinaryPlistObjects::Ref BinaryPlistObjects::integer(std::int64_t value) {
    const Ref ref = object(9);
    if (value < 0) {
        *end_++ = 0x13;
        putBigEndian(end_, static_cast<std::uint64_t>(value), 8);
        end_ += 8;
    } else {
        putUnsigned(static_cast<std::uint64_t>(value));
    }
    return ref;
}

std::pair<BinaryPlistObjects::Ref, std::size_t> BinaryPlistObjects::collection(std::uint8_t kind, std::size_t count,
                                                                               std::size_t references) {
    if (references > (std::numeric_limits<std::uint32_t>::max() - 16) / 4)
        throw EncodingError({}, "A collection is too large to be written.");
    const Ref ref = object(10 + 4 * references);
    putMarker(kind, count);
    const std::size_t at = static_cast<std::size_t>(end_ - begin_);
    end_ += 4 * references;
    references_ += references;
    return {ref, at};
}

BinaryPlistObjects::Ref BinaryPlistObjects::uniqueString(char* start) {
    const std::size_t offset = static_cast<std::size_t>(start - begin_);
    const std::size_t length = static_cast<std::size_t>(end_ - start);
    const std::uint32_t hash = hashOf(start, length);
    if (2 * (strings_.size() + 1) > table_.size()) {
        std::vector<std::uint32_t> table(std::max<std::size_t>(1024, 2 * table_.size()));
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = 0; i < strings_.size(); ++i) {
            std::size_t slot = strings_[i].hash & mask;
            while (table[slot]) slot = (slot + 1) & mask;
            table[slot] = static_cast<std::uint32_t>(i + 1);
        }
        table_.swap(table);
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = hash & mask;
    for (; table_[slot]; slot = (slot + 1) & mask) {
        const StringEntry& entry = strings_[table_[slot] - 1];
        if (entry.hash == hash && entry.length == length && std::memcmp(begin_ + entry.offset, start, length) == 0) {
            end_ = start; // written before: this copy goes
            return entry.ref;
        }
    }
    table_[slot] = static_cast<std::uint32_t>(strings_.size() + 1);
    const Ref ref = count_++;
    strings_.push_back({ref, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length), hash});
    return ref;
}

BinaryPlistObjects::Ref BinaryPlistObjects::string(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        if (static_cast<std::size_t>(limit_ - end_) < text.size() + 16) grow(text.size() + 16);
        char* start = end_;
        putMarker(0x50, text.size());
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
        return uniqueString(start);
    }
    std::u16string units;
    try {
        units = detail::utf16FromUtf8(text);
    } catch (const PlistError& error) {
        throw EncodingError({}, error.description());
    }
    if (static_cast<std::size_t>(limit_ - end_) < 2 * units.size() + 16) grow(2 * units.size() + 16);
    char* start = end_;
    putMarker(0x60, units.size());
    for (const char16_t unit : units) {
        putBigEndian(end_, unit, 2);
        end_ += 2;
    }
    return uniqueString(start);
}

BinaryPlistObjects::Ref BinaryPlistObjects::uuid(const UUID& uuid) {
    static constexpr char digits[] = "0123456789ABCDEF";
    char text[36];
    std::size_t at = 0;
    const auto& bytes = uuid.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text[at++] = '-';
        text[at++] = digits[bytes[i] >> 4];
        text[at++] = digits[bytes[i] & 0x0F];
    }
    return string({text, sizeof text});
}

BinaryPlistObjects::Ref BinaryPlistObjects::node(const detail::Node& node) {
    using detail::Node;
    return std::visit(
        [&](const auto& value) -> Ref {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<T, std::monostate>) {
                return null();
            } else if constexpr (std::same_as<T, std::string>) {
                return string(value);
            } else if constexpr (std::same_as<T, bool>) {
                return boolean(value);
            } else if constexpr (std::same_as<T, std::int64_t>) {
                return integer(value);
            } else if constexpr (std::same_as<T, std::uint64_t>) {
                if (value <= static_cast<std::uint64_t>(INT64_MAX)) return integer(static_cast<std::int64_t>(value));
                const Ref ref = object(17);
                *end_++ = 0x14;
                putBigEndian(end_, 0, 8);
                putBigEndian(end_ + 8, value, 8);
                end_ += 16;
                return ref;
            } else if constexpr (std::same_as<T, double>) {
                return real(value);
            } else if constexpr (std::same_as<T, Date>) {
                const Ref ref = object(9);
                *end_++ = 0x33;
                putBigEndian(end_, std::bit_cast<std::uint64_t>(value.timeIntervalSinceReferenceDate()), 8);
                end_ += 8;
                return ref;
            } else if constexpr (std::same_as<T, Data>) {
                if (value.size() > std::numeric_limits<std::uint32_t>::max() / 2)
                    throw EncodingError({}, "A data value is too large to be written.");
                const Ref ref = object(value.size() + 16);
                putMarker(0x40, value.size());
                if (!value.empty()) std::memcpy(end_, value.data(), value.size());
                end_ += value.size();
                return ref;
            } else if constexpr (std::same_as<T, Node::Array>) {
                return array(value.size(), [&](std::size_t i) { return this->node(value[i]); });
            } else {
                const auto [ref, at] = collection(0xD0, value.size(), 2 * value.size());
                std::size_t i = 0;
                for (const auto& [name, _] : value) setReference(at, i++, string(name));
                for (const auto& [_, element] : value) setReference(at, i++, this->node(element));
                return ref;
            }
        },
        node.value);
}

// ---------------------------------------------------------------------------------------------
// Joining the parts

namespace detail {

/// Bytes mapped from the system, given back when let go.
class MappedBytes {
public:
    MappedBytes() = default;
    MappedBytes(char* bytes, std::size_t size, std::size_t mapped) : bytes_(bytes), size_(size), mapped_(mapped) {}
    MappedBytes(MappedBytes&& other) noexcept { swap(other); }
    MappedBytes& operator=(MappedBytes&& other) noexcept {
        MappedBytes taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~MappedBytes() {
        if (bytes_) ::munmap(bytes_, mapped_);
    }
    std::string_view view() const { return {bytes_ ? bytes_ : "", size_}; }
    bool empty() const noexcept { return bytes_ == nullptr; }
    /// The memory, given up: its start and how much is mapped.
    std::pair<char*, std::size_t> release() noexcept {
        const std::pair<char*, std::size_t> memory{bytes_, mapped_};
        bytes_ = nullptr;
        size_ = mapped_ = 0;
        return memory;
    }
    /// Hands the memory to `bytes` as its next part.
    void moveTo(ChunkedBytes& bytes);

private:
    void swap(MappedBytes& other) noexcept {
        std::swap(bytes_, other.bytes_);
        std::swap(size_, other.size_);
        std::swap(mapped_, other.mapped_);
    }
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
};

/// The offsets of the list's objects by number, as the parts are finished (side by side, each
/// its own objects), 32 bits each: the objects lie in the list in the order of their numbers,
/// each part below 4 GiB, so that wider offsets follow from where the low bits fall back.
class OffsetTable {
public:
    static constexpr std::size_t chunkEntries = std::size_t{1} << 20;
    static constexpr std::size_t maximumChunks = (std::size_t{1} << 31) / chunkEntries;

    OffsetTable() : chunks_(std::make_unique<std::uint32_t*[]>(maximumChunks)) {}
    OffsetTable(const OffsetTable&) = delete;
    OffsetTable& operator=(const OffsetTable&) = delete;
    ~OffsetTable() {
        for (std::size_t c = 0; c < made_; ++c)
            if (chunks_[c]) ::munmap(chunks_[c], chunkEntries * 4);
    }
    /// Room for `count` objects. Only while no part is finished that needs the room.
    void reserve(std::uint64_t count) {
        while (made_ * chunkEntries < count) {
            chunks_[made_] = reinterpret_cast<std::uint32_t*>(platform::mapBytes(chunkEntries * 4));
            ++made_;
        }
    }
    void set(std::uint32_t number, std::uint64_t offset) {
        chunks_[number / chunkEntries][number % chunkEntries] = static_cast<std::uint32_t>(offset);
    }
    /// Gives the table of `count` objects with offsets of `width` bytes to `take`, in parts (the
    /// `c`th of 2^20 offsets each), side by side; the table is empty then.
    void write(std::uint64_t count, int width, const std::function<void(std::size_t c, MappedBytes&)>& take);

private:
    std::unique_ptr<std::uint32_t*[]> chunks_;
    std::size_t made_ = 0;
};

/// Joins parts of objects into one list: numbers their objects in the list (a part's objects
/// follow those of the parts before it, less its strings that an earlier part holds), then makes
/// each part final in place: references of the list's size, the dropped strings cut out, the
/// objects' offsets in the list's table.
class PlistPartsWriter {
public:
    using Ref = BinaryPlistObjects::Ref;

    PlistPartsWriter() = default;
    PlistPartsWriter(const PlistPartsWriter&) = delete;
    PlistPartsWriter& operator=(const PlistPartsWriter&) = delete;
    ~PlistPartsWriter() {
        for (const auto& [bytes, size] : kept_) ::munmap(bytes, size);
    }

    /// What joining decided for a part.
    struct Joined {
        std::uint32_t first = 0;                              // the list's number of its first object kept
        std::vector<std::pair<Ref, std::uint32_t>> dropped; // its strings stored before: (ref, number in the list)
        std::uint64_t droppedBytes = 0;
        /// The list's number of the part's object `ref`.
        std::uint32_t number(Ref ref) const {
            const auto it = std::lower_bound(dropped.begin(), dropped.end(), ref,
                                             [](const auto& entry, Ref r) { return entry.first < r; });
            if (it != dropped.end() && it->first == ref) return it->second;
            return first + ref - static_cast<std::uint32_t>(it - dropped.begin());
        }
    };

    /// Joins the next part (in the list's order).
    Joined join(const BinaryPlistObjects& part) {
        if (part.count_ >= BinaryPlistObjects::external)
            throw EncodingError({}, "The property list holds too many objects to be written.");
        Joined joined;
        joined.first = static_cast<std::uint32_t>(count_);
        // Room for all of the part's strings first: placing them then moves nothing.
        reserve(size_ + part.strings_.size());
        const auto& strings = part.strings_;
        constexpr std::size_t ahead = 16; // the table is far larger than the caches: its slots are fetched early
        for (std::size_t i = 0; i < strings.size(); ++i) {
            if (i + ahead < strings.size()) __builtin_prefetch(&entries_[strings[i + ahead].hash & mask_]);
            const auto& string = strings[i];
            const char* text = part.begin_ + string.offset;
            Entry& entry = slot(text, string.length, string.hash);
            if (entry.text) {
                joined.dropped.emplace_back(string.ref, entry.number);
                joined.droppedBytes += string.length;
            } else {
                entry = {keep(text, string.length), string.hash,
                         joined.first + string.ref - static_cast<std::uint32_t>(joined.dropped.size())};
                ++size_;
            }
        }
        count_ += part.count_ - joined.dropped.size();
        // The parts' references hold 31 bits, the top bit marking those of other parts.
        if (count_ >= BinaryPlistObjects::external)
            throw EncodingError({}, "The property list holds too many objects to be written.");
        return joined;
    }

    std::uint64_t count() const noexcept { return count_; }
    /// Room for this many strings in all, made at once.
    void expect(std::size_t strings) { reserve(strings); }
    static std::size_t stringCount(const BinaryPlistObjects& part) { return part.strings_.size(); }

    /// The bytes the part takes in the list with references of `refSize` bytes.
    static std::uint64_t finalSize(const BinaryPlistObjects& part, const Joined& joined, int refSize) {
        return static_cast<std::uint64_t>(part.end_ - part.begin_) - joined.droppedBytes -
               (4 - static_cast<std::uint64_t>(refSize)) * part.references_;
    }

    /// Makes the part final in place: from byte `skip` on (a header before), each object kept is
    /// written with references of `refSize` bytes (of other parts: `externals`), and its offset
    /// (`at` plus its place in the part) goes into `table` at its number.
    static void finish(BinaryPlistObjects& part, const Joined& joined, std::size_t skip, int refSize,
                       const std::vector<std::uint32_t>& externals, std::uint64_t at, OffsetTable& table) {
        std::vector<std::uint32_t> numbers(part.count_);
        std::size_t next = 0;
        for (Ref ref = 0; ref < part.count_; ++ref) {
            if (next < joined.dropped.size() && joined.dropped[next].first == ref)
                numbers[ref] = joined.dropped[next++].second;
            else
                numbers[ref] = joined.first + ref - static_cast<std::uint32_t>(next);
        }
        const auto number = [&](Ref ref) -> std::uint32_t {
            if (ref & BinaryPlistObjects::external) return externals.at(ref & ~BinaryPlistObjects::external);
            return numbers[ref];
        };
        char* const bytes = part.begin_;
        std::size_t read = skip, write = skip;
        const auto put = [](char* to, std::uint64_t value, int width) {
            for (int i = width - 1; i >= 0; --i) *to++ = static_cast<char>(value >> (8 * i));
        };
        for (Ref ref = 0; ref < part.count_; ++ref) {
            const std::size_t start = read;
            const auto marker = static_cast<std::uint8_t>(bytes[read]);
            const std::uint8_t kind = marker >> 4, low = marker & 0x0F;
            // The marker with its count, and what follows it.
            std::size_t head = 1;
            std::uint64_t count = low;
            if ((kind == 0x4 || kind == 0x5 || kind == 0x6 || kind == 0xA || kind == 0xD) && low == 0x0F) {
                const int width = 1 << (static_cast<std::uint8_t>(bytes[read + 1]) & 0x0F);
                count = 0;
                for (int i = 0; i < width; ++i) count = (count << 8) | static_cast<std::uint8_t>(bytes[read + 2 + i]);
                head = 2 + static_cast<std::size_t>(width);
            }
            std::size_t body = 0;
            std::size_t references = 0;
            switch (kind) {
            case 0x0: body = 0; break;
            case 0x1: body = std::size_t{1} << low; break;
            case 0x2: body = std::size_t{1} << low; break;
            case 0x3: body = 8; break;
            case 0x4:
            case 0x5: body = count; break;
            case 0x6: body = 2 * count; break;
            case 0x8: body = low + 1u; break;
            case 0xA: references = count; break;
            case 0xD: references = 2 * count; break;
            default: break;
            }
            read += head + body + 4 * references;
            const std::uint32_t own = numbers[ref];
            if (own < joined.first) continue; // a string stored before: cut out
            table.set(own, at + write);
            if (references == 0) {
                if (write != start) std::memmove(bytes + write, bytes + start, head + body);
                write += head + body;
                continue;
            }
            if (write != start) std::memmove(bytes + write, bytes + start, head);
            write += head;
            for (std::size_t i = 0; i < references; ++i) {
                Ref child;
                std::memcpy(&child, bytes + start + head + 4 * i, 4);
                put(bytes + write, number(child), refSize);
                write += static_cast<std::size_t>(refSize);
            }
        }
        part.end_ = bytes + write;
    }

    /// The part's memory (its bytes once finished); the part is empty afterwards.
    static MappedBytes takeBytes(BinaryPlistObjects& part) {
        MappedBytes bytes(part.begin_, static_cast<std::size_t>(part.end_ - part.begin_),
                          static_cast<std::size_t>(part.limit_ - part.begin_));
        part.begin_ = part.end_ = part.limit_ = nullptr;
        return bytes;
    }

    /// Lets go of what the part knows of its objects (once it is written).
    static void clear(BinaryPlistObjects& part) {
        std::vector<BinaryPlistObjects::StringEntry>().swap(part.strings_);
        std::vector<std::uint32_t>().swap(part.table_);
        std::vector<Ref>().swap(part.roots_);
    }

    /// Memory of a part written before for an empty part to write into.
    static void lend(BinaryPlistObjects& part, MappedBytes memory) {
        const auto [bytes, mapped] = memory.release();
        if (part.begin_) ::munmap(part.begin_, static_cast<std::size_t>(part.limit_ - part.begin_));
        part.begin_ = part.end_ = bytes;
        part.limit_ = bytes + mapped;
    }

    static void adopt(ChunkedBytes& bytes, char* memory, std::size_t size, std::size_t mapped) {
        bytes.adopt(memory, size, mapped);
    }
    static void writeHeader(BinaryPlistObjects& part) {
        part.object(8);
        --part.count_;
        std::memcpy(part.end_, "bplist00", 8);
        part.end_ += 8;
    }
    static std::pair<Ref, std::size_t> collection(BinaryPlistObjects& part, std::uint8_t kind, std::size_t count,
                                                  std::size_t references) {
        return part.collection(kind, count, references);
    }
    static void setReference(BinaryPlistObjects& part, std::size_t at, std::size_t i, Ref ref) {
        part.setReference(at, i, ref);
    }
    static void addRoot(BinaryPlistObjects& part, Ref ref) { part.roots_.push_back(ref); }
    static const std::vector<Ref>& roots(const BinaryPlistObjects& part) { return part.roots_; }
    static constexpr Ref external(std::size_t id) { return BinaryPlistObjects::external | static_cast<Ref>(id); }

private:
    /// A string kept (its object's bytes, their length in the 4 bytes before them).
    struct Entry {
        const char* text = nullptr;
        std::uint32_t hash = 0;
        std::uint32_t number = 0;
    };
    static std::uint32_t lengthOf(const Entry& entry) {
        std::uint32_t length;
        std::memcpy(&length, entry.text - 4, 4);
        return length;
    }
    /// The entry of an equal string, or the free one where it goes.
    Entry& slot(const char* text, std::uint32_t length, std::uint32_t hash) {
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Entry& entry = entries_[i];
            if (!entry.text) return entry;
            if (entry.hash == hash && lengthOf(entry) == length && std::memcmp(entry.text, text, length) == 0) return entry;
        }
    }
    /// Room for `count` strings, the table at most 70 % full.
    void reserve(std::size_t count) {
        if (10 * count <= 7 * entries_.size()) return;
        std::size_t capacity = std::max<std::size_t>(4096, entries_.size());
        while (7 * capacity < 10 * count) capacity *= 2;
        std::vector<Entry> old(capacity);
        old.swap(entries_);
        mask_ = entries_.size() - 1;
        for (const auto& entry : old)
            if (entry.text) place(entry);
    }
    void place(const Entry& entry) {
        std::size_t i = entry.hash & mask_;
        while (entries_[i].text) i = (i + 1) & mask_;
        entries_[i] = entry;
    }

    /// A copy of a string's object that outlives its part.
    const char* keep(const char* text, std::uint32_t length) {
        const std::size_t room = std::size_t{4} + length;
        if (keptFree_ < room) {
            const std::size_t size = std::max<std::size_t>(keptChunk, room);
            kept_.emplace_back(platform::mapBytes(size), size);
            keptCursor_ = kept_.back().first;
            keptFree_ = kept_.back().second;
        }
        std::memcpy(keptCursor_, &length, 4);
        char* copy = keptCursor_ + 4;
        std::memcpy(copy, text, length);
        keptCursor_ += room;
        keptFree_ -= room;
        return copy;
    }
    static constexpr std::size_t keptChunk = std::size_t{4} << 20;

    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
    std::uint64_t count_ = 0;
    std::vector<std::pair<char*, std::size_t>> kept_;
    char* keptCursor_ = nullptr;
    std::size_t keptFree_ = 0;
};

void MappedBytes::moveTo(ChunkedBytes& bytes) {
    const std::size_t size = size_;
    const auto [memory, mapped] = release();
    if (memory) PlistPartsWriter::adopt(bytes, memory, size, mapped);
}

void OffsetTable::write(std::uint64_t count, int width, const std::function<void(std::size_t, MappedBytes&)>& take) {
    const auto put = [](char* to, std::uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) *to++ = static_cast<char>(value >> (8 * i));
    };
    const std::size_t chunks = static_cast<std::size_t>((count + chunkEntries - 1) / chunkEntries);
    const auto entriesIn = [&](std::size_t c) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(chunkEntries, count - c * chunkEntries));
    };
    if (width == 8) {
        // Twice as wide as the entries, each chunk into memory of its own; where the low bits
        // fall back, the high ones grow.
        std::uint64_t high = 0;
        std::uint32_t previous = 0;
        for (std::size_t c = 0; c < chunks; ++c) {
            const std::size_t n = entriesIn(c);
            MappedBytes bytes(platform::mapBytes(n * 8), n * 8, n * 8);
            char* const out = const_cast<char*>(bytes.view().data());
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t low = chunks_[c][i];
                if (low < previous) high += std::uint64_t{1} << 32;
                previous = low;
                put(out + 8 * i, high | low, 8);
            }
            take(c, bytes);
        }
        return;
    }
    // In place, side by side: entry i is read before its bytes or later ones are written.
    concurrentPerform(chunks, [&](std::size_t c) {
        const std::size_t n = entriesIn(c);
        std::uint32_t* const entries = chunks_[c];
        char* const out = reinterpret_cast<char*>(entries);
        for (std::size_t i = 0; i < n; ++i) put(out + i * static_cast<std::size_t>(width), entries[i], width);
        chunks_[c] = nullptr;
        MappedBytes bytes(out, n * static_cast<std::size_t>(width), chunkEntries * 4);
        take(c, bytes);
    });
}

} // namespace detail

namespace {

using detail::MappedBytes;
using detail::Node;
using Writer = detail::PlistPartsWriter;
using Ref = BinaryPlistObjects::Ref;
using Element = std::function<Ref(std::size_t, BinaryPlistObjects&)>;
/// Takes a finished part of the list at its position: the `order`th part (any thread, any order).
/// What it leaves of the bytes is used again for later parts.
using Emit = std::function<void(std::size_t order, std::uint64_t position, MappedBytes& bytes)>;

/// The memory of parts written, for later parts: its pages are in place already, and memory let
/// go while other threads write into theirs would hold them all up.
class SpareMemory {
public:
    explicit SpareMemory(std::size_t kept) : kept_(kept) {}
    void put(MappedBytes bytes) {
        if (bytes.empty()) return;
        const std::lock_guard lock(mutex_);
        if (spare_.size() < kept_) spare_.push_back(std::move(bytes));
    }
    void lendTo(BinaryPlistObjects& part) {
        MappedBytes bytes;
        {
            const std::lock_guard lock(mutex_);
            if (spare_.empty()) return;
            bytes = std::move(spare_.back());
            spare_.pop_back();
        }
        Writer::lend(part, std::move(bytes));
    }

private:
    std::mutex mutex_;
    std::vector<MappedBytes> spare_;
    std::size_t kept_;
};

/// A batch of elements, encoded by whichever thread takes it first.
struct Batch {
    std::size_t first = 0, last = 0;
    BinaryPlistObjects objects;
    Writer::Joined joined;
    std::uint64_t at = 0; // its position in the list, once placed
    std::exception_ptr error;
    std::atomic<bool> taken{false};
    bool done = false; // under the batches' mutex
};

/// Writes the list in parts as they are finished, and gives its size. The head (the top
/// dictionary and what comes before the array) refers to the elements and the values after the
/// array (the tail) by their place among its externals: it is finished last, at the start.
std::uint64_t streamParts(const Node& root, const std::string& key, std::size_t count, const Element& element,
                          const Emit& emit) {
    const auto* top = std::get_if<Node::Object>(&root.value);
    const bool deferring = top && top->contains(key) && std::holds_alternative<Node::Array>(top->at(key).value);
    if (!deferring) count = 0;
    std::vector<const Node*> tailValues;

    auto head = std::make_unique<BinaryPlistObjects>();
    Writer::writeHeader(*head);
    if (deferring) {
        const auto [ref, at] = Writer::collection(*head, 0xD0, top->size(), 2 * top->size());
        (void)ref;
        std::size_t i = 0;
        for (const auto& [name, _] : *top) Writer::setReference(*head, at, i++, head->string(name));
        bool after = false;
        for (const auto& [name, value] : *top) {
            Ref valueRef;
            if (name == key) {
                const auto [list, listAt] = Writer::collection(*head, 0xA0, count, count);
                for (std::size_t e = 0; e < count; ++e) Writer::setReference(*head, listAt, e, Writer::external(e));
                valueRef = list;
                after = true;
            } else if (after) {
                valueRef = Writer::external(count + tailValues.size());
                tailValues.push_back(&value);
            } else {
                valueRef = head->node(value);
            }
            Writer::setReference(*head, at, i++, valueRef);
        }
    } else {
        head->node(root);
    }

    // Batches small enough to keep every thread busy and the joining close behind the encoding.
    constexpr std::size_t batchSize = 16;
    const std::size_t batchCount = (count + batchSize - 1) / batchSize;
    std::vector<std::unique_ptr<Batch>> batches(batchCount);
    for (std::size_t b = 0; b < batchCount; ++b) {
        batches[b] = std::make_unique<Batch>();
        batches[b]->first = b * batchSize;
        batches[b]->last = std::min(count, (b + 1) * batchSize);
    }

    // The other threads encode batches and finish those joined and placed, in order. Encoding
    // runs at most `lead` batches ahead of the placing, so that only so many parts are in memory
    // at once.
    const std::size_t lead = std::max<std::size_t>(8, 2 * std::thread::hardware_concurrency());
    std::mutex mutex;
    std::condition_variable batchDone; // the joining thread waits for a batch
    std::condition_variable work;      // an idle thread waits for work
    std::size_t idle = 0;              // threads waiting for work, under the mutex
    std::atomic<std::size_t> nextEncoding{0}, placedBatches{0}, nextFinishing{0};
    std::atomic<bool> joined{false}, stop{false};
    std::exception_ptr failure; // of finishing or emitting, under the mutex
    const auto fail = [&] {
        {
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
        work.notify_all();
        batchDone.notify_all();
    };
    SpareMemory spare(lead + std::thread::hardware_concurrency());
    const auto encode = [&](Batch& batch) {
        if (batch.taken.exchange(true)) return;
        if (!stop.load()) {
            try {
                spare.lendTo(batch.objects);
                for (std::size_t e = batch.first; e < batch.last; ++e)
                    Writer::addRoot(batch.objects, element(e, batch.objects));
            } catch (...) {
                batch.error = std::current_exception();
            }
        }
        {
            const std::lock_guard lock(mutex);
            batch.done = true;
        }
        batchDone.notify_one();
    };

    Writer writer;
    detail::OffsetTable table;
    const Writer::Joined headJoined = writer.join(*head);
    table.reserve(writer.count());
    std::vector<std::uint32_t> externals(count + tailValues.size());
    BinaryPlistObjects tail;
    Writer::Joined tailJoined;
    // The width of references follows from the number of objects: known once it passes 65,535
    // (4 bytes: fewer than 2^31 objects are written), else at the end.
    int refSize = 0;
    std::uint64_t placed = 0; // the end of the parts placed so far
    const auto place = [&](BinaryPlistObjects& part, const Writer::Joined& joined) {
        const std::uint64_t at = placed;
        placed += Writer::finalSize(part, joined, refSize);
        return at;
    };
    const auto finish = [&](BinaryPlistObjects& part, const Writer::Joined& joined, std::size_t skip, std::uint64_t at,
                            std::size_t order) {
        Writer::finish(part, joined, skip, refSize, externals, at, table);
        auto bytes = Writer::takeBytes(part);
        emit(order, at, bytes);
        spare.put(std::move(bytes));
    };
    // Finishes the next batch placed and not taken yet; false when there is none.
    const auto finishNext = [&]() -> bool {
        std::size_t b = nextFinishing.load();
        do {
            if (b >= placedBatches.load() || stop.load()) return false;
        } while (!nextFinishing.compare_exchange_weak(b, b + 1));
        Batch& batch = *batches[b];
        try {
            finish(batch.objects, batch.joined, 0, batch.at, b + 1);
            // Only its place in the list is needed of it any more.
            Writer::clear(batch.objects);
            batch.joined = {};
        } catch (...) {
            fail();
        }
        return true;
    };
    // Encodes the next batch not taken yet, within the lead; false when there is none.
    const auto encodeNext = [&]() -> bool {
        std::size_t b = nextEncoding.load();
        do {
            if (b >= batchCount || b >= placedBatches.load() + lead || stop.load()) return false;
        } while (!nextEncoding.compare_exchange_weak(b, b + 1));
        encode(*batches[b]);
        return true;
    };
    // Wakes the idle threads: there is more to do.
    const auto more = [&] {
        {
            const std::lock_guard lock(mutex);
            if (idle == 0) return;
        }
        work.notify_all();
    };

    const std::size_t helpers = batchCount > 1 ? std::min<std::size_t>(batchCount, 64) : 0;
    concurrentPerform(helpers + 1, [&](std::size_t task) {
        if (task > 0) {
            for (;;) {
                if (finishNext() || encodeNext()) continue;
                std::unique_lock lock(mutex);
                if (stop.load() || (joined.load() && nextFinishing.load() >= placedBatches.load())) return;
                ++idle;
                // Plain wait: `stop` here is the writing's own failure flag, no stop of the
                // task group; the wait ends as the joining thread sets `joined` (or `stop`) on
                // every way out, and that thread waits only for batches being encoded.
                work.wait(lock, [&] {
                    return stop.load() || joined.load() || nextFinishing.load() < placedBatches.load() ||
                           (nextEncoding.load() < batchCount && nextEncoding.load() < placedBatches.load() + lead);
                });
                --idle;
            }
        }
        // The joining thread: the batches in order, each encoded here when nobody has taken it
        // (so that it never waits for work nobody does).
        try {
            for (std::size_t b = 0; b < batchCount; ++b) {
                Batch& batch = *batches[b];
                encode(batch);
                {
                    std::unique_lock lock(mutex);
                    // Plain wait: for a batch a helper took and is encoding, which waits for nothing itself.
                    batchDone.wait(lock, [&] { return batch.done; });
                    if (failure) std::rethrow_exception(failure);
                }
                if (batch.error) std::rethrow_exception(batch.error);
                // Later batches are about as large as the first.
                if (b == 0) writer.expect(Writer::stringCount(batch.objects) * batchCount * 9 / 8 + 1024);
                batch.joined = writer.join(batch.objects);
                table.reserve(writer.count());
                const auto& roots = Writer::roots(batch.objects);
                for (std::size_t e = 0; e < roots.size(); ++e) externals[batch.first + e] = batch.joined.number(roots[e]);
                if (refSize == 0 && writer.count() > 0xFFFF) {
                    refSize = 4;
                    placed = Writer::finalSize(*head, headJoined, refSize);
                }
                if (refSize != 0) {
                    for (std::size_t p = placedBatches.load(); p <= b; ++p)
                        batches[p]->at = place(batches[p]->objects, batches[p]->joined);
                    placedBatches = b + 1;
                    more();
                }
            }
            for (const Node* value : tailValues) Writer::addRoot(tail, tail.node(*value));
            tailJoined = writer.join(tail);
            table.reserve(writer.count());
            const auto& tailRoots = Writer::roots(tail);
            for (std::size_t j = 0; j < tailRoots.size(); ++j) externals[count + j] = tailJoined.number(tailRoots[j]);
            if (refSize == 0) {
                refSize = bytesFor(writer.count());
                placed = Writer::finalSize(*head, headJoined, refSize);
            }
            for (std::size_t p = placedBatches.load(); p < batchCount; ++p)
                batches[p]->at = place(batches[p]->objects, batches[p]->joined);
            placedBatches = batchCount;
        } catch (...) {
            {
                const std::lock_guard lock(mutex);
                stop = true;
                joined = true;
            }
            work.notify_all();
            throw;
        }
        {
            const std::lock_guard lock(mutex);
            joined = true;
        }
        work.notify_all();
    });
    // What no other thread took, and the tail and the head (whose externals are all known now).
    while (finishNext()) {
    }
    if (failure) std::rethrow_exception(failure);
    const std::uint64_t tailAt = place(tail, tailJoined);
    finish(tail, tailJoined, 0, tailAt, batchCount + 1);
    finish(*head, headJoined, 8, 0, 0);
    const std::uint64_t objectCount = writer.count();

    // The offset table and the trailer close the list.
    const std::uint64_t tableOffset = placed;
    const int offsetSize = bytesFor(tableOffset);
    table.write(objectCount, offsetSize, [&](std::size_t c, MappedBytes& part) {
        emit(batchCount + 2 + c, tableOffset + c * detail::OffsetTable::chunkEntries * static_cast<std::uint64_t>(offsetSize),
             part);
    });
    const std::uint64_t at = tableOffset + objectCount * static_cast<std::uint64_t>(offsetSize);
    const std::size_t order = batchCount + 2 + static_cast<std::size_t>((objectCount + detail::OffsetTable::chunkEntries - 1) /
                                                                        detail::OffsetTable::chunkEntries);
    constexpr std::size_t trailerSize = 32;
    MappedBytes trailer(mapBytes(trailerSize), trailerSize, trailerSize);
    char* bytes = const_cast<char*>(trailer.view().data());
    std::memset(bytes, 0, trailerSize);
    bytes[6] = static_cast<char>(offsetSize);
    bytes[7] = static_cast<char>(refSize);
    for (int i = 0; i < 8; ++i) {
        bytes[8 + i] = static_cast<char>(objectCount >> (8 * (7 - i)));
        bytes[24 + i] = static_cast<char>(tableOffset >> (8 * (7 - i)));
    }
    emit(order, at, trailer);
    return at + trailerSize;
}

} // namespace

ChunkedBytes streamedBinaryPlist(const Node& root, const std::string& key, std::size_t count, const Element& element) {
    // The parts kept in the order of the list, without a copy.
    std::mutex mutex;
    std::vector<MappedBytes> parts;
    streamParts(root, key, count, element, [&](std::size_t order, std::uint64_t, MappedBytes& bytes) {
        const std::lock_guard lock(mutex);
        if (parts.size() <= order) parts.resize(order + 1);
        parts[order] = std::move(bytes);
    });
    ChunkedBytes bytes;
    for (auto& part : parts) part.moveTo(bytes);
    return bytes;
}

ChunkedBytes streamedBinaryPlist(const Node& root, const std::string& key, std::size_t count,
                                 const std::function<void(std::size_t, Node&)>& element) {
    return streamedBinaryPlist(root, key, count, [&](std::size_t i, BinaryPlistObjects& objects) {
        Node node;
        element(i, node);
        return objects.node(node);
    });
}

std::uint64_t streamBinaryPlist(const Node& root, const std::string& key, std::size_t count, const Element& element,
                                BinaryPlistOutput& output) {
    return streamParts(root, key, count, element, [&](std::size_t, std::uint64_t position, MappedBytes& bytes) {
        output.write(position, bytes.view());
    });
}

} // namespace platform
