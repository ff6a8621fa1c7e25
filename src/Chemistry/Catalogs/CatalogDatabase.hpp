#pragma once

// A catalog kind's access to the reference database: the kind's database handle and the table
// functions of its catalog table (the reference database's own from the start), with the neutral
// results of a kind without a database (nothing found, nothing written, no error). Failures of
// the table are ReferenceDatabaseError.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

/// `Table` has the functions item, firstItem, contains, nameDictionary, save, remove and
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

    std::shared_ptr<K> item(const std::optional<platform::UUID>& uuid) const {
        if (!uuid) return nullptr;
        const auto o = open();
        return o ? o->second.item(*o->first, *uuid) : nullptr;
    }
    std::shared_ptr<K> firstItem(const std::string& name) const {
        const auto o = open();
        return o ? o->second.firstItem(*o->first, name) : nullptr;
    }
    bool contains(const std::optional<platform::UUID>& uuid) const {
        if (!uuid) return false;
        const auto o = open();
        return o && o->second.contains(*o->first, *uuid);
    }
    std::map<std::string, platform::UUID> nameDictionary() const {
        const auto o = open();
        return o ? o->second.nameDictionary(*o->first) : std::map<std::string, platform::UUID>{};
    }
    /// The catalog that the table function `lookup` (such as `libraryWithIdentifier`) finds for
    /// the text; nullptr without a database.
    template <typename Lookup>
    std::shared_ptr<K> itemBy(Lookup Table::*lookup, const std::string& text) const {
        const auto o = open();
        return o ? (o->second.*lookup)(*o->first, text) : nullptr;
    }
    void save(const K& catalog) const {
        if (const auto o = open()) o->second.save(*o->first, catalog);
    }
    void remove(const K& catalog) const {
        if (const auto o = open()) o->second.remove(*o->first, catalog);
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
