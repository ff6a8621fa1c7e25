/*
 * Writes and reads keyed archives: property lists whose "$objects" array holds each value once or
 * more, linked by UIDs that are indices into that array. The archiver turns values into UIDs
 * through reference(), gathering the fields of the object being encoded in the top entry of a
 * stack of frames. The unarchiver walks the same links back through decodeIndex(), which checks
 * classes, limits expansion and calls the factories kept in a process-wide, mutex-guarded
 * registry. Factories must therefore be registered before archives holding their classes are read.
 * rootDataView() is a shortcut that finds a root data object without building the full tree.
 */
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/BinaryPropertyList.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <fmt/format.h>

namespace platform {

namespace {

// Written under "$version" and compared for equality on reading, so changing it makes both readers
// here refuse archives already written.
constexpr std::int64_t archiveVersion = 100000;

std::vector<std::string> hierarchyOf(std::initializer_list<const char*> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

} // namespace

ArchiveValue::ArchiveValue(const ArchiveValue&) = default;
ArchiveValue::ArchiveValue(ArchiveValue&&) noexcept = default;
ArchiveValue& ArchiveValue::operator=(const ArchiveValue&) = default;
ArchiveValue& ArchiveValue::operator=(ArchiveValue&&) noexcept = default;
ArchiveValue::~ArchiveValue() = default;

ArchiveValue::ArchiveValue(Object object, int) {
    // A null pointer is not stored, because KeyedArchiver::reference() calls encode() on a held
    // object without testing it first.
    if (object) value_ = std::move(object);
}

// ---------------------------------------------------------------------------------------------
// Writing

KeyedArchiver::KeyedArchiver(bool requiresSecureCoding) : requiresSecureCoding_(requiresSecureCoding) {
    // Slot 0 stands for nil on both sides: reference() answers UID 0 for an empty value, and
    // decodeIndex() returns nil for index 0 without looking at the slot.
    objects_.emplace_back("$null");
    // The bottom frame collects values encoded outside any object and is written out as "$top".
    frames_.emplace_back();
}

// Numbers and flags go inline into the current frame instead of into "$objects". Encoding the same
// key twice in one frame keeps the later value.
void KeyedArchiver::encode(std::string_view key, bool value) { current()[std::string(key)] = value; }
void KeyedArchiver::encode(std::string_view key, std::int64_t value) { current()[std::string(key)] = value; }
void KeyedArchiver::encode(std::string_view key, double value) { current()[std::string(key)] = value; }
// The bytes are placed inline as well, so they are read back with decodeBytes(); decodeData()
// insists on a reference and would throw.
void KeyedArchiver::encodeBytes(std::string_view key, const Data& bytes) { current()[std::string(key)] = bytes; }

void KeyedArchiver::encodeObject(std::string_view key, const ArchiveValue& value) {
    // Encoding a nested object pushes and pops frames, so the reference is finished before the
    // frame that receives it is looked up.
    const PlistValue::Uid uid = reference(value);
    current()[std::string(key)] = uid;
}

namespace {

// Rebuilds a property list as archive values, depth first, so that encodeObject() can store every
// element as an object of its own. One element that cannot be archived makes the whole conversion
// throw, before anything has been added to the archive.
ArchiveValue archiveValueFromPlist(const PlistValue& value) {
    switch (value.type()) {
    case PlistValue::Type::dictionary: {
        ArchiveValue::Dictionary dictionary;
        for (const auto& [key, element] : value.asDictionary()) dictionary.emplace(key, archiveValueFromPlist(element));
        return dictionary;
    }
    case PlistValue::Type::array: {
        ArchiveValue::Array array;
        for (const auto& element : value.asArray()) array.push_back(archiveValueFromPlist(element));
        return array;
    }
    case PlistValue::Type::string: return value.asString();
    case PlistValue::Type::integer:
        // Archive integers are signed 64-bit: 9223372036854775807 passes, while
        // 9223372036854775808 is refused rather than wrapped to a negative number.
        if (value.isLargeUnsigned()) throw ArchiveError("An integer above the signed 64-bit range cannot be archived.");
        return value.asInteger();
    case PlistValue::Type::real: return value.asReal();
    case PlistValue::Type::boolean: return value.asBoolean();
    case PlistValue::Type::date: return value.asDate();
    case PlistValue::Type::data: return value.asData();
    case PlistValue::Type::uid: throw ArchiveError("A UID cannot be archived as an object.");
    }
    return {};
}

} // namespace

void KeyedArchiver::encodePropertyList(std::string_view key, const PlistValue& value) {
    encodeObject(key, archiveValueFromPlist(value));
}

// Appends the object and returns its index as its UID. Since "$null" holds slot 0, the first
// stored object gets UID 1. UIDs stay valid because objects are only appended or replaced in
// place.
PlistValue::Uid KeyedArchiver::store(PlistValue object) {
    objects_.push_back(std::move(object));
    return PlistValue::Uid{objects_.size() - 1};
}

// Writes one class record per distinct hierarchy, so a hundred dates share a single NSDate record.
// The hierarchy must hold at least one name, with the class itself first and its superclasses
// after it.
PlistValue::Uid KeyedArchiver::referenceToClass(const std::vector<std::string>& hierarchy) {
    if (auto it = classIds_.find(hierarchy); it != classIds_.end()) return PlistValue::Uid{it->second};
    PlistValue::Array classes(hierarchy.begin(), hierarchy.end());
    const auto uid = store(PlistValue::Dictionary{{"$classname", hierarchy.front()}, {"$classes", std::move(classes)}});
    classIds_.emplace(hierarchy, uid.value);
    return uid;
}

// Stores a value and whatever it refers to, and returns its UID. Parts are stored before the
// container that lists them. As a root, the array {"a", "a", 1} gives "a" UID 1 both times, the
// number UID 2, the NSArray class record UID 3 and the array itself UID 4.
PlistValue::Uid KeyedArchiver::reference(const ArchiveValue& value) {
    return std::visit(
        [&](const auto& v) -> PlistValue::Uid {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::same_as<T, std::monostate>) {
                return PlistValue::Uid{0};
            } else if constexpr (std::same_as<T, std::string>) {
                // Equal strings share one object, whether they occur as values, dictionary keys or
                // parts of a URL.
                if (auto it = stringIds_.find(v); it != stringIds_.end()) return PlistValue::Uid{it->second};
                const auto uid = store(v);
                stringIds_.emplace(v, uid.value);
                return uid;
            } else if constexpr (std::same_as<T, std::int64_t> || std::same_as<T, double> || std::same_as<T, bool> ||
                                 std::same_as<T, Data>) {
                // Numbers, flags and data are not looked up for sharing: two equal numbers take
                // two slots.
                return store(PlistValue(v));
            } else if constexpr (std::same_as<T, Date>) {
                PlistValue::Dictionary object{{"NS.time", v.timeIntervalSinceReferenceDate()}};
                object["$class"] = referenceToClass(hierarchyOf({"NSDate", "NSObject"}));
                return store(std::move(object));
            } else if constexpr (std::same_as<T, UUID>) {
                PlistValue::Dictionary object{{"NS.uuidbytes", Data(v.bytes().begin(), v.bytes().end())}};
                object["$class"] = referenceToClass(hierarchyOf({"NSUUID", "NSObject"}));
                return store(std::move(object));
            } else if constexpr (std::same_as<T, ArchivedURL>) {
                // The base is itself an archived URL, so a chain of bases is stored recursively. A
                // URL without a base writes UID 0, which the reader takes as nil.
                PlistValue::Dictionary object{
                    {"NS.base", v.base ? reference(ArchiveValue(*v.base)) : PlistValue::Uid{0}},
                    {"NS.relative", reference(ArchiveValue(v.relative))}};
                object["$class"] = referenceToClass(hierarchyOf({"NSURL", "NSObject"}));
                return store(std::move(object));
            } else if constexpr (std::same_as<T, ArchiveValue::Array>) {
                PlistValue::Array references;
                references.reserve(v.size());
                // Each element becomes a reference, nil included, so positions and the element
                // count survive in the archive.
                for (const auto& element : v) references.emplace_back(reference(element));
                PlistValue::Dictionary object{{"NS.objects", std::move(references)}};
                object["$class"] = referenceToClass(hierarchyOf({"NSArray", "NSObject"}));
                return store(std::move(object));
            } else if constexpr (std::same_as<T, ArchiveValue::Dictionary>) {
                PlistValue::Array keys, values;
                // Keys and values go into two parallel lists that the reader pairs by position.
                // For the entry "x" = "x" both lists hold the same UID, as the key is shared like
                // any other string.
                for (const auto& [key, element] : v) {
                    keys.emplace_back(reference(ArchiveValue(key)));
                    values.emplace_back(reference(element));
                }
                PlistValue::Dictionary object{{"NS.keys", std::move(keys)}, {"NS.objects", std::move(values)}};
                object["$class"] = referenceToClass(hierarchyOf({"NSDictionary", "NSObject"}));
                return store(std::move(object));
            } else if constexpr (std::same_as<T, ArchiveValue::ObjectKeyedDictionary>) {
                PlistValue::Array keys, values;
                keys.reserve(v.size());
                values.reserve(v.size());
                // Uses the same layout as a text-keyed dictionary, but the keys may be of any kind
                // and the pairs keep the order they were given in.
                for (const auto& [key, element] : v) {
                    keys.emplace_back(reference(key));
                    values.emplace_back(reference(element));
                }
                PlistValue::Dictionary object{{"NS.keys", std::move(keys)}, {"NS.objects", std::move(values)}};
                object["$class"] = referenceToClass(hierarchyOf({"NSDictionary", "NSObject"}));
                return store(std::move(object));
            } else {
                const ArchivableObject* object = v.get();
                // Objects are shared by identity, not by equality: the same pointer gives the same
                // UID, and two equal but separate objects are written twice.
                if (auto it = objectIds_.find(object); it != objectIds_.end()) return PlistValue::Uid{it->second};
                // Reserve the object's place first so that references back to it (cycles) resolve.
                const auto uid = store(PlistValue::Dictionary{});
                objectIds_.emplace(object, uid.value);
                // objectIds_ is keyed by raw address. Holding the object for the archiver's
                // lifetime keeps a freed address from being reused by a new object, which would
                // then be mistaken for this one.
                retained_.push_back(v);
                // A fresh frame makes the encode() calls of this object land in its own dictionary
                // and not in that of the object or top level referring to it.
                frames_.emplace_back();
                try {
                    object->encode(*this);
                } catch (...) {
                    // Later values must not land in the failed object's frame.
                    frames_.pop_back();
                    // Forgetting the UID makes a later attempt encode the object anew instead of
                    // returning a reference to the empty placeholder.
                    objectIds_.erase(object);
                    throw;
                }
                PlistValue::Dictionary fields = std::move(frames_.back());
                frames_.pop_back();
                // The class goes in after the object's own fields, so a field the object happened
                // to name "$class" cannot replace it.
                fields["$class"] = referenceToClass(object->archiveClassHierarchy());
                // The slot is addressed by index, because storing nested objects may have
                // reallocated objects_ since the placeholder was added.
                objects_[uid.value] = std::move(fields);
                return uid;
            }
        },
        value.value_);
}

// Assembles the archive from copies of the state, leaving the archiver unchanged. The bottom frame
// supplies "$top", so fields of an object still being encoded would not show up there.
PlistValue KeyedArchiver::archivePropertyList() const {
    return PlistValue::Dictionary{
        {"$archiver", "NSKeyedArchiver"},
        {"$version", archiveVersion},
        {"$top", frames_.front()},
        {"$objects", objects_},
    };
}

Data KeyedArchiver::encodedData() const { return archivePropertyList().toBinary(); }

// Archives one value under the key "root", the key that unarchivedObject() and rootDataView() look
// for.
Data KeyedArchiver::archivedData(const ArchiveValue& root, bool requiresSecureCoding) {
    KeyedArchiver archiver(requiresSecureCoding);
    archiver.encodeObject("root", root);
    return archiver.encodedData();
}

// Returns the bytes that belong before and after a payload, so that a large data archive can be
// written without holding the payload in memory. The prefix, exactly `length` payload bytes and
// the suffix, joined in that order, form the whole archive; any other payload size would put the
// offset table in the wrong place.
std::pair<Data, Data> KeyedArchiver::dataArchiveFrame(std::size_t length, bool requiresSecureCoding) {
    // The archive of empty data, its one data object (a lone marker byte) widened to `length`
    // bytes: the objects after it move, and the offset table with them.
    const Data empty = archivedData(ArchiveValue(Data()), requiresSecureCoding);
    // Reads an unsigned number stored high byte first. The bytes 0x01 0x2C give 300.
    const auto bigEndian = [&](std::size_t at, std::size_t bytes) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | empty.at(at + i);
        return value;
    };
    // A binary property list ends in a 32-byte trailer. Read here are the width of a table entry
    // at byte 6, the object count at 8 and the position of the offset table at 24; the width of a
    // reference at 7 and the top object's index at 16 are carried over further down.
    const std::size_t trailer = empty.size() - 32;
    const std::size_t offsetSize = empty.at(trailer + 6);
    const std::uint64_t count = bigEndian(trailer + 8, 8);
    const std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
    std::vector<std::uint64_t> offsets;
    std::optional<std::size_t> dataObject;
    for (std::uint64_t i = 0; i < count; ++i) {
        offsets.push_back(bigEndian(tableOffset + i * offsetSize, offsetSize));
        // Data of length 0 is a marker byte with nothing after it, so an exact match on 0x40 finds
        // the object that is to be widened.
        if (empty.at(offsets.back()) == 0x40) dataObject = offsets.size() - 1;
    }
    if (!dataObject) throw ArchiveError("The archive of data holds no data object.");
    const std::size_t at = offsets[*dataObject];

