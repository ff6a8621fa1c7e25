/*
 * Blocks threads on a pthread condition variable tied to a caller-held `Mutex`. Each wait passes
 * `checkMutex` first, then sleeps in a pthread call that releases the mutex and holds it again on
 * return. The timed form first turns its relative duration into an absolute deadline.
 */
#include "Primitives/Locking/Condition.hpp"

#include "Platform/Foundation/Error.hpp"

#include <sys/time.h>

#include <cerrno>
#include <string>

namespace primitives {

Condition::Condition()
    : condition_(std::make_unique<pthread_cond_t>()),
      conditionAttr_(std::make_unique<pthread_condattr_t>()) {
    // No clock is chosen: timed waits use the wall clock, which is what the deadlines are built on.
    pthread_condattr_init(conditionAttr_.get());
    if (pthread_cond_init(condition_.get(), conditionAttr_.get()) != 0) {
        platform::fatalError("");
    }
}

Condition::~Condition() {
    pthread_condattr_destroy(conditionAttr_.get());
    if (pthread_cond_destroy(condition_.get()) != 0) {
        platform::fatalError("");
    }
}

void Condition::signal() {
    pthread_cond_signal(condition_.get());
}

void Condition::broadcast() {
    if (pthread_cond_broadcast(condition_.get()) != 0) {
        platform::fatalError("");
    }
}

// A normal mutex refuses the try-lock even from its own holder, while a recursive one would let
// its holder in again, so the probe proves nothing there and the type is tested first.
void Condition::checkMutex(Mutex& mutex) {
    // The caller must hold the mutex, so an attempt to take it has to fail.
    if (mutex.mutexType() == Mutex::MutexType::recursive || pthread_mutex_trylock(mutex.mutex_.get()) == 0) {
        platform::fatalError("");
    }
}

void Condition::platformWait(Mutex& mutex) {
    if (pthread_cond_wait(condition_.get(), mutex.mutex_.get()) != 0) {
        platform::fatalError("");
    }
}

void Condition::wait(Mutex& mutex) {
    checkMutex(mutex);
    platformWait(mutex);
}

bool Condition::wait(Mutex& mutex, TimeDuration timeout) {
    // Negated `>=` rather than `<`, because NaN fails both comparisons and must stop here too.
    if (!(timeout.value() >= 0.0)) {
        platform::fatalError("");
    }
    checkMutex(mutex);

    timeval now{};
    gettimeofday(&now, nullptr);
    constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
    // Timeout plus the current fraction of a second, in nanoseconds; whole seconds are carried out
    // because `tv_nsec` must stay below one billion. A 1.5 s timeout at `tv_usec` 700000 totals
    // 2,200,000,000: two seconds are added and 200,000,000 remain.
    std::int64_t total = 0;
    if (__builtin_add_overflow(timeout.asNanoseconds(), static_cast<std::int64_t>(now.tv_usec) * 1000, &total)) {
        platform::fatalError("");
    }
    std::int64_t seconds = 0;
    if (__builtin_add_overflow(static_cast<std::int64_t>(now.tv_sec), total / nanosecondsPerSecond, &seconds)) {
        platform::fatalError("");
    }
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(seconds);
    deadline.tv_nsec = static_cast<long>(total % nanosecondsPerSecond);

    const int result = pthread_cond_timedwait(condition_.get(), mutex.mutex_.get(), &deadline);
    if (result == 0) {
        return true;
    }
    if (result == ETIMEDOUT) {
        return false;
    }
    platform::fatalError("caught error " + std::to_string(result) + " while calling pthread_cond_timedwait");
}

} // namespace primitives
