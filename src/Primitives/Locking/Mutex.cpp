/*
 * Creates, locks and destroys a pthread mutex whose kind is fixed at construction, stopping the
 * program when initialising, locking, unlocking or destroying it fails.
 */
#include "Primitives/Locking/Mutex.hpp"

#include "Platform/Foundation/Error.hpp"

namespace primitives {

Mutex::Mutex(MutexType type)
    : mutex_(std::make_unique<pthread_mutex_t>()),
      mutexAttr_(std::make_unique<pthread_mutexattr_t>()),
      mutexType_(type) {
    pthread_mutexattr_init(mutexAttr_.get());
    // With the normal kind, a holder that locks again blocks forever instead of getting an error.
    pthread_mutexattr_settype(mutexAttr_.get(), type == MutexType::recursive ? PTHREAD_MUTEX_RECURSIVE
                                                                              : PTHREAD_MUTEX_NORMAL);
    if (pthread_mutex_init(mutex_.get(), mutexAttr_.get()) != 0) {
        platform::fatalError("");
    }
}

Mutex::~Mutex() {
    pthread_mutexattr_destroy(mutexAttr_.get());
    if (pthread_mutex_destroy(mutex_.get()) != 0) {
        platform::fatalError("");
    }
}

void Mutex::lock() {
    if (pthread_mutex_lock(mutex_.get()) != 0) {
        platform::fatalError("");
    }
}

void Mutex::unlock() {
    if (pthread_mutex_unlock(mutex_.get()) != 0) {
        platform::fatalError("");
    }
}

bool Mutex::tryLock() {
    // A mutex already held is an ordinary outcome here, so a nonzero result becomes false instead
    // of stopping the program.
    return pthread_mutex_trylock(mutex_.get()) == 0;
}

} // namespace primitives
