#pragma once

namespace chemistry {

/// Registers the module's archive classes (ShapeInfo) with the keyed unarchiver. Called once at
/// start-up through initialization::initialize(); a second call changes nothing. Thread-safe.
void registerArchiveClasses();

} // namespace chemistry
