#pragma once

// Owners of what a study of many spectra builds on the worker (its records, its graph): when
// the last owner lets go on the main thread, the freeing goes to the worker, so that neither a
// replot nor a closing window spends the main thread on it (20,000 spectra's records took
// 100 ms there).

#include <memory>

#include "Platform/Concurrency/ReleaseOnWorker.hpp"

namespace velorametrics {

/// Owns `object`; freed on the worker when the last owner goes on the main thread, else where it goes.
template <class T> std::shared_ptr<T> freedOffMainThread(T* object) {
    return std::shared_ptr<T>(object, [](T* held) { platform::releaseOnWorker(std::unique_ptr<T>(held)); });
}

} // namespace velorametrics
