#pragma once

// The reference database's table "Contamination": one row per contamination, keyed by its
// "uuid". Targets keep their contaminations here and list them by UUID. All operations run on
// the connection they are given and fail only with ReferenceDatabaseError.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Database/Schema/SchemaTable.hpp"

namespace chemistry {

class ContaminationTable : public detail::SchemaTable<ContaminationTable, Contamination> {
public:
    ContaminationTable() = delete;
    static constexpr std::string_view tableName = "Contamination";
    static const detail::TableSchema& schema();

    /// The row of a contamination; none, logged, for a key that is no UUID.
    static std::optional<Contamination> fromRow(const detail::RowReader& row);
    /// All fifteen columns ("id" -1, "build", "updatedAt" the time of the write); fails on a stored UUID.
    static void insert(const Contamination& contamination, Connection& connection);
    static bool update(const Contamination& contamination, Connection& connection);
    /// Rewrites the row of `uuid`, its key to the contamination's own; true when exactly one row changed.
    static bool update(const Contamination& contamination, const platform::UUID& uuid, Connection& connection);
    /// One lookup per UUID in list order; a failing lookup arrives wrapped as `execute`.
    static std::vector<Contamination> query(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Not offered by this table: stops the program.
    [[noreturn]] static std::vector<Contamination> query(const std::string& filter, Connection& connection);
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    /// The rows holding both species; empty, without a statement, when either is absent.
    static std::vector<Contamination> items(const std::optional<platform::UUID>& specie,
                                            const std::optional<platform::UUID>& referenceSpecie,
                                            Connection& connection);
    static std::vector<Contamination> itemsSpecie(const platform::UUID& specie, Connection& connection);
    static std::vector<Contamination> itemsReferenceSpecie(const platform::UUID& referenceSpecie,
                                                           Connection& connection);
    /// The one-species queries for each UUID in list order, concatenated.
    static std::vector<Contamination> itemsSpecies(const std::vector<platform::UUID>& species,
                                                   Connection& connection);
    static std::vector<Contamination> itemsReferenceSpecies(const std::vector<platform::UUID>& referenceSpecies,
                                                            Connection& connection);
    /// Sets one species column (with "build" and "updatedAt"); true when exactly one row changed.
    static bool setSpecieUUID(const platform::UUID& specie, const platform::UUID& uuid, Connection& connection);
    static bool setReferenceSpecieUUID(const platform::UUID& referenceSpecie, const platform::UUID& uuid,
                                       Connection& connection);
};

} // namespace chemistry
