#pragma once

// The user's reference database "reference.sqlite" in the container's "Reference" folder: the
// object through which the whole application reaches it, its installation, its connection, the
// migration of its schema by SQLite user version (23 to 33), its export and the merge of a newer
// reference database.
//
// Fields are each guarded by their own lock; there is no lock across fields. The SQLite
// connection is serialised, and every operation below holds its lock for its whole run.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "Platform/Foundation/UUID.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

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

    /// Opens the database at `url` (none: the user's database) for reading and writing. An
    /// existing file only: a missing or unreadable file, or one that is no SQLite database,
    /// throws ReferenceDatabaseError::noDataBaseConnection and leaves the previous connection.
    void connect(const std::optional<std::filesystem::path>& url = std::nullopt);
    /// Closes the connection (tests; the program keeps it for its whole run).
    void disconnect();

    /// Brings the connected database to user version 33 step by step. Each step (its schema
    /// change, data rewrites and new user version) runs in one transaction; when the step from
    /// 28 adds its columns, the steps from 28 on and the rewrite of every line type form one
    /// transaction. The first failure rolls its transaction back and is thrown
    /// (ReferenceDatabaseError); the completed steps keep their version.
    MigrationOutcome migrate();

    /// Installs `source` as the user's database unless one exists. Throws ProjectError.
    void createDefaultDatabase(const std::filesystem::path& source);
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

    /// Merges the compatibility records and the default line and cluster catalogs of the newer
    /// reference database `source` (opened read-only) into the user's database, all in one
    /// transaction on the user's connection: a failure rolls everything back and is thrown
    /// (ReferenceDatabaseError). Without a user database nothing happens.
    void update(const std::filesystem::path& source);

    /// The user version of a connection, and writing it.
    static std::int32_t userVersion(referencedatabase::Connection& connection);
    static void setUserVersion(referencedatabase::Connection& connection, std::int32_t version);

    // The steps of update(), each on the user's connection `target` and the source's `source`.
    static void mergeCompatibilities(referencedatabase::Connection& source, referencedatabase::Connection& target);
    static void verifyDefaultLineCatalog(referencedatabase::Connection& source, referencedatabase::Connection& target);
    static void verifyDefaultClusterCatalog(referencedatabase::Connection& source,
                                            referencedatabase::Connection& target);
    /// Copies the line type with the UUID from source to target unless already handled in
    /// `processed`; a UUID the source lacks is skipped (and not recorded).
    static void syncReferencedLineType(const std::optional<platform::UUID>& uuid, std::set<platform::UUID>& processed,
                                       referencedatabase::Connection& source, referencedatabase::Connection& target);

private:
    primitives::Locked<std::optional<std::filesystem::path>> databaseURL_;
    primitives::Locked<referencedatabase::ConnectionPointer> database_;
    primitives::Locked<bool> databaseAvailable_{false};
};

} // namespace velorametrics
