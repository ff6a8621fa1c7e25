#pragma once

// What a campaign builds (lists of a hundred thousand references and index entries, a study's
// records and graph) takes the main thread milliseconds to let go of as a window closes or a
// plot is replaced. Let go of on the main thread, it goes on a worker instead.

#include <memory>
#include <type_traits>
#include <utility>

#include "Platform/Concurrency/Executor.hpp"

namespace platform {

/// Lets go of `value` on the installed worker executor when called on the main thread with both
/// executors installed; elsewhere it is left with the caller, whose object lets go of it as usual
/// (a temporary at the end of the call's statement, a member with its owner). The block that lets
/// go of it owns it: an executor that drops the block without running it lets go of it all the same.
template <typename T> void releaseOnWorker(T&& value) {
    static_assert(!std::is_lvalue_reference_v<T>, "the value is moved away");
    const auto main = installedMainQueue();
    const auto worker = installedWorkerExecutor();
    if (!main || !worker || !main->isMainThread()) return;
    worker->execute([held = std::make_shared<std::decay_t<T>>(std::forward<T>(value))]() mutable { held.reset(); });
}

} // namespace platform
