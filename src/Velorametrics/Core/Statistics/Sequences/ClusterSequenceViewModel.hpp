#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowCore.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotModel.hpp"

namespace velorametrics {

/// The model of a cluster-sequence window: the spectrum's cluster types and the one chosen, the
/// line picked in the plot, the two display switches (mirrored into the settings), the title,
/// and the plot, rebuilt on every change that matters; the newest request's record is published
/// as `plotAction`. It also sets the picked line's area to the fitted curve. Without a spectrum
/// it stays as made: no cluster types, no plot, "Cluster Sequence". Main thread only.
class ClusterSequenceViewModel : public SequenceWindowCore<ClusterSequencePlotData>,
                                 public std::enable_shared_from_this<ClusterSequenceViewModel> {
public:

    /// `history` is the document's history of edits, through which the window's writes go.
    static std::shared_ptr<ClusterSequenceViewModel> make(std::shared_ptr<const Spectrum> spectrum,
                                                          std::shared_ptr<const Project> project,
                                                          std::shared_ptr<ProjectEditHistory> history,
                                                          std::shared_ptr<SequenceSettings> settings,
                                                          SequencePDFExport<ClusterSequencePlotData> pdfExport = {},
                                                          std::shared_ptr<platform::Executor> worker = nullptr);

    /// Read only: every write goes through the document's history of edits.
    const std::shared_ptr<const Project> project;
    const std::shared_ptr<const Spectrum> spectrum;
    /// The spectrum's cluster types as of the last plot (the menu's choices).
    std::vector<chemistry::ClusterType> clusterTypes;
    platform::Published<platform::UUID> clusterSequence;
    /// The working copy of the picked line, on which the menu's fit toggle acts.
    platform::Published<Line> line{Line()};
    platform::Published<bool> showClusterFit{false};
    platform::Published<bool> showClusterFractionUncertainties{false};
    platform::Published<std::string> windowTitle{std::string("Cluster Sequence")};
    /// The line picked in the plot, as the spectrum held it.
    std::optional<Line> selectedLine;
    double fontSize = 13.0;
    /// None: the text colour of the theme the plot is drawn in (white on `black`, black on
    /// `white`), so the formula stays readable in every theme and in the white PDF.
    std::optional<platform::PlatformColor> labelColor;

    /// Picks the spectrum's line with this id (none found: no line picked, `line` kept); an
    /// absent id changes nothing.
    void selectLine(const std::optional<platform::UUID>& id);
    /// Gives the picked line the fitted curve's value at its mass as area, with its isotopologue
    /// lines, as the edit "Set Area to Fit" of the document's history. Nothing without a picked
    /// line or a fit.
    void setSelectedLineAreaToFit();
    /// The fitted curve at `mass`; none without a fit.
    std::optional<double> fitValue(double mass) const;
    std::string windowTitleFor(const platform::UUID& clusterType) const;
    void savePDF(const std::optional<PlotViewSize>& view);
    /// The menu's "Select for Fit": writes the working line's fit flag through to the spectrum
    /// and replots.
    void setUseForFit(bool value) { writeUseForFit(*this, value); }
    void plot();
    std::optional<ClusterSequencePlotModel> makePlotModel() const;

    ClusterSequenceViewModel(std::shared_ptr<const Spectrum> spectrum, std::shared_ptr<const Project> project,
                             std::shared_ptr<ProjectEditHistory> history, std::shared_ptr<SequenceSettings> settings,
                             SequencePDFExport<ClusterSequencePlotData> pdfExport,
                             std::shared_ptr<platform::Executor> worker);

private:
    void setUp();
    void subscribe();
    /// The chosen cluster type into the spectrum, as the edit "Cluster Type".
    void storeClusterSequence(const platform::UUID& value);

    std::shared_ptr<SequenceSettings> settings_;
};

} // namespace velorametrics