    // Picks the narrowest of the widths 1, 2, 4 and 8 that holds the value: 255 needs one byte,
    // 256 two and 65536 four.
    const auto bytesFor = [](std::uint64_t value) -> std::size_t {
        return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFFull ? 4 : 8;
    };
    // Appends the low `bytes` bytes of a number, high byte first, as the counterpart of bigEndian.
    const auto put = [](Data& out, std::uint64_t value, std::size_t bytes) {
        for (std::size_t i = bytes; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    Data prefix(empty.begin(), empty.begin() + static_cast<std::ptrdiff_t>(at));
    // Lengths up to 14 fit into the low half of the marker, so 10 gives 0x4A. The value 15 there
    // is reserved to say that the length follows as an integer.
    if (length < 15) {
        prefix.push_back(static_cast<std::uint8_t>(0x40 | length));
    } else {
        prefix.push_back(0x4F);
        const std::size_t bytes = bytesFor(length);
        // The integer marker carries the power of two of its width: 0 for one byte, 1 for two, 2
        // for four and 3 for eight. A length of 300 is thus written as 0x4F 0x11 0x01 0x2C.
        prefix.push_back(static_cast<std::uint8_t>(0x10 | (bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3)));
        put(prefix, length, bytes);
    }
    // Counts how far everything behind the data object moves: the new header plus the payload,
    // less the one marker byte they replace. For 300 bytes the header takes 4, so the shift is 4 +
    // 300 - 1 = 303; for length 0 it is 0.
    const std::uint64_t shift = prefix.size() - at + length - 1;
    // Takes the objects behind the old marker byte and stops before the old offset table, which is
    // rebuilt below.
    Data suffix(empty.begin() + static_cast<std::ptrdiff_t>(at + 1), empty.begin() + static_cast<std::ptrdiff_t>(tableOffset));
    const std::uint64_t newTableOffset = tableOffset + shift;
    // The table lies behind all objects, so a width that holds its own position holds every object
    // offset too.
    const std::size_t newOffsetSize = bytesFor(newTableOffset);
    // Only objects behind the data object have moved; the data object and those before it keep
    // their offsets.
    for (std::uint64_t i = 0; i < count; ++i) put(suffix, offsets[i] + (offsets[i] > at ? shift : 0), newOffsetSize);
    for (int i = 0; i < 6; ++i) suffix.push_back(0);
    suffix.push_back(static_cast<std::uint8_t>(newOffsetSize));
    // Widening adds and removes no objects, so the reference width, the object count and the index
    // of the top object stay as they were. Only the offset width and the table position differ.
    suffix.push_back(empty.at(trailer + 7));
    put(suffix, count, 8);
    put(suffix, bigEndian(trailer + 16, 8), 8);
    put(suffix, newTableOffset, 8);
    return {std::move(prefix), std::move(suffix)};
}

// ---------------------------------------------------------------------------------------------
// Class registry

namespace {

// What is known about one archived class name. Several names may carry the same C++ type, which is
// how classNamesFor() finds the names that stand for one another. A factory reads superclass
// matches only where decodesSubclasses is set.
struct Registration {
    std::type_index type;
    KeyedUnarchiver::Factory factory;
    bool decodesSubclasses = false;
};

// The mutex guards every access to the map. The map is ordered, so lists of names come out sorted.
struct Registry {
    std::mutex mutex;
    std::map<std::string, Registration> classes;
};

Registry& registry() {
    // Created on first use, so registration works even during static initialisation, whatever
    // order the translation units start in. The language makes this first construction
    // thread-safe.
    static Registry instance;
    return instance;
}

// Returns a copy, so that the lock is released before the factory runs. A factory may decode
// nested objects, which consult the registry again, and locking the mutex twice on one thread
// would deadlock.
std::optional<Registration> registration(const std::string& className) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.classes.find(className); it != r.classes.end()) return it->second;
    return std::nullopt;
}

// The registration of the class itself, else of the nearest superclass registered for subclasses.
std::optional<Registration> registration(const std::vector<std::string>& hierarchy) {
    // An exact match counts whatever its decodesSubclasses flag says; the flag matters only for
    // the superclasses tried next.
    if (auto entry = registration(hierarchy.front())) return entry;
    // A superclass registered without the flag is passed over and the search goes on upwards. For
    // {"Leaf", "Middle", "Base"} with "Middle" unflagged and "Base" flagged, the factory of "Base"
    // is used.
    for (std::size_t i = 1; i < hierarchy.size(); ++i)
        if (auto entry = registration(hierarchy[i]); entry && entry->decodesSubclasses) return entry;
    return std::nullopt;
}

} // namespace

