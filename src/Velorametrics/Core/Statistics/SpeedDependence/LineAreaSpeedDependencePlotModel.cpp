/*
 * Turns the selected spectra into ratios of line areas over a reference line, ordered by impact
 * speed. `make` fixes the inputs and looks up the reference line type; `plotData` then matches one
 * line type per compared cluster type, reads the spectra's lines in concurrent tasks and builds
 * the series from what they found. The sorted list of compared types, the lines found per spectrum
 * and the series colours share one index, so that list must not be reordered once the spectra are
 * being read.
 */
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependencePlotModel.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/ErrorBars.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"

namespace velorametrics {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log(std::string(applicationIdentifier), "LineAreaSpeedDependencePlotModel");
    return log;
}

using chemistry::ClusterType;
using chemistry::LineType;

/// The area and uncertainty of the first line of a line type in a spectrum.
struct FoundLine {
    double area = 0;
    double deltaArea = 0;
};

/// What one spectrum holds of the reference line and of each compared line type.
struct SpectrumLines {
    double speed = 0;
    double spectrumArea = 0;
    std::optional<FoundLine> reference;
    // Entry k belongs to compared line type k; it stays empty when the spectrum has no such line.
    std::vector<std::optional<FoundLine>> compared;
};

/// One pass over the spectrum's lines (in place, under its lock): the first line of each wanted
/// line type, ignored lines included.
SpectrumLines findLines(const Spectrum& spectrum, double speed, const platform::UUID& reference,
                        const std::vector<platform::UUID>& compared) {
    SpectrumLines found;
    found.speed = speed;
    found.spectrumArea = spectrum.area;
    found.compared.resize(compared.size());
    // Counts the line types still to be found, so that the scan can end early: with two compared
    // types it starts at 3, and the loop stops when it reaches 0.
    std::size_t missing = compared.size() + 1;
    spectrum.readLines([&](const std::vector<Line>& lines) {
        for (const auto& line : lines) {
            if (!line.lineTypeUUID) continue;
            const auto& uuid = *line.lineTypeUUID;
            // The test for an entry already filled keeps the first line and counts each type once.
            // Without it a second line of the same type would lower `missing` again and end the
            // scan before the other types are found.
            if (!found.reference && uuid == reference) {
                found.reference = FoundLine{line.area, line.deltaArea};
                --missing;
            }
            // Runs through to the end without a break, so a line type listed twice in `compared`
            // fills both of its entries from the same line.
            for (std::size_t k = 0; k < compared.size(); ++k) {
                if (!found.compared[k] && compared[k] == uuid) {
                    found.compared[k] = FoundLine{line.area, line.deltaArea};
                    --missing;
                }
            }
            if (missing == 0) break;
        }
        return 0;
    });
    return found;
}

std::string ionTypeText(customunits::IonType type) { return std::string(platform::description(type)); }

void logClusterListing(const ClusterType& cluster, const std::vector<LineType>& lineTypes) {
    const auto& log = logger();
    if (!log.isEnabled(platform::Logger::Level::debug)) return;
    log.debug("cluster: {} ({})", cluster.name, cluster.uuid.uuidString());
    for (const auto& type : lineTypes) {
        const auto clusterTypeUUID = type.clusterTypeUUID();
        // Line types without a cluster type have an empty optional here, which equals no uuid, so
        // they are skipped too.
        if (clusterTypeUUID != cluster.uuid) continue;
        log.debug("  - {}: {} {} #{} {}", type.name(), type.clusterTypeName().value_or("?"),
                  clusterTypeUUID ? clusterTypeUUID->uuidString() : std::string("?"), type.clusterLength(),
                  ionTypeText(type.ionType));
    }
}

/// The wider of two ranges.
dataplot::PlotRange widen(const dataplot::PlotRange& current, const dataplot::PlotRange& other) {
    return {std::min(current.x0, other.x0), std::max(current.x1, other.x1)};
}

} // namespace

std::int64_t LineAreaSpeedDependencePlotModel::effectiveLength(const ClusterType& clusterType) const {
    // With clusterNumber 4, the wxH type is looked up at length 5 and the others at 4. Both the
    // reference in `make` and the compared types in `lineNumber` take their length from here,
    // which keeps the two sides of a ratio in step.
    return clusterType.uuid == ClusterType::wxH() ? clusterNumber + 1 : clusterNumber;
}

