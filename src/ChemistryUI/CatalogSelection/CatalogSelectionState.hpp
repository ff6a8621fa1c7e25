#pragma once

// What the catalog picker shows of its model, whatever the catalog kind: the picked catalog's
// identifier, the unsaved-changes flag, the latest failure, the list of selectable catalogs and
// the texts of the loaded catalog. CatalogSelectionModel<K> is the one implementation.
// Main thread only.

#include <optional>
#include <string>
#include <variant>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class CatalogSelectionState {
public:
    virtual ~CatalogSelectionState() = default;

    /// The picked catalog.
    platform::Published<platform::UUID> catalogID;
    /// The loaded catalog has unsaved changes; cleared by every successful save.
    platform::Published<bool> catalogDidChange{false};
    /// The loaded catalog's flag, refreshed by every successful load.
    platform::Published<bool> privateAccess{false};
    /// The latest failure (every failure replaces it).
    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    /// Sent once a command has replaced the list of catalogs (the list has no publisher).
    platform::PassthroughSubject<std::monostate> objectWillChange;

    /// The selectable catalogs, sorted by name (localized, case ignored, stable).
    const chemistry::CatalogList& catalogMapping() const noexcept { return catalogMapping_; }
    /// The loaded catalog's name; "Untitled" when none is loaded.
    virtual std::string catalogName() const = 0;
    /// The loaded catalog's UUID text; empty when none is loaded.
    virtual std::string catalogUUIDString() const = 0;
    /// The catalog kind's display name ("Target", "Composition Type Catalog", ...).
    virtual std::string displayName() const = 0;

protected:
    explicit CatalogSelectionState(platform::UUID catalogID) : catalogID(catalogID) {}

    chemistry::CatalogList catalogMapping_;
};

} // namespace chemistryui
