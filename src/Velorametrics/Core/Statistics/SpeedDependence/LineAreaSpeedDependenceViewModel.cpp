/*
 * Drives the window that plots line area ratios over impact speed. The setters store a choice in
 * the project or the settings and then send on presentPlot. `plot` takes snapshots of the spectra
 * and hands a study three steps: gather the menus, compute the plot data with the choices those
 * menus settle on, and say what data is lacking. The first menus may correct stored choices that
 * the spectra do not offer, and `showMenus` writes that correction back to the project once. The
 * steps work on captured values and never on the live project.
 */
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

#include "Velorametrics/Core/Statistics/StatisticsNeeds.hpp"

namespace velorametrics {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log(std::string(applicationIdentifier), "LineAreaSpeedDependenceViewModel");
    return log;
}

} // namespace

LineAreaSpeedDependenceViewModel::LineAreaSpeedDependenceViewModel(
    std::shared_ptr<const Project> project, std::shared_ptr<ProjectEditHistory> history,
    std::shared_ptr<SequenceSettings> settings, SequencePDFExport<LineAreaSpeedDependencePlotData> pdfExport,
    std::shared_ptr<platform::Executor> worker)
    : SequenceWindowCore(std::move(pdfExport), std::move(worker), std::move(history)),
      project(std::move(project)),
      settings_(std::move(settings)) {}

std::shared_ptr<LineAreaSpeedDependenceViewModel> LineAreaSpeedDependenceViewModel::make(
    std::shared_ptr<const Project> project, std::shared_ptr<ProjectEditHistory> history,
    std::shared_ptr<SequenceSettings> settings, SequencePDFExport<LineAreaSpeedDependencePlotData> pdfExport,
    std::shared_ptr<platform::Executor> worker) {
    auto model = std::make_shared<LineAreaSpeedDependenceViewModel>(std::move(project), std::move(history),
                                                                    std::move(settings),
                                                                    std::move(pdfExport), std::move(worker));
    // Cannot move into the constructor: setup subscribes through shared_from_this, which throws
    // until a shared_ptr owns the object.
    model->setup();
    return model;
}

std::int64_t LineAreaSpeedDependenceViewModel::clusterNumber() const { return project->speedStatisticsClusterNumber; }

// Wraps one change of the project in a named edit. While showMenus corrects the stored choices the
// edit goes through applyRepair, otherwise through applyEdit.
void LineAreaSpeedDependenceViewModel::storeChoice(const std::string& name, std::function<void(Project&)> change) {
    // The edit's function refers to the parameter `change`, which lives only as long as this call,
    // so the edit has to be carried out before storeChoice returns.
    ProjectEdit edit{name, ProjectStatus::Kind::projectDidChange, {},
                     [&change](const ProjectWriter& w) { change(w.project()); }};
    if (settingUp_)
        applyRepair(std::move(edit));
    else
        applyEdit(std::move(edit));
}

// An unchanged number makes no edit, yet a plot is requested all the same. The other setters
// follow this pattern.
void LineAreaSpeedDependenceViewModel::setClusterNumber(std::int64_t value) {
    if (project->speedStatisticsClusterNumber != value)
        storeChoice("Line Cluster #", [value](Project& p) { p.speedStatisticsClusterNumber = value; });
    presentPlot.send(true);
}

// No stored reference means wxH. LineAreaMenus::of and the static makePlotModel apply the same
// default, and all of them must agree, or the menu would name another reference than the plot
// uses.
platform::UUID LineAreaSpeedDependenceViewModel::referenceCluster() const {
    return project->speedStatisticsReferenceCluster.value_or(chemistry::ClusterType::wxH());
}

void LineAreaSpeedDependenceViewModel::setReferenceCluster(const platform::UUID& value) {
    // Compares with the stored optional and not with referenceCluster(), so picking the default
    // while nothing is stored does write it to the project.
    if (project->speedStatisticsReferenceCluster != value)
        storeChoice("Reference Line", [value](Project& p) { p.speedStatisticsReferenceCluster = value; });
    presentPlot.send(true);
}

bool LineAreaSpeedDependenceViewModel::showUncertainties() const {
    return settings_->showClusterSpeedStatisticsUncertainties();
}

void LineAreaSpeedDependenceViewModel::setShowUncertainties(bool value) {
    // This choice lives in the settings, not in the project, so no edit is made.
    settings_->setShowClusterSpeedStatisticsUncertainties(value);
    presentPlot.send(true);
}

// To be called after the isSelected flags of clusterLines have changed; the flags alone neither
// reach the project nor request a plot.
void LineAreaSpeedDependenceViewModel::updateSelectedClusters() {
    storeSelection();
    presentPlot.send(true);
}

