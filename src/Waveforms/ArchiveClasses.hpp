#pragma once

namespace waveforms {

/// Registers the waveform module's archive classes with the keyed unarchiver: the conversion
/// table under its current and former class names, and the readers of older waveform archives.
/// Called once at start-up through initialization::initialize(); a second call changes nothing.
void registerArchiveClasses();

} // namespace waveforms
