#pragma once

// What a type catalog kind and its catalog table share when the table serves the kind: the
// record a catalog is stored as, and the row reads every catalog table offers.

#include <memory>
#include <optional>
#include <string>

#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"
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
        return made(database.item<Table>(uuid), library);
    }
    static std::shared_ptr<Library> firstItem(const Database& database, const std::string& name, Made library) {
        return made(database.firstItemMatching<Table>(name), library);
    }
    static std::shared_ptr<Library> withIdentifier(const Database& database, const std::string& identifier,
                                                   Made library) {
        return made(database.withConnection(
                        [&](referencedatabase::Connection& c) { return Table::itemIdentifier(identifier, c); }),
                    library);
    }
    static auto catalogList(const Database& database) {
        return database.fetch([](referencedatabase::Connection& c) { return Table::nameList(c); });
    }

private:
    static std::shared_ptr<Library> made(const std::optional<typename Table::Record>& record, Made library) {
        return record ? library(*record) : nullptr;
    }
};

} // namespace chemistry::detail
