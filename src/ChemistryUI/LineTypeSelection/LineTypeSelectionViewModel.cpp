/*
 * Gathers the line types on offer, turns them into table rows and tracks the chosen one. A load
 * fetches, builds the rows, sorts them and picks a row to preselect, then ends in the same
 * selection step that callers use directly. The fetched list stays ascending by mass while the
 * rows follow the published sort order, so the two are matched by `uuid`, not by position.
 * Searching only reads the rows and leaves the selection alone.
 */
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionViewModel.hpp"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/Kit/SearchText.hpp"
#include "Platform/Foundation/Alert.hpp"

namespace chemistryui {

using chemistry::LineType;

namespace {

void sortByMass(std::vector<LineType>& lineTypes) {
    std::stable_sort(lineTypes.begin(), lineTypes.end(),
                     [](const LineType& a, const LineType& b) { return a.mass() < b.mass(); });
}

/// The same line type for a set that hashes by `uuid` and compares by chemistry: both agree.
bool sameEntry(const LineType& entry, const LineType& other) { return entry.uuid == other.uuid && entry == other; }

} // namespace

LineTypeSelectionViewModel::LineTypeSelectionViewModel(Values values)
    : typeUUID(values.typeUUID), lineTypeLibrary(values.lineTypeLibrary),
      noUndefinedLineType(values.noUndefinedLineType), ionType(values.ionType),
      excludedTypes(std::move(values.excludedTypes)), presentedTypes(std::move(values.presentedTypes)),
      minimumIsotoplogueAbundance(values.minimumIsotoplogueAbundance), title(std::move(values.title)) {
    observeSortOrder();
}

void LineTypeSelectionViewModel::observeSortOrder() {
    // Dropping the old subscription first keeps a repeated call from sorting the rows twice per
    // change. The sink captures `this`, and the model owns the subscription.
    subscriptions.clear();
    subscriptions.push_back(sortOrder.sink([this](const std::vector<ItemComparator>& order) { sort(items, order); }));
}

std::vector<LineType> LineTypeSelectionViewModel::subtracting(const std::vector<LineType>& entries,
                                                              const std::vector<LineType>& excludedTypes) {
    // Written out rather than through a set of line types: their hash covers `uuid` alone while
    // their equality compares chemistry, and the rule needs both at once. The candidates are
    // found by `uuid` first, then compared by chemistry.
    using Candidates = std::unordered_map<platform::UUID, std::vector<const LineType*>>;
    const auto matches = [](const Candidates& candidates, const LineType& entry) {
        const auto found = candidates.find(entry.uuid);
        if (found == candidates.end()) return false;
        return std::any_of(found->second.begin(), found->second.end(),
                           [&entry](const LineType* other) { return sameEntry(entry, *other); });
    };
    // Both maps hold pointers into the two argument vectors, which stay unchanged for the whole
    // call; pointing into `kept` is avoided.
    Candidates excluded;
    for (const auto& type : excludedTypes) excluded[type.uuid].push_back(&type);
    std::vector<LineType> kept;
    kept.reserve(entries.size());
    Candidates keptByUUID;
    for (const auto& entry : entries) {
        // With entries A, A, B and B excluded, the first A is kept, the second matches it and B
        // matches the exclusion, so the result is A alone.
        if (matches(keptByUUID, entry) || matches(excluded, entry)) continue;
        keptByUUID[entry.uuid].push_back(&entry);
        kept.push_back(entry);
    }
    return kept;
}

std::vector<LineType> LineTypeSelectionViewModel::fetchLineTypes(
    const std::optional<platform::UUID>& libraryUUID, customunits::IonType ionType,
    const std::optional<std::vector<LineType>>& excludedTypes,
    const std::optional<std::vector<LineType>>& presentedTypes) {
    // A given list wins even when it is empty: the catalog is then not read, and neither the ion
    // type nor the exclusions apply.
    if (presentedTypes) {
        auto offered = *presentedTypes;
        sortByMass(offered);
        return offered;
    }
    if (!libraryUUID) return {};
    auto catalog = std::make_shared<chemistry::LineTypeLibrary>();
    catalog->load(libraryUUID, false, chemistry::CatalogSource::dataBase);
    auto offered = catalog->catalogItems();
    if (ionType != customunits::IonType::undefined)
        std::erase_if(offered, [ionType](const LineType& lineType) { return lineType.ionType != ionType; });
    if (excludedTypes) offered = subtracting(offered, *excludedTypes);
    sortByMass(offered);
    return offered;
}

void LineTypeSelectionViewModel::load() {
    try {
        // A throw leaves the assignment undone, so the rows below are rebuilt from the earlier
        // list and the picker stays usable behind the alert.
        lineTypes = fetchLineTypes(lineTypeLibrary, ionType, excludedTypes, presentedTypes);
    } catch (const std::exception& error) {
        alert.send(platform::Alert(loadFailureTitle, error));
    }
    items.clear();
    items.reserve(lineTypes.size());
    for (const auto& lineType : lineTypes) items.push_back(item(lineType));
    // The list arrives ascending, but the user may have chosen another order, which has to survive
    // a reload.
    sort(items, sortOrder.value());

    std::optional<platform::UUID> choice;
    if (!items.empty()) {
        // The default is the top row as sorted, so with masses 1 and 18 it is 1 in forward order
        // and 18 in reverse.
        choice = items.front().id;
        if (typeUUID) {
            const auto found = std::find_if(items.begin(), items.end(), [this](const Item& row) { return row.id == *typeUUID; });
            if (found != items.end()) choice = found->id;
        }
    }
    // Sent here because select() ignores an empty choice; without this, a load with no rows would
    // leave the former row published.
    selecting.send(choice);
    select(selecting.value());
}

std::vector<LineTypeSelectionViewModel::Item> LineTypeSelectionViewModel::filteredItems() const {
    const auto text = search.value();
    if (text.empty()) return items;
    std::vector<Item> found;
    for (const auto& row : items)
        if (searchMatches(row.name, text) || searchMatches(row.molecule, text))
            found.push_back(row);
    return found;
}

void LineTypeSelectionViewModel::select(const std::optional<platform::UUID>& itemID) {
    if (!itemID) return;
    selecting.send(itemID);
    // Searches the full list rather than the filtered rows, so a row hidden by the search can
    // still be selected.
    selectedLineType = chemistry::first(lineTypes, itemID);
}

LineTypeSelectionViewModel::Item LineTypeSelectionViewModel::item(const LineType& lineType) {
    return {lineType.uuid, lineType.formula(), lineType.shortName, lineType.mass(), lineType.color()};
}

void LineTypeSelectionViewModel::sort(std::vector<Item>& rows, const std::vector<ItemComparator>& order) {
    std::stable_sort(rows.begin(), rows.end(), [&order](const Item& a, const Item& b) {
        // A later comparator counts only when the earlier ones tie. Rows that tie throughout, or
        // an empty order, give false both ways, and the stable sort then leaves them as they
        // stood.
        for (const auto& comparator : order) {
            if (comparator(a, b)) return true;
            if (comparator(b, a)) return false;
        }
        return false;
    });
}

} // namespace chemistryui
