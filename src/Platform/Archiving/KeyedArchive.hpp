#pragma once

// Keyed archives: a binary property list {"$archiver": "NSKeyedArchiver", "$version": 100000,
// "$top": {"root": UID}, "$objects": ["$null", ...]} in which objects reference each other by
// UID and name their class through "$class" -> {"$classname", "$classes"}. This is the layout the
// platform's keyed archiver wrote for earlier builds of the program; both directions keep it.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace platform {

/// A keyed archive that cannot be read or written.
class ArchiveError : public Error {
public:
    using Error::Error;
};

/// An archived object of a class the reading call does not allow (secure mode).
class ArchiveClassError : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

class KeyedArchiver;
class KeyedUnarchiver;

/// An archived URL ("NSURL"): its text ("NS.relative"), read against an optional base URL
/// ("NS.base"). File URLs of earlier builds carry "file://" and a percent-encoded path.
struct ArchivedURL {
    std::string relative;
    std::shared_ptr<const ArchivedURL> base;

    /// The file URL of an absolute path: "file://" + the path, percent-encoded.
    static ArchivedURL fileURL(const std::filesystem::path& path);
    /// The path of a file URL without base ("file://" + an absolute path, percent escapes
    /// decoded); nothing for any other URL.
    std::optional<std::filesystem::path> filePath() const;

    friend bool operator==(const ArchivedURL& a, const ArchivedURL& b) {
        return a.relative == b.relative && (a.base == b.base || (a.base && b.base && *a.base == *b.base));
    }
};

/// Base of the objects stored in keyed archives under a class name. A class also provides
/// `static std::shared_ptr<T> decode(KeyedUnarchiver&)` (or a constructor T(KeyedUnarchiver&))
/// and is registered with KeyedUnarchiver::registerClass<T>(name).
class ArchivableObject {
public:
    virtual ~ArchivableObject() = default;
    /// The class name written to "$classname".
    virtual std::string archiveClassName() const = 0;
    /// The class chain written to "$classes", most derived first.
    virtual std::vector<std::string> archiveClassHierarchy() const { return {archiveClassName(), "NSObject"}; }
    virtual void encode(KeyedArchiver& archiver) const = 0;
};

/// One archived object: nil, a string, a number (integer, real or boolean), data, a date, a UUID,
/// a URL, an array, a dictionary with text keys, a dictionary with keys of other kinds (any archived
/// object, for example a URL object), or an object of a registered class.
class ArchiveValue {
public:
    using Array = std::vector<ArchiveValue>;
    using Dictionary = std::map<std::string, ArchiveValue>;
    /// Key-value pairs in archive order; read for dictionaries with at least one key that is no string.
    using ObjectKeyedDictionary = std::vector<std::pair<ArchiveValue, ArchiveValue>>;
    using Object = std::shared_ptr<ArchivableObject>;

    ArchiveValue() = default;
    // Out of line, as for PlistValue: spares callers spurious g++ 12 -Wmaybe-uninitialized reports.
    ArchiveValue(const ArchiveValue&);
    ArchiveValue(ArchiveValue&&) noexcept;
    ArchiveValue& operator=(const ArchiveValue&);
    ArchiveValue& operator=(ArchiveValue&&) noexcept;
    ~ArchiveValue();
    ArchiveValue(std::nullptr_t) {}
    ArchiveValue(std::string value) : value_(std::move(value)) {}
    ArchiveValue(const char* value) : value_(std::string(value)) {}
    ArchiveValue(bool value) : value_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    ArchiveValue(T value) : value_(static_cast<std::int64_t>(value)) {}
    ArchiveValue(double value) : value_(value) {}
    ArchiveValue(Data value) : value_(std::move(value)) {}
    ArchiveValue(Date value) : value_(value) {}
    ArchiveValue(UUID value) : value_(value) {}
    ArchiveValue(ArchivedURL value) : value_(std::move(value)) {}
    ArchiveValue(Array value) : value_(std::move(value)) {}
    ArchiveValue(Dictionary value) : value_(std::move(value)) {}
    ArchiveValue(ObjectKeyedDictionary value) : value_(std::move(value)) {}
    template <typename T>
        requires std::derived_from<T, ArchivableObject>
    ArchiveValue(std::shared_ptr<T> object) : ArchiveValue(Object(std::move(object)), 0) {}

