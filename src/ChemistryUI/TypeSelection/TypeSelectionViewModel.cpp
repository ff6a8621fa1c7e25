#include "ChemistryUI/TypeSelection/TypeSelectionViewModel.hpp"

#include "Platform/Foundation/Collation.hpp"

namespace chemistryui {

std::vector<TypeSelectionItem> TypeSelectionState::filteredItems() const {
    const auto text = search.value();
    if (text.empty()) return items;
    std::vector<TypeSelectionItem> result;
    for (const auto& item : items)
        if (item.name.find(text) != std::string::npos) result.push_back(item);
    return result;
}

void TypeSelectionState::observeSortOrder() {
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
        return false;
    });
}

} // namespace chemistryui
