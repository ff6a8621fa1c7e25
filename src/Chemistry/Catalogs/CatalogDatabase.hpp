#pragma once

// A catalog kind's access to the reference database: the kind's database handle and the table
// functions of its catalog table (the reference database's own from the start), with the neutral
// results of a kind without a database (nothing found, nothing written, no error). Failures of
// the table are ReferenceDatabaseError.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

/// `Table` has the functions item, firstItem, contains, catalogList, save, remove and
/// libraryWithIdentifier, each taking the database first.
template <typename K, typename Table>
class CatalogDatabase {
public:
    /// `table` holds the functions of the reference database's catalog table.
    explicit CatalogDatabase(Table table) : store_(std::move(table)) {}

    std::shared_ptr<referencedatabase::ReferenceDatabase> database() const { return store_.database(); }
    void setDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
        store_.setDatabase(std::move(database));
    }
    void setTable(std::optional<Table> table) { store_.setTable(std::move(table)); }
    /// The database with its table functions; none without a database.
    auto open() const { return store_.open(); }

    std::shared_ptr<K> item(const std::optional<platform::UUID>& uuid) const { return item(database(), uuid); }
    std::shared_ptr<K> firstItem(const std::string& name) const {
        const auto o = open();
        return o ? o->second.firstItem(*o->first, name) : nullptr;
    }
    bool contains(const std::optional<platform::UUID>& uuid) const {
        if (!uuid) return false;
        const auto o = open();
        return o && o->second.contains(*o->first, *uuid);
    }
    CatalogList catalogList() const { return catalogList(database()); }
    /// The catalog that the table function `lookup` (such as `libraryWithIdentifier`) finds for
    /// the text; nullptr without a database.
    template <typename Lookup>
    std::shared_ptr<K> itemBy(Lookup Table::*lookup, const std::string& text) const {
        const auto o = open();
        return o ? (o->second.*lookup)(*o->first, text) : nullptr;
    }
    void save(const K& catalog) const { save(database(), catalog); }
    void remove(const K& catalog) const { remove(database(), catalog); }

    // The same on a database of the caller's choice, such as a window's own (none: nothing
    // found, nothing written).
    using Database = std::shared_ptr<referencedatabase::ReferenceDatabase>;
    std::shared_ptr<K> item(const Database& d, const std::optional<platform::UUID>& uuid) const {
        return d && uuid ? store_.table().item(*d, *uuid) : nullptr;
    }
    /// Every stored catalog as (name, UUID), one entry per catalog.
    CatalogList catalogList(const Database& d) const {
        return d ? store_.table().catalogList(*d) : CatalogList{};
    }
    void save(const Database& d, const K& catalog) const {
        if (d) store_.table().save(*d, catalog);
    }
    void remove(const Database& d, const K& catalog) const {
        if (d) store_.table().remove(*d, catalog);
    }

    /// None for no UUID; else a new catalog, overwritten with the stored one when there is one.
    std::shared_ptr<K> library(const std::optional<platform::UUID>& uuid) const {
        if (!uuid) return nullptr;
        auto result = std::make_shared<K>();
        if (const auto found = item(uuid)) result->copy(*found);
        return result;
    }

private:
    ReferenceItemStore<std::shared_ptr<K>, Table> store_;
};

} // namespace chemistry
