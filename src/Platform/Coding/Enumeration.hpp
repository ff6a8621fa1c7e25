#pragma once

// One mechanism for every enumeration with a raw value: a table of cases with their texts, the
// raw value, the initialisers from a raw value and from a text, the list of cases and the coding
// as one integer. An enumeration opts in by specialising platform::EnumerationTraits:
//
//   namespace chemistry { enum class IonCharge : std::int8_t { neutral = 0, single = 1 }; }
//
//   template <> struct platform::EnumerationTraits<chemistry::IonCharge> {
//       using E = chemistry::IonCharge;
//       static constexpr std::string_view name = "IonCharge";       // type name in error texts
//       static constexpr EnumerationCase<E> cases[]{{E::neutral, "neutral"}, {E::single, "+1"}};
//       // Optional members:
//       static constexpr bool listable = true;                      // allCases<E>() (default true)
//       static constexpr std::optional<E> textDefault = E::neutral; // enumFromText<E>, falling back
//       static constexpr bool failableTextInitialiser = true;       // or: enumFromText<E> -> optional
//       static constexpr EnumerationCase<E> textCases[]{...};       // texts read, where not cases
//       static constexpr EnumerationCase<E> caseNames[]{...};       // keys of a case dictionary
//       using Coding = ...;                                         // another stored form (below)
//   };
//
// Every table (cases, textCases, caseNames) lists the cases in declaration order; it may also be
// a static function giving a std::span, for a table defined in a source file.
//
// Specialise the traits right after the enumeration, before anything uses these functions on it:
// a use before the specialisation does not see it.
//
// Then rawValue(v), enumFromRawValue<E>(raw), description(v), enumFromText<E>(text),
// allCases<E>() and Codable<E> all work. The raw value is the enumeration's underlying integer;
// its width names the Swift raw type in decoding errors ("Int8", "Int32", "Int" for 64 bits).

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "Platform/Coding/CodingContainers.hpp"

