#include "Platform/Foundation/Memory.hpp"

#include <malloc.h>

namespace platform {

void returnFreedMemoryPromptly() {
    // glibc raises its threshold for giving a block a mapping of its own to the size of each
    // large mapped block freed (up to 32 MiB), and the threshold for trimming a heap to twice
    // that. Each thread's heap then kept up to 64 MiB of what a save freed, and a project of
    // 5,000 spectra grew by 8 MB with each save. Fixed thresholds: blocks below 32 MiB come from
    // the heaps, as they would once raised, and a heap's free end beyond 4 MiB goes back.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 4 << 20);
}

} // namespace platform