std::optional<LineAreaSpeedDependencePlotModel> LineAreaSpeedDependencePlotModel::make(
    const std::vector<std::shared_ptr<const Spectrum>>& spectra, const ClusterType& reference,
    const std::vector<ClusterType>& clusters, std::int64_t clusterNumber, bool showUncertainties,
    std::optional<dataplot::PlotTheme> theme) {
    LineAreaSpeedDependencePlotModel model;
    // Null entries are dropped together with the unselected ones, which lets plotData dereference
    // each spectrum without a check.
    for (const auto& spectrum : spectra)
        if (spectrum && spectrum->isSelected) model.spectra.push_back(spectrum);
    model.reference = reference;
    model.clusters = clusters;
    // Has to be set before the lookup below, because effectiveLength reads it from this model.
    model.clusterNumber = clusterNumber;
    model.showUncertainties = showUncertainties;

    std::optional<std::vector<LineType>> found;
    if (const auto database = LineType::appDatabase())
        found = chemistry::lineTypesCluster(*database, reference.uuid, model.effectiveLength(reference),
                                            customunits::IonType::cation);
    // A missing database, a lookup without a result and an empty list end alike; past this check
    // front() is valid.
    if (!found || found->empty()) {
        logger().error("Line type associated with reference cluster does not exist");
        return std::nullopt;
    }
    model.referenceType = found->front();
    model.backboneType = reference.cluster();
    logger().debug("Reference type: {} molecule: {}", model.referenceType.name(), model.backboneType.name());
    // The preference is read here at the latest, so plotData works from the stored theme and does
    // not ask the preferences itself.
    model.theme = theme ? *theme : PreferenceManager::shared().projectPlotTheme();
    return model;
}

std::optional<LineType> LineAreaSpeedDependencePlotModel::lineNumber(const ClusterType& clusterType,
                                                                     const std::vector<LineType>& candidates) const {
    const std::int64_t length = effectiveLength(clusterType);
    for (const auto& type : candidates) {
        // Rejecting candidates without a cluster ion first is what makes the reads of clusterIon
        // on the next line valid.
        if (!type.clusterIon || type.clusterIon->clusterTypeUUID != clusterType.uuid) continue;
        if (type.clusterIon->length != length || type.ionType != customunits::IonType::cation) continue;
        logger().debug("Match for {} ({}) #{}: {}", clusterType.name, clusterType.uuid.uuidString(), length,
                       type.name());
        return type;
    }
    logger().debug("Did not find match for {} ({}) #{}", clusterType.name, clusterType.uuid.uuidString(), length);
    return std::nullopt;
}

