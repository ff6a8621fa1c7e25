#pragma once

// The model of the type selection panels (cluster types, composition types): a sheet in which
// the user picks one type from a list and hands it back to the opener. The list is either the
// types the opener gives, or the types of one catalog of the reference database less the types
// to leave out; it is kept in the localized standard order of names, narrowed by a
// case-sensitive search, with one selected row. The opener may hand in a delete action, which
// the sheet offers as "Delete in DB".
//
//     auto model = std::make_shared<ClusterTypeSelectionViewModel>(std::nullopt, std::nullopt, true,
//                                                                  std::vector<ClusterType>{}, types,
//                                                                  "Add Cluster Type", deleteInDatabase);
//     model->load();                       // the sheet's table does this each time it shows
//     model->select(id);  ...  model->selectedType   // what "OK" hands back
//
// TypeSelectionState is what the sheet shows, whatever the type; TypeSelectionViewModel<T>
// holds the types. A type kind provides TypeSelectionTraits<T> (its catalog's types, its
// default type and title). Main thread only.

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

/// One row of the panel's table.
struct TypeSelectionItem {
    platform::UUID id;
    std::string name;
    platform::PlatformColor color;
    friend bool operator==(const TypeSelectionItem&, const TypeSelectionItem&) = default;
};

/// What the panel asks before "Delete in DB" deletes a type that catalogs or documents use.
struct TypeDeletionQuestion {
    std::string title;
    std::string message;
};

/// The question for deleting `name` from the reference database, naming the catalogs of
/// `catalogKind` ("cluster catalog") that list it and the open documents' `holders` ("19 lines of
/// Dust Run 7"), which then show what `holdersLose` says; none when nothing uses it.
std::optional<TypeDeletionQuestion> typeDeletionQuestion(const std::string& name, const std::string& catalogKind,
                                                         const std::vector<std::string>& catalogs,
                                                         const std::vector<std::string>& holders,
                                                         const std::string& holdersLose);

/// The one sort key of the panel: the item's name, localized standard order.
struct TypeSelectionItemComparator {
    bool forward = true;
    friend bool operator==(const TypeSelectionItemComparator&, const TypeSelectionItemComparator&) = default;
};

class TypeSelectionState {
public:
    virtual ~TypeSelectionState() = default;

    /// The rows, in display order (not published).
    std::vector<TypeSelectionItem> items;
    /// The heading; empty for none.
    std::string title;
    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    platform::Published<std::string> search{std::string()};
    /// The selected row.
    platform::Published<std::optional<platform::UUID>> selecting{std::nullopt};
    platform::Published<std::vector<TypeSelectionItemComparator>> sortOrder{{TypeSelectionItemComparator{}}};
    /// Keeps the sort-order subscription.
    std::vector<platform::Cancellable> subscriptions;

    /// Fills the types, the rows and the selection (the preselected type, else the first row).
    virtual void load() = 0;
    /// Makes the row the selection and resolves the type "OK" hands back; none: nothing.
    virtual void select(const std::optional<platform::UUID>& id) = 0;
    /// "Delete in DB": the opener's delete action, then the row goes; its successor (else the
    /// new last row, else nothing) becomes the selection.
    virtual void delete_(const std::optional<platform::UUID>& id) = 0;
    /// The opener gave a delete action.
    virtual bool hasDeleteType() const = 0;
    /// What "Delete in DB" asks first for the row; none: it deletes at once.
    virtual std::optional<TypeDeletionQuestion> deletionQuestion(const std::optional<platform::UUID>& id) const = 0;

    /// The rows whose name contains the search text (case-sensitive); all for an empty search.
    std::vector<TypeSelectionItem> filteredItems() const;
    /// Re-sorts the rows with every value of `sortOrder`, the current one first.
    void observeSortOrder();

protected:
    void sortItems(const std::vector<TypeSelectionItemComparator>& order);
};

/// What a type kind brings to the panel; specialised per kind.
template <typename T> struct TypeSelectionTraits;

template <typename T, typename Traits = TypeSelectionTraits<T>>
class TypeSelectionViewModel : public TypeSelectionState {
public:
    /// Deletes the type from the database; tells whether it is gone (false: refused, and said so).
    using DeleteType = std::function<bool(const platform::UUID&)>;
    using AskDeletion = std::function<std::optional<TypeDeletionQuestion>(const platform::UUID&)>;

