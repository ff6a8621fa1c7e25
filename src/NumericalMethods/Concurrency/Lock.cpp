#include "NumericalMethods/Concurrency/Lock.hpp"

#include <chrono>
#include <thread>

namespace numericalmethods {

void Thread::yield() {
    // A sleep of 1e-19 s rounds to nothing on every clock we have: give the processor away.
    std::this_thread::yield();
}

} // namespace numericalmethods
