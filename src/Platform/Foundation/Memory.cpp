#include "Platform/Foundation/Memory.hpp"

#include <malloc.h>

namespace platform {

void returnFreedMemoryPromptly() {
    // glibc raises its threshold for giving a block a mapping of its own to the size of each
    // large mapped block freed (up to 32 MiB), and the threshold for trimming a heap to twice
    // that. Each thread's heap then kept up to 64 MiB of what a save freed, and a project of
    // 5,000 spectra grew by 8 MB with each save. Fixed thresholds: blocks below 32 MiB come from
    // the heaps, as they would once raised, and a heap's free end beyond 1 MiB goes back. The
    // free end of a worker's heap is given back only so (malloc_trim gives back that of the main
    // heap alone), and a save encodes on whichever workers are free: at 4 MiB each heap a save
    // reached kept some megabytes, and a project of 1,000 spectra grew by a fifth over 25 saves
    // as the saves reached one heap after another.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 20);
    // Each heap grows, and keeps after a trim, a pad of 16 MiB: a loading's workers free and
    // take again some megabytes per run, and without the pad every run gave them back and took
    // them anew, each a change of the process's memory map under its lock (brk, a heap mapped
    // or unmapped), which the main thread's own allocations and page faults waited for. What
    // a save or a window frees still goes back at once (`malloc_trim` keeps no pad).
    ::mallopt(M_TOP_PAD, 16 << 20);
}

} // namespace platform