// Rebuilds the stored list from the flags in the order of clusterLines. The comparison minds the
// order, so the same types in another order count as a change.
void LineAreaSpeedDependenceViewModel::storeSelection() {
    std::vector<platform::UUID> selected;
    for (const auto& line : clusterLines)
        if (line->isSelected) selected.push_back(line->clusterType.uuid);
    if (project->speedStatisticsClusters != selected)
        storeChoice("Select Clusters", [selected](Project& p) { p.speedStatisticsClusters = selected; });
}

// Collects the menu entries from the spectra and, when `repair` is set, fits the choices to them.
// `asked` is kept untouched beside `chosen`, so that showMenus can tell whether the project's
// choices moved during the study. Without repair the two are equal.
LineAreaMenus LineAreaMenus::of(const std::vector<std::shared_ptr<const Spectrum>>& spectra, const Choices& asked,
                                bool repair, const std::stop_token& stop) {
    LineAreaMenus menus;
    menus.asked = asked;
    menus.chosen = asked;
    // Each line type is read once for all the spectra, not once per line.
    LineTypeResolution resolution;
    std::vector<std::int64_t> lengths;
    for (const auto* type : storedTypesOfLines(spectra, resolution, true, stop))
        if (type->clusterIon) lengths.push_back(type->clusterIon->length);
    if (!lengths.empty()) {
        // The menu offers the whole span, including lengths no line has: lengths 2, 5 and 3 give
        // 2, 3, 4, 5.
        const auto [low, high] = std::minmax_element(lengths.begin(), lengths.end());
        for (auto n = *low; n <= *high; ++n) menus.clusterNumbers.push_back(n);
    }
    // Duplicates are dropped and the first place is kept. The order matters, since the repair
    // below falls back on the first types of this list.
    for (auto& type : clusterTypesOfLines(spectra, false, stop))
        if (std::find(menus.clusterTypes.begin(), menus.clusterTypes.end(), type) == menus.clusterTypes.end())
            menus.clusterTypes.push_back(std::move(type));
    if (!repair) return menus;

    auto& chosen = menus.chosen;
    const auto& numbers = menus.clusterNumbers;
    // A number that is not on offer becomes the lowest one: with 2 to 5 in the menu, 8 turns into
    // 2. With an empty menu the stored number stays.
    if (!numbers.empty() && std::find(numbers.begin(), numbers.end(), chosen.clusterNumber) == numbers.end())
        chosen.clusterNumber = numbers.front();
    const auto& types = menus.clusterTypes;
    // The returned lambda holds its own copy of the uuid, because it outlives this call and the
    // argument may be a temporary, as the value_or result below is.
    const auto isType = [](const platform::UUID& uuid) {
        return [uuid](const chemistry::ClusterType& type) { return type.uuid == uuid; };
    };
    // A new project stores no reference and means the default cluster type; without any cluster
    // type the stored reference is kept as it is.
    if (!types.empty() && std::none_of(types.begin(), types.end(),
                                       isType(chosen.reference.value_or(chemistry::ClusterType::wxH()))))
        chosen.reference = types.front().uuid;
    // The compared types the project holds, in the types' order; none: the first that is not the
    // reference.
    std::vector<platform::UUID> selected;
    for (const auto& type : types)
        if (std::find(asked.clusters.begin(), asked.clusters.end(), type.uuid) != asked.clusters.end())
            selected.push_back(type.uuid);
    if (selected.empty()) {
        // Read after the reference has been settled above, so the fallback avoids the new
        // reference. With types A and B and a stored reference that is neither, the reference
        // becomes A and the compared type B. If A is the only type, the selection stays empty.
        const auto reference = chosen.reference.value_or(chemistry::ClusterType::wxH());
        const auto other = std::find_if_not(types.begin(), types.end(), isType(reference));
        if (other != types.end()) selected.push_back(other->uuid);
    }
    chosen.clusters = std::move(selected);
    return menus;
}

void LineAreaSpeedDependenceViewModel::setup() {
    // Dropping the earlier subscriptions first keeps a repeated setup from answering each request
    // twice.
    subscriptions.clear();
    // The cluster numbers and types, and the repair of the stored choices, come with the first
    // study: read from every spectrum, they took the main thread 30 ms at 20,000 spectra.
    windowTitle.send(std::string("Line Area Speed Dependence"));
    // Comes before the request below, so that the request finds its subscriber.
    subscribe();
    presentPlot.send(true);
}

