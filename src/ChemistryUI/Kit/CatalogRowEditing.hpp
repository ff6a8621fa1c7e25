#pragma once

// The row edits that the catalog windows (line, cluster and composition type catalogs) share:
// a type added to the catalog's own list, a row appended or inserted after the selection, and an
// edit taken back into its row after it was written to the reference database. The cluster and
// composition windows keep their rows as a published list of shared rows; the line catalog, which
// sorts and records its rows itself, uses the catalog list helper only.
//
//     appendCatalogRow<ClusterTypeCatalogTableRow>(*this, clusterCatalog_.get(), type);
//     takeBackEdit(*this, edited, [&](const auto& e) { return updateInDatabase(e); }, onFailure);
//
// Main thread only, as the view models are.

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistryui {

/// Appends the item to the catalog's own list; nothing without a catalog.
template <typename Catalog, typename Item> void appendToCatalog(Catalog* catalog, const Item& item) {
    if (!catalog) return;
    auto items = catalog->catalogItems();
    items.push_back(item);
    catalog->setCatalogItems(std::move(items));
}

/// The model's row of that identifier; null for none.
template <typename Model, typename Id> auto findCatalogRow(const Model& model, const Id& id) {
    const auto& all = model.rows.value();
    const auto found = std::find_if(all.begin(), all.end(), [&](const auto& r) { return id && r->id() == *id; });
    return found == all.end() ? typename std::decay_t<decltype(all)>::value_type{} : *found;
}

/// Appends the item to the catalog's list and a row for it to the rows; selects it, asks the
/// table to scroll to it and marks the catalog changed.
template <typename Row, typename Model, typename Catalog, typename Item>
void appendCatalogRow(Model& model, Catalog* catalog, const Item& item) {
    appendToCatalog(catalog, item);
    auto all = model.rows.value();
    all.push_back(std::make_shared<Row>(item));
    model.rows.send(std::move(all));
    model.selectedRowID.send(item.uuid);
    model.scrollToSubject.send(item.uuid);
    model.catalogDidChange.send(true);
}

/// Inserts a row for the item after the selected row (at the end without one, so that an empty
/// list gets its first), selects it and marks the catalog changed. The catalog's list is written
/// from the rows when it is saved.
template <typename Row, typename Model, typename Item> void insertCatalogRowAfterSelection(Model& model, const Item& item) {
    auto all = model.rows.value();
    const auto selected = model.selectedRowID.value();
    const auto at = std::find_if(all.begin(), all.end(), [&](const auto& r) { return selected && r->id() == *selected; });
    all.insert(at == all.end() ? all.end() : std::next(at), std::make_shared<Row>(item));
    model.rows.send(std::move(all));
    model.selectedRowID.send(item.uuid);
    model.catalogDidChange.send(true);
}

/// Takes back an edit: `write(edited)` stores it and gives what was stored; its row then takes it
/// over (the catalog is marked changed only when the row changed, so that an edit that changes
/// nothing keeps earlier changes marked), the rows are sent again for the table to read the row,
/// and `select(id)` selects it. A failed write goes to `failed(error)` and leaves the row as it
/// was. Nothing without a row of the edited identifier.
template <typename Model, typename Item, typename Write, typename Select, typename Failed>
void takeBackEdit(Model& model, const Item& edited, Write write, Select select, Failed failed) {
    const auto target = findCatalogRow(model, std::optional(edited.uuid));
    if (!target) return;
    Item written;
    try {
        written = write(edited);
    } catch (const std::exception& error) {
        failed(error);
        return;
    }
    if (target->update(written)) model.catalogDidChange.send(true);
    model.rows.send(model.rows.value());
    select(target->id());
}

/// Names the type a window writes while it lives: the write takes its row back itself (marking the
/// catalog as the row changed), so the store's notice of it is not the window's to follow.
class OwnWrite {
public:
    OwnWrite(std::optional<platform::UUID>& writing, const platform::UUID& uuid) : writing_(writing) {
        writing_ = uuid;
    }
    ~OwnWrite() { writing_.reset(); }
    OwnWrite(const OwnWrite&) = delete;
    OwnWrite& operator=(const OwnWrite&) = delete;

    /// The noticed types but the one being written.
    static std::set<platform::UUID> others(std::set<platform::UUID> uuids, const std::optional<platform::UUID>& writing) {
        if (writing) uuids.erase(*writing);
        return uuids;
    }

private:
    std::optional<platform::UUID>& writing_;
};

/// The rows of the named types take what the store holds now: `read(uuid)` gives the stored type
/// and the revision it was read at. A type no longer stored keeps its row, as "Delete in DB" leaves
/// the rows. `member` is the row's type. Tells whether a row changed (then the catalog's own list
/// holds the rows' types too). Throws what `read` throws, changing nothing.
template <typename Rows, typename Catalog, typename Read, typename Member>
bool rowsFollowStore(const Rows& rows, Catalog* catalog, const std::set<platform::UUID>& uuids, Read read,
                     Member member) {
    using Item = std::decay_t<decltype((*rows.front()).*member)>;
    std::vector<std::pair<std::size_t, std::decay_t<decltype(*read(platform::UUID()))>>> fresh;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (uuids.contains(rows[i]->id()))
            if (auto stored = read(rows[i]->id())) fresh.emplace_back(i, std::move(*stored));
    bool changed = false;
    for (auto& [i, stored] : fresh) {
        auto& row = *rows[i];
        row.revision = stored.revision;
        if (Item::differingFields(row.*member, stored.value).none()) continue;
        row.*member = std::move(stored.value);
        row.objectWillChange.send(true);
        changed = true;
    }
    if (!changed || !catalog) return changed;
    auto items = catalog->catalogItems();
    for (auto& item : items)
        if (const auto r = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r->id() == item.uuid; });
            r != rows.end())
            item = (**r).*member;
    catalog->setCatalogItems(std::move(items));
    return true;
}

/// After a save, the held catalog takes the values of the catalog as stored, with what other
/// windows saved meanwhile; the object stays (a picker may hold it too). Tells whether it did: a
/// read that fails is logged as a warning naming `kind` ("cluster catalog"), and a read that
/// finds another catalog changes nothing.
template <typename Catalog>
bool readSavedCatalogBack(Catalog& held, std::string_view kind, const platform::Logger& log) {
    std::shared_ptr<Catalog> stored;
    try {
        stored = Catalog::withUUID(held.uuid(), chemistry::CatalogSource::dataBase);
    } catch (const std::exception& error) {
        log.warning("The saved {} cannot be read back: {}", kind, error.what());
        return false;
    }
    if (!stored || stored->uuid() != held.uuid()) return false;
    held.copy(*stored);
    return true;
}

} // namespace chemistryui
