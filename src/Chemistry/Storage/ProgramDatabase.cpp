/*
 * Holds the one handle, made on first use, that callers share.
 */
#include "Chemistry/Storage/ProgramDatabase.hpp"

namespace chemistry {

referencedatabase::ProgramDatabaseHandle& programDatabaseHandle() {
    static referencedatabase::ProgramDatabaseHandle handle;
    return handle;
}

} // namespace chemistry
