/*
 * Supplies the one recursive lock that all GlobalLockBox values share.
 */
#include "Chemistry/Concurrency/Synchronized.hpp"

namespace chemistry::detail {

std::recursive_mutex& globalLock() {
    static std::recursive_mutex lock;
    return lock;
}

} // namespace chemistry::detail
