/*
 * Ties the archive names of Background and ParameterInfo to their C++ types, so that the keyed
 * unarchiver can match a stored name to its class.
 */
#include "NumericalMethods/ArchiveClasses.hpp"

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "NumericalMethods/Signal/Background.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"

namespace numericalmethods {

void registerArchiveClasses() {
    platform::KeyedUnarchiver::registerClass<Background>(Background::archiveName);
    platform::KeyedUnarchiver::registerClass<ParameterInfo>(ParameterInfo::archiveClassNameText);
}

} // namespace numericalmethods
