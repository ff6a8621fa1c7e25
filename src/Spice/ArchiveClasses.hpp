#pragma once

namespace spice {

/// Registers the SPICE layer's archive classes with the keyed unarchiver: the sensitive area
/// table under its current and former class names. Called once at start-up through
/// initialization::initialize(); a second call changes nothing.
void registerArchiveClasses();

} // namespace spice
