#pragma once

namespace platform {

/// Registers Platform's archive classes with the keyed unarchiver: measurements, the linear unit
/// converter and the units of the platform's dimensions. Called once at start-up through
/// initialization::initialize(); a second call changes nothing. Thread-safe.
void registerArchiveClasses();

} // namespace platform
