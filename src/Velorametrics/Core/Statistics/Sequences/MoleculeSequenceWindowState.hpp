#pragma once

// The state a molecule-sequence window starts with: its model, made from the project and the
// spectrum the window names, and its plot model. Both are made once, when the window is first
// shown; a later creation of the window with other values keeps them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "DataPlot/PlotInteraction.hpp"
#include "DataPlot/PlotRange.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowCore.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlot.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequencePlotViewModel.hpp"

namespace velorametrics {

/// What a molecule menu offers, as a study found it: the backbones of the project's cluster
/// types, and the molecule type its record shows (`asked`, the one chosen when the study began,
/// or on opening its repair when the project offers no such type).
struct MoleculeMenus {
    std::vector<chemistry::LineType> moleculeTypes;
    platform::UUID asked;
    platform::UUID chosen;

    /// The menus of `spectra`; with `repair`, a choice the project does not offer becomes the
    /// first type offered (water's without any). Any thread; throws CancellationError once
    /// `stop` is requested.
    static MoleculeMenus of(const std::vector<std::shared_ptr<const Spectrum>>& spectra, const platform::UUID& asked,
                            bool repair, const std::stop_token& stop = {});
    /// The repaired choice a window takes over as these menus are shown: only with the first
    /// menus it shows (`shown` is set then), and only while its choice is still the one asked,
    /// since a choice made while the study ran stays.
    std::optional<platform::UUID> repairToShow(bool& shown, const platform::UUID& current) const;
};

/// The model of a molecule-sequence window: the project, the spectrum shown (none when the
/// window names none, or one the project does not have), the molecule types on offer and the
/// one chosen, the two display switches (mirrored into the settings), the title, and the plot:
/// every change of these and every change of the project's lines or catalogues becomes a plot
/// request, built on the worker; the newest request's record is published as `plotAction`.
/// The molecule types are read from every spectrum with the study, so the menu offers them once
/// the first study ends, and follows the project's edits from then on. Main thread only.
class MoleculeSequenceViewModel : public SequenceWindowCore<MoleculeSequencePlotData, MoleculeMenus>,
                                  public std::enable_shared_from_this<MoleculeSequenceViewModel> {
public:

    /// Made and set up: the molecule types, the choice repaired and stored in the spectrum, the
    /// subscriptions, and one plot 0.05 s later. `worker` runs the plot data (none: the shared pool).
    /// `history` is the document's history of edits, through which the window's writes go.
    static std::shared_ptr<MoleculeSequenceViewModel> make(std::shared_ptr<const Spectrum> spectrum,
                                                           std::shared_ptr<const Project> project,
                                                           std::shared_ptr<ProjectEditHistory> history,
                                                           std::shared_ptr<SequenceSettings> settings,
                                                           SequencePDFExport<MoleculeSequencePlotData> pdfExport = {},
                                                           std::shared_ptr<platform::Executor> worker = nullptr);

    /// Read only: every write goes through the document's history of edits.
    const std::shared_ptr<const Project> project;
    const std::shared_ptr<const Spectrum> spectrum;
    /// The backbones of the project's cluster types, without repeats, as the newest study found
    /// them (none before the first ends).
    std::vector<chemistry::LineType> moleculeTypes;
    platform::Published<platform::UUID> moleculeSequence;
    /// The line the context menu's fit item acts on; not read here.
    platform::Published<Line> line{Line()};
    platform::Published<bool> showMoleculeFit;
    platform::Published<bool> showMoleculeFractionUncertainties;
    platform::Published<std::string> windowTitle{std::string("Molecule Sequence")};
    std::optional<Line> selectedLine;
    /// The size and colour of the fit formula's text (the application font's).
    double fontSize = 13.0;
    /// None: the text colour of the theme the plot is drawn in (white on `black`, black on
    /// `white`), so the formula stays readable in every theme and in the white PDF.
    std::optional<platform::PlatformColor> labelColor;

    /// The backbones of the cluster types of `spectra`, in the order a project lists its cluster
    /// types, each once. Any thread, over snapshots; throws CancellationError once `stop` is
    /// requested.
    static std::vector<chemistry::LineType> moleculeTypesOf(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                            const std::stop_token& stop = {});
    /// Supersedes the running plot task with a new one.
    void plot();
    /// The request's plot model; none without a spectrum.
    std::optional<MoleculeSequencePlotModel> makePlotModel() const;
    /// "<spectrum>: <molecule type> Sequence", or "Molecule Sequence" without spectrum or type.
    std::string windowTitleFor(const platform::UUID& moleculeType) const;
    /// Asks for a file (proposing "<project>_<title>") and writes the plot, drawn in `white` at
    /// the size of `view`, the plot's container on screen.
    void savePDF(const std::optional<PlotViewSize>& view);
    /// The menu's "Select for Fit": writes the working line's fit flag through to the spectrum
    /// and replots.
    void setUseForFit(bool value) { writeUseForFit(*this, value); }

    MoleculeSequenceViewModel(std::shared_ptr<const Spectrum> spectrum, std::shared_ptr<const Project> project,
                              std::shared_ptr<ProjectEditHistory> history, std::shared_ptr<SequenceSettings> settings,
                              SequencePDFExport<MoleculeSequencePlotData> pdfExport,
                              std::shared_ptr<platform::Executor> worker);

private:
    void setUp();
    void subscribe();
    /// The molecule types found; on opening, the choice repaired and stored in the spectrum.
    void showMenus(const MoleculeMenus& menus) override;
    /// The chosen molecule type into the spectrum, as the edit "Molecule Type".
    void storeMoleculeSequence(const platform::UUID& value);

    std::shared_ptr<SequenceSettings> settings_;
    /// A study's menus have been shown: the choice is repaired no more.
    bool menusShown_ = false;
    /// A choice a study's menus repaired is shown by that study's record: no replot.
    bool showingStudy_ = false;
};

/// The plot view model of a molecule-sequence window: nothing picks a line there, so
/// `mouseClickLine` stays empty.
class MoleculeSequencePlotViewModel : public SequencePlotViewModel<MoleculeSequencePlot> {};

struct MoleculeSequenceWindowState {
    std::shared_ptr<MoleculeSequenceViewModel> model;
    std::shared_ptr<MoleculeSequencePlotViewModel> plotModel;

    /// The window's first state for `project` and the spectrum named `spectrumID`.
    static MoleculeSequenceWindowState make(const std::shared_ptr<const Project>& project,
                                            std::shared_ptr<ProjectEditHistory> history,
                                            const std::optional<platform::UUID>& spectrumID,
                                            std::shared_ptr<SequenceSettings> settings,
                                            SequencePDFExport<MoleculeSequencePlotData> pdfExport = {});
    /// The model: the first spectrum of a snapshot of the project's spectra whose id is
    /// `spectrumID`, none when nothing matches.
    static std::shared_ptr<MoleculeSequenceViewModel> makeModel(const std::shared_ptr<const Project>& project,
                                                                std::shared_ptr<ProjectEditHistory> history,
                                                                const std::optional<platform::UUID>& spectrumID,
                                                                std::shared_ptr<SequenceSettings> settings,
                                                                SequencePDFExport<MoleculeSequencePlotData> pdfExport = {});
};

} // namespace velorametrics
