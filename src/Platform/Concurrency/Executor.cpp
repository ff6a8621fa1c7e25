#include "Platform/Concurrency/Executor.hpp"

#include <mutex>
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

} // namespace

std::shared_ptr<MainQueue> installedMainQueue() {
    std::lock_guard lock(installationMutex());
    return installed().main;
}

std::shared_ptr<MainQueue> mainQueue() {
    auto queue = installedMainQueue();
    if (!queue) fatalError("No main queue is installed");
    return queue;
}

std::shared_ptr<Executor> installedWorkerExecutor() {
    std::lock_guard lock(installationMutex());
    return installed().worker;
}

std::shared_ptr<Executor> workerExecutor() {
    auto executor = installedWorkerExecutor();
    if (!executor) fatalError("No worker executor is installed");
    return executor;
}

Executors installExecutors(Executors executors) {
    std::lock_guard lock(installationMutex());
    return std::exchange(installed(), std::move(executors));
}

void assertMainThread() {
    const auto queue = installedMainQueue();
    if (!queue || !queue->isMainThread()) fatalError("Must run on the main thread");
}

} // namespace platform
