#pragma once

// The state a molecule-sequence window starts with: its model, made from the project and the
// spectrum the window names, and its plot model. Both are made once, when the window is first
// shown; a later creation of the window with other values keeps them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/PlotInteraction.hpp"
#include "DataPlot/PlotRange.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Model/Lines/Line.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"

namespace velorametrics {

/// The two display switches of molecule-sequence windows, as the settings hold them.
struct MoleculeSequenceSettings {
    bool showMoleculeFit = false;
    bool showMoleculeFractionUncertainties = false;
};

/// The model of a molecule-sequence window: the project, the spectrum shown (none when the
/// window names none, or one the project does not have), the title and the display switches.
class MoleculeSequenceViewModel {
public:
    MoleculeSequenceViewModel(std::shared_ptr<Spectrum> spectrum, std::shared_ptr<Project> project,
                              const MoleculeSequenceSettings& settings);

    const std::shared_ptr<Project> project;
    const std::shared_ptr<Spectrum> spectrum;
    platform::Published<std::string> windowTitle{std::string("Molecule Sequence")};
    platform::Published<bool> showMoleculeFit;
    platform::Published<bool> showMoleculeFractionUncertainties;
    std::vector<platform::Cancellable> subscriptions;
};

/// The plot model of a molecule-sequence window: not tracking, nothing clicked, no panel.
class MoleculeSequencePlotViewModel {
public:
    platform::Published<bool> isTracking{false};
    platform::Published<std::optional<Line>> mouseClickLine{std::nullopt};
    platform::Published<std::string> windowTitle{std::string()};
    platform::Published<bool> hasControl{false};
    std::optional<dataplot::PlotPoint> mouseClickPoint;
    platform::PassthroughSubject<dataplot::MousePlotAction> mouseClickAction;
    std::int64_t pannel = -1;
    std::function<void()> completion;
    std::vector<dataplot::PlotPoint> rightClickPoint;
    std::vector<platform::Cancellable> subscriptions;
};

struct MoleculeSequenceWindowState {
    std::shared_ptr<MoleculeSequenceViewModel> model;
    std::shared_ptr<MoleculeSequencePlotViewModel> plotModel;

    /// The window's first state for `project` and the spectrum named `spectrumID`.
    static MoleculeSequenceWindowState make(const std::shared_ptr<Project>& project,
                                            const std::optional<platform::UUID>& spectrumID,
                                            const MoleculeSequenceSettings& settings);
    /// The model: the first spectrum of a snapshot of the project's spectra whose id is
    /// `spectrumID`, none when nothing matches.
    static std::shared_ptr<MoleculeSequenceViewModel> makeModel(const std::shared_ptr<Project>& project,
                                                                const std::optional<platform::UUID>& spectrumID,
                                                                const MoleculeSequenceSettings& settings);
};

} // namespace velorametrics
