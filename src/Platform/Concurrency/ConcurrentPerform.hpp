#pragma once

// A loop whose iterations run at once on several threads: the calling thread and idle workers
// of the worker executor.
//
//     platform::concurrentPerform(spectra.size(), [&](std::size_t i) { refresh(*spectra[i]); });
//
// The calling thread takes iterations too and returns when every iteration has finished, so the
// loop completes even when every worker is busy (then on the calling thread alone) and may run on
// the main thread, which it holds for as long as the work takes, as the same loop written plainly
// would. Iterations are taken one at a time in index order; each must touch only what it alone
// writes. When an iteration throws, the call rethrows the error of the lowest failing index once
// the running iterations have finished; iterations after that index may be skipped.

#include <cstddef>
#include <functional>

namespace platform {

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body);

/// The same loop over iterations that become ready while the calling thread prepares them:
/// `produce` runs on the calling thread and calls `ready(n)` whenever the iterations below n may
/// run; idle workers run those meanwhile (a worker that has taken an iteration not ready yet
/// waits for it), and once `produce` returns every iteration is ready and the calling thread takes
/// what is left. When `produce` throws, no iteration starts any more and the call rethrows that
/// error once the running iterations have finished.
void concurrentPerform(std::size_t iterations,
                       const std::function<void(const std::function<void(std::size_t)>& ready)>& produce,
                       const std::function<void(std::size_t)>& body);

} // namespace platform