// Registering a name again replaces its earlier entry, so repeating the same registration leaves
// the registry as it was.
void KeyedUnarchiver::registerFactory(const std::string& className, std::type_index type, Factory factory,
                                      bool decodesSubclasses) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes.insert_or_assign(className, Registration{type, std::move(factory), decodesSubclasses});
}

std::vector<std::string> KeyedUnarchiver::registeredClassNames() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& entry : r.classes) names.push_back(entry.first);
    return names;
}

// Lists every name registered for a C++ type, by scanning the whole registry. decodeIndex() uses
// it to let an object archived under one name satisfy a request for another name of the same type.
std::vector<std::string> KeyedUnarchiver::classNamesFor(std::type_index type) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& [name, entry] : r.classes)
        if (entry.type == type) names.push_back(name);
    return names;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

/// The references (UIDs) a property list holds.
std::uint64_t referencesIn(const PlistValue& value) {
    // A reference counts as one and is not followed, so the walk ends even when objects refer to
    // each other in a circle.
    if (value.isUid()) return 1;
    std::uint64_t count = 0;
    if (value.isArray())
        for (const auto& element : value.asArray()) count += referencesIn(element);
    else if (value.isDictionary())
        for (const auto& [_, element] : value.asDictionary()) count += referencesIn(element);
    return count;
}

} // namespace