    bool isNil() const noexcept { return value_.index() == 0; }
    const std::string* string() const noexcept { return std::get_if<std::string>(&value_); }
    const std::int64_t* integer() const noexcept { return std::get_if<std::int64_t>(&value_); }
    const double* real() const noexcept { return std::get_if<double>(&value_); }
    const bool* boolean() const noexcept { return std::get_if<bool>(&value_); }
    const Data* data() const noexcept { return std::get_if<Data>(&value_); }
    const Date* date() const noexcept { return std::get_if<Date>(&value_); }
    const UUID* uuid() const noexcept { return std::get_if<UUID>(&value_); }
    const ArchivedURL* url() const noexcept { return std::get_if<ArchivedURL>(&value_); }
    const Array* array() const noexcept { return std::get_if<Array>(&value_); }
    const Dictionary* dictionary() const noexcept { return std::get_if<Dictionary>(&value_); }
    const ObjectKeyedDictionary* objectKeyedDictionary() const noexcept {
        return std::get_if<ObjectKeyedDictionary>(&value_);
    }
    const Object* object() const noexcept { return std::get_if<Object>(&value_); }
    /// The object when it is a T, else nullptr.
    template <typename T> std::shared_ptr<T> objectAs() const {
        if (auto* o = object()) return std::dynamic_pointer_cast<T>(*o);
        return nullptr;
    }

private:
    friend class KeyedArchiver;
    ArchiveValue(Object object, int); // nil for a null pointer
    std::variant<std::monostate, std::string, std::int64_t, double, bool, Data, Date, UUID, Array, Dictionary, Object,
                 ObjectKeyedDictionary, ArchivedURL>
        value_;
};

/// Writes a keyed archive. Values given to encode() are stored inline in the current object;
/// values given to encodeObject() are archived objects referenced by UID. An object (by identity)
/// and a class are stored once however often they are referenced.
class KeyedArchiver {
public:
    explicit KeyedArchiver(bool requiresSecureCoding = true);

    bool requiresSecureCoding() const noexcept { return requiresSecureCoding_; }

    void encode(std::string_view key, bool value);
    void encode(std::string_view key, std::int64_t value);
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t>)
    void encode(std::string_view key, T value) {
        encode(key, static_cast<std::int64_t>(value));
    }
    void encode(std::string_view key, double value);
    void encode(std::string_view key, float value) { encode(key, static_cast<double>(value)); }
    /// Stores bytes inline in the current object (the archiver's byte-run form, as in "NSRGB").
    void encodeBytes(std::string_view key, const Data& bytes);

    /// Stores an object (nil is written as the reference to "$null").
    void encodeObject(std::string_view key, const ArchiveValue& value);
    /// Stores a property-list tree as archived strings, numbers, data, dates, arrays and dictionaries.
    void encodePropertyList(std::string_view key, const PlistValue& value);
    /// Stores a codable value: its property-list form as archived objects.
    template <typename T> void encodeEncodable(std::string_view key, const T& value) {
        encodePropertyList(key, PropertyListEncoder().encodeToValue(value));
    }

    /// The archive (binary property list). Encoding "root" beforehand gives the root object.
    Data encodedData() const;
    PlistValue archivePropertyList() const;

    /// An archive whose root object is `root`.
    static Data archivedData(const ArchiveValue& root, bool requiresSecureCoding = true);
    /// What `archivedData` writes before and after the bytes of a root data object of `length`
    /// bytes: the archive of such data is the first, the data and the second, so that large data
    /// need not be copied into the archive.
    static std::pair<Data, Data> dataArchiveFrame(std::size_t length, bool requiresSecureCoding = true);

