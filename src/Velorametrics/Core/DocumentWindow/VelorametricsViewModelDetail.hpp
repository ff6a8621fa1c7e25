#pragma once

// Helpers shared by the sources of the main view model.

#include <memory>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace velorametrics {
class Spectrum;
}

namespace velorametrics::detail {

/// Both none, or spectra with the same id.
bool sameSpectrum(const std::shared_ptr<const Spectrum>& a, const std::shared_ptr<const Spectrum>& b);

/// Category "VelorametricsViewModel".
const platform::Logger& viewModelLogger();
/// Category "VelorametricsViewModel+Project".
const platform::Logger& viewModelProjectLogger();

/// Runs `work` on the worker executor and hands its result to `apply` on the main thread while
/// `owner` lives.
template <class Owner, class Work, class Apply>
void runInBackground(std::weak_ptr<Owner> owner, Work work, Apply apply) {
    platform::startTask(platform::workerExecutor(), std::move(work))
        .onCompletion([weak = std::move(owner), apply = std::move(apply)](const auto& result) {
            if (auto self = weak.lock()) apply(*self, result);
        });
}

} // namespace velorametrics::detail
