#pragma once

// How long the main thread is held in one go: the wall time of a call (or of a turn of the event
// loop) and, beside it, the CPU time the thread spent in it, which tells a stall the thread
// worked through from one it spent descheduled on a loaded machine.

#include <algorithm>
#include <chrono>

#include <time.h>

namespace benchsupport {

/// The CPU time the calling thread has spent, in ms.
inline double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

/// A stall: its wall time and the CPU time the main thread spent in it, in ms.
struct Stall {
    double wall = 0, cpu = 0;
    /// The longest of both, each on its own (the longest CPU time may be another stall's).
    void include(const Stall& other) {
        wall = std::max(wall, other.wall);
        cpu = std::max(cpu, other.cpu);
    }
};

/// Times a call on the calling thread, from its making.
class Stopwatch {
public:
    using Clock = std::chrono::steady_clock;
    Stall elapsed() const {
        return {std::chrono::duration<double, std::milli>(Clock::now() - wall_).count(), threadCpuMilliseconds() - cpu_};
    }

private:
    Clock::time_point wall_ = Clock::now();
    double cpu_ = threadCpuMilliseconds();
};

} // namespace benchsupport