private:
    PlistValue::Uid reference(const ArchiveValue& value);
    PlistValue::Uid referenceToClass(const std::vector<std::string>& hierarchy);
    PlistValue::Uid store(PlistValue object);
    PlistValue::Dictionary& current() { return frames_.back(); }

    bool requiresSecureCoding_;
    PlistValue::Array objects_;
    std::vector<PlistValue::Dictionary> frames_; // frames_[0] is "$top"
    std::unordered_map<const void*, std::uint64_t> objectIds_;
    // Holds every archived object so that none is freed (and its address reused by another)
    // while objectIds_ still maps that address.
    std::vector<ArchiveValue::Object> retained_;
    std::map<std::string, std::uint64_t> stringIds_;
    std::map<std::vector<std::string>, std::uint64_t> classIds_;
};

/// Reads a keyed archive. In secure mode every object, dictionary keys included, must be of a
/// class allowed by the call that decodes it (or a subclass by "$classes"); others fail with
/// ArchiveClassError. An object of a class that is neither registered nor one of the platform's
/// value classes fails with ArchiveError in either mode, also in typed reads.
class KeyedUnarchiver {
public:
    using Factory = std::function<std::shared_ptr<ArchivableObject>(KeyedUnarchiver&)>;

    /// Throws ArchiveError when the data is no keyed archive.
    explicit KeyedUnarchiver(const Data& data, bool requiresSecureCoding = true);

    /// Registers class T under `className` for every unarchiver of the process; registering an
    /// old name of a class is how archives with former class names are read.
    template <typename T> static void registerClass(const std::string& className) {
        registerFactory(className, std::type_index(typeid(T)), [](KeyedUnarchiver& unarchiver) {
            if constexpr (requires { T::decode(unarchiver); })
                return std::shared_ptr<ArchivableObject>(T::decode(unarchiver));
            else
                return std::shared_ptr<ArchivableObject>(std::make_shared<T>(unarchiver));
        });
    }
    /// With `decodesSubclasses`, the factory also reads objects of unregistered classes that name
    /// `className` among their "$classes" (decodingClasses() tells them apart).
    static void registerFactory(const std::string& className, std::type_index type, Factory factory,
                                bool decodesSubclasses = false);
    /// The class names registered for T.
    template <typename T> static std::vector<std::string> classNames() {
        return classNamesFor(std::type_index(typeid(T)));
    }
    /// Every class name registered in the process, sorted.
    static std::vector<std::string> registeredClassNames();

    bool requiresSecureCoding() const noexcept { return requiresSecureCoding_; }

    /// The archived class chain ("$classname", then the rest of "$classes") of the object being
    /// decoded; empty outside a factory.
    const std::vector<std::string>& decodingClasses() const noexcept;

    /// True when the current object has a value under `key`.
    bool containsValue(std::string_view key) const;
    /// Inline values; 0, 0.0 or false when the key is absent; ArchiveError when it holds no number.
    bool decodeBool(std::string_view key) const;
    std::int64_t decodeInteger(std::string_view key) const;
    double decodeDouble(std::string_view key) const;
    float decodeFloat(std::string_view key) const { return static_cast<float>(decodeDouble(key)); }
    /// Bytes stored inline, as a referenced data value or in a referenced data object (NSData,
    /// NSMutableData); nothing when absent; ArchiveError when the value holds no bytes.
    std::optional<Data> decodeBytes(std::string_view key) const;

    /// The object under `key` (nil when absent). In secure mode its class (and those of the
    /// elements of arrays and dictionaries) must be among `allowedClasses`.
    ArchiveValue decodeObject(std::string_view key, const std::set<std::string>& allowedClasses);
    /// Same without a class check (only when secure coding is not required).
    ArchiveValue decodeObject(std::string_view key);

