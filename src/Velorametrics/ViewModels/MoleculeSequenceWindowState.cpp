/*
 * Builds the starting state of a molecule sequence window by finding the named spectrum in the
 * project and pairing a model for it with a fresh plot model.
 */
#include "Velorametrics/ViewModels/MoleculeSequenceWindowState.hpp"

#include <algorithm>

namespace velorametrics {

// The settings only give the two switches their first values; no reference to them is kept.
MoleculeSequenceViewModel::MoleculeSequenceViewModel(std::shared_ptr<Spectrum> spectrum,
                                                     std::shared_ptr<Project> project,
                                                     const MoleculeSequenceSettings& settings)
    : project(std::move(project)),
      spectrum(std::move(spectrum)),
      showMoleculeFit(settings.showMoleculeFit),
      showMoleculeFractionUncertainties(settings.showMoleculeFractionUncertainties) {}

// Always returns a model. A missing project, a missing id or an id without a match leaves its
// spectrum null, so users of the model must check for that. Null entries in the project's list are
// skipped.
std::shared_ptr<MoleculeSequenceViewModel> MoleculeSequenceWindowState::makeModel(
    const std::shared_ptr<Project>& project, const std::optional<platform::UUID>& spectrumID,
    const MoleculeSequenceSettings& settings) {
    std::shared_ptr<Spectrum> spectrum;
    if (spectrumID && project) {
        const auto spectra = project->spectra(); // a snapshot, taken under the list's lock
        const auto match = std::find_if(spectra.begin(), spectra.end(),
                                        [&](const auto& candidate) { return candidate && candidate->id() == *spectrumID; });
        if (match != spectra.end()) spectrum = *match;
    }
    return std::make_shared<MoleculeSequenceViewModel>(std::move(spectrum), project, settings);
}

MoleculeSequenceWindowState MoleculeSequenceWindowState::make(const std::shared_ptr<Project>& project,
                                                              const std::optional<platform::UUID>& spectrumID,
                                                              const MoleculeSequenceSettings& settings) {
    return {makeModel(project, spectrumID, settings), std::make_shared<MoleculeSequencePlotViewModel>()};
}

} // namespace velorametrics