namespace platform {

template <typename E> struct EnumerationCase {
    E value;
    std::string_view text;
};

/// Specialised per enumeration; see the example at the top of this file.
template <typename E> struct EnumerationTraits;

namespace detail {

template <typename Table, typename E>
concept CaseTable = std::convertible_to<Table, std::span<const EnumerationCase<E>>>;

// Each table of the traits is an array or a function giving a span; these read either.
template <typename E> std::span<const EnumerationCase<E>> cases() noexcept {
    if constexpr (requires { EnumerationTraits<E>::cases(); }) return EnumerationTraits<E>::cases();
    else return EnumerationTraits<E>::cases;
}
template <typename E> std::span<const EnumerationCase<E>> textCases() noexcept {
    if constexpr (requires { EnumerationTraits<E>::textCases(); }) return EnumerationTraits<E>::textCases();
    else if constexpr (requires { EnumerationTraits<E>::textCases; }) return EnumerationTraits<E>::textCases;
    else return cases<E>();
}
template <typename E> std::span<const EnumerationCase<E>> caseNames() noexcept {
    if constexpr (requires { EnumerationTraits<E>::caseNames(); }) return EnumerationTraits<E>::caseNames();
    else return EnumerationTraits<E>::caseNames;
}

} // namespace detail

template <typename E>
concept RawValueEnumeration =
    std::is_enum_v<E> &&
    requires {
        { EnumerationTraits<E>::name } -> std::convertible_to<std::string_view>;
    } &&
    (requires {
        { EnumerationTraits<E>::cases() } -> detail::CaseTable<E>;
    } || requires {
        { EnumerationTraits<E>::cases } -> detail::CaseTable<E>;
    });

namespace detail {

/// Swift's name of a raw integer type, as it appears in decoding errors.
template <typename Raw> constexpr std::string_view swiftIntegerName() {
    constexpr bool isSigned = std::is_signed_v<Raw>;
    if constexpr (sizeof(Raw) == 1) return isSigned ? "Int8" : "UInt8";
    else if constexpr (sizeof(Raw) == 2) return isSigned ? "Int16" : "UInt16";
    else if constexpr (sizeof(Raw) == 4) return isSigned ? "Int32" : "UInt32";
    else return isSigned ? "Int" : "UInt";
}

} // namespace detail

/// The case table of an enumeration that keeps more columns per case: each entry's `value` with
/// the text in column `text`. Lets the traits' tables be views of one table of entries.
template <typename Entry, std::size_t N>
constexpr auto enumerationCases(const std::array<Entry, N>& entries, std::string_view Entry::*text) {
    std::array<EnumerationCase<decltype(Entry::value)>, N> result{};
    for (std::size_t i = 0; i < N; ++i) result[i] = {entries[i].value, entries[i].*text};
    return result;
}

template <RawValueEnumeration E> constexpr std::underlying_type_t<E> rawValue(E value) noexcept {
    return static_cast<std::underlying_type_t<E>>(value);
}

/// The case with this raw value, or nothing when no case has it.
template <RawValueEnumeration E> std::optional<E> enumFromRawValue(std::int64_t raw) noexcept {
    for (const auto& c : detail::cases<E>())
        if (static_cast<std::int64_t>(rawValue(c.value)) == raw) return c.value;
    return std::nullopt;
}

/// The case's text (its name, with the exceptions the enumeration gives).
template <RawValueEnumeration E> std::string_view description(E value) noexcept {
    for (const auto& c : detail::cases<E>())
        if (c.value == value) return c.text;
    return {};
}

template <typename E>
concept HasFallbackTextInitialiser = RawValueEnumeration<E> && requires {
    { EnumerationTraits<E>::textDefault } -> std::convertible_to<std::optional<E>>;
} && EnumerationTraits<E>::textDefault.has_value();

template <typename E>
concept HasFailableTextInitialiser = RawValueEnumeration<E> && requires {
    { EnumerationTraits<E>::failableTextInitialiser } -> std::convertible_to<bool>;
} && EnumerationTraits<E>::failableTextInitialiser;

template <typename E>
concept HasTextInitialiser = HasFallbackTextInitialiser<E> || HasFailableTextInitialiser<E>;

/// The case whose text equals `text` exactly (every byte counts; a case with an empty text is
/// never read). Otherwise the enumeration's default case, or nothing where the initialiser is
/// failable.
template <typename E>
    requires HasTextInitialiser<E>
auto enumFromText(std::string_view text) noexcept {
    std::optional<E> found;
    for (const auto& c : detail::textCases<E>())
        if (!c.text.empty() && c.text == text) {
            found = c.value;
            break;
        }
    if constexpr (HasFallbackTextInitialiser<E>) return found.value_or(*EnumerationTraits<E>::textDefault);
    else return found;
}

namespace detail {
template <typename E> constexpr bool listable() {
    if constexpr (requires { EnumerationTraits<E>::listable; }) return EnumerationTraits<E>::listable;
    else return true;
}
} // namespace detail

template <typename E>
concept ListableEnumeration = RawValueEnumeration<E> && detail::listable<E>();

/// All cases in declaration order (one list per enumeration, built on first use).
template <typename E>
    requires ListableEnumeration<E>
const std::vector<E>& allCases() {
    static const std::vector<E> cases = [] {
        std::vector<E> result;
        for (const auto& c : detail::cases<E>()) result.push_back(c.value);
        return result;
    }();
    return cases;
}

/// The stored form of an enumeration with raw values: one integer, its raw value. A number that
/// does not fit the raw type, or that names no case, is corrupted data.
template <RawValueEnumeration E> struct RawValueCoding {
    using Raw = std::underlying_type_t<E>;

    static void encode(Encoder& encoder, const E& value) {
        encoder.singleValueContainer().encode(static_cast<std::int64_t>(rawValue(value)));
    }
    static E decode(Decoder& decoder) {
        const Raw raw = decoder.singleValueContainer().decode<Raw>();
        if (auto value = enumFromRawValue<E>(raw)) return *value;
        throw DecodingError::dataCorrupted(
            decoder.codingPath(), fmt::format("Cannot initialize {} from invalid {} value {}",
                                              EnumerationTraits<E>::name, detail::swiftIntegerName<Raw>(),
                                              static_cast<std::int64_t>(raw)));
    }
};

namespace detail {
template <typename E> struct EnumerationCoding {
    using type = RawValueCoding<E>;
};
template <typename E>
    requires requires { typename EnumerationTraits<E>::Coding; }
struct EnumerationCoding<E> {
    using type = typename EnumerationTraits<E>::Coding;
};
} // namespace detail

/// An enumeration travels in the form its traits name with `using Coding = ...;` (a type with
/// Codable's two static functions), by default RawValueCoding. Another stored form, such as a
/// case dictionary ({"gs": {}}) or a text raw value, is added as such a type.
template <RawValueEnumeration E> struct Codable<E> : detail::EnumerationCoding<E>::type {};

// Enumerations whose cases (some with payloads) are stored as a dictionary with one key, the
// case name: {"none": {}}, {"wavelet": {"_0": 4, "_1": 8}}. Their traits give the names in the
// table caseNames.

template <typename E>
concept HasCaseNames = RawValueEnumeration<E> && (requires { EnumerationTraits<E>::caseNames(); } ||
                                                  requires { EnumerationTraits<E>::caseNames; });

/// The case name that keys the case's dictionary.
template <HasCaseNames E> std::string_view caseName(E value) noexcept {
    for (const auto& c : detail::caseNames<E>())
        if (c.value == value) return c.text;
    return {};
}

/// The case whose name is the one key of the dictionary in `container`; keys that name no case
/// are passed over. Type mismatch "Invalid number of keys found, expected one." unless exactly one
/// key names a case.
template <HasCaseNames E> E decodeCaseKey(const KeyedDecodingContainer& container) {
    std::optional<E> found;
    std::size_t count = 0;
    for (const auto& key : container.allKeys())
        for (const auto& c : detail::caseNames<E>())
            if (c.text == key) {
                found = c.value;
                ++count;
                break;
            }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch, container.codingPath(),
                            "Invalid number of keys found, expected one.");
    return *found;
}

/// The stored form of an enumeration whose cases carry no payload, written as a dictionary with
/// one key, the case name, holding an empty dictionary ({"reflectron": {}}). Reading passes over
/// keys that name no case; unless exactly one key names a case it is a type mismatch ("Invalid
/// number of keys found, expected one."), and that key's value must be a dictionary.
template <HasCaseNames E> struct CaseDictionaryCoding {
    static void encode(Encoder& encoder, const E& value) {
        auto container = encoder.container();
        container.nestedContainer(caseName(value));
    }
    static E decode(Decoder& decoder) {
        const auto container = decoder.container();
        const E value = decodeCaseKey<E>(container);
        container.nestedContainer(caseName(value));
        return value;
    }
};

} // namespace platform
