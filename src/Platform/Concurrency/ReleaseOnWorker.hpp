#pragma once

// A campaign's lists hold a hundred thousand references and index entries; letting go of them
// takes the main thread milliseconds per window closed or reverted. They go on a worker instead.

#include <memory>
#include <type_traits>
#include <utility>

#include "Platform/Concurrency/Executor.hpp"

namespace platform {

/// Lets go of `value` on the installed worker executor; with none (or one that no longer runs
/// work), wherever the executor drops it, or here and now.
template <typename T> void releaseOnWorker(T&& value) {
    static_assert(!std::is_lvalue_reference_v<T>, "the value is moved away");
    const auto worker = installedWorkerExecutor();
    if (!worker) return;
    worker->execute([held = std::make_shared<std::decay_t<T>>(std::forward<T>(value))]() mutable { held.reset(); });
}

} // namespace platform
