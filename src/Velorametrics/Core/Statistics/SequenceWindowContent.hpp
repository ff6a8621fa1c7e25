#pragma once

// What a statistics window shows for its locator: the located project (and spectrum) when that
// project is open (and a sequence window's locator names a spectrum), else the current document's project with its
// selected spectrum, else nothing (an empty, transparent window). Resolved anew whenever the
// application's documents change; a change of branch makes new content.

#include <memory>
#include <optional>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class Project;
class ProjectEditHistory;
class Spectrum;
class VelorametricsAppModel;

struct SequenceWindowContent {
    enum class Branch { located, current, empty };
    Branch branch = Branch::empty;
    std::shared_ptr<Project> project;
    /// The history of edits of the project's document, through which the window writes.
    std::shared_ptr<ProjectEditHistory> history;
    std::optional<platform::UUID> spectrumID;

    /// The content for a locator's project and spectrum (none: no locator, or a cluster locator
    /// without spectrum). A window of a whole project (`needsSpectrum` false) is located by the
    /// project alone. Main thread.
    static SequenceWindowContent resolve(const VelorametricsAppModel& appModel,
                                         const std::optional<platform::UUID>& projectID,
                                         const std::optional<platform::UUID>& spectrumID, bool needsSpectrum = true);
    /// The first spectrum of a snapshot of the project's spectra whose id is `spectrumID`;
    /// none when nothing matches (an absent id matches none).
    static std::shared_ptr<Spectrum> spectrum(const std::shared_ptr<Project>& project,
                                              const std::optional<platform::UUID>& spectrumID);
};

} // namespace velorametrics
