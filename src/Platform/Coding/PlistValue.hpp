#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"

namespace platform {

/// A property-list file or value that cannot be read or written.
class PlistError : public Error {
public:
    using Error::Error;
};

/// One value of a property list: a tree of dictionaries, arrays, strings, integers, reals,
/// booleans, dates, data and UIDs (the object references of keyed archives).
class PlistValue {
public:
    using Dictionary = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;
    struct Uid {
        std::uint64_t value = 0;
        friend bool operator==(const Uid&, const Uid&) = default;
    };
    enum class Type { dictionary, array, string, integer, real, boolean, date, data, uid };

    /// An empty dictionary.
    PlistValue() : value_(Dictionary{}) {}
    // Out of line: keeps the variant's copy and move code in one place (and spares callers
    // spurious -Wmaybe-uninitialized reports of g++ 12 on inlined variant moves).
    PlistValue(const PlistValue&);
    PlistValue(PlistValue&&) noexcept;
    PlistValue& operator=(const PlistValue&);
    PlistValue& operator=(PlistValue&&) noexcept;
    ~PlistValue();
    PlistValue(Dictionary value) : value_(std::move(value)) {}
    PlistValue(Array value) : value_(std::move(value)) {}
    PlistValue(std::string value) : value_(std::move(value)) {}
    PlistValue(std::string_view value) : value_(std::string(value)) {}
    PlistValue(const char* value) : value_(std::string(value)) {}
    PlistValue(bool value) : value_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    PlistValue(T value) : value_(makeInteger(value)) {}
    template <std::floating_point T>
    PlistValue(T value) : value_(static_cast<double>(value)) {}
    PlistValue(Date value) : value_(value) {}
    PlistValue(Data value) : value_(std::move(value)) {}
    PlistValue(Uid value) : value_(value) {}

    Type type() const noexcept;
    /// "dictionary", "array", "string", ... for messages.
    static const char* typeName(Type type) noexcept;

    bool isDictionary() const noexcept { return type() == Type::dictionary; }
    bool isArray() const noexcept { return type() == Type::array; }
    bool isString() const noexcept { return type() == Type::string; }
    bool isInteger() const noexcept { return type() == Type::integer; }
    bool isReal() const noexcept { return type() == Type::real; }
    bool isBoolean() const noexcept { return type() == Type::boolean; }
    bool isDate() const noexcept { return type() == Type::date; }
    bool isData() const noexcept { return type() == Type::data; }
    bool isUid() const noexcept { return type() == Type::uid; }

    // Accessors throw PlistError when the value has another type.
    const Dictionary& asDictionary() const;
    Dictionary& asDictionary();
    const Array& asArray() const;
    Array& asArray();
    const std::string& asString() const;
    /// The integer; throws when it is an unsigned value above the signed 64-bit range.
    std::int64_t asInteger() const;
    /// The integer as unsigned; throws when it is negative.
    std::uint64_t asUnsignedInteger() const;
    /// True for an integer above the signed 64-bit range (kept as unsigned).
    bool isLargeUnsigned() const noexcept;
    double asReal() const;
    bool asBoolean() const;
    Date asDate() const;
    const Data& asData() const;
    Uid asUid() const;

    /// The value under `key` of a dictionary; nullptr when absent or when this is no dictionary.
    const PlistValue* find(std::string_view key) const;
    PlistValue* find(std::string_view key);

    friend bool operator==(const PlistValue&, const PlistValue&) = default;

    /// Reads a binary ("bplist00") or XML property list; throws PlistError on corrupt input.
    static PlistValue fromBytes(const Data& bytes);
    static PlistValue fromBytes(std::string_view bytes);
    /// Binary property list ("bplist00").
    Data toBinary() const;
    /// XML property list (UTF-8).
    std::string toXML() const;

    /// Reads a property-list file of either format; throws PlistError.
    static PlistValue readFile(const std::filesystem::path& path);
    /// Writes the value atomically (temporary file beside the target, then rename); throws PlistError.
    void writeFile(const std::filesystem::path& path, bool binary = true) const;

private:
    struct Integer {
        std::int64_t bits = 0;
        bool largeUnsigned = false; // bits hold an unsigned value above INT64_MAX
        friend bool operator==(const Integer&, const Integer&) = default;
    };
    template <std::integral T> static Integer makeInteger(T value) {
        if constexpr (std::is_unsigned_v<T>) {
            if (static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(INT64_MAX))
                return {static_cast<std::int64_t>(static_cast<std::uint64_t>(value)), true};
        }
        return {static_cast<std::int64_t>(value), false};
    }
    [[noreturn]] void mismatch(Type expected) const;

    std::variant<Dictionary, Array, std::string, Integer, double, bool, Date, Data, Uid> value_;
};

} // namespace platform
