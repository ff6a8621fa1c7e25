#pragma once

// The record of what the program installed in the user's reference database: for every line and
// cluster type row that an installation or an update wrote, a digest of the row's content as it
// was written. An update tells a row the user changed from one it may bring up to date by this
// record, never by dates: a row whose content still has the recorded digest is the program's.
//
// The digest leaves out what says who wrote a row and when (identity, creator, stamps), what
// follows from other columns or from the catalogs listing the row, and the decisions the program
// stores itself (a line type's default flag and main-isotopologue flag): a repair or decision is
// never taken for the user's change. The record is the table "InstalledContent" of the user's
// database, one row per table and UUID.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Connection.hpp"

namespace velorametrics {

class InstalledContent {
public:
    InstalledContent() = delete;
    static constexpr std::string_view tableName = "InstalledContent";
    /// The tables whose rows are recorded.
    static constexpr std::string_view lineTypes = "LineType";
    static constexpr std::string_view clusterTypes = "ClusterType";

    /// Makes the record's table unless it exists. Throws ReferenceDatabaseError.
    static void createTable(referencedatabase::Connection& connection);
    /// The digest of the content of the row of `uuid` in `table` (one of the two above), read
    /// from the columns of the program's layout that the connection's table has; none without
    /// such a row. Throws ReferenceDatabaseError.
    static std::optional<std::string> digest(std::string_view table, const platform::UUID& uuid,
                                             referencedatabase::Connection& connection);
    /// The recorded digest of the row; none when the program recorded none (a database made by an
    /// earlier build has no record).
    static std::optional<std::string> recorded(std::string_view table, const platform::UUID& uuid,
                                               referencedatabase::Connection& connection);
    /// Records the row's current content as the program's; a row that is gone loses its record.
    static void recordStored(std::string_view table, const platform::UUID& uuid,
                             referencedatabase::Connection& connection);
    /// Records every line and cluster type row as installed (after an installation).
    static void recordAll(referencedatabase::Connection& connection);
    /// Whether the row holds what the program recorded for it.
    static bool holdsRecorded(std::string_view table, const platform::UUID& uuid,
                              referencedatabase::Connection& connection);
};

} // namespace velorametrics
