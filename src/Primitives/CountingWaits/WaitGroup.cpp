#include "Primitives/CountingWaits/WaitGroup.hpp"

#include "Platform/Foundation/Error.hpp"

#include <limits>
#include <mutex>

namespace primitives {

void WaitGroup::add() {
    std::lock_guard guard(mutex_);
    if (index_ == std::numeric_limits<std::int64_t>::max()) {
        platform::fatalError("");
    }
    index_ += 1;
}

void WaitGroup::done() {
    std::lock_guard guard(mutex_);
    if (index_ >= 1) {
        index_ -= 1;
        if (index_ == 0) {
            condition_.broadcast();
        }
    }
}

void WaitGroup::wait() {
    std::lock_guard guard(mutex_);
    // Plain wait: the primitive's own wait, as its user asked; the program's workers use none.
    condition_.waitWhile(mutex_, [&] { return index_ != 0; });
}

} // namespace primitives
