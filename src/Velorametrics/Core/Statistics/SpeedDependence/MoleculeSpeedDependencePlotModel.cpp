#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlotModel.hpp"

#include <algorithm>
#include <exception>
#include <set>
#include <thread>
#include <unordered_set>

#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequenceLookup.hpp"

namespace velorametrics {

namespace {

// Legend entries fill a column of 19 from the top, then continue in the next column to the left.
constexpr std::size_t legendRows = 19;

/// One line of each line type the spectra's lines have: the line types of the whole study at the
/// cost of one pass over each spectrum's lines, a run of spectra per thread side by side, and a
/// merge of what the runs found.
std::vector<Line> linesOfEachLineType(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                      const std::stop_token& stop) {
    const std::size_t runs = std::min<std::size_t>(spectra.size(), 4 * std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::unordered_set<platform::UUID>> found(runs);
    platform::concurrentPerform(runs, [&](std::size_t run) {
        auto& uuids = found[run];
        for (std::size_t i = run; i < spectra.size(); i += runs) {
            if (stop.stop_requested()) return;
            if (!spectra[i]) continue;
            spectra[i]->readLines([&](const std::vector<Line>& lines) {
                for (const auto& line : lines)
                    if (line.lineTypeUUID) uuids.insert(*line.lineTypeUUID);
                return 0;
            });
        }
    });
    platform::checkCancellation(stop);
    std::unordered_set<platform::UUID> all;
    for (auto& uuids : found) all.merge(uuids);
    std::vector<Line> lines(all.size());
    auto line = lines.begin();
    for (const auto& uuid : all) (line++)->lineTypeUUID = uuid;
    return lines;
}

} // namespace

std::optional<dataplot::TextLayer> MoleculeSpeedDependencePlotData::dataLabel(std::size_t plot,
                                                                              std::size_t record) const {
    return plotData.at(plot).markers.at(record).graphLabel();
}

std::string speedTitle(const Spectrum& spectrum) {
    const auto speed = spectrum.impactSpeed.value_or(
        platform::Measurement<platform::UnitSpeed>(0.0, platform::UnitSpeed::kilometersPerSecond()));
    // As the program shows speeds everywhere else ("12.3 km/s"), not with every digit.
    const auto kmPerSecond = speed.converted(platform::UnitSpeed::kilometersPerSecond()).value();
    if (const auto text = VelorametricsFormatter().speedFormatter->string(kmPerSecond)) return *text;
    return platform::numberText(speed.value()) + " " + speed.unit()->symbol();
}

std::optional<MoleculeSequencePlotData> MoleculeSpeedDependencePlotModel::spectrumPlotData(
    const chemistry::LineType& lineType, const Spectrum& spectrum, std::int64_t index,
    const SequenceLookup* shared, const std::string* lineTypeName) const {
    // The points straight from the spectrum's lines (a study of many spectra copies none of them).
    SequenceLookup lookup(shared);
    const auto points = spectrum.readLines([&](const std::vector<Line>& lines) {
        return MoleculeSequencePoints::make(lineType, lines, spectrum.totalArea, lookup,
                                            "MoleculeSpeedDependencePlotModel");
    });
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
    // The fourteen series colours again from the first for the fifteenth series on: a study of
    // fifty spectra would otherwise draw most of them in the label colour.
    data.color = support::Color::plotColorNumber(index % 14 + 1).value_or(sequenceForegroundColor(theme));
    // A failed fit draws no curve (`xFit` is empty); the legend tells its spectrum's apart.
    data.title = speedTitle(spectrum) + (fit && fit->failure ? " (no fit)" : "");
    data.markers = sequenceMarkers(all, lineTypeName ? *lineTypeName : lineType.name(), theme);
    data.theme = theme;
    return data;
}

std::optional<MoleculeSpeedDependencePlotData> MoleculeSpeedDependencePlotModel::plotData(bool forceWhiteTheme,
                                                                                          std::stop_token stop) const {
    platform::checkCancellation(stop);
    const auto lineType = chemistry::LineType::fromReferenceDatabase(moleculeSequence);
    if (!lineType) return std::nullopt;

    // The spectra of a study mostly share their line types: they are read once for the request,
    // before the spectra are studied, and the studies only read what was read.
    const auto shared = std::make_shared<SequenceLookup>();
    shared->prefetch(linesOfEachLineType(spectra, stop));
    platform::checkCancellation(stop);

    // The spectra side by side; the error of the first spectrum (in project order) that fails
    // is the one that leaves, once every running study has ended. The name is read once: it goes
    // through the chemistry model's one serial queue, where the studies would wait for each other.
    const std::string name = lineType->name();
    std::vector<std::optional<MoleculeSequencePlotData>> studied(spectra.size());
    platform::concurrentPerform(spectra.size(), [&](std::size_t i) {
        platform::checkCancellation(stop);
        if (spectra[i])
            studied[i] = spectrumPlotData(*lineType, *spectra[i], static_cast<std::int64_t>(i), shared.get(), &name);
    });
    platform::checkCancellation(stop);
    std::vector<MoleculeSequencePlotData> records;
    for (auto& record : studied)
        if (record) records.push_back(std::move(*record));
    if (records.empty()) return std::nullopt;

    MoleculeSpeedDependencePlotData data;
    data.xRange = records.front().xRange;
    data.yRange = records.front().yRange;
    std::set<std::string> labels;
    std::vector<dataplot::PlotAnnotation> annotations;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const auto& record = records[k];
        data.xRange = {std::min(data.xRange.x0, record.xRange.x0), std::max(data.xRange.x1, record.xRange.x1)};
        data.yRange = {std::min(data.yRange.x0, record.yRange.x0), std::max(data.yRange.x1, record.yRange.x1)};
        for (const auto& marker : record.markers)
            if (labels.insert(marker.label.value_or(std::string())).second) data.markers.push_back(marker);
        const double column = static_cast<double>(k / legendRows), row = static_cast<double>(k % legendRows);
        annotations.emplace_back(std::vector<double>{0.95 - 0.2 * column, 0.95 - 0.05 * row},
                                 dataplot::PlotAnnotation::Coordinates::normal, record.color, 12.0f, record.title,
                                 std::nullopt, dataplot::PlotAnnotation::Alignment::right);
    }
    data.annotations = std::move(annotations);
    data.plotData = std::move(records);
    data.theme = forceWhiteTheme ? dataplot::PlotTheme::white : theme;
    return data;
}

} // namespace velorametrics
