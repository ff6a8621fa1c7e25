#pragma once

namespace waveforms {

/// Registers the waveform module's archive classes with the keyed unarchiver: the conversion
/// table under its current and former class names. Called once at start-up through
/// initialization::initialize(); a second call changes nothing.
void registerArchiveClasses();

} // namespace waveforms
