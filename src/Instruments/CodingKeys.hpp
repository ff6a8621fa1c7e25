#pragma once

// The texts of a record's coding keys, whose enumeration values are the integers that coders
// keying by integers use.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace instruments::detail {

template <typename Key, std::size_t N> struct CodingKeyTexts {
    std::array<std::pair<Key, std::string_view>, N> entries;

    constexpr std::string_view text(Key key) const noexcept {
        for (const auto& [k, t] : entries)
            if (k == key) return t;
        return {};
    }
    constexpr std::optional<Key> key(std::string_view text) const noexcept {
        for (const auto& [k, t] : entries)
            if (t == text) return k;
        return std::nullopt;
    }
    constexpr std::optional<Key> key(std::int64_t value) const noexcept {
        for (const auto& [k, t] : entries)
            if (static_cast<std::int64_t>(k) == value) return k;
        return std::nullopt;
    }
};

} // namespace instruments::detail
