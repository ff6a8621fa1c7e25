#pragma once

// The coding keys of a record as a table of (case, text, integer value): a key is found from its
// text by exact comparison and from its integer value; anything else names no key.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace chemistry {

template <typename Key> struct CodingKeyEntry {
    Key key;
    std::string_view text;
    std::int64_t value;
};

template <typename Key, std::size_t N>
constexpr std::optional<Key> codingKeyNamed(const std::array<CodingKeyEntry<Key>, N>& table,
                                            std::string_view text) noexcept {
    for (const auto& entry : table)
        if (entry.text == text) return entry.key;
    return std::nullopt;
}

template <typename Key, std::size_t N>
constexpr std::optional<Key> codingKeyValued(const std::array<CodingKeyEntry<Key>, N>& table,
                                             std::int64_t value) noexcept {
    for (const auto& entry : table)
        if (entry.value == value) return entry.key;
    return std::nullopt;
}

template <typename Key, std::size_t N>
constexpr const CodingKeyEntry<Key>& codingKeyEntry(const std::array<CodingKeyEntry<Key>, N>& table, Key key) noexcept {
    for (const auto& entry : table)
        if (entry.key == key) return entry;
    return table[0];
}

} // namespace chemistry
