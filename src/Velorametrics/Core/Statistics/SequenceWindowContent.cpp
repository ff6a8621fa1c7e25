/*
 * Decides which project, edit history and spectrum a statistics window works on, from the
 * application's open documents. The result shares ownership of the project and its history, but
 * carries the spectrum only as an id. The second function looks that id up in the project, so a
 * resolved content may still yield no spectrum.
 */
#include "Velorametrics/Core/Statistics/SequenceWindowContent.hpp"

#include <algorithm>

#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

SequenceWindowContent SequenceWindowContent::resolve(const VelorametricsAppModel& appModel,
                                                     const std::optional<platform::UUID>& projectID,
                                                     const std::optional<platform::UUID>& spectrumID,
                                                     bool needsSpectrum) {
    // With `needsSpectrum` true, a project id without a spectrum id skips this search, even when
    // that project is open.
    if (projectID && (spectrumID || !needsSpectrum)) {
        // The first match wins; without one, control falls through to the current document.
        for (const auto& [key, document] : appModel.documents())
            if (document && document->project && document->project->id == *projectID)
                return {Branch::located, document->project, document->history(), spectrumID};
    }
    // The locator's ids are dropped here: the spectrum is the one selected in the project's window
    // state.
    if (const auto current = appModel.currentDocument(); current && current->project)
        return {Branch::current, current->project, current->history(),
                current->project->windowState().selectedSpectrumIDSubject.value()};
    return {};
}

std::shared_ptr<const Spectrum> SequenceWindowContent::spectrum(const std::shared_ptr<const Project>& project,
                                                          const std::optional<platform::UUID>& spectrumID) {
    if (!spectrumID || !project) return nullptr;
    const auto spectra = project->spectra(); // a snapshot, taken under the list's lock
    const auto match = std::find_if(spectra.begin(), spectra.end(),
                                    [&](const auto& candidate) { return candidate && candidate->id() == *spectrumID; });
    return match == spectra.end() ? nullptr : *match;
}

} // namespace velorametrics
