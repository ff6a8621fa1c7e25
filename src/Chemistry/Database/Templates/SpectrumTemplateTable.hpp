#pragma once

// The reference database's table "SpectrumTemplateTable": one row per spectrum template, keyed by
// "uuid". A template's template types are rows of "TemplateType"; its row lists their UUIDs in
// template order. A table made by createTable lacks "notes": addNotesColumn adds it. All operations run on the connection they are given and fail only with
// ReferenceDatabaseError; those that write several statements take effect whole or not at all.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"
#include "Chemistry/Database/Schema/SchemaTable.hpp"
#include "Chemistry/Database/Templates/TemplateTypeTable.hpp"
#include "Chemistry/Templates/TemplateType.hpp"

namespace chemistry {

/// What the table stores of a spectrum template: the catalog values, its template types in
/// order and its notes. The template class converts itself to and from it; a record read from
/// the table stands for a template kept in the database (source dataBase).
struct SpectrumTemplateRecord : TypeCatalogRecord<TemplateType> {
    std::optional<std::string> notes;
};

class SpectrumTemplateTable : public detail::OwnerTable<SpectrumTemplateTable, SpectrumTemplateRecord> {
public:
    SpectrumTemplateTable() = delete;
    static constexpr std::string_view tableName = "SpectrumTemplateTable";
    static constexpr std::string_view nameColumn = "templateName";
    static constexpr std::string_view identifierColumn = "templateIdentifier";
    static constexpr std::string_view childColumn = "templateTypes";
    static constexpr auto children = &SpectrumTemplateRecord::catalogItems;
    using ChildTable = TemplateTypeTable;
    static const detail::TableSchema& schema();

    /// The row of a template (its stored "createdOn" and "lastSaved"), without its template
    /// types; none, logged, for a key that is no UUID.
    static std::optional<Row> fromRow(const detail::RowReader& row);
    // How the row is written: an insert stores the template's revision; an update every column.
    static const std::vector<std::string_view> insertColumns;
    static const std::vector<std::string_view> updateColumns;
    static constexpr bool insertRaisesRevision = false;
    static void bindInsert(referencedatabase::Statement& statement, const SpectrumTemplateRecord& record);
    static void bindUpdate(referencedatabase::Statement& statement, const SpectrumTemplateRecord& record, std::int64_t revision);
    static void deleteTemplates(const std::vector<SpectrumTemplateRecord>& templates, Connection& connection) {
        deleteRecords(templates, connection);
    }
    /// The template of the first row with the identifier (or IDL name).
    static std::optional<SpectrumTemplateRecord> templateWithIdentifier(const std::string& identifier,
                                                                        Connection& connection) {
        return firstWhere(identifierColumn, identifier, connection);
    }
    static std::optional<SpectrumTemplateRecord> templateWithIDLName(const std::string& nameIDL,
                                                                     Connection& connection) {
        return firstWhere("templateIDLName", nameIDL, connection);
    }

    // The template-type lists, for the line-type synchronisation.
    /// Each template's list of template-type UUIDs (rows with a readable key and a list).
    static std::map<platform::UUID, UUIDArray> templateTypeUUIDsByTemplate(Connection& connection) {
        return childLists(connection);
    }
    /// Replaces the row's list (the template types untouched), raising the revision; false without a row.
    static bool setTemplateTypeUUIDs(const UUIDArray& list, const platform::UUID& uuid, Connection& connection) {
        return setChildList(list, uuid, connection);
    }
    /// Saves each template type (update or insert), then the row's list and build.
    static void insertTemplateTypes(const std::vector<TemplateType>& types, const platform::UUID& uuid,
                                    Connection& connection) {
        insertChildren(types, uuid, connection);
    }
    /// As insertTemplateTypes, also stamping "lastSaved" and raising the revision; false without a row.
    static bool updateTemplateTypes(const std::vector<TemplateType>& types, const platform::UUID& uuid,
                                    Connection& connection) {
        return updateChildren(types, uuid, connection);
    }

    /// Add-column steps of older layouts; each fails on a present column.
    static void addNotesColumn(Connection& connection);
    static void addPrivateAccessColumn(Connection& connection);
    static void addIsDefaultColumn(Connection& connection);
};

} // namespace chemistry
