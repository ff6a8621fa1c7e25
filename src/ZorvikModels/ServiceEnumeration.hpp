#pragma once

// The machinery every service enumeration shares: a table of cases with their texts, the raw
// value, the initialisers from a raw value and from a text, the list of cases and the coding
// as one JSON integer. Each enumeration specialises EnumerationTraits.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "Platform/Coding/Coding.hpp"

namespace zorvikmodels {

template <typename E> struct EnumerationCase {
    E value;
    std::string_view text;
};

/// Specialised per enumeration with
///   static constexpr std::string_view name;            type name used in error texts
///   static std::span<const EnumerationCase<E>> cases(); declaration order
///   static constexpr bool listable;
///   static constexpr std::optional<E> textDefault;     nothing: no text initialiser
template <typename E> struct EnumerationTraits;

template <typename E>
concept ServiceEnumeration = std::is_enum_v<E> && requires {
    { EnumerationTraits<E>::name } -> std::convertible_to<std::string_view>;
    EnumerationTraits<E>::cases();
};

template <ServiceEnumeration E> constexpr std::underlying_type_t<E> rawValue(E value) {
    return static_cast<std::underlying_type_t<E>>(value);
}

/// The case with this raw value, or nothing when no case has it.
template <ServiceEnumeration E> std::optional<E> enumFromRawValue(std::int64_t raw) {
    for (const auto& c : EnumerationTraits<E>::cases())
        if (static_cast<std::int64_t>(rawValue(c.value)) == raw) return c.value;
    return std::nullopt;
}

/// The case's text (its name, with the exceptions the enumeration gives).
template <ServiceEnumeration E> std::string_view description(E value) {
    for (const auto& c : EnumerationTraits<E>::cases())
        if (c.value == value) return c.text;
    return {};
}

template <typename E>
concept HasTextInitialiser = ServiceEnumeration<E> && EnumerationTraits<E>::textDefault.has_value();

/// The case whose text equals `text` exactly; the enumeration's default case for any other text.
template <typename E>
    requires HasTextInitialiser<E>
E enumFromText(std::string_view text) {
    for (const auto& c : EnumerationTraits<E>::cases())
        if (c.text == text) return c.value;
    return *EnumerationTraits<E>::textDefault;
}

template <typename E>
concept ListableEnumeration = ServiceEnumeration<E> && EnumerationTraits<E>::listable;

/// All cases in declaration order.
template <typename E>
    requires ListableEnumeration<E>
std::vector<E> allCases() {
    std::vector<E> result;
    for (const auto& c : EnumerationTraits<E>::cases()) result.push_back(c.value);
    return result;
}

} // namespace zorvikmodels

// An enumeration travels as one JSON integer, its raw value. A number that does not fit the raw
// type, or that names no case, is corrupted data.
template <zorvikmodels::ServiceEnumeration E> struct platform::Codable<E> {
    using Raw = std::underlying_type_t<E>;

    static void encode(Encoder& encoder, const E& value) {
        encoder.singleValueContainer().encode(static_cast<std::int64_t>(zorvikmodels::rawValue(value)));
    }
    static E decode(Decoder& decoder) {
        const Raw raw = decoder.singleValueContainer().decode<Raw>();
        if (auto value = zorvikmodels::enumFromRawValue<E>(raw)) return *value;
        throw DecodingError::dataCorrupted(
            decoder.codingPath(), fmt::format("Cannot initialize {} from invalid {} value {}",
                                              zorvikmodels::EnumerationTraits<E>::name,
                                              sizeof(Raw) == 1 ? "Int8" : "Int", static_cast<std::int64_t>(raw)));
    }
};
