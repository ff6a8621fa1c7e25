/*
 * Keeps one process-wide pair of executors behind a mutex and hands out shared pointers, so an
 * executor fetched before a swap stays alive for its user. The lookups that may answer null are
 * the base; the strict ones and the thread check stop the program on null.
 */
#include "Platform/Concurrency/Executor.hpp"

#include <mutex>
#include <string_view>
#include <utility>

#include "Platform/Foundation/Error.hpp"

namespace platform {

namespace {

std::mutex& installationMutex() {
    static std::mutex mutex;
    return mutex;
}

Executors& installed() {
    static Executors executors;
    return executors;
}

/// `executor`, or a stop when it is missing.
template <class E>
std::shared_ptr<E> required(std::shared_ptr<E> executor, std::string_view message) {
    if (!executor) fatalError(message);
    return executor;
}

} // namespace

std::shared_ptr<MainQueue> installedMainQueue() {
    std::lock_guard lock(installationMutex());
    return installed().main;
}

std::shared_ptr<Executor> installedWorkerExecutor() {
    std::lock_guard lock(installationMutex());
    return installed().worker;
}

std::shared_ptr<MainQueue> mainQueue() { return required(installedMainQueue(), "No main queue is installed"); }

std::shared_ptr<Executor> workerExecutor() {
    return required(installedWorkerExecutor(), "No worker executor is installed");
}

Executors installExecutors(Executors executors) {
    std::lock_guard lock(installationMutex());
    // The old pair moves out to the caller, so no executor is destroyed while the mutex is held.
    return std::exchange(installed(), std::move(executors));
}

void assertMainThread() {
    const auto queue = installedMainQueue();
    if (!queue || !queue->isMainThread()) fatalError("Must run on the main thread");
}

} // namespace platform
