/*
 * Registers ShapeInfo under its archive class name, so that the keyed unarchiver can find the
 * type.
 */
#include "Chemistry/ArchiveClasses.hpp"

#include "Chemistry/LineShapes/ShapeInfo.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"

namespace chemistry {

void registerArchiveClasses() { platform::KeyedUnarchiver::registerClass<ShapeInfo>(ShapeInfo::archiveClassNameText); }

} // namespace chemistry
