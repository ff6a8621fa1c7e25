#pragma once

// The containers of the coding mechanism (see Coding.hpp) and the dispatch of values to their
// stored forms. Formats build and read the neutral tree detail::Node.

#include <any>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace platform {

/// A key of a coding path: a text, or an array index (text "Index N").
struct CodingKey {
    std::string stringValue;
    std::optional<std::int64_t> intValue;

    CodingKey(std::string key) : stringValue(std::move(key)) {}
    CodingKey(const char* key) : stringValue(key) {}
    static CodingKey index(std::int64_t i) {
        CodingKey key("Index " + std::to_string(i));
        key.intValue = i;
        return key;
    }
    friend bool operator==(const CodingKey&, const CodingKey&) = default;
};

using CodingPath = std::vector<CodingKey>;

/// The coding path as text: the keys' texts joined by "." ("spectra.Index 0.id").
std::string codingPathText(const CodingPath& path);

/// Context values handed to every record's encode and decode (the coders' `userInfo`).
using CodingUserInfo = std::map<std::string, std::any>;

/// A value that could not be decoded. `what()` names the kind, the reason and the coding path.
class DecodingError : public Error {
public:
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

    DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription);

    Kind kind() const noexcept { return kind_; }
    const CodingPath& codingPath() const noexcept { return codingPath_; }
    const std::string& debugDescription() const noexcept { return debugDescription_; }

    static DecodingError dataCorrupted(CodingPath codingPath, std::string debugDescription) {
        return {Kind::dataCorrupted, std::move(codingPath), std::move(debugDescription)};
    }

private:
    Kind kind_;
    CodingPath codingPath_;
    std::string debugDescription_;
};

/// A value that could not be encoded (kind invalidValue).
class EncodingError : public Error {
public:
    enum class Kind { invalidValue };

    EncodingError(CodingPath codingPath, std::string debugDescription);

    Kind kind() const noexcept { return Kind::invalidValue; }
    const CodingPath& codingPath() const noexcept { return codingPath_; }
    const std::string& debugDescription() const noexcept { return debugDescription_; }

private:
    CodingPath codingPath_;
    std::string debugDescription_;
};

class Encoder;
class Decoder;

/// Customisation point for types that cannot carry encode/decode members:
///   template <> struct platform::Codable<MyEnum> {
///       static void encode(platform::Encoder&, const MyEnum&);
///       static MyEnum decode(platform::Decoder&);
///   };
template <typename T> struct Codable;

namespace detail {

/// The format-neutral tree the coders build and read; the property-list and JSON coders
/// convert it to and from their own trees with their value forms.
struct Node {
    using Array = std::vector<Node>;
    using Object = std::map<std::string, Node>;
    // null, boolean, signed and unsigned (above INT64_MAX) integers, real, text, date, data, array, object
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Date, Data, Array, Object>
        value;

    Node() = default;
    Node(const Node&);
    Node(Node&&) noexcept;
    Node& operator=(const Node&);
    Node& operator=(Node&&) noexcept;
    ~Node();

