#include "Instruments/ProgramDatabase.hpp"

#include "Primitives/Locking/Locked.hpp"

namespace instruments {

namespace {

primitives::Locked<std::shared_ptr<referencedatabase::ReferenceDatabase>>& box() {
    static primitives::Locked<std::shared_ptr<referencedatabase::ReferenceDatabase>> database;
    return database;
}

} // namespace

std::shared_ptr<referencedatabase::ReferenceDatabase> programDatabase() { return box().wrappedValue(); }

void setProgramDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
    box().setWrappedValue(std::move(database));
}

} // namespace instruments
