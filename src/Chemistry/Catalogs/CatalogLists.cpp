/*
 * Orders catalog names for display. The two in-place sorts use the same collation comparison, and
 * the other functions copy their input into a list and pass it through one of them, so pairs and
 * plain names follow the same order. The sorts are stable: entries that the collation holds equal
 * keep the order they came in.
 */
#include "Chemistry/Catalogs/CatalogLists.hpp"

#include <algorithm>

#include "Platform/Foundation/Collation.hpp"

namespace chemistry {

void sortByLocalizedName(CatalogList& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return platform::localizedCaseInsensitiveCompare(a.first, b.first) < 0;
    });
}

void sortLocalizedCaseInsensitive(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::localizedCaseInsensitiveCompare(a, b) < 0;
    });
}

CatalogList sortedCatalogList(const std::map<std::string, platform::UUID>& names) {
    // The map yields its names in byte order, so "Abc" precedes "abc" here and the stable sort
    // keeps them so.
    CatalogList list(names.begin(), names.end());
    sortByLocalizedName(list);
    return list;
}

std::vector<std::string> sortedCatalogNames(const std::map<std::string, platform::UUID>& names) {
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const auto& entry : names) result.push_back(entry.first);
    sortLocalizedCaseInsensitive(result);
    return result;
}

CatalogList sortedCatalogList(CatalogList list) {
    sortByLocalizedName(list);
    return list;
}

std::vector<std::string> sortedCatalogNames(const CatalogList& list) {
    std::vector<std::string> result;
    result.reserve(list.size());
    for (const auto& entry : list) result.push_back(entry.first);
    sortLocalizedCaseInsensitive(result);
    return result;
}

} // namespace chemistry