std::optional<LineAreaSpeedDependencePlotData> LineAreaSpeedDependencePlotModel::plotData(std::stop_token stop) const {
    std::vector<LineType> allTypes;
    try {
        if (const auto database = LineType::appDatabase())
            allTypes = chemistry::allLineTypes(*database).value_or(std::vector<LineType>{});
    } catch (const std::exception& error) {
        // No line type can match then, so there is nothing to plot.
        logger().warning("Reading the line types failed: {}", error.what());
    }
    for (const auto& cluster : clusters) logClusterListing(cluster, allTypes);

    // Line #n′ of every compared cluster type (never the reference itself), heaviest first; of
    // equal masses the one listed later comes first.
    std::vector<LineType> compared;
    for (const auto& cluster : clusters) {
        // The reference over itself would only draw a flat line at 1.
        if (cluster.uuid == reference.uuid) continue;
        if (auto match = lineNumber(cluster, allTypes)) compared.push_back(std::move(*match));
    }
    // Ascending and stable, then reversed: masses 18, 37a, 37b become 37b, 37a, 18. A stable
    // descending sort would leave 37a before 37b instead. The result decides the colours and the
    // order of the legend.
    std::stable_sort(compared.begin(), compared.end(),
                     [](const LineType& a, const LineType& b) { return a.mass() < b.mass(); });
    std::reverse(compared.begin(), compared.end());
    if (compared.empty() || stop.stop_requested()) return std::nullopt;

    // The selection is read again: the user may have changed it since the model was made.
    std::vector<std::pair<double, std::shared_ptr<const Spectrum>>> bySpeed;
    for (const auto& spectrum : spectra) {
        if (!spectrum->isSelected) continue;
        // Read once: a speed cleared meanwhile must not be read again as present.
        if (const auto speed = spectrum->impactSpeed) bySpeed.emplace_back(speed->value(), spectrum);
    }
    // Comparing the speed alone keeps spectra of equal speed in the caller's order; the default
    // order of pairs would go on to compare the pointers.
    std::stable_sort(bySpeed.begin(), bySpeed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<platform::UUID> comparedUUIDs;
    for (const auto& type : compared) comparedUUIDs.push_back(type.uuid);
    // The series take their points in the order of these results, so the ascending speeds of the
    // plot rest on the results standing in the order of bySpeed.
    const auto results = platform::mapConcurrently(
        bySpeed, [&](const std::pair<double, std::shared_ptr<const Spectrum>>& entry) {
            return findLines(*entry.second, entry.first, referenceType.uuid, comparedUUIDs);
        },
        stop);
    if (stop.stop_requested()) return std::nullopt;
    std::vector<SpectrumLines> found;
    found.reserve(results.size());
    for (const auto& result : results) {
        // One result without a value gives up the whole plot, rather than drawing series with
        // spectra left out.
        if (!result.succeeded()) return std::nullopt; // cancelled
        found.push_back(result.value());
    }

    LineAreaSpeedDependencePlotData data;
    std::vector<LineAreaSpeedDependencePlotData::LineRatioPlotData> series;
    double annotationPosition = 0.95;
    bool firstSeries = true;
    for (std::size_t i = 0; i < compared.size(); ++i) {
        const auto& type = compared[i];
        logger().debug("extract {}{} area data for line {} and reference {}", backboneType.name(), clusterNumber,
                       type.name(), referenceType.name());
        LineAreaSpeedDependencePlotData::LineRatioPlotData record;
        std::vector<double> uncertainties;
        for (const auto& spectrum : found) {
            const auto& line = spectrum.compared[i];
            // A ratio needs both lines in the same spectrum; a spectrum with only one of them adds
            // no point to this series but may still serve another.
            if (!spectrum.reference || !line) continue;
            const double aRef = spectrum.reference->area, sRef = spectrum.reference->deltaArea;
            const double ratio = line->area / aRef;
            // Relative uncertainties add in quadrature: a ratio of 0.5 with relative uncertainties
            // of 0.03 and 0.04 gets 0.5 × 0.05 = 0.025. With a compared area of zero the ratio is
            // 0, but the second quotient is not finite and the product becomes NaN, so the check
            // below drops that point as well.
            const double uncertainty = ratio * std::sqrt(std::pow(sRef / aRef, 2) + std::pow(line->deltaArea / line->area, 2));
            // Used for the percentages in the debug line only; the ratio does not depend on the
            // spectrum's total area.
            const double total = spectrum.spectrumArea;
            logger().debug("speed: {:f} Area: {:f} / {:f} = {:f} ± {:f}", spectrum.speed, 100 * line->area / total,
                           100 * aRef / total, ratio, uncertainty);
            // A zero area gives a ratio no axis can show; such a point is left out like a
            // spectrum without the line.
            if (!std::isfinite(ratio) || !std::isfinite(uncertainty)) {
                logger().debug("skipped the point at speed {:f}: ratio {:f} ± {:f} is not finite", spectrum.speed,
                               ratio, uncertainty);
                continue;
            }
            // The three lists grow together, so an index means the same point in each; the error
            // bars and the lookup of their x values depend on that.
            record.x.push_back(spectrum.speed);
            record.y.push_back(ratio);
            uncertainties.push_back(uncertainty);
        }
        // A compared type that shares no usable spectrum with the reference gets neither a series
        // nor a legend text.
        if (record.x.empty()) continue;

        const auto xRange = sequenceRange(record.x), yRange = sequenceRange(record.y);
        // The first drawn series replaces the default range of 0 to 1. Widening from the default
        // would keep 0 on the axis even for speeds of 20 to 30. A flag is used instead of i == 0
        // because the first compared type may have been skipped.
        if (firstSeries) {
            data.xRange = xRange;
            data.yRange = yRange;
            firstSeries = false;
        }
        data.xRange = widen(data.xRange, xRange);
        data.yRange = widen(data.yRange, yRange);

        // The colour follows the index among the compared types, not the count of drawn series: if
        // type 0 has no points, type 1 still gets colour 1.
        const auto color = support::Color::plotColor(static_cast<std::int64_t>(i));
        // Moved for drawn series only, which leaves no gaps in the legend: the first text stands
        // at 0.915, the second at 0.88.
        annotationPosition -= 0.035;
        data.annotations.push_back(std::make_shared<dataplot::PlotAnnotation>(
            std::vector<double>{0.025, annotationPosition}, dataplot::PlotAnnotation::Coordinates::normal, color,
            12.0f, type.name() + "/" + referenceType.name(), std::nullopt, dataplot::PlotAnnotation::Alignment::left));

        // The bars are flattened in point order. When uncertainties are off, dy stays empty and
        // the error lookup gives none for every record.
        if (showUncertainties)
            for (const auto& bar : errorBars(record.y, uncertainties)) record.dy.insert(record.dy.end(), bar.begin(), bar.end());
        record.color = color;
        record.theme = theme;
        series.push_back(std::move(record));
    }
    if (series.empty()) return std::nullopt;

    data.plotData = std::move(series);
    data.xTitle = "Impact Speed (km/s)";
    data.yTitle = "Line Area relative to " + referenceType.name();
    // The cluster number as a count of the whole backbone, as the sequences name their members:
    // "¹H₂¹⁶O1" would read as an atom count.
    data.title = sequenceMemberName(backboneType.name(), clusterNumber) + " Clusters";
    data.theme = theme;
    return data;
}

} // namespace velorametrics