    bool isNull() const noexcept { return value.index() == 0; }
    const char* kindName() const noexcept;
};

/// A coding path shared between a container and its children without copying.
struct PathLink {
    std::shared_ptr<const PathLink> parent;
    CodingKey key;
};
using Path = std::shared_ptr<const PathLink>;
Path appendPath(const Path& path, CodingKey key);
CodingPath materialize(const Path& path);

enum class Format { propertyList, json };

/// What a decoder needs to know of its format.
struct DecodingContext {
    Format format = Format::propertyList;
    CodingUserInfo userInfo;
    // JSON dates: turns a number or text node into a date, or throws DecodingError.
    std::function<Date(const Node&, const Path&)> decodeJSONDate;
    bool isNull(const Node& node) const;
};

struct EncodingContext {
    Format format = Format::propertyList;
    CodingUserInfo userInfo;
};

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

template <typename T>
concept HasEncodeMember = requires(const T& value, Encoder& encoder) { value.encode(encoder); };
template <typename T>
concept HasDecodeMember = requires(Decoder& decoder) {
    { T::decode(decoder) } -> std::convertible_to<T>;
};
template <typename T>
concept HasSharedDecodeMember = requires(Decoder& decoder) {
    { T::decode(decoder) } -> std::same_as<std::shared_ptr<T>>;
};
template <typename T>
concept HasDecodingConstructor = std::constructible_from<T, Decoder&> && !std::same_as<T, Decoder>;

template <typename T> void encodeInto(Node& node, const Path& path, const EncodingContext& context, const T& value);
template <typename T> T decodeFrom(const Node& node, const Path& path, const DecodingContext& context);

// Leaf readers; each throws DecodingError naming the path.
[[noreturn]] void throwTypeMismatch(const Node& node, const Path& path, std::string_view expected);
[[noreturn]] void throwValueNotFound(const Path& path, std::string_view expected);
bool readBool(const Node& node, const Path& path);
std::int64_t readInt64(const Node& node, const Path& path, std::string_view typeName);
std::uint64_t readUInt64(const Node& node, const Path& path, std::string_view typeName);
double readDouble(const Node& node, const Path& path, std::string_view typeName);
const std::string& readString(const Node& node, const Path& path);
Date readDate(const Node& node, const Path& path, const DecodingContext& context);
Data readData(const Node& node, const Path& path, const DecodingContext& context);
UUID readUUID(const Node& node, const Path& path);
double shortestFloat(float value);

template <Integer T> constexpr std::string_view integerTypeName() {
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 1) return "Int8";
        else if constexpr (sizeof(T) == 2) return "Int16";
        else if constexpr (sizeof(T) == 4) return "Int32";
        else return "Int64";
    } else {
        if constexpr (sizeof(T) == 1) return "UInt8";
        else if constexpr (sizeof(T) == 2) return "UInt16";
        else if constexpr (sizeof(T) == 4) return "UInt32";
        else return "UInt64";
    }
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Encoding

class KeyedEncodingContainer;
class UnkeyedEncodingContainer;
class SingleValueEncodingContainer;

/// Handed to a record's encode(): opens the one container the record writes into.
class Encoder {
public:
    Encoder(detail::Node& node, detail::Path path, const detail::EncodingContext& context)
        : node_(&node), path_(std::move(path)), context_(&context) {}

    /// A keyed container (an object / dictionary). Asking again gives the same storage.
    KeyedEncodingContainer container();
    /// An unkeyed container (an array). Asking again gives the same storage.
    UnkeyedEncodingContainer unkeyedContainer();
    SingleValueEncodingContainer singleValueContainer();

    CodingPath codingPath() const { return detail::materialize(path_); }
    const CodingUserInfo& userInfo() const noexcept { return context_->userInfo; }

private:
    detail::Node* node_;
    detail::Path path_;
    const detail::EncodingContext* context_;
};

class KeyedEncodingContainer {
public:
    KeyedEncodingContainer(detail::Node::Object& object, detail::Path path, const detail::EncodingContext& context)
        : object_(&object), path_(std::move(path)), context_(&context) {}

    /// Writes the value under `key`; an empty optional or null pointer is written as the coder's null.
    template <typename T> void encode(std::string_view key, const T& value) {
        const std::string name(key);
        detail::encodeInto((*object_)[name], detail::appendPath(path_, CodingKey(name)), *context_, value);
    }
    void encode(std::string_view key, const char* value) { encode(key, std::string(value)); }
    void encode(std::string_view key, std::string_view value) { encode(key, std::string(value)); }

    /// Writes the value only when present; nothing at all (not even null) otherwise.
    template <typename T> void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) encode(key, *value);
    }
    template <typename T> void encodeIfPresent(std::string_view key, const std::shared_ptr<T>& value) {
        if (value) encode(key, *value);
    }
    /// Writes the coder's null ("$null" in a property list, null in JSON).
    void encodeNil(std::string_view key);

    KeyedEncodingContainer nestedContainer(std::string_view key);
    UnkeyedEncodingContainer nestedUnkeyedContainer(std::string_view key);
    /// An encoder for the value under `key` (for example to encode a base part there).
    Encoder superEncoder(std::string_view key);

    CodingPath codingPath() const { return detail::materialize(path_); }

