#pragma once

// What a statistics window needs of the project and lacks, told in the window's pane so that a
// user sees why it shows nothing and where to get it.

#include <optional>
#include <string>

namespace velorametrics {

class Project;
class Spectrum;

/// The spectrum holds no line of a cluster type; `purpose` ends the text ("to see a sequence").
std::optional<std::string> missingClusterLines(const Spectrum* spectrum, const std::string& purpose);
/// No spectrum of the project holds a line of a cluster type.
std::optional<std::string> missingProjectClusterLines(const Project* project, const std::string& purpose);
/// No selected spectrum of the project has an impact speed.
std::optional<std::string> missingImpactSpeeds(const Project* project);

} // namespace velorametrics
