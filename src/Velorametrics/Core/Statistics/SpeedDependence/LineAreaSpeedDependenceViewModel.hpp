#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowCore.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependencePlotModel.hpp"

namespace velorametrics {

/// What the menus of a line-area study offer, as a study found it, and the choices its record
/// shows: those stored when the study began (`asked`), or on opening their repairs.
struct LineAreaMenus {
    struct Choices {
        std::int64_t clusterNumber = 0;
        std::optional<platform::UUID> reference;
        std::vector<platform::UUID> clusters;
        friend bool operator==(const Choices&, const Choices&) = default;
    };
    /// The full run from the smallest to the largest cluster length of the non-ignored lines.
    std::vector<std::int64_t> clusterNumbers;
    /// Each cluster type of the lines once, in first-seen order.
    std::vector<chemistry::ClusterType> clusterTypes;
    Choices asked;
    Choices chosen;

    /// The menus of `spectra`; with `repair`, choices that name nothing the project holds are
    /// repaired (a cluster number outside the run, a reference no line has, no compared type, or
    /// one no line has). Any thread; throws CancellationError once `stop` is requested.
    static LineAreaMenus of(const std::vector<std::shared_ptr<const Spectrum>>& spectra, const Choices& asked,
                            bool repair, const std::stop_token& stop = {});
};

/// The model of the "Line Area Speed Dependence" window: the project's cluster types and cluster
/// numbers (read from every spectrum with the study: none before the first ends, then following
/// the project's edits), the study's choices (kept in the project: cluster number, reference,
/// compared cluster types, repaired on opening) and the uncertainty switch (a setting); every
/// change replots, at most once per 0.05 s of quiet, and only the newest plot is shown.
/// Main thread only; the plot data is built on the worker.
class LineAreaSpeedDependenceViewModel : public SequenceWindowCore<LineAreaSpeedDependencePlotData, LineAreaMenus>,
                                         public std::enable_shared_from_this<LineAreaSpeedDependenceViewModel> {
public:

    /// One cluster type of the project and whether it is compared with the reference.
    struct ClusterLine {
        platform::UUID id = platform::UUID::random();
        chemistry::ClusterType clusterType;
        bool isSelected = false;
    };

    /// Made and set up: the title, the subscriptions and one plot 0.05 s later, whose study
    /// brings the cluster numbers and lines and repairs the stored choices. The choices are written as edits of `history`,
    /// the document's history ("Line Cluster #", "Reference Line", "Select Clusters").
    static std::shared_ptr<LineAreaSpeedDependenceViewModel> make(
        std::shared_ptr<const Project> project, std::shared_ptr<ProjectEditHistory> history,
        std::shared_ptr<SequenceSettings> settings,
        SequencePDFExport<LineAreaSpeedDependencePlotData> pdfExport = {},
        std::shared_ptr<platform::Executor> worker = nullptr);

    /// Read only: every write goes through the document's history of edits.
    const std::shared_ptr<const Project> project;
    /// Each cluster type of the project's spectra once, in first-seen order; a type that stays
    /// keeps its line from one study to the next.
    std::vector<std::shared_ptr<ClusterLine>> clusterLines;
    /// The full run from the smallest to the largest cluster length of the non-ignored lines.
    std::vector<std::int64_t> clusterNumbers;
    platform::Published<std::string> windowTitle{std::string("Line Area Speed Dependence")};

    std::int64_t clusterNumber() const;
    void setClusterNumber(std::int64_t value);
    /// The stored reference, or the default cluster type when none is stored.
    platform::UUID referenceCluster() const;
    void setReferenceCluster(const platform::UUID& value);
    bool showUncertainties() const;
    void setShowUncertainties(bool value);
    /// Stores the selected cluster lines' cluster types in the project, in line order, and replots.
    void updateSelectedClusters();

    void plot();
    /// The plot model of the current choices in `theme`; none when the reference has no line type
    /// of the wanted cluster number. Throws when the reference database cannot be read.
    std::optional<LineAreaSpeedDependencePlotModel> makePlotModel(dataplot::PlotTheme theme) const;
    /// The same over `snapshots`, copies of the project's spectra taken for the worker, with
    /// `choices`. Any thread.
    static std::optional<LineAreaSpeedDependencePlotModel>
    makePlotModel(dataplot::PlotTheme theme, const std::vector<std::shared_ptr<const Spectrum>>& snapshots,
                  const LineAreaMenus::Choices& choices, bool showUncertainties);
    /// "<project, trailing blanks cut>_<backbone name><n>-SpeedDependency"; "_SpeedDependency"
    /// when the reference cannot be read. A name of blanks only is kept.
    std::string pdfFileName() const;
    void savePDF(const std::optional<PlotViewSize>& view);

    LineAreaSpeedDependenceViewModel(std::shared_ptr<const Project> project, std::shared_ptr<ProjectEditHistory> history,
                                     std::shared_ptr<SequenceSettings> settings,
                                     SequencePDFExport<LineAreaSpeedDependencePlotData> pdfExport,
                                     std::shared_ptr<platform::Executor> worker);

private:
    /// What the study of `spectra` lacks (the pane's text), `types` the cluster types of their
    /// lines as the menus found them; run with the study, on the worker. Throws
    /// CancellationError once `stop` is requested.
    static std::optional<std::string> missingDataOf(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                    const std::vector<chemistry::ClusterType>& types,
                                                    const std::stop_token& stop = {});
    void setup();
    /// The stored choices, as a study reads them.
    LineAreaMenus::Choices storedChoices() const;
    /// The cluster numbers and lines found; on opening, the stored choices repaired.
    void showMenus(const LineAreaMenus& menus) override;
    std::vector<std::shared_ptr<ClusterLine>> makeClusterLines(const std::vector<chemistry::ClusterType>& types) const;
    void subscribe();
    void storeSelection();
    /// Writes one of the study's stored values as a named edit of the project's settings; while
    /// the window sets itself up, as a repair of a choice that names nothing the project holds
    /// (no undo step, the document stays as edited as it was).
    void storeChoice(const std::string& name, std::function<void(Project&)> change);

    std::shared_ptr<SequenceSettings> settings_;
    bool settingUp_ = false;
    /// A study's menus have been shown: the choices are repaired no more.
    bool menusShown_ = false;
};

} // namespace velorametrics