LineAreaMenus::Choices LineAreaSpeedDependenceViewModel::storedChoices() const {
    return {project->speedStatisticsClusterNumber, project->speedStatisticsReferenceCluster,
            project->speedStatisticsClusters};
}

// Brings the menus found by a study to the window. The first call also writes the corrected
// choices to the project and logs what was found; later calls only refresh the numbers and the
// cluster lines.
void LineAreaSpeedDependenceViewModel::showMenus(const LineAreaMenus& menus) {
    clusterNumbers = menus.clusterNumbers;
    // Marks the menus as shown and tells whether this is the first time. `plot` reads the same
    // flag, so studies started from now on no longer ask for a repair.
    const bool opening = !std::exchange(menusShown_, true);
    // A choice changed since the study began stays.
    if (opening && storedChoices() == menus.asked && menus.chosen != menus.asked) {
        // Makes storeChoice use applyRepair for the edits below, and must be reset after the last
        // of them, or the user's next choice would be stored as a repair.
        settingUp_ = true;
        const auto chosen = menus.chosen;
        // Each choice is compared by itself, so only those that the repair really changed become
        // edits.
        if (project->speedStatisticsClusterNumber != chosen.clusterNumber)
            storeChoice("Line Cluster #", [n = chosen.clusterNumber](Project& p) { p.speedStatisticsClusterNumber = n; });
        if (project->speedStatisticsReferenceCluster != chosen.reference)
            storeChoice("Reference Line",
                        [r = chosen.reference](Project& p) { p.speedStatisticsReferenceCluster = r; });
        if (project->speedStatisticsClusters != chosen.clusters)
            storeChoice("Select Clusters", [c = chosen.clusters](Project& p) { p.speedStatisticsClusters = c; });
        settingUp_ = false;
    }
    // Has to follow the repair, because the check marks are taken from the clusters stored in the
    // project.
    clusterLines = makeClusterLines(menus.clusterTypes);
    if (!opening) return;
    if (clusterNumbers.empty()) logger().error("Data Set does not contain any clusters");
    if (logger().isEnabled(platform::Logger::Level::debug)) {
        std::string names;
        for (const auto& line : clusterLines) names += line->clusterType.name + ", ";
        logger().debug("Cluster types: " + names);
    }
}

std::vector<std::shared_ptr<LineAreaSpeedDependenceViewModel::ClusterLine>>
LineAreaSpeedDependenceViewModel::makeClusterLines(const std::vector<chemistry::ClusterType>& types) const {
    std::vector<std::shared_ptr<ClusterLine>> lines;
    const auto& stored = project->speedStatisticsClusters;
    for (const auto& type : types) {
        if (std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line->clusterType == type; }))
            continue;
        // A menu built before the study ended still names the line it shows.
        const auto kept = std::find_if(clusterLines.begin(), clusterLines.end(),
                                       [&](const auto& line) { return line->clusterType == type; });
        auto line = kept != clusterLines.end() ? *kept : std::make_shared<ClusterLine>();
        line->clusterType = type;
        // The mark follows the project even on a reused line, so a flag that was changed but not
        // stored through updateSelectedClusters is overwritten here.
        line->isSelected = std::find(stored.begin(), stored.end(), type.uuid) != stored.end();
        lines.push_back(std::move(line));
    }
    return lines;
}

void LineAreaSpeedDependenceViewModel::subscribe() {
    const auto self = shared_from_this();
    subscribeToPlotRequests(self);
    subscribeToProject(self, project, true);
}

// Reads the live project and settings and passes plain values to the static overload, which works
// on its arguments alone and can therefore run on a worker.
std::optional<LineAreaSpeedDependencePlotModel> LineAreaSpeedDependenceViewModel::makePlotModel(
    dataplot::PlotTheme theme) const {
    // The workers read copies taken here, never the spectra that edits change meanwhile.
    return makePlotModel(theme, *project->spectrumSnapshots(), storedChoices(), showUncertainties());
}