// Parses the data and checks the outer structure, so that the decoding methods can rely on a
// non-empty "$objects" array and a "$top" dictionary. Parse errors are rethrown as ArchiveError,
// giving callers one kind of error for data that is no archive.
KeyedUnarchiver::KeyedUnarchiver(const Data& data, bool requiresSecureCoding)
    : requiresSecureCoding_(requiresSecureCoding) {
    try {
        archive_ = PlistValue::fromBytes(data);
    } catch (const PlistError& error) {
        throw ArchiveError("The data is not a keyed archive: " + error.description());
    }
    const PlistValue* archiver = archive_.find("$archiver");
    const PlistValue* top = archive_.find("$top");
    const PlistValue* objects = archive_.find("$objects");
    if (!archiver || !archiver->isString() || archiver->asString() != "NSKeyedArchiver" || !top ||
        !top->isDictionary() || !objects || !objects->isArray() || objects->asArray().empty())
        throw ArchiveError("The data is not a keyed archive.");
    const PlistValue* version = archive_.find("$version");
    if (!version || !version->isInteger() || version->isLargeUnsigned() || version->asInteger() != archiveVersion)
        throw ArchiveError("The keyed archive has an unsupported version.");
    // objects_ and the entries of frames_ point into archive_, so archive_ must not be changed or
    // replaced while the unarchiver is in use.
    objects_ = &objects->asArray();
    frames_.push_back(&top->asDictionary());
    // Every reference is decoded where it is met, and an archive refers to an object stored once
    // (an equal string, a shared object) from any number of places: the budget grows with the
    // references the archive holds as well as with its objects. Shared collections that expand
    // without bound are still refused, their references being counted once each in the file.
    budget_ = 16 * static_cast<std::uint64_t>(objects_->size()) + referencesIn(archive_) + (1u << 20);
}

// Searches the innermost frame only: the fields of the object whose factory is running, or "$top"
// outside any factory. Keys of enclosing objects are not visible.
const PlistValue* KeyedUnarchiver::lookup(std::string_view key) const {
    const auto& frame = *frames_.back();
    auto it = frame.find(std::string(key));
    return it == frame.end() ? nullptr : &it->second;
}

bool KeyedUnarchiver::containsValue(std::string_view key) const { return lookup(key) != nullptr; }

// Gives a factory the archived class and superclass names of the object it is building, which
// tells subclasses apart when one factory serves several. Outside a factory the list is empty. The
// reference must not be kept beyond the factory call, as the chain is removed then.
const std::vector<std::string>& KeyedUnarchiver::decodingClasses() const noexcept {
    static const std::vector<std::string> none;
    return classChains_.empty() ? none : classChains_.back();
}

// Every UID from the file passes through this bounds check before it is used as an index.
const PlistValue& KeyedUnarchiver::objectAt(std::uint64_t index) const {
    if (index >= objects_->size())
        throw ArchiveError(fmt::format("The keyed archive is corrupt: object reference {} is out of range.", index));
    return (*objects_)[index];
}

namespace {

// An inline number, or a reference to one.
const PlistValue* numberValue(const PlistValue* value, const std::function<const PlistValue&(std::uint64_t)>& objectAt) {
    // Follows one reference at most. An absent value stays null, which the callers turn into their
    // default.
    if (value && value->isUid()) value = &objectAt(value->asUid().value);
    return value;
}

[[noreturn]] void notANumber(std::string_view key) {
    throw ArchiveError(fmt::format("The value for key \"{}\" of the keyed archive is not a number.", key));
}

} // namespace

// An absent key reads as false, so a caller that must tell absence from false has to ask
// containsValue() first. Numbers count as true unless zero, and a value of any other kind throws.
bool KeyedUnarchiver::decodeBool(std::string_view key) const {
    const PlistValue* value = numberValue(lookup(key), [this](std::uint64_t i) -> const PlistValue& { return objectAt(i); });
    if (!value) return false;
    if (value->isBoolean()) return value->asBoolean();
    if (value->isInteger()) return value->isLargeUnsigned() || value->asInteger() != 0;
    if (value->isReal()) return value->asReal() != 0;
    notANumber(key);
}

// Accepts integers, flags and reals, and reads an absent key as 0.
std::int64_t KeyedUnarchiver::decodeInteger(std::string_view key) const {
    const PlistValue* value = numberValue(lookup(key), [this](std::uint64_t i) -> const PlistValue& { return objectAt(i); });
    if (!value) return 0;
    // A value above the signed range keeps its 64 bits and wraps: 18446744073709551615 becomes -1.
    if (value->isInteger()) return value->isLargeUnsigned() ? static_cast<std::int64_t>(value->asUnsignedInteger())
                                                            : value->asInteger();
    if (value->isBoolean()) return value->asBoolean() ? 1 : 0;
    if (value->isReal()) {
        const double real = value->asReal();
        // Converting a real outside the range of int64 is undefined, so it is refused first. The
        // upper bound is exclusive because 2^63 itself does not fit. Writing the test as a negated
        // range also catches NaN, for which every comparison is false.
        if (!(real >= -9223372036854775808.0 && real < 9223372036854775808.0)) notANumber(key);
        // The fraction is cut off towards zero, so -2.7 becomes -2.
        return static_cast<std::int64_t>(real);
    }
    notANumber(key);
}

