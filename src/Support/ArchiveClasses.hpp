#pragma once

namespace support {

/// Registers Support's archive classes (colours and colour spaces) with the keyed unarchiver.
/// Called once at start-up through initialization::initialize(); a second call changes
/// nothing. Thread-safe.
void registerArchiveClasses();

} // namespace support
