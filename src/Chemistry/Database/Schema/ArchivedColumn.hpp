#pragma once

// The layering of record columns (Platform/Archiving/ArchivedRecord.hpp) under the names the
// chemistry tables use.

#include "Platform/Archiving/ArchivedRecord.hpp"

namespace chemistry::detail {

using platform::archivedRecord;
using platform::unarchivedRecord;

} // namespace chemistry::detail
