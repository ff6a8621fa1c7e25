#pragma once

// The record of what the program installed in the user's reference database: for every line and
// cluster type row that an installation or an update wrote, a digest of the row's content as it
// was written. An update tells a row the user changed from one it may bring up to date by this
// record, never by dates: a row whose content still has the recorded digest is the program's.
//
// The digest covers the columns of the row's stored fields; it leaves out what says who wrote a
// row and when (identity, creator, stamps), what follows from other columns or from the catalogs
// listing the row, and the row's flags (a line type's default and main-isotopologue flags), which the record
// holds apart: a flag the user set differently from what the program wrote is the user's, and an
// update leaves it so. The program's own later writes (its decisions, repairs and cluster ions)
// are recorded as the program's (ProgramWrite), so that a row stays the program's to bring up to
// date. The record is the table "InstalledContent" of the user's database, one row per table
// and UUID; a default catalog's row holds the members the program installed for it.

#include <map>
#include <optional>
#include <set>
#include <vector>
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
    /// A row's flags by column, each as its SQL literal ("1", "0", "NULL").
    using Flags = std::map<std::string, std::string>;
    /// The flag columns of a table, recorded apart from the digest.
    static const std::vector<std::string>& flagColumns(std::string_view table);

    /// Whether the database holds a record (a user's database or its export does, a shipped
    /// one does not).
    static bool exists(referencedatabase::Connection& connection);
    /// Makes the record's table unless it exists. Throws ReferenceDatabaseError.
    static void createTable(referencedatabase::Connection& connection);
    /// What a table's digest reads: its columns, sorted by name, and those left out while they
    /// hold the given value (an SQL literal).
    struct DigestLayout {
        std::vector<std::string> columns;
        std::map<std::string, std::string> leftOutWhile;
    };
    /// The digest of a table. A line type's holds the columns of every stored field (the table
    /// layer names them) but `lineTypeColumnsNotContent`; a column a field brought since the
    /// first records is left out while it holds a new line type's value, so that every recorded
    /// digest stays valid.
    static const DigestLayout& digestLayout(std::string_view table);
    /// The line type columns that keep a field but are no content of the row: the formula with
    /// its charge (it follows from the molecule and the charge, and reads differently after an
    /// insert and an update), an earlier layout's cluster ion column (cleared by every write;
    /// the ion's own columns hold it) and the flags, recorded apart.
    static const std::set<std::string>& lineTypeColumnsNotContent();
    /// The digest of the content of the row of `uuid` in `table` (one of the two above), read
    /// from the columns of its layout that the connection's table has; none without such a row.
    /// Throws ReferenceDatabaseError.
    static std::optional<std::string> digest(std::string_view table, const platform::UUID& uuid,
                                             referencedatabase::Connection& connection);
    static std::optional<std::string> digest(std::string_view table, const platform::UUID& uuid,
                                             const DigestLayout& layout, referencedatabase::Connection& connection);
    /// The recorded digest of the row; none when the program recorded none (a database made by an
    /// earlier build has no record).
    static std::optional<std::string> recorded(std::string_view table, const platform::UUID& uuid,
                                               referencedatabase::Connection& connection);
    /// The row's flags; none without such a row.
    static std::optional<Flags> flags(std::string_view table, const platform::UUID& uuid,
                                      referencedatabase::Connection& connection);
    /// The flags the program recorded with the row's digest; none when it recorded none.
    static std::optional<Flags> recordedFlags(std::string_view table, const platform::UUID& uuid,
                                              referencedatabase::Connection& connection);
    /// The flags of the row whose value the user changed from the recorded one, with the
    /// user's values.
    static Flags usersFlags(std::string_view table, const platform::UUID& uuid,
                            referencedatabase::Connection& connection);
    /// Writes the flags back into the row.
    static void restoreFlags(std::string_view table, const platform::UUID& uuid, const Flags& values,
                             referencedatabase::Connection& connection);
    /// Records the digest and flags as the program's.
    static void record(std::string_view table, const platform::UUID& uuid, const std::string& digest,
                       const std::optional<Flags>& flags, referencedatabase::Connection& connection);
    /// Removes the row's record: the program no longer says the row is its own.
    static void forget(std::string_view table, const platform::UUID& uuid, referencedatabase::Connection& connection);
    /// Records the row's current content as the program's; a row that is gone loses its record.
    static void recordStored(std::string_view table, const platform::UUID& uuid,
                             referencedatabase::Connection& connection);
    /// Records every line and cluster type row as installed (after an installation), and the
    /// members of every default catalog.
    static void recordAll(referencedatabase::Connection& connection);

    /// The tables of the default catalogs whose members are recorded: a catalog's record is the
    /// list of the members the program last installed for it, so that an update tells the members
    /// a newer download gained from those the user took out of the list.
    static constexpr std::string_view lineCatalogs = "LineTypeLibrary";
    static constexpr std::string_view clusterCatalogs = "ClusterTypeLibrary";
    /// The members the program last installed for the catalog; none without a record.
    static std::optional<std::vector<platform::UUID>> recordedMembers(std::string_view table,
                                                                      const platform::UUID& catalog,
                                                                      referencedatabase::Connection& connection);
    static void recordMembers(std::string_view table, const platform::UUID& catalog,
                              const std::vector<platform::UUID>& members, referencedatabase::Connection& connection);
    /// Whether the row holds what the program recorded for it.
    static bool holdsRecorded(std::string_view table, const platform::UUID& uuid,
                              referencedatabase::Connection& connection);

    /// A write of the program's own to one recorded row: made before the write, `done()` after
    /// it. A row that held its record is recorded anew with what the program wrote; a row the
    /// user changed stays the user's, and so does a flag the user changed.
    class ProgramWrite {
    public:
        ProgramWrite(std::string_view table, const platform::UUID& uuid, referencedatabase::Connection& connection);
        void done();

    private:
        std::string_view table_;
        platform::UUID uuid_;
        referencedatabase::Connection& connection_;
        std::optional<std::string> recorded_;
        bool held_ = false;
        std::optional<Flags> flagsBefore_, recordedFlags_;
    };
};

} // namespace velorametrics
