#include "Initialization/Initialization.hpp"

#include <mutex>

#include "Chemistry/Legacy/LegacyArchives.hpp"
#include "CustomUnits/ArchiveClasses.hpp"
#include "NumericalMethods/ArchiveClasses.hpp"
#include "Platform/Archiving/ArchiveClasses.hpp"
#include "Support/ArchiveClasses.hpp"

namespace initialization {

void initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        // One line per module that archives objects, in dependency order. A new module adds
        // its <module>::registerArchiveClasses() here (and itself to this module's DEPS).
        platform::registerArchiveClasses();
        customunits::registerArchiveClasses();
        support::registerArchiveClasses();
        numericalmethods::registerArchiveClasses();
        chemistry::registerArchiveClasses();
    });
}

} // namespace initialization
