#pragma once

// How a catalog window's save puts what it changed onto the catalog as stored now: the window
// remembers what it read, and only its own changes against that read reach the stored lists, so
// that what another window saved meanwhile stays.

#include <algorithm>
#include <cstddef>
#include <map>
#include <type_traits>
#include <vector>

#include "Platform/Foundation/UUID.hpp"

namespace chemistry::detail {

/// The members a window lists, as it changed them against its read, put onto the members stored
/// now: the members it removed go, the members it added come after the member before them in the
/// window (first without one), and what others added or removed meanwhile stays so. A type listed
/// more than once counts by its occurrences. When the window changed the order of the members it
/// read, its order holds for those it lists.
template <typename Item>
std::vector<Item> mergedMembers(const std::vector<Item>& stored, const std::vector<Item>& window,
                                const std::vector<platform::UUID>& read) {
    const auto count = [](const auto& list, const platform::UUID& uuid) {
        return std::size_t(std::count_if(list.begin(), list.end(), [&](const auto& x) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, platform::UUID>)
                return x == uuid;
            else
                return x.uuid == uuid;
        }));
    };
    // The occurrences the window removed of each type it read go, the last ones first.
    std::map<platform::UUID, std::size_t> removed;
    for (const auto& uuid : read)
        if (!removed.contains(uuid)) {
            const auto was = count(read, uuid), is = count(window, uuid);
            removed[uuid] = was > is ? was - is : 0;
        }
    std::vector<Item> merged;
    for (auto item = stored.rbegin(); item != stored.rend(); ++item) {
        const auto found = removed.find(item->uuid);
        if (found != removed.end() && found->second > 0) {
            --found->second;
            continue;
        }
        merged.insert(merged.begin(), *item);
    }
    // The window's order of the members it read, against the read's order.
    std::vector<platform::UUID> windowOrder;
    for (const auto& item : window)
        if (count(read, item.uuid) > 0) windowOrder.push_back(item.uuid);
    std::vector<platform::UUID> readOrder;
    for (const auto& uuid : read)
        if (count(windowOrder, uuid) > 0) readOrder.push_back(uuid);
    std::vector<platform::UUID> firstWindowOrder, firstReadOrder;
    for (const auto& uuid : windowOrder)
        if (count(firstWindowOrder, uuid) == 0) firstWindowOrder.push_back(uuid);
    for (const auto& uuid : readOrder)
        if (count(firstReadOrder, uuid) == 0) firstReadOrder.push_back(uuid);
    if (firstWindowOrder != firstReadOrder) {
        const auto rank = [&](const platform::UUID& uuid) {
            const auto at = std::find(firstWindowOrder.begin(), firstWindowOrder.end(), uuid);
            return std::size_t(at - firstWindowOrder.begin());
        };
        // Only the members the window listed are moved: others keep their places among them.
        std::vector<std::size_t> places;
        std::vector<Item> moved;
        for (std::size_t i = 0; i < merged.size(); ++i)
            if (rank(merged[i].uuid) < firstWindowOrder.size()) {
                places.push_back(i);
                moved.push_back(merged[i]);
            }
        std::stable_sort(moved.begin(), moved.end(),
                         [&](const Item& a, const Item& b) { return rank(a.uuid) < rank(b.uuid); });
        for (std::size_t k = 0; k < places.size(); ++k) merged[places[k]] = moved[k];
    }
    // The occurrences the window added, unless the stored list has them already.
    std::map<platform::UUID, std::size_t> seen;
    for (std::size_t i = 0; i < window.size(); ++i) {
        const auto occurrence = ++seen[window[i].uuid];
        if (occurrence <= count(read, window[i].uuid) || occurrence <= count(merged, window[i].uuid)) continue;
        auto at = merged.begin();
        for (std::size_t j = i; j-- > 0;) {
            const auto before = std::find_if(merged.rbegin(), merged.rend(),
                                             [&](const Item& x) { return x.uuid == window[j].uuid; });
            if (before != merged.rend()) {
                at = before.base();
                break;
            }
        }
        merged.insert(at, window[i]);
    }
    return merged;
}

/// As mergedMembers, for members that are the catalog's own values (a target's contaminations, a
/// template's types): a member the window changed against its read (`same` tells it did not)
/// takes the window's value, every other the stored one.
template <typename Item, typename Same>
std::vector<Item> mergedOwnMembers(const std::vector<Item>& stored, const std::vector<Item>& window,
                                   const std::vector<Item>& read, Same same) {
    std::vector<platform::UUID> readUUIDs;
    for (const auto& item : read) readUUIDs.push_back(item.uuid);
    auto merged = mergedMembers(stored, window, readUUIDs);
    const auto find = [](const std::vector<Item>& list, const platform::UUID& uuid) {
        const auto found = std::find_if(list.begin(), list.end(), [&](const Item& x) { return x.uuid == uuid; });
        return found == list.end() ? nullptr : &*found;
    };
    for (auto& member : merged) {
        const auto* edited = find(window, member.uuid);
        const auto* was = find(read, member.uuid);
        if (edited && was && !same(*edited, *was)) member = *edited;
    }
    return merged;
}

/// A list of identifiers merged the same way.
inline std::vector<platform::UUID> mergedUUIDs(const std::vector<platform::UUID>& stored,
                                               const std::vector<platform::UUID>& window,
                                               const std::vector<platform::UUID>& read) {
    struct Member {
        platform::UUID uuid;
    };
    const auto members = [](const std::vector<platform::UUID>& uuids) {
        std::vector<Member> result;
        for (const auto& uuid : uuids) result.push_back({uuid});
        return result;
    };
    std::vector<platform::UUID> result;
    for (const auto& member : mergedMembers(members(stored), members(window), read)) result.push_back(member.uuid);
    return result;
}

/// `items` without those that `leftOut` names (by UUID): a window's list after a save left them out.
template <typename Item, typename Out>
std::vector<Item> withoutLeftOut(std::vector<Item> items, const std::vector<Out>& leftOut) {
    std::erase_if(items, [&](const Item& item) {
        return std::any_of(leftOut.begin(), leftOut.end(), [&](const Out& out) { return out.uuid == item.uuid; });
    });
    return items;
}

} // namespace chemistry::detail
