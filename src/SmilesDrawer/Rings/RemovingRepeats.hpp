#pragma once

#include <functional>
#include <unordered_set>
#include <vector>

namespace smilesdrawer {

/// The elements whose key was not seen before, the first occurrence of each key kept, in order.
template <typename T, typename KeyOf, typename Hash = std::hash<std::invoke_result_t<KeyOf, const T&>>>
std::vector<T> removingRepeats(const std::vector<T>& elements, KeyOf keyOf, Hash hash = Hash{}) {
    using Key = std::invoke_result_t<KeyOf, const T&>;
    std::unordered_set<Key, Hash> seen(elements.size(), hash);
    std::vector<T> result;
    result.reserve(elements.size());
    for (const auto& element : elements)
        if (seen.insert(keyOf(element)).second) result.push_back(element);
    return result;
}

} // namespace smilesdrawer
