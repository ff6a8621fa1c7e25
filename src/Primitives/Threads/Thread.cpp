/*
 * Launches a std::thread at most once per object; the new thread records itself for current(),
 * takes its platform name and runs main(). Cancelling only raises a flag.
 */
#include "Primitives/Threads/Thread.hpp"

#include "Platform/Foundation/Error.hpp"

#include <pthread.h>
#include <unistd.h>

namespace primitives {

namespace {

thread_local Thread* currentThread = nullptr;

/// The platform keeps at most 15 bytes of a thread name; cut on a character boundary.
std::string platformThreadName(const std::string& name) {
    constexpr std::size_t limit = 15;
    if (name.size() <= limit) {
        return name;
    }
    std::size_t end = limit;
    // A byte 10xxxxxx continues a UTF-8 character: if a two-byte one fills bytes 14 and 15, the
    // cut moves back to 14.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

} // namespace

Thread::Thread(std::string name) : name_(std::move(name)) {}

Thread::~Thread() {
    join();
}

void Thread::start() {
    if (started_.exchange(true)) {
        platform::fatalError("attempt to start the thread again");
    }
    // Copied before the launch, so a later setName() leaves the platform's name as it was.
    const std::string platformName = platformThreadName(name());
    thread_ = std::thread([this, platformName] {
        currentThread = this;
        pthread_setname_np(pthread_self(), platformName.c_str());
        main();
        currentThread = nullptr;
    });
}

void Thread::cancel() {
    cancelled_.store(true, std::memory_order_release);
}

void Thread::join() {
    if (!thread_.joinable()) {
        return;
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
        // A thread cannot join itself, and destroying a std::thread that is still joinable ends
        // the program.
        thread_.detach();
    } else {
        // Plain wait: the end of a thread, never from the thread itself.
        thread_.join();
    }
}

Thread* Thread::current() {
    return currentThread;
}

std::int64_t Thread::activeProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which becomes 1 here.
    return count < 1 ? 1 : count;
}

} // namespace primitives
