#pragma once

// Lookups by identity on lists of records that carry a `uuid` field.

#include <cstddef>
#include <optional>
#include <vector>

#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

/// The first element with that UUID; none for no UUID or no match.
template <typename T>
std::optional<T> firstWithUUID(const std::vector<T>& items, const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    for (const auto& item : items)
        if (item.uuid == *uuid) return item;
    return std::nullopt;
}

template <typename T>
std::optional<std::size_t> firstIndexWithUUID(const std::vector<T>& items, const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].uuid == *uuid) return i;
    return std::nullopt;
}

/// Replaces the first element with that UUID by `value` in place; nothing for no UUID, no value
/// or no match (the list keeps its order and length).
template <typename T>
void replaceWithUUID(std::vector<T>& items, const std::optional<platform::UUID>& uuid, const std::optional<T>& value) {
    if (!value) return;
    if (const auto index = firstIndexWithUUID(items, uuid)) items[*index] = *value;
}

} // namespace chemistry
