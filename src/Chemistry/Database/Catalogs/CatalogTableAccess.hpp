#pragma once

// What a type catalog kind and its catalog table share when the table serves the kind: the
// record a catalog is stored as, and the table functions the kind reaches the database through.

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

/// The functions a kind reads and writes its catalog table with. `library` makes the kind's
/// catalog of a row; `save` and `remove` are the kind's own database operations on records.
template <typename Access, typename Table, typename Library>
Access catalogTableAccess(std::shared_ptr<Library> (*library)(const typename Table::Record&),
                          void (*save)(const referencedatabase::ReferenceDatabase&, const typename Table::Record&),
                          void (*remove)(const referencedatabase::ReferenceDatabase&, const typename Table::Record&)) {
    using Database = referencedatabase::ReferenceDatabase;
    const auto made = [library](const std::optional<typename Table::Record>& record) {
        return record ? library(*record) : nullptr;
    };
    Access access;
    access.item = [made](const Database& database, const platform::UUID& uuid) {
        return made(database.item<Table>(uuid));
    };
    access.firstItem = [made](const Database& database, const std::string& name) {
        return made(database.firstItemMatching<Table>(name));
    };
    access.contains = [](const Database& database, const platform::UUID& uuid) {
        return database.contains<Table>(uuid);
    };
    access.catalogList = [](const Database& database) {
        return database.fetch([](referencedatabase::Connection& c) { return Table::nameList(c); });
    };
    access.save = [save](const Database& database, const Library& catalog) { save(database, catalogRecord(catalog)); };
    access.remove = [remove](const Database& database, const Library& catalog) {
        remove(database, catalogRecord(catalog));
    };
    access.libraryWithIdentifier = [made](const Database& database, const std::string& identifier) {
        return made(database.withConnection(
            [&](referencedatabase::Connection& c) { return Table::itemIdentifier(identifier, c); }));
    };
    return access;
}

} // namespace chemistry::detail
