#pragma once

// Owners of what a study of many spectra builds on the worker (its records, its graph): when
// the last owner lets go on the main thread, the freeing goes to the worker, so that neither a
// replot nor a closing window spends the main thread on it (20,000 spectra's records took
// 100 ms there).

#include <memory>

#include "Platform/Concurrency/Executor.hpp"

namespace velorametrics {

/// Owns `object`; freed on the worker when the last owner goes on the main thread, else where it goes.
/// The block that frees it owns it: a worker that goes without running it frees it all the same.
template <class T> std::shared_ptr<T> freedOffMainThread(T* object) {
    return std::shared_ptr<T>(object, [](T* held) {
        const auto main = platform::installedMainQueue();
        const auto worker = platform::installedWorkerExecutor();
        if (main && worker && main->isMainThread())
            worker->execute([owned = std::shared_ptr<T>(held)]() mutable { owned.reset(); });
        else
            delete held;
    });
}

} // namespace velorametrics