// An absent key reads as 0.0. Integers beyond 2^53 may be rounded to the nearest double.
double KeyedUnarchiver::decodeDouble(std::string_view key) const {
    const PlistValue* value = numberValue(lookup(key), [this](std::uint64_t i) -> const PlistValue& { return objectAt(i); });
    if (!value) return 0.0;
    if (value->isReal()) return value->asReal();
    if (value->isInteger()) return value->isLargeUnsigned() ? static_cast<double>(value->asUnsignedInteger())
                                                            : static_cast<double>(value->asInteger());
    if (value->isBoolean()) return value->asBoolean() ? 1.0 : 0.0;
    notANumber(key);
}

// Finds bytes stored inline, as a plain data object or inside an NSData dictionary. An absent key
// gives nothing, but a present value without bytes throws, whereas decodeData() gives nothing for
// an object of another class.
std::optional<Data> KeyedUnarchiver::decodeBytes(std::string_view key) const {
    const PlistValue* value = lookup(key);
    if (!value) return std::nullopt;
    if (value->isUid()) value = &objectAt(value->asUid().value);
    if (value->isDictionary()) {
        // A data object (NSData, NSMutableData) holds its bytes under "NS.data" or "NS.bytes".
        const PlistValue* classReference = value->find("$class");
        const PlistValue* classes = classReference && classReference->isUid()
                                        ? objectAt(classReference->asUid().value).find("$classes")
                                        : nullptr;
        // Any name in the class list may be NSData, so NSMutableData qualifies through its
        // superclass.
        const bool isData = classes && classes->isArray() &&
                            std::any_of(classes->asArray().begin(), classes->asArray().end(),
                                        [](const PlistValue& name) { return name.isString() && name.asString() == "NSData"; });
        // For a dictionary of another class the loop finds nothing and leaves `value` as it is,
        // which makes the check below throw.
        for (const char* field : {"NS.data", "NS.bytes"})
            if (const PlistValue* bytes = isData ? value->find(field) : nullptr; bytes && bytes->isData()) {
                value = bytes;
                break;
            }
    }
    if (!value->isData())
        throw ArchiveError(fmt::format("The value for key \"{}\" of the keyed archive holds no bytes.", key));
    return value->asData();
}

// The allowed classes count only under secure coding; otherwise any known class is accepted. An
// absent key gives nil, as does a reference to nil.
ArchiveValue KeyedUnarchiver::decodeObject(std::string_view key, const std::set<std::string>& allowedClasses) {
    const PlistValue* reference = lookup(key);
    if (!reference) return {};
    return decodeReference(*reference, requiresSecureCoding_ ? &allowedClasses : nullptr, key, 0);
}

// Without a list of classes there is nothing to check against, so this form throws under secure
// coding even if the key is absent.
ArchiveValue KeyedUnarchiver::decodeObject(std::string_view key) {
    if (requiresSecureCoding_)
        throw ArchiveError(fmt::format("The object for key \"{}\" must be decoded with its allowed classes.", key));
    const PlistValue* reference = lookup(key);
    if (!reference) return {};
    return decodeReference(*reference, nullptr, key, 0);
}

ArchiveValue KeyedUnarchiver::decodeReference(const PlistValue& reference, const std::set<std::string>* allowed,
                                              std::string_view key, int depth) {
    // Objects are always written as references, so an inline value under an object key is treated
    // as corruption.
    if (!reference.isUid())
        throw ArchiveError(fmt::format("The keyed archive is corrupt: the value for key \"{}\" is no object reference.", key));
    return decodeIndex(reference.asUid().value, allowed, key, depth);
}

namespace {

// A null set switches the check off, while an empty set refuses every class. One matching name is
// enough, so allowing a superclass admits its subclasses.
bool isAllowed(const std::set<std::string>* allowed, const std::vector<std::string>& hierarchy) {
    if (!allowed) return true;
    for (const auto& name : hierarchy)
        if (allowed->count(name)) return true;
    return false;
}

// Throws a type of its own, which lets decodeTyped() treat a refused class as absent while errors
// about damaged archives still reach the caller.
[[noreturn]] void refuse(std::string_view key, const std::string& className, const std::set<std::string>& allowed) {
    std::string names;
    for (const auto& name : allowed) names += (names.empty() ? "" : ", ") + name;
    throw ArchiveClassError(fmt::format("The value for key \"{}\" was of unexpected class \"{}\". Allowed classes are \"{}\".",
                                   key, className, names));
}

const PlistValue::Array& referenceArray(const PlistValue& object, const char* field, std::string_view key) {
    const PlistValue* value = object.find(field);
    if (!value || !value->isArray())
        throw ArchiveError(fmt::format("The keyed archive is corrupt: the object for key \"{}\" lacks \"{}\".", key, field));
    return value->asArray();
}

} // namespace

