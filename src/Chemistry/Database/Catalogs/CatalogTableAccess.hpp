#pragma once

// What a type catalog kind and its catalog table share when the table serves the kind: the
// record a catalog is stored as, and the row reads every catalog table offers.

#include <memory>
#include <optional>
#include <string>

#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"
#include "Chemistry/Database/Catalogs/TypeStore.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry::detail {

/// Copies what every catalog kind stores in its row into the record: identity, names, version,
/// revision, flags, stamps and the items in catalog order.
template <typename Library, typename Record> void fillCatalogRecord(const Library& catalog, Record& record) {
    record.uuid = catalog.uuid();
    record.createdOn = catalog.createdOn();
    record.name = catalog.name();
    record.nameIDL = catalog.nameIDL();
    record.identifier = catalog.identifier();
    record.version = catalog.version();
    record.revision = catalog.revision();
    record.privateAccess = catalog.privateAccess();
    record.isDefault = catalog.isDefault();
    record.lastSaved = catalog.lastSaved();
    record.lastRevisedBy = catalog.lastRevisedBy();
    record.catalogItems = catalog.catalogItems();
}

/// The row a catalog is stored as: every stored value, items in catalog order.
template <typename Library> auto catalogRecord(const Library& catalog) {
    TypeCatalogRecord<typename decltype(catalog.catalogItems())::value_type> record;
    fillCatalogRecord(catalog, record);
    return record;
}

/// The row reads that the type catalog kinds share. `library` makes the kind's catalog of a row.
template <typename Table, typename Library> struct CatalogRows {
    using Database = referencedatabase::ReferenceDatabase;
    using Made = std::shared_ptr<Library> (*)(const typename Table::Record&);

    static std::shared_ptr<Library> item(const Database& database, const platform::UUID& uuid, Made library) {
        const auto revision = typeRevision(database);
        return made(database.item<Table>(uuid), library, revision);
    }
    static std::shared_ptr<Library> firstItem(const Database& database, const std::string& name, Made library) {
        const auto revision = typeRevision(database);
        return made(database.firstItemMatching<Table>(name), library, revision);
    }
    static std::shared_ptr<Library> withIdentifier(const Database& database, const std::string& identifier,
                                                   Made library) {
        const auto revision = typeRevision(database);
        return made(database.withConnection(
                        [&](referencedatabase::Connection& c) { return Table::itemIdentifier(identifier, c); }),
                    library, revision);
    }
    static auto catalogList(const Database& database) {
        return database.fetch([](referencedatabase::Connection& c) { return Table::nameList(c); });
    }

private:
    /// The store's revision of the items before the row is read: a deletion in between makes the
    /// read older, never newer.
    static std::uint64_t typeRevision(const Database& database) {
        if constexpr (requires { Table::typeKind; })
            return store::storeOf(database)->of(Table::typeKind).current();
        else
            return 0;
    }
    static std::shared_ptr<Library> made(const std::optional<typename Table::Record>& record, Made library,
                                         std::uint64_t revision) {
        if (!record) return nullptr;
        auto catalog = library(*record);
        // The catalog remembers what it read, so that its save writes only what it changed.
        if constexpr (requires { catalog->setStoredRead(storedCatalogRead(*record, revision)); })
            catalog->setStoredRead(storedCatalogRead(*record, revision));
        return catalog;
    }
};

} // namespace chemistry::detail
