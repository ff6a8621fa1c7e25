#pragma once

// The state behind the line type picker: the line types on offer (a fixed list, or one line
// catalog of the reference database narrowed by ion type and by types to leave out), one table
// row per line type in the table's sort order, the search text, the row being selected with its
// line type, and the alert of a failed load. A new model serves one opening of the picker; it
// loads each time the picker is shown. Free of Qt; main thread only (loading reads the
// reference database synchronously).
//
//     LineTypeSelectionViewModel model({.lineTypeLibrary = catalogID, .ionType = IonType::cation,
//                                       .title = "Add Line"});
//     model.load();
//     model.search.send("Na");
//     for (const auto& row : model.filteredItems()) ...
//     model.select(row.id);   // model.selectedLineType is now that row's line type
//
// Rows of equal mass keep the order of their line types in the catalog (or in the given list),
// so the table and the preselected row are the same on every load.

#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp" // also customunits::IonType
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class LineTypeSelectionViewModel {
public:
    /// One table row: the texts and colour of one line type.
    struct Item {
        /// The line type's `uuid`.
        platform::UUID id;
        /// Its formula with charge signs (the descriptive string for an unknown structure).
        std::string molecule;
        /// Its short name as stored; may be empty.
        std::string name;
        /// Its mass in u.
        double mass = 0;
        /// The colour of its molecule category.
        platform::PlatformColor color;

        friend bool operator==(const Item&, const Item&) = default;
    };

    /// One comparator of the table's sort order. Every column of the table sorts by mass, so the
    /// direction is all a comparator carries.
    struct ItemComparator {
        enum class Order { forward, reverse };
        Order order = Order::forward;

        /// Whether `a` goes before `b`.
        bool operator()(const Item& a, const Item& b) const noexcept {
            return order == Order::forward ? a.mass < b.mass : b.mass < a.mass;
        }
        friend bool operator==(const ItemComparator&, const ItemComparator&) = default;
    };

    /// What an opener gives the model, by name: the two argument orders in use elsewhere differ,
    /// so no caller passes these by position.
    struct Values {
        /// The line type to preselect.
        std::optional<platform::UUID> typeUUID = std::nullopt;
        /// The line catalog of the reference database to offer.
        std::optional<platform::UUID> lineTypeLibrary = std::nullopt;
        /// Kept for the openers; nothing reads it yet.
        bool noUndefinedLineType = false;
        /// Only line types of this ion type; `undefined` offers both.
        customunits::IonType ionType = customunits::IonType::undefined;
        /// Line types not to offer.
        std::optional<std::vector<chemistry::LineType>> excludedTypes = std::nullopt;
        /// When given, offered in place of the catalog's line types, without any filter.
        std::optional<std::vector<chemistry::LineType>> presentedTypes = std::nullopt;
        /// The heading of the picker; empty for none.
        std::string title = {};
        /// Kept for the openers; nothing reads it yet.
        double minimumIsotoplogueAbundance = 0;
    };

    /// The title of the load failure alert.
    static constexpr const char* loadFailureTitle = "Failed to load line types!";

    /// Stores the values, starts with an empty table, no selection and ascending mass order, and
    /// subscribes to the sort order. Loads nothing.
    explicit LineTypeSelectionViewModel(Values values);
    LineTypeSelectionViewModel(const LineTypeSelectionViewModel&) = delete;
    LineTypeSelectionViewModel& operator=(const LineTypeSelectionViewModel&) = delete;

    // ---- State --------------------------------------------------------------------------------

    /// The line type of the row last selected; what the picker's OK hands back.
    std::optional<chemistry::LineType> selectedLineType;
    /// The line types on offer after the last successful load, ascending by mass.
    std::vector<chemistry::LineType> lineTypes;
    /// One row per element of `lineTypes`, in the current sort order.
    std::vector<Item> items;
    std::optional<platform::UUID> typeUUID;
    std::optional<platform::UUID> lineTypeLibrary;
    bool noUndefinedLineType = false;
    customunits::IonType ionType = customunits::IonType::undefined;
    std::optional<std::vector<chemistry::LineType>> excludedTypes;
    std::optional<std::vector<chemistry::LineType>> presentedTypes;
    double minimumIsotoplogueAbundance = 0;
    /// Holds the sort-order subscription.
    std::vector<platform::Cancellable> subscriptions;
    std::string title;

    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    platform::Published<std::string> search{std::string()};
    /// The identifier of the row being selected.
    platform::Published<std::optional<platform::UUID>> selecting{std::nullopt};
    platform::Published<std::vector<ItemComparator>> sortOrder{std::vector<ItemComparator>{ItemComparator{}}};

    // ---- Operations ---------------------------------------------------------------------------

    /// Drops the earlier subscriptions and re-sorts `items` with every sort order delivered from
    /// now on (the current one at once). Callers that set the fields themselves call it again.
    void observeSortOrder();

    /// Fetches the line types, rebuilds and sorts the rows, and selects the preselected row (the
    /// first row when it is not among them). A failure publishes the alert and keeps the line
    /// types of the previous load; a load without rows keeps `selectedLineType`.
    void load();

    /// The presented types ascending by mass when given (nothing else applies); else nothing
    /// without a catalog; else the catalog's line types of the ion type (any for `undefined`),
    /// without the excluded ones, ascending by mass. Equal masses keep their earlier order.
    /// Throws what loading the catalog throws (TypeCatalogError).
    static std::vector<chemistry::LineType> fetchLineTypes(
        const std::optional<platform::UUID>& libraryUUID, customunits::IonType ionType,
        const std::optional<std::vector<chemistry::LineType>>& excludedTypes,
        const std::optional<std::vector<chemistry::LineType>>& presentedTypes);

    /// The catalog entries that remain after leaving out `excludedTypes`: an entry goes when an
    /// excluded line type has the same `uuid` and equal chemistry; of entries that agree with an
    /// earlier kept one in both, only the earlier stays. The order of the entries is kept.
    static std::vector<chemistry::LineType> subtracting(const std::vector<chemistry::LineType>& entries,
                                                        const std::vector<chemistry::LineType>& excludedTypes);

    /// The rows of `items`, in their order, whose name holds `search`, or else whose molecule
    /// does (case- and diacritic-sensitive); all rows for an empty search.
    std::vector<Item> filteredItems() const;

    /// Nothing for no identifier. Otherwise publishes it as `selecting` and sets
    /// `selectedLineType` to the first line type with that `uuid`, or none.
    void select(const std::optional<platform::UUID>& itemID);

    /// The row of a line type.
    static Item item(const chemistry::LineType& lineType);
    /// Sorts `rows` stably by `order` (the first comparator that tells two rows apart decides).
    static void sort(std::vector<Item>& rows, const std::vector<ItemComparator>& order);
};

} // namespace chemistryui
