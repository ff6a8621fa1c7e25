#pragma once

namespace platform {

/// Has the allocator give memory that large blocks leave free back to the system instead of
/// keeping it for later: for a program that does the same large work again and again (a save
/// encodes the whole project on every thread of the pool), so that it does not grow with each
/// time. Called once, at the start of the program.
void returnFreedMemoryPromptly();

} // namespace platform
