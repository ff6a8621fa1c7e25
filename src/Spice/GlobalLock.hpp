#pragma once

// The one lock shared by every module-wide box of the SPICE layer (current spacecraft, loaded
// flag, recorded meta-kernel, handle maps, item counter): a lock type for primitives::Locked
// whose instances all stand for the same process-wide lock.

#include <type_traits>
#include <utility>

#include "Primitives/Locking/Lock.hpp"

namespace spice {

class GlobalLock {
public:
    template <class F>
    std::invoke_result_t<F&> withLock(F&& body) const {
        return instance().withLock(std::forward<F>(body));
    }

private:
    static primitives::DarwinLock& instance() {
        static primitives::DarwinLock lock;
        return lock;
    }
};

} // namespace spice
