#pragma once

#include <optional>
#include <string>

#include "ReferenceDatabase/Connection.hpp"

namespace referencedatabase {

/// Puts the database into write-ahead logging, in which readers and the one writer go on side by
/// side: no reader, of this program or another, holds a commit off (in a rollback journal the
/// commit waits until every reader has ended). The mode stays with the file. Tried at once,
/// without waiting: none once the database logs ahead, else why it keeps its journal (another
/// connection reads or writes it just now, the file may only be read).
std::optional<std::string> useWriteAheadLog(Connection& connection);

} // namespace referencedatabase
