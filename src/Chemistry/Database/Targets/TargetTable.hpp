#pragma once

// The reference database's table "TargetTable": one row per target catalog, keyed by "uuid". A
// target's contaminations are rows of "Contamination"; its row lists their UUIDs in target order.
// All operations run on the connection they are given and fail only with ReferenceDatabaseError;
// those that write several statements take effect whole or not at all.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/Schema/SchemaTable.hpp"
#include "Chemistry/Database/Contaminations/ContaminationTable.hpp"
#include "Chemistry/Database/Targets/TargetRecord.hpp"

namespace chemistry {

class TargetTable : public detail::OwnerTable<TargetTable, TargetRecord> {
public:
    TargetTable() = delete;
    static constexpr std::string_view tableName = "TargetTable";
    static constexpr std::string_view nameColumn = "targetName";
    static constexpr std::string_view identifierColumn = "targetIdentifier";
    static constexpr std::string_view childColumn = "contaminations";
    static constexpr auto children = &TargetRecord::contaminations;
    using ChildTable = ContaminationTable;
    static const detail::TableSchema& schema();

    /// The row of a target (lastSaved the time of reading), without its contaminations; none,
    /// logged, for a key that is no UUID.
    static std::optional<Row> fromRow(const detail::RowReader& row);
    // How the row is written: an insert stores the target's revision, which writing its
    // contaminations then raises by one; an update rewrites every column but "uuid" and "createdOn".
    static const std::vector<std::string_view> insertColumns;
    static const std::vector<std::string_view> updateColumns;
    static constexpr bool insertRaisesRevision = true;
    static void bindInsert(referencedatabase::Statement& statement, const TargetRecord& record);
    static void bindUpdate(referencedatabase::Statement& statement, const TargetRecord& record, std::int64_t revision);
    static void deleteTargets(const std::vector<TargetRecord>& targets, Connection& connection) {
        deleteRecords(targets, connection);
    }
    /// The target of the first row with the identifier.
    static std::optional<TargetRecord> targetWithIdentifier(const std::string& identifier, Connection& connection) {
        return firstWhere(identifierColumn, identifier, connection);
    }
    /// Saves each contamination in "Contamination" (update or insert), then the row's list with
    /// the stored revision raised by one; nothing without a row.
    static void saveContaminations(const std::vector<Contamination>& contaminations, const platform::UUID& uuid,
                                   Connection& connection) {
        updateChildren(contaminations, uuid, connection);
    }
    /// Replaces the row's list (NULL for none), raising the revision; false without a row.
    static bool setContaminationUUIDs(const std::optional<UUIDArray>& list, const platform::UUID& uuid,
                                      Connection& connection) {
        return setChildList(list, uuid, connection);
    }

    /// Add-column steps of older layouts; each fails on a present column, all or none.
    static void addSolventColumns(Connection& connection);
    static void addIsDefaultColumn(Connection& connection);
    static void addSerialColumn(Connection& connection);
};

} // namespace chemistry
