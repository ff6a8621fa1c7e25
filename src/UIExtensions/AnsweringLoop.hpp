#pragma once

// The program's answering loop (Platform/Concurrency/AnsweringWait.hpp): while the main thread
// waits for a worker, its events run in a local event loop, and a note over the window that waits
// says so, with a button to stop waiting. The note is modal to that window only: the other windows
// stay usable, and the waiting one can neither be closed nor start a second write meanwhile.

namespace uiextensions {

/// Installs the loop for the program's main thread.
void installAnsweringLoop();

} // namespace uiextensions
