#include "Chemistry/Storage/ProgramDatabase.hpp"

#include "Chemistry/Concurrency/Synchronized.hpp"

namespace chemistry {

namespace {

GlobalLockBox<std::shared_ptr<referencedatabase::ReferenceDatabase>>& box() {
    static GlobalLockBox<std::shared_ptr<referencedatabase::ReferenceDatabase>> instance;
    return instance;
}

} // namespace

std::shared_ptr<referencedatabase::ReferenceDatabase> programDatabase() { return box().get(); }

void setProgramDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
    box().set(std::move(database));
}

} // namespace chemistry