    /// The type "OK" hands back.
    std::optional<T> selectedType;
    /// The loaded types, in load order.
    std::vector<T> types;
    std::optional<platform::UUID> typeUUID;
    /// The catalog whose types are listed when no types are presented.
    std::optional<platform::UUID> typeLibrary;
    /// Kept for the opener; nothing reads it.
    bool noUndefinedType = false;
    std::optional<std::vector<T>> excludedTypes;
    std::optional<std::vector<T>> presentedTypes;
    DeleteType deleteType;
    /// The opener's question before `deleteType` deletes a type others use.
    AskDeletion askDeletion;

    TypeSelectionViewModel(std::optional<platform::UUID> typeUUID, std::optional<platform::UUID> typeLibrary,
                           bool noUndefinedType, std::optional<std::vector<T>> excludedTypes,
                           std::optional<std::vector<T>> presentedTypes, std::string title, DeleteType deleteType)
        : typeUUID(typeUUID), typeLibrary(typeLibrary), noUndefinedType(noUndefinedType),
          excludedTypes(std::move(excludedTypes)), presentedTypes(std::move(presentedTypes)),
          deleteType(std::move(deleteType)) {
        this->title = std::move(title);
        observeSortOrder();
    }
    /// One default type presented, titled as the kind's default panel.
    TypeSelectionViewModel()
        : TypeSelectionViewModel(std::nullopt, std::nullopt, false, std::nullopt, std::vector<T>{Traits::defaultType()},
                                 std::string(Traits::defaultTitle), {}) {}

    /// The presented types (even an empty list); else none without a catalog; else the catalog's
    /// types less those whose UUID an excluded type has (each UUID once then). Sorted by name
    /// in plain text order. Throws the catalog's load error.
    static std::vector<T> loadTypes(const std::optional<std::vector<T>>& presented,
                                    const std::optional<platform::UUID>& library,
                                    const std::optional<std::vector<T>>& excluded) {
        std::vector<T> result;
        if (presented) {
            result = *presented;
        } else if (library) {
            auto loaded = Traits::catalogTypes(*library);
            if (excluded) {
                std::set<platform::UUID> seen;
                for (const auto& type : *excluded) seen.insert(Traits::uuid(type));
                for (auto& type : loaded)
                    if (seen.insert(Traits::uuid(type)).second) result.push_back(std::move(type));
            } else {
                result = std::move(loaded);
            }
        }
        std::stable_sort(result.begin(), result.end(),
                         [](const T& a, const T& b) { return Traits::name(a) < Traits::name(b); });
        return result;
    }

    void load() override {
        try {
            types = loadTypes(presentedTypes, typeLibrary, excludedTypes);
        } catch (const std::exception& error) {
            alert.send(platform::Alert(std::string(Traits::loadFailedTitle), error));
        }
        items.clear();
        for (const auto& type : types) items.push_back({Traits::uuid(type), Traits::name(type), Traits::color(type)});
        sortItems(sortOrder.value());
        std::optional<platform::UUID> chosen = items.empty() ? std::nullopt : std::optional(items.front().id);
        if (typeUUID && std::any_of(items.begin(), items.end(), [this](const auto& i) { return i.id == *typeUUID; }))
            chosen = typeUUID;
        selecting.send(chosen);
        select(selecting.value());
    }

    void select(const std::optional<platform::UUID>& id) override {
        if (!id) return;
        selecting.send(*id);
        selectedType = find(*id);
    }

    void delete_(const std::optional<platform::UUID>& id) override {
        if (!id) return;
        const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == *id; });
        if (found == items.end()) return;
        const auto index = static_cast<std::size_t>(found - items.begin());
        // A deletion refused (the database busy, say) keeps the type listed: it is still stored.
        if (deleteType && !deleteType(found->id)) return;
        items.erase(found);
        // The successor, else the new last row, else nothing: "OK" never hands back a type that
        // was just deleted from the database.
        if (items.empty()) {
            selecting.send(std::nullopt);
            selectedType.reset();
            return;
        }
        const auto& next = items[std::min(index, items.size() - 1)];
        selecting.send(next.id);
        selectedType = find(next.id);
    }

    bool hasDeleteType() const override { return static_cast<bool>(deleteType); }

    std::optional<TypeDeletionQuestion> deletionQuestion(const std::optional<platform::UUID>& id) const override {
        if (!id || !deleteType || !askDeletion) return std::nullopt;
        return askDeletion(*id);
    }

private:
    std::optional<T> find(const platform::UUID& id) const {
        const auto found =
            std::find_if(types.begin(), types.end(), [&](const T& type) { return Traits::uuid(type) == id; });
        return found == types.end() ? std::nullopt : std::optional<T>(*found);
    }
};

} // namespace chemistryui