std::optional<LineAreaSpeedDependencePlotModel> LineAreaSpeedDependenceViewModel::makePlotModel(
    dataplot::PlotTheme theme, const std::vector<std::shared_ptr<const Spectrum>>& snapshots,
    const LineAreaMenus::Choices& choices, bool showUncertainties) {
    // The reference the menu shows: a new project stores none and means the default cluster type.
    const auto reference = chemistry::ClusterType::withUUID(choices.reference.value_or(chemistry::ClusterType::wxH()));
    // The two roles fail differently: an unknown reference leaves nothing to divide by and gives
    // no model, and an exception while reading it reaches the caller, whereas a compared type that
    // cannot be found or read is just left out.
    if (!reference) return std::nullopt;
    std::vector<chemistry::ClusterType> clusters;
    for (const auto& uuid : choices.clusters) {
        try {
            if (auto type = chemistry::ClusterType::withUUID(uuid)) clusters.push_back(std::move(*type));
        } catch (const std::exception&) {
            // A cluster type that cannot be read is left out.
        }
    }
    if (logger().isEnabled(platform::Logger::Level::debug)) {
        std::string pairs;
        for (const auto& type : clusters) pairs += reference->name + "/" + type.name + ", ";
        logger().debug("Request trends for " + pairs);
    }
    return LineAreaSpeedDependencePlotModel::make(snapshots, *reference, clusters, choices.clusterNumber,
                                                  showUncertainties, theme);
}

void LineAreaSpeedDependenceViewModel::plot() {
    // One set of copies for the worker serves the menus, the study and the check of what it
    // lacks; the model is made there too, with the choices as the menus found leave them. A
    // failure to make it still supersedes older tasks; it is dropped there.
    const auto spectra = project->spectrumSnapshots();
    // The three lambdas capture values and no `this`. `repair` stays on for every study started
    // before the first menus are shown, so a first study that is superseded does not lose the
    // correction.
    startStudy(
        shared_from_this(),
        [spectra, asked = storedChoices(), repair = !menusShown_](std::stop_token stop) {
            return LineAreaMenus::of(*spectra, asked, repair, stop);
        },
        [spectra, theme = settings_->projectPlotTheme(),
         uncertainties = showUncertainties()](std::stop_token stop, const LineAreaMenus& menus) {
            // Uses the corrected choices straight from the menus, since they may not be stored in
            // the project yet.
            const auto model = makePlotModel(theme, *spectra, menus.chosen, uncertainties);
            return model ? model->plotData(stop) : std::nullopt;
        },
        [spectra](std::stop_token stop, const LineAreaMenus& menus) {
            return missingDataOf(*spectra, menus.clusterTypes, stop);
        });
}

// A project named "Run 7 " with cluster number 4 and a backbone named X gives "Run
// 7_X4-SpeedDependency"; if the reference is unknown or cannot be read, "Run 7_SpeedDependency".
std::string LineAreaSpeedDependenceViewModel::pdfFileName() const {
    const auto name = withoutTrailingBlanks(project->projectName);
    try {
        if (const auto reference = chemistry::ClusterType::withUUID(referenceCluster()))
            return name + "_" + reference->cluster().name() + std::to_string(clusterNumber()) + "-SpeedDependency";
    } catch (const std::exception&) {
        // Falls through to the name without the reference.
    }
    return name + "_SpeedDependency";
}

// The model is made at once from the project as it stands, in the white theme whatever the window
// shows, so edits made while the export runs do not reach the file.
void LineAreaSpeedDependenceViewModel::savePDF(const std::optional<PlotViewSize>& view) {
    std::optional<LineAreaSpeedDependencePlotModel> model;
    std::exception_ptr failure;
    try {
        model = makePlotModel(dataplot::PlotTheme::white);
    } catch (...) {
        // Kept instead of thrown, so that the export goes ahead and meets the error in its own
        // computation step, where it is thrown again.
        failure = std::current_exception();
    }
    exportPDF(shared_from_this(), pdfFileName(), view, [model = std::move(model), failure](std::stop_token stop) {
        if (failure) std::rethrow_exception(failure);
        return model ? model->plotData(stop) : std::nullopt;
    });
}

std::optional<std::string>
LineAreaSpeedDependenceViewModel::missingDataOf(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                const std::vector<chemistry::ClusterType>& types,
                                                const std::stop_token& stop) {
    constexpr const char* purpose = "to compare line areas over the impact speed";
    // The checks run in order and the first lack found is the one reported: impact speeds, cluster
    // lines, a second cluster type, and last a range of speeds. None means that nothing is
    // missing.
    if (auto speeds = missingImpactSpeeds(spectra)) return speeds;
    if (auto clusters = missingProjectClusterLines(spectra, purpose, stop)) return clusters;
    // The areas of one cluster type are compared with those of another, the reference.
    if (types.size() == 1)
        return "Only one cluster type (" + types.front().name +
               ") among the lines of this project: the line areas are compared with those of a reference cluster "
               "type, so identify lines of a second cluster type (line type editor, Cluster tab) to compare line "
               "areas over the impact speed";
    // Over one speed the ratios have no course to show: the axis would have no width.
    return missingSpeedRange(spectra, purpose);
}

} // namespace velorametrics