private:
    detail::Node::Object* object_;
    detail::Path path_;
    const detail::EncodingContext* context_;
};

/// Appends values to an array. A nested container of it stays valid until the next value is
/// appended here.
class UnkeyedEncodingContainer {
public:
    UnkeyedEncodingContainer(detail::Node::Array& array, detail::Path path, const detail::EncodingContext& context)
        : array_(&array), path_(std::move(path)), context_(&context) {}

    template <typename T> void encode(const T& value) {
        auto path = detail::appendPath(path_, CodingKey::index(static_cast<std::int64_t>(array_->size())));
        array_->emplace_back();
        detail::encodeInto(array_->back(), path, *context_, value);
    }
    void encode(const char* value) { encode(std::string(value)); }
    void encode(std::string_view value) { encode(std::string(value)); }
    void encodeNil();
    KeyedEncodingContainer nestedContainer();
    UnkeyedEncodingContainer nestedUnkeyedContainer();
    Encoder superEncoder();

    std::size_t count() const noexcept { return array_->size(); }
    CodingPath codingPath() const { return detail::materialize(path_); }

private:
    detail::Node::Array* array_;
    detail::Path path_;
    const detail::EncodingContext* context_;
};

class SingleValueEncodingContainer {
public:
    SingleValueEncodingContainer(detail::Node& node, detail::Path path, const detail::EncodingContext& context)
        : node_(&node), path_(std::move(path)), context_(&context) {}

    template <typename T> void encode(const T& value) { detail::encodeInto(*node_, path_, *context_, value); }
    void encode(const char* value) { encode(std::string(value)); }
    void encode(std::string_view value) { encode(std::string(value)); }
    void encodeNil() { node_->value = std::monostate{}; }

    CodingPath codingPath() const { return detail::materialize(path_); }

private:
    detail::Node* node_;
    detail::Path path_;
    const detail::EncodingContext* context_;
};

// ---------------------------------------------------------------------------------------------
// Decoding

class KeyedDecodingContainer;
class UnkeyedDecodingContainer;
class SingleValueDecodingContainer;

/// Handed to a record's decode(): opens the container the record reads from.
class Decoder {
public:
    Decoder(const detail::Node& node, detail::Path path, const detail::DecodingContext& context)
        : node_(&node), path_(std::move(path)), context_(&context) {}

    /// The keyed container; type mismatch when the value is no object / dictionary.
    KeyedDecodingContainer container() const;
    /// The unkeyed container; type mismatch when the value is no array.
    UnkeyedDecodingContainer unkeyedContainer() const;
    SingleValueDecodingContainer singleValueContainer() const;

    CodingPath codingPath() const { return detail::materialize(path_); }
    const CodingUserInfo& userInfo() const noexcept { return context_->userInfo; }

private:
    const detail::Node* node_;
    detail::Path path_;
    const detail::DecodingContext* context_;
};

class KeyedDecodingContainer {
public:
    KeyedDecodingContainer(const detail::Node::Object& object, detail::Path path,
                           const detail::DecodingContext& context)
        : object_(&object), path_(std::move(path)), context_(&context) {}

    /// True when the key is present, even with a null value.
    bool contains(std::string_view key) const { return object_->find(std::string(key)) != object_->end(); }
    std::vector<std::string> allKeys() const;
    /// The one key of an enumeration-with-cases object ({"case": {payload}}); type mismatch
    /// ("Invalid number of keys found, expected one.") when the object has no key or more than one.
    std::string singleKey() const;

