#pragma once

#include <pthread.h>

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "Platform/Coding/Enumeration.hpp"

namespace primitives {

class Condition;

/// A platform mutex. Every failure of the platform calls stops the program.
/// Satisfies BasicLockable, so `std::lock_guard<Mutex>` works.
class Mutex {
public:
    enum class MutexType : std::int32_t { normal = 0, recursive = 1 };

    explicit Mutex(MutexType type = MutexType::normal);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();
    /// True when the mutex was free and the caller now holds it.
    bool tryLock();

    /// Runs `body` with the mutex held and gives back its result; the mutex is released on
    /// both the normal and the failing path of the body.
    template <class F>
    std::invoke_result_t<F&> withLock(F&& body) {
        lock();
        struct Unlock {
            Mutex& mutex;
            ~Unlock() { mutex.unlock(); }
        } unlockOnExit{*this};
        return body();
    }

    MutexType mutexType() const { return mutexType_; }

private:
    friend class Condition;

    std::unique_ptr<pthread_mutex_t> mutex_;
    std::unique_ptr<pthread_mutexattr_t> mutexAttr_;
    MutexType mutexType_;
};

} // namespace primitives

/// Raw values 0 and 1; no other value names a mutex type.
template <> struct platform::EnumerationTraits<primitives::Mutex::MutexType> {
    using E = primitives::Mutex::MutexType;
    static constexpr std::string_view name = "MutexType";
    static constexpr EnumerationCase<E> cases[]{{E::normal, "normal"}, {E::recursive, "recursive"}};
};
