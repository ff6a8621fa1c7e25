/*
 * Words the question asked before a type in use is deleted, and keeps the panel's rows sorted and
 * searchable. A new sort order reaches sortItems through the subscription and reorders the rows in
 * place; filteredItems then copies out the matches in that order.
 */
#include "ChemistryUI/TypeSelection/TypeSelectionViewModel.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Platform/Foundation/Collation.hpp"

namespace chemistryui {

std::optional<TypeDeletionQuestion> typeDeletionQuestion(const std::string& name, const std::string& catalogKind,
                                                         const std::vector<std::string>& catalogs,
                                                         const std::vector<std::string>& holders,
                                                         const std::string& holdersLose) {
    if (catalogs.empty() && holders.empty()) return std::nullopt;
    // As the deletion of line types asks.
    std::string message;
    // With no catalogs there must be holders, since both empty has returned already. Catalogs A
    // and B of kind "cluster catalog" give "It is held by 2 cluster catalogs: A, B."; a single one
    // drops the s.
    if (catalogs.empty())
        message = "No " + catalogKind + " holds it.";
    else
        message = fmt::format("It is held by {} {}{}: {}. Deleting removes it from every one of them.", catalogs.size(),
                              catalogKind, catalogs.size() == 1 ? "" : "s", fmt::join(catalogs, ", "));
    if (!holders.empty())
        message += fmt::format(" Open documents name it: {}. {}", fmt::join(holders, ", "), holdersLose);
    message += " This cannot be undone.";
    return TypeDeletionQuestion{"Delete " + name + " from the reference database?", std::move(message)};
}

std::vector<TypeSelectionItem> TypeSelectionState::filteredItems() const {
    const auto text = search.value();
    if (text.empty()) return items;
    std::vector<TypeSelectionItem> result;
    for (const auto& item : items)
        if (item.name.find(text) != std::string::npos) result.push_back(item);
    return result;
}

void TypeSelectionState::observeSortOrder() {
    // Emptied first so that repeated calls leave one subscription in the list. The closure holds a
    // bare `this`, so the subscription must end with this object.
    subscriptions.clear();
    subscriptions.push_back(sortOrder.sink([this](const std::vector<TypeSelectionItemComparator>& order) {
        sortItems(order);
    }));
}

void TypeSelectionState::sortItems(const std::vector<TypeSelectionItemComparator>& order) {
    if (order.empty()) return;
    std::stable_sort(items.begin(), items.end(), [&order](const TypeSelectionItem& a, const TypeSelectionItem& b) {
        for (const auto& comparator : order) {
            const int result = platform::localizedStandardCompare(a.name, b.name);
            if (result != 0) return comparator.forward ? result < 0 : result > 0;
        }
        // Names that compare equal are left to stable_sort, which keeps their relative order.
        return false;
    });
}

} // namespace chemistryui
