#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlotModel.hpp"

#include <algorithm>
#include <exception>
#include <set>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequenceLookup.hpp"

namespace velorametrics {

namespace {

// Legend entries fill a column of 19 from the top, then continue in the next column to the left.
constexpr std::size_t legendRows = 19;

} // namespace

std::optional<dataplot::TextLayer> MoleculeSpeedDependencePlotData::dataLabel(std::size_t plot,
                                                                              std::size_t record) const {
    return plotData.at(plot).markers.at(record).graphLabel();
}

std::string speedTitle(const Spectrum& spectrum) {
    const auto speed = spectrum.impactSpeed.value_or(
        platform::Measurement<platform::UnitSpeed>(0.0, platform::UnitSpeed::kilometersPerSecond()));
    return platform::numberText(speed.value()) + " " + speed.unit()->symbol();
}

std::optional<MoleculeSequencePlotData> MoleculeSpeedDependencePlotModel::spectrumPlotData(
    const chemistry::LineType& lineType, const Spectrum& spectrum, std::int64_t index,
    const SequenceLookup* shared) const {
    const auto lines = spectrum.lines();
    SequenceLookup lookup(shared);
    const auto points =
        MoleculeSequencePoints::make(lineType, lines, spectrum.totalArea, lookup, "MoleculeSpeedDependencePlotModel");
    if (!points) return std::nullopt;

    MoleculeSequencePlotData data;
    data.id = spectrum.id();
    data.index = index;
    for (const auto& point : points->points) {
        data.x.push_back(point.x);
        data.y.push_back(point.y);
        if (showUncertainties) appendUncertaintyBar(data.dy, point.y, point.dy);
    }
    data.xRange = sequenceRange(data.x);
    data.yRange = sequenceRange(data.y);
    const auto& all = points->points;
    const auto fit = logisticFit(
        all, [&](const DataPoint& point) { return points->takesPart(static_cast<std::size_t>(&point - all.data())); },
        data.xRange, fontSize, labelColor, theme, showFit);
    if (fit) {
        data.xFit = fit->xFit;
        data.yFit = fit->yFit;
    }
    data.color = support::Color::plotColorNumber(index + 1).value_or(sequenceForegroundColor(theme));
    data.title = speedTitle(spectrum);
    data.markers = sequenceMarkers(all, lineType, theme);
    data.theme = theme;
    return data;
}

std::optional<MoleculeSpeedDependencePlotData> MoleculeSpeedDependencePlotModel::plotData(bool forceWhiteTheme,
                                                                                          std::stop_token stop) const {
    platform::checkCancellation(stop);
    const auto lineType = chemistry::LineType::fromReferenceDatabase(moleculeSequence);
    if (!lineType) return std::nullopt;

    // The spectra of a study mostly share their line types: they are read once for the request,
    // before the children start, and the children only read what was read.
    const auto shared = std::make_shared<SequenceLookup>();
    for (const auto& spectrum : spectra)
        if (spectrum) shared->prefetch(spectrum->lines());
    platform::checkCancellation(stop);

    std::vector<MoleculeSequencePlotData> records;
    {
        platform::TaskGroup<std::optional<MoleculeSequencePlotData>> group(stop);
        std::exception_ptr failure;
        for (std::size_t i = 0; i < spectra.size(); ++i) {
            if (stop.stop_requested()) {
                failure = std::make_exception_ptr(platform::CancellationError());
                break;
            }
            const auto spectrum = spectra[i];
            if (!spectrum) continue;
            group.addTask([model = *this, type = *lineType, spectrum, i, shared](std::stop_token childStop) {
                platform::checkCancellation(childStop);
                return model.spectrumPlotData(type, *spectrum, static_cast<std::int64_t>(i), shared.get());
            });
        }
        while (auto result = group.next()) {
            if (failure) continue; // the remaining children are awaited before the error leaves
            if (!result->succeeded()) {
                failure = result->error();
                group.cancelAll();
            } else if (stop.stop_requested()) {
                failure = std::make_exception_ptr(platform::CancellationError());
                group.cancelAll();
            } else if (result->value()) {
                records.push_back(*result->value());
            }
        }
        if (failure) std::rethrow_exception(failure);
    }
    if (records.empty()) return std::nullopt;
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.index < b.index; });

    MoleculeSpeedDependencePlotData data;
    data.xRange = records.front().xRange;
    data.yRange = records.front().yRange;
    std::set<std::string> labels;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const auto& record = records[k];
        data.xRange = {std::min(data.xRange.x0, record.xRange.x0), std::max(data.xRange.x1, record.xRange.x1)};
        data.yRange = {std::min(data.yRange.x0, record.yRange.x0), std::max(data.yRange.x1, record.yRange.x1)};
        for (const auto& marker : record.markers)
            if (labels.insert(marker.label.value_or(std::string())).second) data.markers.push_back(marker);
        const double column = static_cast<double>(k / legendRows), row = static_cast<double>(k % legendRows);
        data.annotations.emplace_back(std::vector<double>{0.95 - 0.2 * column, 0.95 - 0.05 * row},
                                      dataplot::PlotAnnotation::Coordinates::normal, record.color, 12.0f, record.title,
                                      std::nullopt, dataplot::PlotAnnotation::Alignment::right);
    }
    data.plotData = std::move(records);
    data.theme = forceWhiteTheme ? dataplot::PlotTheme::white : theme;
    return data;
}

} // namespace velorametrics
