/*
 * Binding two names to one type lets archives that carry either class name decode into the same
 * table.
 */
#include "Spice/ArchiveClasses.hpp"

#include "Spice/SensitiveAreaTable.hpp"

namespace spice {

void registerArchiveClasses() {
    platform::KeyedUnarchiver::registerClass<SensitiveAreaTable>(SensitiveAreaTable::archiveName);
    platform::KeyedUnarchiver::registerClass<SensitiveAreaTable>("Spectrum.SensitiveAreaTable");
}

} // namespace spice
