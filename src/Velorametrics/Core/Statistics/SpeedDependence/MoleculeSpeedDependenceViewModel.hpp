#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowCore.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlotModel.hpp"

namespace velorametrics {

/// The model of the "Sequence Speed Dependence" window: the molecule types of the project's
/// cluster types and the one chosen, the two switches (mirrored into the settings), the title,
/// and the plot over the project's selected spectra, rebuilt on every change that matters; the
/// newest request's record is published as `plotAction`. The molecule types come with the study
/// (none before the first ends) and follow the project's edits. Main thread only.
class MoleculeSpeedDependenceViewModel : public SequenceWindowCore<MoleculeSpeedDependencePlotData, MoleculeMenus>,
                                         public std::enable_shared_from_this<MoleculeSpeedDependenceViewModel> {
public:

    /// Made and set up: molecule types, the choice repaired, the title, the subscriptions and
    /// one plot 0.05 s later.
    static std::shared_ptr<MoleculeSpeedDependenceViewModel> make(
        std::shared_ptr<const Project> project, std::shared_ptr<SequenceSettings> settings,
        SequencePDFExport<MoleculeSpeedDependencePlotData> pdfExport = {},
        std::shared_ptr<platform::Executor> worker = nullptr);

    /// Read only: every write goes through the document's history of edits.
    const std::shared_ptr<const Project> project;
    std::vector<chemistry::LineType> moleculeTypes;
    platform::Published<platform::UUID> moleculeSequence{chemistry::LineType::waterUUID()};
    platform::Published<bool> showFit;
    platform::Published<bool> showUncertainties;
    platform::Published<std::string> windowTitle{std::string("Amplitude Speed Dependence")};
    /// The size and colour of the fit formulas' text (none: the theme's text colour).
    double fontSize = 13.0;
    std::optional<platform::PlatformColor> labelColor;

    void plot();
    /// The request's plot model in `theme`: the selected spectra in project order.
    MoleculeSpeedDependencePlotModel makePlotModel(dataplot::PlotTheme theme) const;
    /// The same over `snapshots`, copies of the project's spectra taken for the worker.
    MoleculeSpeedDependencePlotModel makePlotModel(dataplot::PlotTheme theme,
                                                   const std::vector<std::shared_ptr<const Spectrum>>& snapshots) const;
    /// The spectra of `snapshots` a study reads: the selected ones with an impact speed, in
    /// project order. Any thread.
    static std::vector<std::shared_ptr<const Spectrum>>
    studiedSpectra(const std::vector<std::shared_ptr<const Spectrum>>& snapshots);
    /// "<molecule> Sequence Speed Dependence"; "Unknown Molecule" for an unknown one.
    std::string windowTitleFor(const platform::UUID& moleculeType) const;
    /// "<project, trailing blanks cut>_SequenceSpeedDependency"; a name of blanks only is kept.
    std::string proposedPDFName() const;
    void savePDF(const std::optional<PlotViewSize>& view);

    MoleculeSpeedDependenceViewModel(std::shared_ptr<const Project> project, std::shared_ptr<SequenceSettings> settings,
                                     SequencePDFExport<MoleculeSpeedDependencePlotData> pdfExport,
                                     std::shared_ptr<platform::Executor> worker);

private:
    void setUp();
    /// The molecule types found; on opening, the choice repaired.
    void showMenus(const MoleculeMenus& menus) override;

    std::shared_ptr<SequenceSettings> settings_;
    /// A study's menus have been shown: the choice is repaired no more.
    bool menusShown_ = false;
    /// A choice a study's menus repaired is shown by that study's record: no replot.
    bool showingStudy_ = false;
};

} // namespace velorametrics
