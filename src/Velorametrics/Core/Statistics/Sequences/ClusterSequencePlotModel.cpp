/*
 * Turns one spectrum and one cluster type into a finished plot record. plotData reads the
 * spectrum's lines once, gathers those whose ion has the chosen cluster type and keeps the most
 * abundant one per size. From these points it fills the record's parallel arrays, so entry i of
 * each belongs to the same point. The curve comes from logisticFit, which gets the same points and
 * a predicate telling which of them count. Points refer to their lines by position, so they have a
 * meaning only together with the list read at the start.
 */
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotModel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Velorametrics/Core/Lines/LineDataSource.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequenceLookup.hpp"

namespace velorametrics {

std::optional<ClusterSequencePlotData> ClusterSequencePlotModel::plotData(bool forceWhiteTheme,
                                                                          std::stop_token stop) const {
    platform::checkCancellation(stop);
    if (!spectrum) return std::nullopt;
    // One snapshot for every step: the points' positions name lines of this list.
    const auto lines = spectrum->lines();
    const double spectrumArea = spectrum->area;
    const auto clusterType = chemistry::ClusterType::withUUID(clusterSequence);
    if (!clusterType) return std::nullopt;

    SequenceLookup lookup;
    lookup.prefetch(lines);
    std::vector<std::pair<std::int64_t, std::size_t>> members; // size, position
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines without a cluster ion, or with one of another cluster type, drop out here. The
        // position is kept beside the size because several lines can share a size.
        const auto* ion = lookup.clusterIon(lines[i].lineTypeUUID);
        if (ion && ion->clusterTypeUUID == clusterType->uuid) members.emplace_back(ion->length, i);
    }
    if (members.empty()) return std::nullopt;
    const auto [smallest, largest] = std::minmax_element(members.begin(), members.end(),
                                                         [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<DataPoint> points;
    // Walking the sizes instead of the members gives ascending order and at most one point per
    // size. Members of sizes 3, 5 and 5 make the loop visit 3, 4 and 5: size 4 has no member and
    // yields no point, size 5 yields the more abundant of its two lines.
    for (std::int64_t size = smallest->first; size <= largest->first; ++size) {
        std::optional<std::size_t> chosen;
        for (const auto& [length, position] : members) {
            if (length != size) continue;
            // Of equal abundances the first line wins.
            if (!chosen || lines[*chosen].abundance < lines[position].abundance) chosen = position;
        }
        if (!chosen) continue; // a gap in the series
        const Line& line = lines[*chosen];
        DataPoint point;
        point.index = static_cast<std::int64_t>(*chosen);
        point.x = line.mass();
        // Scales the line up to the whole cluster: an area of 2e-11 at abundance 0.5 becomes
        // 4e-11.
        point.y = line.area / line.abundance;
        // The area's own uncertainty, corrected as the area is: a square root of an area in V·s
        // (1e-11) would be a million times the area.
        point.dy = std::isfinite(line.deltaArea) ? std::abs(line.deltaArea) / line.abundance : 0.0;
        points.push_back(point);
    }
    // Last look at the stop token: logisticFit is not given it.
    platform::checkCancellation(stop);

    const auto resultTheme = forceWhiteTheme ? dataplot::PlotTheme::white : theme;
    ClusterSequencePlotData data;
    double memberArea = 0;
    for (const auto& point : points) {
        const Line& line = lines[static_cast<std::size_t>(point.index)];
        data.x.push_back(point.x);
        data.y.push_back(point.y);
        if (showUncertainties) appendUncertaintyBar(data.dy, point.y, point.dy);
        data.lines.push_back(line.id);
        data.colors.push_back(color(line.source));
        data.symbols.push_back(line.useForFit ? dataplot::PlotSymbol::circle : dataplot::PlotSymbol::rectangle);
        // Adds the uncorrected area, not point.y, as it is set against the spectrum's own area.
        // Chosen lines holding 3e-11 of 1.2e-10 give 25.00%; less abundant lines of the same size
        // do not count.
        memberArea += line.area;
        // The label needs the ion's length, because point.index is a position in the line list
        // here and not a cluster size.
        if (const auto* ion = lookup.clusterIon(line.lineTypeUUID))
            data.markers.emplace_back(std::optional<std::string>(std::to_string(ion->length)), point.x, point.y, false,
                                      sequenceLabelColor(resultTheme), std::nullopt);
    }
    // Must be set before the fit, which takes the ends of its curve and the bounds of its midpoint
    // from xRange. Masses from 100 to 300 give a range of 90 to 310, a margin of 5% on either
    // side.
    data.xRange = sequenceRange(data.x);
    data.yRange = sequenceRange(data.y);

    // Empty when showFit is off or fewer than four points take part.
    const auto fit = logisticFit(
        points,
        [&](const DataPoint& point) {
            // A position outside the snapshot names no line and takes no part.
            return point.index >= 0 && static_cast<std::size_t>(point.index) < lines.size() &&
                   lines[static_cast<std::size_t>(point.index)].useForFit;
        },
        data.xRange, fontSize, labelColor.value_or(dataplot::plotNSColor(resultTheme)), resultTheme, showFit);

    data.annotations.emplace_back(std::vector<double>{0.95, 0.75}, dataplot::PlotAnnotation::Coordinates::normal,
                                  sequenceForegroundColor(resultTheme), 12.0f,
                                  fmt::format("Ion Fraction: {:.2f}%", memberArea / spectrumArea * 100),
                                  std::nullopt, dataplot::PlotAnnotation::Alignment::right);
    // Asked for uncertainties the lines do not carry, the plot says so rather than draw nothing.
    if (showUncertainties && std::none_of(points.begin(), points.end(), [](const DataPoint& p) { return p.dy > 0; }))
        data.annotations.emplace_back(std::vector<double>{0.95, 0.70}, dataplot::PlotAnnotation::Coordinates::normal,
                                      sequenceForegroundColor(resultTheme), 12.0f,
                                      std::string("No uncertainties: the lines hold no area uncertainty"),
                                      std::nullopt, dataplot::PlotAnnotation::Alignment::right);
    if (fit) {
        // A failed fit has no parameters to read values from: only its reason is shown.
        if (!fit->failure)
            data.fitData = ClusterSequencePlotData::FitData{fit->xFit, fit->yFit, fit->annotations, fit->fit};
        data.annotations.insert(data.annotations.end(), fit->annotations.begin(), fit->annotations.end());
    }
    data.title = clusterType->name;
    data.theme = resultTheme;
    return data;
}

} // namespace velorametrics
