#pragma once

// The user's reference database "reference.sqlite" in the container's "Reference" folder: the
// object through which the whole application reaches it, its installation, its connection, the
// migration of its schema by SQLite user version (23 to 33), its export and the merge of a newer
// reference database.
//
// Fields are each guarded by their own lock; there is no lock across fields. The SQLite
// connection is serialised; the migration holds its lock for its whole run, the update never
// holds it (it writes through a connection of its own).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/UntrustedDatabase.hpp"

namespace velorametrics {

class AppDatabase final : public referencedatabase::ReferenceDatabase,
                          public std::enable_shared_from_this<AppDatabase> {
public:
    /// The result of `migrate()`.
    enum class MigrationOutcome { unchanged, noConnection, migrated };

    /// The schema version of the current layout.
    static constexpr std::int32_t currentUserVersion = 33;

    /// The one instance, created on first use and never released. Tests make their own with
    /// std::make_shared.
    static std::shared_ptr<AppDatabase> shared();

    /// Not assigned by any operation: always none.
    std::optional<std::filesystem::path> databaseURL() const override;
    referencedatabase::ConnectionPointer database() const override { return database_.wrappedValue(); }
    /// Whether a file exists at AppInfo::referenceDatabaseURL().
    bool databaseExists() const override;
    bool databaseAvailable() const override { return databaseAvailable_.wrappedValue(); }

    /// Opens the database at `url` (none: the user's database) for reading and writing; the
    /// user's database in SQLite's write-ahead log while the program uses it. A file that lies
    /// where the program cannot write it (its folder or the file without write permission, a
    /// read-only medium) is opened to be read only, and every write of it is refused, saying so.
    /// An existing file only: a missing or unreadable file, or one that is no SQLite database,
    /// throws ReferenceDatabaseError::noDataBaseConnection and leaves the previous connection.
    void connect(const std::optional<std::filesystem::path>& url = std::nullopt);
    /// Puts the connected database back into its rollback journal, when no other program uses it
    /// just now: the file alone is then the whole database, and it opens also where it cannot be
    /// written. At a clean end of the program, the connection kept.
    void leaveWriteAheadLog();
    /// Closes the connection, the database back in its rollback journal (tests; the program keeps
    /// it for its whole run).
    void disconnect();

    /// Brings the connected database to user version 33 step by step. Each step (its schema
    /// change, data rewrites and new user version) runs in one transaction; when the step from
    /// 28 adds its columns, the steps from 28 on and the rewrite of every line type form one
    /// transaction. The first failure rolls its transaction back and is thrown
    /// (ReferenceDatabaseError); the completed steps keep their version.
    MigrationOutcome migrate();

    /// Installs `source` as the user's database unless one exists. The file is checked first as
    /// `openDownloadedDatabase` does and must hold a default line catalog; a refused file throws
    /// ProjectError (fileOperationError) whose details say why.
    void createDefaultDatabase(const std::filesystem::path& source, const referencedatabase::UntrustedLimits& limits = {});
    /// Copies `source` (a consistent copy, atomically replacing) to the "Reference" folder;
    /// with `dontReplace` nothing happens when the user has a database. Throws ProjectError
    /// (fileOperationError) when the copy fails, a source that is no database included.
    void copyDatabaseToApplicationSupport(const std::filesystem::path& source, bool dontReplace);
    /// Exports the user's database to `destination` (online backup into a temporary file, then an
    /// atomic replace). Without a user database nothing is copied. Throws ProjectError
    /// (referenceDatabaseDoesNotExist before the set-up, fileOperationError when copying fails).
    void copyDatabaseFromApplicationSupport(const std::filesystem::path& destination);

    /// Prepares the connected database for the chemistry and instrument modules (missing tables
    /// and columns that writes need) and makes this object the reference database of their item
    /// types. Throws ReferenceDatabaseError; without a connection it throws noDataBaseConnection.
    void setUpReferenceDatabase();

    /// What an update did beyond bringing the default rows in.
    struct UpdateReport {
        /// The line and cluster types of the default catalogs that the user changed since the
        /// program installed them: their rows are kept as the user left them.
        std::vector<std::string> keptUserRows;
        /// The line and cluster types the program installed and the user deleted since: they stay
        /// deleted.
        std::vector<std::string> keptDeletedRows;
        /// The members of the default catalogs that the user took out of a catalog's list: they
        /// stay out of it ("cluster type WxK of Default").
        std::vector<std::string> keptRemovedMembers;
        /// The line types an earlier build shipped under other identifiers, merged into the ones
        /// the source ships for them.
        std::vector<std::string> mergedEarlierRows;
    };

    /// Merges the compatibility records and the default line and cluster catalogs of the newer
    /// reference database `source` into the user's database. The source is read whole first,
    /// through an untrusted connection within `limits` and after its schema was checked; then
    /// everything is written in one transaction on a connection of the update's own, so that the
    /// shared connection stays free for the windows meanwhile. Whether the user changed a row is
    /// told by its content against the record of what the program installed (InstalledContent),
    /// never by dates: a changed row is kept and named in the report and the log. Rows the update
    /// writes carry the source's "updatedAt" and "build" and are recorded as installed. The
    /// default line types an earlier build shipped under other identifiers are merged into the
    /// source's ones where the user left them unchanged. A failure (ReferenceDatabaseError, with
    /// the reason of a refused source) changes nothing. Without a user database nothing happens.
    UpdateReport update(const std::filesystem::path& source, const referencedatabase::UntrustedLimits& limits = {});

    /// The tables a reference database from outside must hold with their columns (those the
    /// program's own layout gives them), and the further tables of that layout it may hold.
    static const referencedatabase::ExpectedSchema& referenceSchema();
    /// Opens a reference database from outside and checks it (see UntrustedDatabase.hpp). Throws
    /// ReferenceDatabaseError (unknown) saying why the file was refused.
    static std::shared_ptr<referencedatabase::UntrustedConnection> openDownloadedDatabase(
        const std::filesystem::path& source, const referencedatabase::UntrustedLimits& limits = {});

    /// Reads what an update takes from a reference database from outside (its compatibility
    /// records and default catalogs with their types) after checking it as above, and gives the
    /// number of rows read; the user's database is not touched. Throws ReferenceDatabaseError.
    static std::size_t readDownloadedDatabase(const std::filesystem::path& source,
                                              const referencedatabase::UntrustedLimits& limits = {});

    /// The user version of a connection, and writing it.
    static std::int32_t userVersion(referencedatabase::Connection& connection);
    static void setUserVersion(referencedatabase::Connection& connection, std::int32_t version);

private:
    primitives::Locked<std::optional<std::filesystem::path>> databaseURL_;
    primitives::Locked<referencedatabase::ConnectionPointer> database_;
    primitives::Locked<bool> databaseAvailable_{false};
};

} // namespace velorametrics