    /// The value under `key`: key not found when missing, value not found when null (unless T
    /// is an optional), type mismatch or data corrupted when it cannot be read as T.
    template <typename T> T decode(std::string_view key) const {
        const std::string name(key);
        auto it = object_->find(name);
        auto path = detail::appendPath(path_, CodingKey(name));
        if (it == object_->end()) throwKeyNotFound(name);
        return detail::decodeFrom<T>(it->second, path, *context_);
    }
    /// The value under `key`, or nothing when the key is missing or null.
    template <typename T> std::optional<T> decodeIfPresent(std::string_view key) const {
        const std::string name(key);
        auto it = object_->find(name);
        if (it == object_->end() || context_->isNull(it->second)) return std::nullopt;
        return detail::decodeFrom<T>(it->second, detail::appendPath(path_, CodingKey(name)), *context_);
    }
    /// True when the value under `key` is null; key not found when missing.
    bool decodeNil(std::string_view key) const;

    KeyedDecodingContainer nestedContainer(std::string_view key) const;
    UnkeyedDecodingContainer nestedUnkeyedContainer(std::string_view key) const;
    /// A decoder for the value under `key`; key not found when missing.
    Decoder superDecoder(std::string_view key) const;

    CodingPath codingPath() const { return detail::materialize(path_); }

private:
    [[noreturn]] void throwKeyNotFound(const std::string& key) const;
    const detail::Node& child(std::string_view key) const;

    const detail::Node::Object* object_;
    detail::Path path_;
    const detail::DecodingContext* context_;
};

class UnkeyedDecodingContainer {
public:
    UnkeyedDecodingContainer(const detail::Node::Array& array, detail::Path path,
                             const detail::DecodingContext& context)
        : array_(&array), path_(std::move(path)), context_(&context) {}

    std::size_t count() const noexcept { return array_->size(); }
    bool isAtEnd() const noexcept { return index_ >= array_->size(); }
    std::size_t currentIndex() const noexcept { return index_; }

    /// The next value; value not found at the end or for a null (unless T is an optional).
    template <typename T> T decode() {
        const detail::Node& node = next();
        return detail::decodeFrom<T>(node, detail::appendPath(path_, CodingKey::index(static_cast<std::int64_t>(index_++))),
                                     *context_);
    }
    /// The next value, or nothing when it is null.
    template <typename T> std::optional<T> decodeIfPresent() {
        const detail::Node& node = next();
        if (context_->isNull(node)) {
            ++index_;
            return std::nullopt;
        }
        return decode<T>();
    }
    /// True (and moves on) when the next value is null.
    bool decodeNil();
    KeyedDecodingContainer nestedContainer();
    UnkeyedDecodingContainer nestedUnkeyedContainer();
    Decoder superDecoder();

    CodingPath codingPath() const { return detail::materialize(path_); }

private:
    const detail::Node& next() const;

    const detail::Node::Array* array_;
    detail::Path path_;
    const detail::DecodingContext* context_;
    std::size_t index_ = 0;
};

class SingleValueDecodingContainer {
public:
    SingleValueDecodingContainer(const detail::Node& node, detail::Path path, const detail::DecodingContext& context)
        : node_(&node), path_(std::move(path)), context_(&context) {}

    template <typename T> T decode() const { return detail::decodeFrom<T>(*node_, path_, *context_); }
    bool decodeNil() const { return context_->isNull(*node_); }

    CodingPath codingPath() const { return detail::materialize(path_); }

private:
    const detail::Node* node_;
    detail::Path path_;
    const detail::DecodingContext* context_;
};

// ---------------------------------------------------------------------------------------------
// Value forms shared by several records

// Enumerations with raw values: Platform/Coding/Enumeration.hpp.

/// The stored form of a measurement:
/// {"value": real, "unit": {"symbol": text, "converter": {"coefficient": real, "constant": real}}}.
struct CodedMeasurement {
    double value = 0;
    std::string symbol;
    double coefficient = 1;
    double constant = 0;

    void encode(Encoder& encoder) const;
    static CodedMeasurement decode(Decoder& decoder);
    friend bool operator==(const CodedMeasurement&, const CodedMeasurement&) = default;
};

// ---------------------------------------------------------------------------------------------
// Dispatch of values to their forms

