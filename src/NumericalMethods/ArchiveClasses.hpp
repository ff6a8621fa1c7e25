#pragma once

namespace numericalmethods {

/// Registers the module's archive classes (Background, ParameterInfo) with the keyed
/// unarchiver under the names archives of earlier builds use. Called once at start-up through
/// initialization::initialize(); a second call changes nothing. Thread-safe.
void registerArchiveClasses();

} // namespace numericalmethods
