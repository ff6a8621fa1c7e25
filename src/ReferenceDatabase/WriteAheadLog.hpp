#pragma once

#include <optional>
#include <string>

#include "ReferenceDatabase/Connection.hpp"

namespace referencedatabase {

/// Puts the database into write-ahead logging, in which readers and the one writer go on side by
/// side: no reader, of this program or another, holds a commit off (in a rollback journal the
/// commit waits until every reader has ended). The mode stays with the file until
/// `useRollbackJournal`. Tried at once, without waiting: none once the database logs ahead, else
/// why it keeps its journal (another connection reads or writes it just now, the file may only
/// be read).
std::optional<std::string> useWriteAheadLog(Connection& connection);

/// Puts the database back into its rollback journal (the log copied into the file, the log's
/// files removed), so that the file alone is the whole database and opens where it cannot be
/// written (SQLite cannot read a database in the log there without the log's index file). For a
/// clean end of the program's use of it. Tried at once, without waiting: none once it keeps a
/// rollback journal, else why it keeps the log (another connection uses the file just now, it may
/// only be read).
std::optional<std::string> useRollbackJournal(Connection& connection);

} // namespace referencedatabase