namespace detail {

template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T> struct IsSet : std::false_type {};
template <typename T, typename C, typename A> struct IsSet<std::set<T, C, A>> : std::true_type {};
template <typename T> struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <typename T> struct IsSharedPtr : std::false_type {};
template <typename T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T> void encodeInto(Node& node, const Path& path, const EncodingContext& context, const T& value) {
    if constexpr (std::same_as<T, bool>) {
        node.value = value;
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                node.value = static_cast<std::uint64_t>(value);
                return;
            }
        }
        node.value = static_cast<std::int64_t>(value);
    } else if constexpr (std::same_as<T, float>) {
        node.value = shortestFloat(value);
    } else if constexpr (std::floating_point<T>) {
        node.value = static_cast<double>(value);
    } else if constexpr (std::same_as<T, std::string>) {
        node.value = value;
    } else if constexpr (std::same_as<T, Date> || std::same_as<T, Data>) {
        node.value = value;
    } else if constexpr (std::same_as<T, UUID>) {
        node.value = value.uuidString();
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            encodeInto(node, path, context, *value);
        else
            node.value = std::monostate{};
    } else if constexpr (IsSharedPtr<T>::value) {
        if (value)
            encodeInto(node, path, context, *value);
        else
            node.value = std::monostate{};
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        node.value = Node::Array{};
        auto& array = std::get<Node::Array>(node.value);
        array.reserve(value.size());
        std::int64_t i = 0;
        for (const auto& element : value) {
            array.emplace_back();
            encodeInto(array.back(), appendPath(path, CodingKey::index(i++)), context, element);
        }
    } else if constexpr (IsMap<T>::value) {
        using Key = typename T::key_type;
        if constexpr (std::same_as<Key, std::string> || Integer<Key>) {
            node.value = Node::Object{};
            auto& object = std::get<Node::Object>(node.value);
            for (const auto& [key, element] : value) {
                std::string name;
                if constexpr (std::same_as<Key, std::string>)
                    name = key;
                else
                    name = std::to_string(key);
                encodeInto(object[name], appendPath(path, CodingKey(name)), context, element);
            }
        } else {
            // Keys that are neither text nor integers: one array alternating key and value.
            node.value = Node::Array{};
            auto& array = std::get<Node::Array>(node.value);
            std::int64_t i = 0;
            for (const auto& [key, element] : value) {
                array.emplace_back();
                encodeInto(array.back(), appendPath(path, CodingKey::index(i++)), context, key);
                array.emplace_back();
                encodeInto(array.back(), appendPath(path, CodingKey::index(i++)), context, element);
            }
        }
    } else if constexpr (HasEncodeMember<T>) {
        Encoder encoder(node, path, context);
        value.encode(encoder);
    } else {
        Encoder encoder(node, path, context);
        Codable<T>::encode(encoder, value);
    }
}