// Decodes the object at an index. Values stored plainly come back at once, registered classes go
// to their factory, and the built-in NS classes are unpacked by the branches at the end.
ArchiveValue KeyedUnarchiver::decodeIndex(std::uint64_t index, const std::set<std::string>* allowed,
                                          std::string_view key, int depth) {
    // Each step into a container adds one level, so a plain array that contains itself is stopped
    // here. Circles through registered objects are caught by inProgress_ below.
    if (depth > 256) throw ArchiveError("The keyed archive is corrupt: objects are nested too deeply.");
    if (budget_ == 0) throw ArchiveError("The keyed archive is corrupt: it expands to too many objects.");
    // Every visit costs one unit, including nil and objects decoded before. Depth alone would not
    // bound the work: 40 nested arrays that each list the next one twice would expand to 2^40
    // visits.
    --budget_;
    // Nil is returned ahead of any class check, so it is accepted whatever classes are allowed.
    if (index == 0) return {};
    const PlistValue& object = objectAt(index);
    // A refusal names the class as archived, whatever names the check compared.
    auto checked = [&](const std::vector<std::string>& names, const std::string& archivedName) {
        if (!isAllowed(allowed, names)) refuse(key, archivedName, *allowed);
    };
    switch (object.type()) {
    // Plain property list values carry no class record, so they are checked under the NS class
    // they stand for.
    case PlistValue::Type::string: checked({"NSString"}, "NSString"); return object.asString();
    case PlistValue::Type::integer:
        checked({"NSNumber"}, "NSNumber");
        // Values above the signed range wrap as they do in decodeInteger().
        return object.isLargeUnsigned() ? static_cast<std::int64_t>(object.asUnsignedInteger()) : object.asInteger();
    case PlistValue::Type::real: checked({"NSNumber"}, "NSNumber"); return object.asReal();
    case PlistValue::Type::boolean: checked({"NSNumber"}, "NSNumber"); return object.asBoolean();
    case PlistValue::Type::data: checked({"NSData"}, "NSData"); return object.asData();
    case PlistValue::Type::date: checked({"NSDate"}, "NSDate"); return object.asDate();
    case PlistValue::Type::dictionary: break;
    default: throw ArchiveError(fmt::format("The keyed archive is corrupt: object {} is of an unknown kind.", index));
    }

    // An object naming its class.
    const PlistValue* classReference = object.find("$class");
    if (!classReference || !classReference->isUid())
        throw ArchiveError(fmt::format("The keyed archive is corrupt: object {} names no class.", index));
    const PlistValue& classObject = objectAt(classReference->asUid().value);
    const PlistValue* className = classObject.find("$classname");
    if (!className || !className->isString())
        throw ArchiveError(fmt::format("The keyed archive is corrupt: object {} names no class.", index));
    // The class itself comes first whatever the order in "$classes", since the code below reads
    // the front as the object's own name. Without a "$classes" list the hierarchy is that one
    // name.
    std::vector<std::string> hierarchy{className->asString()};
    if (const PlistValue* classes = classObject.find("$classes"); classes && classes->isArray())
        for (const auto& name : classes->asArray())
            if (name.isString() && name.asString() != hierarchy.front()) hierarchy.push_back(name.asString());
    const std::string& name = hierarchy.front();

    // Registered classes are tried before the built-in ones, so a registration takes over even for
    // a class derived from, say, NSArray.
    if (auto entry = registration(hierarchy)) {
        // A registered class: its allowed names are those it is registered under.
        std::vector<std::string> names = classNamesFor(entry->type);
        names.insert(names.end(), hierarchy.begin(), hierarchy.end());
        checked(names, name);
        // Each index is built once, so references that shared an object in the archive share it in
        // memory again. The lookup comes after the class check, so an object decoded earlier is
        // still refused to a read that does not allow it.
        if (auto it = decoded_.find(index); it != decoded_.end()) return ArchiveValue::Object(it->second);
        // The object does not exist until its factory returns, so a reference back to it from its
        // own fields cannot be answered.
        if (inProgress_.count(index))
            throw ArchiveError(fmt::format("The keyed archive holds an object of class \"{}\" that contains itself.", name));
        inProgress_.insert(index);
        // From here until the pop, the factory's decode calls read the fields of this object.
        frames_.push_back(&object.asDictionary());
        classChains_.push_back(hierarchy);
        std::shared_ptr<ArchivableObject> decodedObject;
        try {
            decodedObject = entry->factory(*this);
        } catch (...) {
            // The stacks are restored on failure too, because a caller may catch the error and go
            // on reading its own fields, as decodeTyped() does for refused classes.
            frames_.pop_back();
            classChains_.pop_back();
            inProgress_.erase(index);
            throw;
        }
        frames_.pop_back();
        classChains_.pop_back();
        inProgress_.erase(index);
        // Remembered only after success; an object whose factory threw is attempted again at its
        // next reference.
        decoded_.emplace(index, decodedObject);
        return ArchiveValue(decodedObject);
    }

    auto has = [&](const char* n) {
        return std::find(hierarchy.begin(), hierarchy.end(), n) != hierarchy.end();
    };
    // An unknown class is a decoding error in either mode, before any class check: a secure
    // read must not turn it into "another kind of object" while a plain read fails.
    if (!has("NSString") && !has("NSData") && !has("NSDate") && !has("NSUUID") && !has("NSURL") &&
        !has("NSDictionary") && !has("NSArray") && !has("NSSet") && !has("NSOrderedSet"))
        throw ArchiveError(fmt::format("Cannot decode object of class \"{}\" for key \"{}\": the class is not known.",
                                       name, key));
    // The whole hierarchy is compared, so an NSMutableArray that lists NSArray as a superclass
    // passes a read allowing NSArray.
    checked(hierarchy, name);
    // In the branches below, an object lacking the field it needs falls through to the final throw
    // unless its branch raises a more specific error.
    if (has("NSString")) {
        if (const PlistValue* text = object.find("NS.string"); text && text->isString()) return text->asString();
        if (const PlistValue* bytes = object.find("NS.bytes"); bytes && bytes->isData())
            return std::string(bytes->asData().begin(), bytes->asData().end());
    } else if (has("NSData")) {
        for (const char* field : {"NS.data", "NS.bytes"})
            if (const PlistValue* bytes = object.find(field); bytes && bytes->isData()) return bytes->asData();
    } else if (has("NSDate")) {
        // A whole number of seconds may have been stored as an integer, so both number kinds are
        // accepted.
        if (const PlistValue* time = object.find("NS.time"); time && (time->isReal() || time->isInteger()))
            return Date(time->isReal() ? time->asReal() : static_cast<double>(time->asInteger()));
    } else if (has("NSUUID")) {
        // The length is checked before copying, because `raw` has a fixed size and longer data
        // would write past its end.
        if (const PlistValue* bytes = object.find("NS.uuidbytes"); bytes && bytes->isData() && bytes->asData().size() == 16) {
            UUID::Bytes raw{};
            std::copy(bytes->asData().begin(), bytes->asData().end(), raw.begin());
            return UUID(raw);
        }
    } else if (has("NSURL")) {
        // The URL's parts belong to it: they pass no class check of their own.
        const PlistValue* relative = object.find("NS.relative");
        if (!relative) throw ArchiveError(fmt::format("The keyed archive is corrupt: the URL for key \"{}\" has no text.", key));
        ArchiveValue text = decodeReference(*relative, nullptr, key, depth + 1);
        if (!text.string())
            throw ArchiveError(fmt::format("The keyed archive is corrupt: the URL for key \"{}\" has no text.", key));
        ArchivedURL url{*text.string(), nullptr};
        if (const PlistValue* base = object.find("NS.base")) {
            ArchiveValue baseValue = decodeReference(*base, nullptr, key, depth + 1);
            // A nil base leaves the URL without one, matching the UID 0 written for it. Anything
            // else that is no URL, a plain string included, is an error.
            if (const ArchivedURL* baseURL = baseValue.url()) url.base = std::make_shared<const ArchivedURL>(*baseURL);
            else if (!baseValue.isNil())
                throw ArchiveError(fmt::format("The keyed archive is corrupt: the base of the URL for key \"{}\" is no URL.", key));
        }
        return url;
    } else if (has("NSDictionary")) {
        const auto& keys = referenceArray(object, "NS.keys", key);
        const auto& values = referenceArray(object, "NS.objects", key);
        // Keys and values are paired by position, so unequal lists would leave an entry without
        // its partner.
        if (keys.size() != values.size())
            throw ArchiveError(fmt::format("The keyed archive is corrupt: the dictionary for key \"{}\" is uneven.", key));
        // Keys pass the same class check as values. Text keys give a Dictionary (a later equal
        // key wins, as before); any other key gives the pairs in archive order.
        ArchiveValue::ObjectKeyedDictionary pairs;
        pairs.reserve(keys.size());
        bool textKeys = true;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ArchiveValue dictionaryKey = decodeReference(keys[i], allowed, key, depth + 1);
            // One key that is not text turns the whole result into pairs: the keys "a" and 1 give
            // two pairs, not a Dictionary with one entry. An empty dictionary has no such key and
            // comes back as an empty Dictionary.
            textKeys = textKeys && dictionaryKey.string();
            pairs.emplace_back(std::move(dictionaryKey), decodeReference(values[i], allowed, key, depth + 1));
        }
        if (!textKeys) return pairs;
        ArchiveValue::Dictionary dictionary;
        for (auto& [dictionaryKey, value] : pairs) dictionary.insert_or_assign(*dictionaryKey.string(), std::move(value));
        return dictionary;
    } else if (has("NSArray") || has("NSSet") || has("NSOrderedSet")) {
        // Sets come back as arrays in archive order. Duplicates are kept, and the result does not
        // show that it was a set.
        ArchiveValue::Array array;
        for (const auto& element : referenceArray(object, "NS.objects", key))
            array.push_back(decodeReference(element, allowed, key, depth + 1));
        return array;
    }
    throw ArchiveError(fmt::format("The keyed archive is corrupt: the \"{}\" object for key \"{}\" is malformed.", name, key));
}

