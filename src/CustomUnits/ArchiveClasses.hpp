#pragma once

namespace customunits {

/// Registers the units of the application's own dimensions with the keyed unarchiver, so that
/// archived measurements in them can be read. Called once at start-up through
/// initialization::initialize(); a second call changes nothing. Thread-safe.
void registerArchiveClasses();

} // namespace customunits
