#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace primitives {

/// A thread object in the manner of the desktop platform's: created first, started later, with
/// a name, a cancel flag that the running thread reads, and an overridable body (`main`).
///
/// A subclass whose `main` uses its own members must call `join()` in its destructor, so the
/// thread has ended before those members go.
class Thread {
public:
    explicit Thread(std::string name = {});
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Starts the thread, which runs `main` once. Starting a thread twice stops the program.
    void start();
    /// Sets the cancel flag; the running thread decides what to do with it.
    virtual void cancel();
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

    virtual std::string name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }

    /// The `Thread` whose `main` runs on the calling thread; null on threads not started here.
    static Thread* current();

    /// The number of processors that are online (at least 1).
    static std::int64_t activeProcessorCount();

protected:
    /// The body of the thread; runs once on the new thread.
    virtual void main() {}
    /// Waits for the thread to end (no-op when it never started, or on the thread itself).
    void join();

private:
    std::string name_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> started_{false};
    std::thread thread_;
};

} // namespace primitives
