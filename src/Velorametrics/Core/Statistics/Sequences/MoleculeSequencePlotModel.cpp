/*
 * Turns one snapshot of a spectrum's lines into the data of a molecule sequence plot. `make` finds
 * the cluster ions built on the molecule, groups their lines by size and sums each group into a
 * point with its share of the total area. `plotData` runs that step, then derives bars, labels,
 * ranges and the fit from the same points, so their positions agree throughout. Cancellation is
 * checked before the look-ups and again before the fit.
 */
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotModel.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "DataPlot/PlotTheme.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequenceLookup.hpp"

namespace velorametrics {

namespace {

// Both loggers are made once and shared by later calls. The category is compared by its text, not
// its pointer, and any other text than the molecule plot's goes to the speed-dependence logger.
const platform::Logger& logger(const char* category) {
    static const platform::Logger molecule(std::string(applicationIdentifier), "MoleculeSequencePlotModel");
    static const platform::Logger speed(std::string(applicationIdentifier), "MoleculeSpeedDependencePlotModel");
    return std::string_view(category) == "MoleculeSequencePlotModel" ? molecule : speed;
}

} // namespace

void logMoleculeSequencePoint(const DataPoint& point, const std::vector<const Line*>& lines, double percentBase,
                              SequenceLookup& lookup, const char* category) {
    const auto& log = logger(category);
    // Leaving here spares the line type look-up for every member line when debug output is off.
    if (!log.isEnabled(platform::Logger::Level::debug)) return;
    log.debug("> size: {} fraction: {:f}±{:f}%", point.index, point.y, point.dy);
    for (const Line* line : lines) {
        const auto* type = lookup.lineType(line->lineTypeUUID);
        log.debug(" {} mass: {:f} area: {:f}±{:f}%", type ? type->name() : std::string("???"), line->mass(),
                  line->area / percentBase, line->deltaArea / percentBase);
    }
}

std::optional<MoleculeSequencePoints> MoleculeSequencePoints::make(const chemistry::LineType& lineType,
                                                                   const std::vector<Line>& lines, double totalArea,
                                                                   SequenceLookup& lookup, const char* logCategory) {
    // Shares of a total that is zero, negative or not a number mean nothing.
    if (!std::isfinite(totalArea) || totalArea <= 0) return std::nullopt;

    lookup.prefetch(lines);
    // Each line's cluster ion, looked up once.
    std::vector<const chemistry::ClusterIon*> ions(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) ions[i] = lookup.clusterIon(lines[i].lineTypeUUID);
    // The cluster types of the spectrum built on the molecule.
    std::set<platform::UUID> relevant;
    // Lines without an ion or a cluster type are passed over, and a type already accepted is not
    // looked up again. Collecting the types first lets the next loop decide membership by id
    // alone.
    for (const auto* ion : ions) {
        if (!ion || !ion->clusterTypeUUID || relevant.count(*ion->clusterTypeUUID)) continue;
        const auto* clusterType = lookup.clusterType(ion->clusterTypeUUID);
        if (clusterType && clusterType->clusterUUID == lineType.uuid) relevant.insert(*ion->clusterTypeUUID);
    }

    // Members by size, in line order.
    std::vector<std::pair<std::int64_t, const Line*>> members;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto* ion = ions[i];
        if (!ion || !ion->clusterTypeUUID || !relevant.count(*ion->clusterTypeUUID) || ion->length < 1) continue;
        // The pointers lead into the caller's `lines`, so they hold only while that vector is
        // alive and unchanged.
        members.emplace_back(ion->length, &lines[i]);
    }
    if (members.empty()) return std::nullopt;
    // Needs at least one member: on an empty list both iterators would be the end and could not be
    // read.
    const auto [smallest, largest] = std::minmax_element(members.begin(), members.end(),
                                                         [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::int64_t first = smallest->first, last = largest->first;

    const double percentBase = totalArea / 100;
    MoleculeSequencePoints result;
    // Runs through every size between the extremes, so gaps get a point too. With members of sizes
    // 1, 1 and 3, areas 2, 3 and 5 and a total of 20, `percentBase` is 0.2 and the points are 25
    // %, 0 % and 25 %.
    for (std::int64_t size = first; size <= last; ++size) {
        std::vector<const Line*> ofSize;
        bool marked = false;
        double area = 0, deltaArea = 0;
        for (const auto& [length, line] : members) {
            if (length != size) continue;
            ofSize.push_back(line);
            area += line->area;
            // Errors add up linearly: 0.3 and 0.4 give 0.7, not the 0.5 of a sum in quadrature.
            deltaArea += line->deltaArea;
            marked = marked || line->useForFit;
        }
        DataPoint point;
        point.index = size;
        // The mass is the molecule's own times the count, not the measured mass of a line: 18 u at
        // size 3 gives 54.
        point.x = lineType.mass() * static_cast<double>(size);
        point.dx = 0;
        point.y = area / percentBase;
        point.dy = deltaArea / percentBase;
        result.points.push_back(point);
        result.takesPartInFit.push_back(marked);
        logMoleculeSequencePoint(point, ofSize, percentBase, lookup, logCategory);
    }
    return result;
}

std::optional<MoleculeSequencePlotData> MoleculeSequencePlotModel::plotData(bool forceWhiteTheme,
                                                                            std::stop_token stop) const {
    platform::checkCancellation(stop);
    const auto molecule = chemistry::LineType::fromReferenceDatabase(moleculeSequence);
    if (!molecule || !spectrum) return std::nullopt;

    // One snapshot for every step, so the points, their lines and the fit agree.
    const auto lines = spectrum->lines();
    SequenceLookup lookup;
    const auto points = MoleculeSequencePoints::make(*molecule, lines, spectrum->totalArea, lookup);
    if (!points) return std::nullopt;
    platform::checkCancellation(stop);

    const auto resultTheme = forceWhiteTheme ? dataplot::PlotTheme::white : theme;
    MoleculeSequencePlotData data;
    for (const auto& point : points->points) {
        data.x.push_back(point.x);
        data.y.push_back(point.y);
        if (showUncertainties) appendUncertaintyBar(data.dy, point.y, point.dy);
    }
    data.markers = sequenceMarkers(points->points, *molecule, resultTheme);
    // This range also bounds the fit below: masses 18, 36 and 54 span 36, so 1.8 is added at each
    // end, giving 16.2 to 55.8.
    data.xRange = sequenceRange(data.x);
    data.yRange = sequenceRange(data.y);

    const auto& all = points->points;
    const auto fit = logisticFit(
        all,
        [&](const DataPoint& point) {
            // The position comes from the point's address, so the predicate must be handed the
            // elements of `all` themselves; a copy of a point has no position in the list.
            return points->takesPart(static_cast<std::size_t>(&point - all.data()));
        },
        data.xRange, fontSize, labelColor.value_or(dataplot::plotNSColor(resultTheme)), resultTheme, showFit);
    // Without a fit the curve and annotations stay empty. A failed fit still comes through here,
    // with its reason as the annotation and no curve.
    if (fit) {
        data.xFit = fit->xFit;
        data.yFit = fit->yFit;
        data.annotations = fit->annotations;
    }
    data.color = sequenceForegroundColor(resultTheme);
    data.title = molecule->name();
    data.theme = resultTheme;
    return data;
}

} // namespace velorametrics