template <typename T> T decodeFrom(const Node& node, const Path& path, const DecodingContext& context) {
    if constexpr (IsOptional<T>::value) {
        if (context.isNull(node)) return std::nullopt;
        return decodeFrom<typename T::value_type>(node, path, context);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (context.isNull(node)) return nullptr;
        using Element = typename T::element_type;
        if constexpr (HasSharedDecodeMember<Element>) {
            // Objects that cannot be copied (they own a lock, say) make themselves.
            Decoder decoder(node, path, context);
            return Element::decode(decoder);
        } else {
            return std::make_shared<Element>(decodeFrom<Element>(node, path, context));
        }
    } else {
        if (context.isNull(node)) {
            if constexpr (std::same_as<T, bool>) throwValueNotFound(path, "Bool");
            else if constexpr (std::floating_point<T> || Integer<T>) throwValueNotFound(path, "number");
            else if constexpr (std::same_as<T, std::string>) throwValueNotFound(path, "String");
            else throwValueNotFound(path, "value");
        }
        if constexpr (std::same_as<T, bool>) {
            return readBool(node, path);
        } else if constexpr (Integer<T>) {
            constexpr auto name = integerTypeName<T>();
            if constexpr (std::is_unsigned_v<T>) {
                const std::uint64_t value = readUInt64(node, path, name);
                if (value > std::numeric_limits<T>::max())
                    throw DecodingError::dataCorrupted(materialize(path),
                                                       fmt::format("Parsed number <{}> does not fit in {}.", value, name));
                return static_cast<T>(value);
            } else {
                const std::int64_t value = readInt64(node, path, name);
                if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                    throw DecodingError::dataCorrupted(materialize(path),
                                                       fmt::format("Parsed number <{}> does not fit in {}.", value, name));
                return static_cast<T>(value);
            }
        } else if constexpr (std::same_as<T, float>) {
            const double value = readDouble(node, path, "Float");
            if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max())
                throw DecodingError::dataCorrupted(materialize(path),
                                                   fmt::format("Parsed number <{}> does not fit in Float.", value));
            return static_cast<float>(value);
        } else if constexpr (std::floating_point<T>) {
            return static_cast<T>(readDouble(node, path, "Double"));
        } else if constexpr (std::same_as<T, std::string>) {
            return readString(node, path);
        } else if constexpr (std::same_as<T, Date>) {
            return readDate(node, path, context);
        } else if constexpr (std::same_as<T, Data>) {
            return readData(node, path, context);
        } else if constexpr (std::same_as<T, UUID>) {
            return readUUID(node, path);
        } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
            const auto* array = std::get_if<Node::Array>(&node.value);
            if (!array) throwTypeMismatch(node, path, "Array");
            T result;
            if constexpr (IsVector<T>::value) result.reserve(array->size());
            std::int64_t i = 0;
            for (const auto& element : *array) {
                auto value = decodeFrom<typename T::value_type>(element, appendPath(path, CodingKey::index(i++)), context);
                if constexpr (IsVector<T>::value)
                    result.push_back(std::move(value));
                else
                    result.insert(std::move(value));
            }
            return result;
        } else if constexpr (IsMap<T>::value) {
            using Key = typename T::key_type;
            using Mapped = typename T::mapped_type;
            T result;
            if constexpr (std::same_as<Key, std::string> || Integer<Key>) {
                const auto* object = std::get_if<Node::Object>(&node.value);
                if (!object) throwTypeMismatch(node, path, "Dictionary");
                for (const auto& [name, element] : *object) {
                    auto childPath = appendPath(path, CodingKey(name));
                    if constexpr (std::same_as<Key, std::string>) {
                        result.emplace(name, decodeFrom<Mapped>(element, childPath, context));
                    } else {
                        Key key{};
                        const char* end = name.data() + name.size();
                        auto [ptr, error] = std::from_chars(name.data(), end, key);
                        if (error != std::errc() || ptr != end)
                            throw DecodingError(DecodingError::Kind::typeMismatch, materialize(childPath),
                                                "Expected an integer key but found \"" + name + "\" instead.");
                        result.emplace(key, decodeFrom<Mapped>(element, childPath, context));
                    }
                }
            } else {
                const auto* array = std::get_if<Node::Array>(&node.value);
                if (!array) throwTypeMismatch(node, path, "Array");
                if (array->size() % 2 != 0)
                    throw DecodingError::dataCorrupted(materialize(path),
                                                       "Expected collection of key-value pairs; encountered odd-length "
                                                       "array instead.");
                for (std::size_t i = 0; i < array->size(); i += 2) {
                    auto key = decodeFrom<Key>((*array)[i], appendPath(path, CodingKey::index(static_cast<std::int64_t>(i))),
                                               context);
                    auto value = decodeFrom<Mapped>((*array)[i + 1],
                                                    appendPath(path, CodingKey::index(static_cast<std::int64_t>(i + 1))),
                                                    context);
                    // A key that occurs twice keeps the value of its later pair.
                    result.insert_or_assign(std::move(key), std::move(value));
                }
            }
            return result;
        } else if constexpr (HasDecodeMember<T>) {
            Decoder decoder(node, path, context);
            return T::decode(decoder);
        } else if constexpr (HasDecodingConstructor<T>) {
            Decoder decoder(node, path, context);
            return T(decoder);
        } else {
            Decoder decoder(node, path, context);
            return Codable<T>::decode(decoder);
        }
    }
}

} // namespace detail

} // namespace platform
