#pragma once

// The reference database's table "SpectrumTemplateTable": one row per spectrum template, keyed by
// "uuid". A template's template types are rows of "TemplateType"; its row lists their UUIDs in
// template order. All operations run on the connection they are given and fail only with
// ReferenceDatabaseError; those that write several statements take effect whole or not at all.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/TableSchema.hpp"
#include "Chemistry/Database/TypeCatalogRecord.hpp"
#include "Chemistry/Templates/TemplateType.hpp"

namespace chemistry {

/// What the table stores of a spectrum template: the catalog values, its template types in
/// order and its notes. The template class converts itself to and from it; a record read from
/// the table stands for a template kept in the database (source dataBase).
struct SpectrumTemplateRecord : TypeCatalogRecord<TemplateType> {
    std::optional<std::string> notes;
};

class SpectrumTemplateTable {
public:
    SpectrumTemplateTable() = delete;
    using Item = SpectrumTemplateRecord;
    using Connection = referencedatabase::Connection;
    using Pairs = std::vector<std::pair<std::string, platform::UUID>>;
    static constexpr std::string_view tableName = "SpectrumTemplateTable";
    static const detail::TableSchema& schema();

    static void dropTable(Connection& connection);
    /// Thirteen columns, without "notes" (addNotesColumn adds it); fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const SpectrumTemplateRecord& spectrumTemplate, Connection& connection);
    /// The row (the template's revision), then its template types and list. Fails on a stored UUID.
    static void insert(const SpectrumTemplateRecord& spectrumTemplate, Connection& connection);
    static bool update(const SpectrumTemplateRecord& spectrumTemplate, Connection& connection);
    /// The template types, then the row, the stored revision raised by one; false, and nothing
    /// written, without a row; else true when exactly one row changed.
    static bool update(const SpectrumTemplateRecord& spectrumTemplate, const platform::UUID& uuid,
                       Connection& connection);
    /// The row goes; its template types stay.
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID, all or none.
    static void deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection);
    static void deleteTemplates(const std::vector<SpectrumTemplateRecord>& templates, Connection& connection);
    /// Every template with its template types, in table order (rows whose key is no UUID left out).
    static std::vector<SpectrumTemplateRecord> allItems(Connection& connection);
    static std::optional<SpectrumTemplateRecord> item(const platform::UUID& uuid, Connection& connection);
    static std::vector<SpectrumTemplateRecord> query(const std::vector<platform::UUID>& uuids,
                                                     Connection& connection);
    /// The templates whose "templateName" equals the name exactly.
    static std::vector<SpectrumTemplateRecord> query(const std::string& name, Connection& connection);
    /// Of equal names the first in catalog-list order wins.
    static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    static Pairs catalogList(Connection& connection);
    static Pairs identifierList(Connection& connection);
    /// True only when exactly one row has the identifier.
    static bool containsIdentifier(const std::string& identifier, Connection& connection);
    /// The template of the first row with the identifier (or IDL name); none when its key is no UUID.
    static std::optional<SpectrumTemplateRecord> templateWithIdentifier(const std::string& identifier,
                                                                        Connection& connection);
    static std::optional<SpectrumTemplateRecord> templateWithIDLName(const std::string& nameIDL,
                                                                     Connection& connection);
    static std::optional<std::int64_t> storedRevision(const platform::UUID& uuid, Connection& connection);

    /// Each template's list of template-type UUIDs (rows with a readable key and a list).
    static std::map<platform::UUID, UUIDArray> templateTypeUUIDsByTemplate(Connection& connection);
    /// Replaces the row's list (the template types untouched), raising the revision; false without a row.
    static bool setTemplateTypeUUIDs(const UUIDArray& list, const platform::UUID& uuid, Connection& connection);
    /// Saves each template type (update or insert), then the row's list and build.
    static void insertTemplateTypes(const std::vector<TemplateType>& types, const platform::UUID& uuid,
                                    Connection& connection);
    /// As insertTemplateTypes, also stamping "lastSaved" and raising the revision; false without a row.
    static bool updateTemplateTypes(const std::vector<TemplateType>& types, const platform::UUID& uuid,
                                    Connection& connection);

    /// Add-column steps of older layouts; each fails on a present column.
    static void addNotesColumn(Connection& connection);
    static void addPrivateAccessColumn(Connection& connection);
    static void addIsDefaultColumn(Connection& connection);
};

} // namespace chemistry
