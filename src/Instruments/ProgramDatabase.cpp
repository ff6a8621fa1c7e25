/*
 * Keeps the handle in a function-local static, built on the first call.
 */
#include "Instruments/ProgramDatabase.hpp"

namespace instruments {

referencedatabase::ProgramDatabaseHandle& programDatabaseHandle() {
    static referencedatabase::ProgramDatabaseHandle handle;
    return handle;
}

} // namespace instruments
