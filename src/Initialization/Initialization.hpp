#pragma once

namespace initialization {

/// Prepares the process before any document or archive is read: registers the archive classes
/// of every module with the keyed unarchiver. Every program, test runner and benchmark calls it
/// once at the start of main(); a second call changes nothing.
void initialize();

} // namespace initialization