    // Typed reads: nothing when the key is absent, nil, or holds another kind of object
    // (a class the read does not allow is such another kind); ArchiveError when corrupt or
    // when the object is of an unknown class.
    std::optional<std::string> decodeString(std::string_view key);
    std::optional<Data> decodeData(std::string_view key);
    std::optional<Date> decodeDate(std::string_view key);
    std::optional<UUID> decodeUUID(std::string_view key);
    std::optional<ArchivedURL> decodeURL(std::string_view key);
    template <typename T> std::shared_ptr<T> decodeObject(std::string_view key) {
        const auto names = classNames<T>();
        try {
            return decodeObject(key, std::set<std::string>(names.begin(), names.end())).template objectAs<T>();
        } catch (const ArchiveClassError&) {
            return nullptr;
        }
    }
    /// An array of T objects; nothing when absent or holding objects of other classes.
    template <typename T> std::optional<std::vector<std::shared_ptr<T>>> decodeArrayOfObjects(std::string_view key) {
        const auto names = classNames<T>();
        std::set<std::string> allowed(names.begin(), names.end());
        allowed.insert("NSArray");
        ArchiveValue value;
        try {
            value = decodeObject(key, allowed);
        } catch (const ArchiveClassError&) {
            return std::nullopt;
        }
        const auto* array = value.array();
        if (!array) return std::nullopt;
        std::vector<std::shared_ptr<T>> result;
        for (const auto& element : *array) {
            if (element.isNil()) continue;
            auto object = element.template objectAs<T>();
            if (!object) return std::nullopt;
            result.push_back(std::move(object));
        }
        return result;
    }
    /// A property-list tree stored as archived objects; nothing when absent or nil.
    std::optional<PlistValue> decodePropertyList(std::string_view key);
    /// A codable value stored with encodeEncodable; nothing when absent; DecodingError when malformed.
    template <typename T> std::optional<T> decodeDecodable(std::string_view key) {
        auto plist = decodePropertyList(key);
        if (!plist) return std::nullopt;
        return PropertyListDecoder().decode<T>(*plist);
    }

    /// The bytes of the root object of an archive whose root is a data object stored as such,
    /// as a view into `archive` (nothing is copied); none for any other archive, which
    /// `unarchivedObject` then reads (or rejects) as usual.
    static std::optional<std::string_view> rootDataView(std::string_view archive);
    /// The root object of an archive, its class checked against `allowedClasses` in secure mode.
    static ArchiveValue unarchivedObject(const Data& data, const std::set<std::string>& allowedClasses,
                                         bool requiresSecureCoding = true);
    /// The root object as a T; nullptr when the root is nil; ArchiveError when it is of another class.
    template <typename T> static std::shared_ptr<T> unarchivedObject(const Data& data) {
        const auto names = classNames<T>();
        const ArchiveValue root = unarchivedObject(data, std::set<std::string>(names.begin(), names.end()));
        if (root.isNil()) return nullptr;
        auto object = root.template objectAs<T>();
        if (!object) throw ArchiveError("The root object of the archive is of an unexpected class.");
        return object;
    }

private:
    static std::vector<std::string> classNamesFor(std::type_index type);
    const PlistValue* lookup(std::string_view key) const;
    ArchiveValue decodeReference(const PlistValue& reference, const std::set<std::string>* allowed, std::string_view key,
                                 int depth);
    ArchiveValue decodeIndex(std::uint64_t index, const std::set<std::string>* allowed, std::string_view key, int depth);
    const PlistValue& objectAt(std::uint64_t index) const;

    bool requiresSecureCoding_;
    PlistValue archive_;
    const PlistValue::Array* objects_ = nullptr;
    std::vector<const PlistValue::Dictionary*> frames_; // frames_[0] is "$top"
    std::vector<std::vector<std::string>> classChains_; // of the objects in frames_[1...]
    std::unordered_map<std::uint64_t, std::shared_ptr<ArchivableObject>> decoded_;
    std::set<std::uint64_t> inProgress_;
    // Objects left to decode: shared arrays and dictionaries are expanded at every reference,
    // so a small archive could otherwise ask for an exponential number of values.
    std::uint64_t budget_ = 0;
};

} // namespace platform
