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

#include "Chemistry/Database/TableSchema.hpp"
#include "Chemistry/Database/Targets/TargetRecord.hpp"

namespace chemistry {

class TargetTable {
public:
    TargetTable() = delete;
    using Item = TargetRecord;
    using Connection = referencedatabase::Connection;
    using Pairs = std::vector<std::pair<std::string, platform::UUID>>;
    static constexpr std::string_view tableName = "TargetTable";
    static const detail::TableSchema& schema();

    static void dropTable(Connection& connection);
    /// Fourteen columns; writes need the serial and solvent steps too. Fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const TargetRecord& target, Connection& connection);
    /// The row (the target's revision), then its contaminations and list (revision + 1). Fails
    /// on a stored UUID.
    static void insert(const TargetRecord& target, Connection& connection);
    static bool update(const TargetRecord& target, Connection& connection);
    /// The contaminations, then every column but "uuid" and "createdOn", the stored revision
    /// raised by one; false, and nothing written, without a row.
    static bool update(const TargetRecord& target, const platform::UUID& uuid, Connection& connection);
    /// The row goes; its contaminations stay.
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID, all or none.
    static void deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection);
    static void deleteTargets(const std::vector<TargetRecord>& targets, Connection& connection);
    /// Every target with its contaminations, in table order (rows whose key is no UUID left out).
    static std::vector<TargetRecord> allItems(Connection& connection);
    static std::optional<TargetRecord> item(const platform::UUID& uuid, Connection& connection);
    /// One lookup per UUID in list order; the first failure is passed on unchanged.
    static std::vector<TargetRecord> query(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// The targets whose "targetName" equals the name exactly.
    static std::vector<TargetRecord> query(const std::string& name, Connection& connection);
    /// Of equal names the first in catalog-list order wins.
    static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    /// (name, UUID) stably sorted by the localized case-insensitive order.
    static Pairs catalogList(Connection& connection);
    /// (identifier, UUID) in row order.
    static Pairs identifierList(Connection& connection);
    /// True only when exactly one row has the identifier.
    static bool containsIdentifier(const std::string& identifier, Connection& connection);
    /// The target of the first row with the identifier.
    static std::optional<TargetRecord> targetWithIdentifier(const std::string& identifier, Connection& connection);
    static std::optional<std::int64_t> storedRevision(const platform::UUID& uuid, Connection& connection);
    /// Saves each contamination in "Contamination" (update or insert), then the row's list with
    /// the stored revision raised by one; nothing without a row.
    static void saveContaminations(const std::vector<Contamination>& contaminations, const platform::UUID& uuid,
                                   Connection& connection);
    /// Replaces the row's list (NULL for none), raising the revision; false without a row.
    static bool setContaminationUUIDs(const std::optional<UUIDArray>& list, const platform::UUID& uuid,
                                      Connection& connection);

    /// Add-column steps of older layouts; each fails on a present column, all or none.
    static void addSolventColumns(Connection& connection);
    static void addIsDefaultColumn(Connection& connection);
    static void addSerialColumn(Connection& connection);
};

} // namespace chemistry
