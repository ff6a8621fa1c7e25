#pragma once

// Opening and reading a database file that came from outside (a download) without trusting it.
//
// Such a file may be built to hurt its reader: a view that recurses without end, a trigger, a
// generated column, a table of millions of rows or of one huge value, a schema of another program.
// The connection made here runs with SQLite's defensive configuration, `trusted_schema` off,
// views and triggers switched off, no attached databases, tight length limits and a budget of
// virtual-machine steps for its whole life, so that whatever is read through it is bounded in
// time and memory; and the file is checked before use: its size, its integrity, that its schema
// holds only plain tables (and their indexes) of the expected layout, and the row count of each.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/Connection.hpp"

namespace referencedatabase {

/// The largest untrusted database file accepted; a download of one stops at this size.
inline constexpr std::uintmax_t maximumUntrustedFileSize = std::uintmax_t{512} << 20;

/// What an untrusted database may hold and cost.
struct UntrustedLimits {
    /// The file's size.
    std::uintmax_t maximumFileSize = maximumUntrustedFileSize;
    /// Rows in any one table.
    std::int64_t maximumRows = 500'000;
    /// Bytes of any one text or blob value (and of the SQL text of a schema entry).
    int maximumValueSize = 16 << 20;
    /// Virtual-machine steps for the connection's whole life: every check and every read.
    std::int64_t maximumSteps = 4'000'000'000;
};

/// A refused untrusted database; `what()` says why ("it holds the view …", "… has 2000000 rows,
/// more than the 500000 allowed").
class UntrustedDatabaseError : public platform::Error {
public:
    using platform::Error::Error;
};

/// The layout a database must have: the tables it must hold, each with (at least) these columns,
/// and the further tables it may hold. Nothing else may be in its schema but indexes.
struct ExpectedSchema {
    std::map<std::string, std::set<std::string>> requiredTables;
    std::set<std::string> permittedTables;
};

/// A connection to an untrusted file, read-only, with its step budget.
class UntrustedConnection final : public Connection {
public:
    UntrustedConnection(const std::string& path, const UntrustedLimits& limits);
    ~UntrustedConnection();

    const UntrustedLimits& limits() const noexcept { return limits_; }
    /// Whether a statement was ended because the step budget ran out.
    bool budgetExhausted() const noexcept { return remainingTicks_ <= 0; }

private:
    static int tick(void* self);
    UntrustedLimits limits_;
    std::int64_t remainingTicks_;
};

/// Opens the file for reading only, never creating it, defensively (see above), and checks it
/// with `PRAGMA quick_check`. A missing file, one that is no database, one larger than allowed
/// or a damaged one throws UntrustedDatabaseError naming the fault.
std::shared_ptr<UntrustedConnection> openUntrustedConnection(const std::filesystem::path& path,
                                                              const UntrustedLimits& limits = {});

/// Checks the schema and the row counts of an untrusted connection against `expected`; throws
/// UntrustedDatabaseError with the first fault found: a view, trigger, virtual table or table
/// of another layout, a missing table or column, a generated column, too many rows.
void checkUntrustedSchema(UntrustedConnection& connection, const ExpectedSchema& expected);

/// The message of a failure met while reading an untrusted connection: the step budget running
/// out and a value over the length limit are said in words; other failures keep their text.
std::string untrustedReadFailure(const UntrustedConnection& connection, const std::exception& error);

} // namespace referencedatabase
