#pragma once

// Helpers shared by the sources of the main view model.

#include <memory>

#include "Platform/Foundation/Logger.hpp"

namespace velorametrics {
class Spectrum;
}

namespace velorametrics::detail {

/// Both none, or spectra with the same id.
bool sameSpectrum(const std::shared_ptr<Spectrum>& a, const std::shared_ptr<Spectrum>& b);

/// Category "VelorametricsViewModel".
const platform::Logger& viewModelLogger();
/// Category "VelorametricsViewModel+Project".
const platform::Logger& viewModelProjectLogger();

} // namespace velorametrics::detail
