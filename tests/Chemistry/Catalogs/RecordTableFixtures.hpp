#pragma once

// An in-memory catalog table for the record catalogs (targets, spectrum templates, reference
// libraries): whole catalogs copied in and out by UUID; `failing` makes every call fail as a
// database would. Each kind's test builds its table functions over it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../RecordFixtures.hpp"
#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry::testing {

template <typename K> struct MemoryCatalogTable {
    std::map<platform::UUID, std::shared_ptr<K>> rows;
    bool failing = false;

    void check() const {
        if (failing) throw referencedatabase::ReferenceDatabaseError::unknown("The disk is full.");
    }
    std::shared_ptr<K> item(const platform::UUID& uuid) const {
        check();
        const auto found = rows.find(uuid);
        return found == rows.end() ? nullptr : found->second->copy();
    }
    template <typename Predicate> std::shared_ptr<K> first(Predicate&& predicate) const {
        check();
        for (const auto& row : rows)
            if (predicate(*row.second)) return row.second->copy();
        return nullptr;
    }
    bool contains(const platform::UUID& uuid) const {
        check();
        return rows.contains(uuid);
    }
    /// (name, UUID) of every row, as the table lists its catalogs.
    CatalogList names() const {
        check();
        CatalogList result;
        for (const auto& row : rows) result.emplace_back(row.second->name(), row.first);
        return result;
    }
    std::vector<std::shared_ptr<K>> all() const {
        check();
        std::vector<std::shared_ptr<K>> result;
        for (const auto& row : rows) result.push_back(row.second->copy());
        return result;
    }
    void save(const K& catalog) {
        check();
        rows.insert_or_assign(catalog.uuid(), catalog.copy());
    }
    void remove(const K& catalog) {
        check();
        rows.erase(catalog.uuid());
    }
    /// Stores a copy of the catalog as a row and gives the catalog back.
    std::shared_ptr<K> put(std::shared_ptr<K> catalog) {
        rows.insert_or_assign(catalog->uuid(), catalog->copy());
        return catalog;
    }
};

/// The TypeCatalogError the call throws; a test failure when it throws none.
template <typename F> auto caughtCatalogError(F&& f) {
    try {
        f();
    } catch (const TypeCatalogError& error) {
        return error;
    }
    ADD_FAILURE() << "no TypeCatalogError";
    return TypeCatalogError::archiveError("none");
}

} // namespace chemistry::testing