namespace {

// A typed read: the object's value of the requested kind, or nothing when the object is nil, of
// another kind, or of a class the read does not allow.
template <typename T, typename Get>
std::optional<T> decodeTyped(KeyedUnarchiver& unarchiver, std::string_view key, const char* className, Get get) {
    // With secure coding a wrong class arrives as ArchiveClassError; without it the value arrives
    // and the getter returns null. Both end as nothing, while errors about a damaged archive pass
    // through. The result is copied out because the getter points into the local value.
    try {
        const ArchiveValue value = unarchiver.decodeObject(key, {className});
        if (const T* result = (value.*get)()) return *result;
    } catch (const ArchiveClassError&) {
    }
    return std::nullopt;
}

} // namespace

// The class name and the getter must stand for the same kind; a mismatched pair would give nothing
// for every archive.
std::optional<std::string> KeyedUnarchiver::decodeString(std::string_view key) {
    return decodeTyped<std::string>(*this, key, "NSString", &ArchiveValue::string);
}

std::optional<Data> KeyedUnarchiver::decodeData(std::string_view key) {
    return decodeTyped<Data>(*this, key, "NSData", &ArchiveValue::data);
}

std::optional<Date> KeyedUnarchiver::decodeDate(std::string_view key) {
    return decodeTyped<Date>(*this, key, "NSDate", &ArchiveValue::date);
}

std::optional<UUID> KeyedUnarchiver::decodeUUID(std::string_view key) {
    return decodeTyped<UUID>(*this, key, "NSUUID", &ArchiveValue::uuid);
}

std::optional<ArchivedURL> KeyedUnarchiver::decodeURL(std::string_view key) {
    return decodeTyped<ArchivedURL>(*this, key, "NSURL", &ArchiveValue::url);
}

namespace {
constexpr std::string_view fileScheme = "file://";

// Takes an unsigned char because isalnum() is undefined for negative values, which bytes from 0x80
// up would be as a signed char. The percent sign is not in the list, so it gets escaped itself and
// filePath() can undo the encoding.
bool keptInURL(unsigned char c) {
    return std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
}

// Accepts both letter cases, although fileURL() writes capitals, and returns -1 for any other
// character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// Escapes the path byte by byte, so "/tmp/a b" ends in "/tmp/a%20b" and each byte of a multi-byte
// character gets its own escape. The path should be absolute, because filePath() gives nothing for
// text without a slash after the scheme.
ArchivedURL ArchivedURL::fileURL(const std::filesystem::path& path) {
    std::string text(fileScheme);
    for (unsigned char c : path.string()) {
        if (keptInURL(c)) text += static_cast<char>(c);
        else text += fmt::format("%{:02X}", c);
    }
    return {std::move(text), nullptr};
}

// Turns a file URL back into a path. A URL with a base, another scheme, a host before the path or
// a broken escape gives nothing.
std::optional<std::filesystem::path> ArchivedURL::filePath() const {
    if (base || !relative.starts_with(fileScheme)) return std::nullopt;
    const std::string_view encoded = std::string_view(relative).substr(fileScheme.size());
    if (!encoded.starts_with('/')) return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path += encoded[i];
            continue;
        }
        // Both digits must exist before they are read: "%4" at the end of the text is refused,
        // while "%41" at the end passes.
        if (i + 2 >= encoded.size() || hexDigit(encoded[i + 1]) < 0 || hexDigit(encoded[i + 2]) < 0) return std::nullopt;
        // For "%2F" this gives 2 * 16 + 15 = 47, the code of a slash.
        path += static_cast<char>(hexDigit(encoded[i + 1]) * 16 + hexDigit(encoded[i + 2]));
        // Skips the two digits; the loop's own step moves past the percent sign.
        i += 2;
    }
    return std::filesystem::path(path);
}

