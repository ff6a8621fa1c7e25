#pragma once

// What a statistics window needs of the project and lacks, told in the window's pane so that a
// user sees why it shows nothing and where to get it. Each check reads the spectra it is given:
// the windows run them with their study, on the worker, over the study's snapshots.

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace velorametrics {

class Spectrum;

/// The spectrum holds no line of a cluster type; `purpose` ends the text ("to see a sequence").
std::optional<std::string> missingClusterLines(const Spectrum* spectrum, const std::string& purpose);
/// No spectrum of `spectra` holds a line of a cluster type (each line type read once for all).
/// Throws CancellationError once `stop` is requested.
std::optional<std::string> missingProjectClusterLines(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                      const std::string& purpose, const std::stop_token& stop = {});
/// No selected spectrum of `spectra` has an impact speed.
std::optional<std::string> missingImpactSpeeds(const std::vector<std::shared_ptr<const Spectrum>>& spectra);
/// The selected spectra with an impact speed were all recorded at one speed: a study drawn over
/// a range of speeds has none to draw.
std::optional<std::string> missingSpeedRange(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                             const std::string& purpose);

} // namespace velorametrics