namespace {

// Converts decoded values back to a property list, which has no nil: nil elements are dropped, so
// {1, nil, 2} becomes {1, 2}, and a dictionary loses the keys whose value is nil. UUIDs, URLs,
// registered objects and dictionaries with keys other than text have no counterpart and throw.
std::optional<PlistValue> plistFromArchiveValue(const ArchiveValue& value) {
    if (value.isNil()) return std::nullopt;
    if (auto* v = value.string()) return PlistValue(*v);
    if (auto* v = value.integer()) return PlistValue(*v);
    if (auto* v = value.real()) return PlistValue(*v);
    if (auto* v = value.boolean()) return PlistValue(*v);
    if (auto* v = value.data()) return PlistValue(*v);
    if (auto* v = value.date()) return PlistValue(*v);
    if (auto* v = value.array()) {
        PlistValue::Array array;
        for (const auto& element : *v)
            if (auto plist = plistFromArchiveValue(element)) array.push_back(std::move(*plist));
        return PlistValue(std::move(array));
    }
    if (auto* v = value.dictionary()) {
        PlistValue::Dictionary dictionary;
        for (const auto& [key, element] : *v)
            if (auto plist = plistFromArchiveValue(element)) dictionary.emplace(key, std::move(*plist));
        return PlistValue(std::move(dictionary));
    }
    throw ArchiveError("The archived value is not a property list.");
}

} // namespace

std::optional<PlistValue> KeyedUnarchiver::decodePropertyList(std::string_view key) {
    // Covers the classes a property list is made of. The same set applies to nested elements and
    // dictionary keys, since decodeIndex() hands it down.
    static const std::set<std::string> allowed{"NSArray", "NSDictionary", "NSString", "NSNumber", "NSData", "NSDate"};
    return plistFromArchiveValue(decodeObject(key, allowed));
}

namespace {

/// A keyed archive's top levels with data left in place: enough to find a root data object.
struct ShallowValue {
    // Tells which of the fields below is meaningful; the others keep their defaults. `other` marks
    // values that rootDataView() has no use for.
    enum class Kind { other, string, integer, uid, data, array, dictionary } kind = Kind::other;
    std::string text;
    std::int64_t integer = 0;
    std::uint64_t uid = 0;
    // Points into the bytes being read and is valid only as long as they are.
    std::string_view data;
    std::vector<ShallowValue> array;
    std::map<std::string, ShallowValue> dictionary;
};

// The building functions through which the binary property list reader creates ShallowValues in
// place of full property list values.
struct ShallowTraits {
    using Value = ShallowValue;
    using Array = std::vector<ShallowValue>;
    using Dictionary = std::map<std::string, ShallowValue>;
    static Value make(ShallowValue::Kind kind) {
        Value value;
        value.kind = kind;
        return value;
    }
    static Value boolean(bool) { return {}; }
    static Value signedInteger(std::int64_t integer) {
        auto value = make(ShallowValue::Kind::integer);
        value.integer = integer;
        return value;
    }
    static Value unsignedInteger(std::uint64_t integer) {
        // A number that does not fit becomes `other`, so it cannot pass for a version number by
        // wrapping.
        if (integer > static_cast<std::uint64_t>(INT64_MAX)) return {};
        return signedInteger(static_cast<std::int64_t>(integer));
    }
    static Value real(double) { return {}; }
    static Value date(Date) { return {}; }
    // Data handed over by value is dropped, since a view of the parameter would dangle once the
    // function returns. Only dataView() yields usable bytes.
    static Value data(Data) { return {}; }
    static Value dataView(std::string_view bytes) {
        auto value = make(ShallowValue::Kind::data);
        value.data = bytes;
        return value;
    }
    static Value string(std::string text) {
        auto value = make(ShallowValue::Kind::string);
        value.text = std::move(text);
        return value;
    }
    static Value uid(std::uint64_t uid) {
        auto value = make(ShallowValue::Kind::uid);
        value.uid = uid;
        return value;
    }
    static Value array(Array elements) {
        auto value = make(ShallowValue::Kind::array);
        value.array = std::move(elements);
        return value;
    }
    static Value dictionary(Dictionary entries) {
        auto value = make(ShallowValue::Kind::dictionary);
        value.dictionary = std::move(entries);
        return value;
    }
    static void insert(Dictionary& dictionary, std::string key, Value value) {
        dictionary.insert_or_assign(std::move(key), std::move(value));
    }
};

} // namespace

// Finds the bytes of a root data object without copying them. Nothing means only that the archive
// lacks this simple form: a root stored as an NSMutableData dictionary gives nothing here, yet
// unarchivedObject() may still read it. The view points into `archive`, which must outlive it.
std::optional<std::string_view> KeyedUnarchiver::rootDataView(std::string_view archive) {
    if (!archive.starts_with("bplist")) return std::nullopt;
    ShallowValue top;
    try {
        top = detail::BinaryPlistReader<ShallowTraits>(archive).read();
    } catch (const PlistError&) {
        return std::nullopt;
    }
    using Kind = ShallowValue::Kind;
    // Returns an entry only if it has the expected kind, so the code below can read the matching
    // field without testing it again.
    const auto entry = [&](const ShallowValue& dictionary, const char* key, Kind kind) -> const ShallowValue* {
        const auto found = dictionary.dictionary.find(key);
        return found != dictionary.dictionary.end() && found->second.kind == kind ? &found->second : nullptr;
    };
    if (top.kind != Kind::dictionary) return std::nullopt;
    const auto* archiver = entry(top, "$archiver", Kind::string);
    const auto* version = entry(top, "$version", Kind::integer);
    const auto* objects = entry(top, "$objects", Kind::array);
    const auto* frame = entry(top, "$top", Kind::dictionary);
    if (!archiver || archiver->text != "NSKeyedArchiver" || !version || version->integer != archiveVersion || !objects ||
        objects->array.empty() || !frame)
        return std::nullopt;
    const auto* root = entry(*frame, "root", Kind::uid);
    // Index 0 is nil, and the upper bound keeps a damaged reference from reading past the array.
    if (!root || root->uid == 0 || root->uid >= objects->array.size()) return std::nullopt;
    const auto& object = objects->array[static_cast<std::size_t>(root->uid)];
    if (object.kind != Kind::data) return std::nullopt;
    return object.data;
}

// Reads the object under "root", the counterpart of archivedData(). An archive without that key
// throws, while a root that is nil comes back as nil, which unarchivedRecord() reports as no
// record.
ArchiveValue KeyedUnarchiver::unarchivedObject(const Data& data, const std::set<std::string>& allowedClasses,
                                               bool requiresSecureCoding) {
    KeyedUnarchiver unarchiver(data, requiresSecureCoding);
    if (!unarchiver.containsValue("root")) throw ArchiveError("The keyed archive has no root object.");
    return unarchiver.decodeObject("root", allowedClasses);
}

} // namespace platform
