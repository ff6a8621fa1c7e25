#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotModel.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

#include "DataPlot/ColorConversions.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Support/AttributedText.hpp"
#include "Velorametrics/Core/Export/CSVExportViewModel.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"

namespace velorametrics {

namespace composition {

namespace {
platform::UUID make(const char* text) { return *platform::UUID::fromString(text); }
} // namespace

const platform::UUID& hydrogenLineType() {
    static const auto uuid = make("C88B62E2-D0EC-4714-83E4-FDE4D05B6611");
    return uuid;
}
const platform::UUID& celestialLineType() {
    static const auto uuid = make("01908232-C401-4970-AEEB-A751CCBDFE49");
    return uuid;
}
const platform::UUID& blueBellLineType() {
    static const auto uuid = make("EE42B034-104B-4AE9-9C6F-B99D9C0AD890");
    return uuid;
}
const platform::UUID& oxygenLineType() {
    static const auto uuid = make("A1C1A736-7101-4151-ADAE-C4ED7369CD41");
    return uuid;
}
const platform::UUID& hydroxylLineType() {
    static const auto uuid = make("EBF9850F-5109-4DBE-9847-1EDF96EBC843");
    return uuid;
}
const platform::UUID& wxOClusterType() {
    static const auto uuid = make("875D0155-6D1A-43D2-9D99-4BAF0ED13EFD");
    return uuid;
}
const platform::UUID& wxOHClusterType() {
    static const auto uuid = make("CDE8E4C2-8CDA-4E75-8DEF-C49427274152");
    return uuid;
}

} // namespace composition

namespace {

using chemistry::ClusterType;
using chemistry::LineType;
using Model = CompositionSpeedDependencePlotModel;

const platform::Logger& logger() {
    static const platform::Logger log(std::string(applicationIdentifier), "CompositionSpeedDependencePlotModel");
    return log;
}

/// The cluster type of a line type's cluster ion; a failed read counts as none.
std::optional<ClusterType> clusterTypeOf(const LineType& lineType) {
    if (!lineType.clusterIon || !lineType.clusterIon->clusterTypeUUID) return std::nullopt;
    try {
        return ClusterType::withUUID(*lineType.clusterIon->clusterTypeUUID);
    } catch (const std::exception& error) {
        logger().warning("cluster type {} of {} could not be read: {}",
                         lineType.clusterIon->clusterTypeUUID->uuidString(), lineType.name(), error.what());
        return std::nullopt;
    }
}

/// A named colour as a fill, or the theme's grey when it has no platform colour.
dataplot::GraphColor fillOf(const support::Color& color, dataplot::PlotTheme theme) {
    return dataplot::graphColor(color).value_or(dataplot::fillGraphColor(theme));
}

/// The fill of the oxygen or hydroxyl line type: the colour of its cluster type.
dataplot::GraphColor clusterColor(const platform::UUID& clusterType, const char* name, dataplot::PlotTheme theme) {
    std::optional<ClusterType> found;
    try {
        found = ClusterType::withUUID(clusterType);
    } catch (const std::exception& error) {
        logger().error("cluster type {} could not be read: {}", name, error.what());
        throw CompositionSpeedDependencError::undefinedClusterType(name);
    }
    return found ? dataplot::getGraphColor(found->color) : dataplot::fillGraphColor(theme);
}

} // namespace

SelectedSpeedRange selectedSpeedRange(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                      std::optional<dataplot::PlotTheme> theme) {
    SelectedSpeedRange selected;
    selected.theme = theme ? *theme : PreferenceManager::shared().projectPlotTheme();
    bool any = false;
    for (const auto& spectrum : spectra) {
        if (!spectrum || !spectrum->isSelected) continue;
        selected.spectra.push_back(spectrum);
        const auto impactSpeed = spectrum->impactSpeed;
        if (!impactSpeed) continue;
        const double speed = impactSpeed->value();
        selected.lowest = any ? std::min(selected.lowest, speed) : speed;
        selected.highest = any ? std::max(selected.highest, speed) : speed;
        any = true;
    }
    return selected;
}

namespace {

/// What the composition needs of one spectrum, read in one pass under its lock: the line types
/// of its non-ignored lines in line order (each once) and the area of the first line of every
/// line type, ignored or not.
struct SpectrumReading {
    std::size_t index = 0;
    double speed = 0;
    double area = 0;
    std::vector<platform::UUID> nonIgnored;
    /// Sorted by identifier.
    std::vector<std::pair<platform::UUID, double>> firstAreas;
};

SpectrumReading readSpectrum(const Spectrum& spectrum, std::size_t index, double speed) {
    struct Entry {
        platform::UUID uuid;
        double area;
        std::size_t position;
        bool ignored;
    };
    std::vector<Entry> entries;
    spectrum.readLines([&](const std::vector<Line>& lines) {
        entries.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].lineTypeUUID) entries.push_back({*lines[i].lineTypeUUID, lines[i].area, i, lines[i].isIgnored});
        return 0;
    });
    SpectrumReading reading{index, speed, spectrum.area, {}, {}};
    // Grouped by identifier, each group in line order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.uuid < b.uuid; });
    std::vector<std::pair<std::size_t, platform::UUID>> firstKept;
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i;
        std::optional<std::size_t> kept;
        for (; j < entries.size() && entries[j].uuid == entries[i].uuid; ++j)
            if (!kept && !entries[j].ignored) kept = entries[j].position;
        reading.firstAreas.emplace_back(entries[i].uuid, entries[i].area);
        if (kept) firstKept.emplace_back(*kept, entries[i].uuid);
        i = j;
    }
    std::sort(firstKept.begin(), firstKept.end());
    reading.nonIgnored.reserve(firstKept.size());
    for (const auto& [position, uuid] : firstKept) reading.nonIgnored.push_back(uuid);
    return reading;
}

/// The line types of the identifiers, each once in order of first appearance, by ascending mass.
std::vector<LineType> speciesOf(const std::vector<SpectrumReading>& readings) {
    std::vector<platform::UUID> uuids;
    std::unordered_set<platform::UUID> seen;
    for (const auto& reading : readings)
        for (const auto& uuid : reading.nonIgnored)
            if (seen.insert(uuid).second) uuids.push_back(uuid);
    std::vector<LineType> species;
    for (const auto& uuid : uuids) {
        std::optional<LineType> type;
        try {
            type = LineType::referenceType(uuid);
        } catch (const std::exception& error) {
            logger().error("line type {} could not be read: {}", uuid.uuidString(), error.what());
            throw CompositionSpeedDependencError::undefinedLineType();
        }
        if (type) species.push_back(std::move(*type));
    }
    std::stable_sort(species.begin(), species.end(),
                     [](const LineType& a, const LineType& b) { return a.mass() < b.mass(); });
    return species;
}

Model::Row rowOf(const SpectrumReading& reading, const std::vector<LineType>& lineTypes) {
    Model::Row row{reading.speed, std::vector<double>(lineTypes.size(), 0.0)};
    double running = 0;
    const auto& areas = reading.firstAreas;
    for (std::size_t i = 0; i < lineTypes.size(); ++i) {
        const auto found = std::lower_bound(areas.begin(), areas.end(), lineTypes[i].uuid,
                                            [](const auto& entry, const platform::UUID& uuid) { return entry.first < uuid; });
        if (found != areas.end() && found->first == lineTypes[i].uuid) running += found->second / reading.area * 100;
        row.fractions[i] = running;
    }
    if (!lineTypes.empty()) {
        const double total = row.fractions.back();
        const double delta = std::abs(total - 100.0);
        // A spectrum of area 0 has no fractions at all (NaN): as inconsistent as a wrong total.
        if (!std::isfinite(total) || delta > 0.0001) {
            logger().error("inconsistent area data for speed {:f} total: {:f} delta: {:f}", reading.speed, total, delta);
            throw CompositionSpeedDependencError::inconsistentData(reading.speed);
        }
    }
    return row;
}

/// A selected spectrum with a speed: its position in the model and the speed as it was read.
struct Studied {
    std::size_t index;
    std::shared_ptr<const Spectrum> spectrum;
    double speed;
};

/// The selected spectra with a speed. The speed is read once here: the user may clear it while
/// the study runs, and a second read would then find none.
std::vector<Studied> studied(const std::vector<std::shared_ptr<const Spectrum>>& spectra) {
    std::vector<Studied> result;
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        if (!spectra[i] || !spectra[i]->isSelected) continue;
        if (const auto speed = spectra[i]->impactSpeed) result.push_back({i, spectra[i], speed->value()});
    }
    return result;
}

/// The results in order, or the first failure among them.
template <class T> std::vector<T> valuesOrFirstFailure(std::vector<platform::TaskResult<T>> results) {
    std::vector<T> values;
    values.reserve(results.size());
    for (auto& result : results) values.push_back(result.value()); // rethrows a failure
    return values;
}

} // namespace

std::vector<LineType> Model::speciesLineTypes() const {
    std::vector<SpectrumReading> readings;
    for (const auto& entry : studied(spectra)) readings.push_back(readSpectrum(*entry.spectrum, entry.index, entry.speed));
    return speciesOf(readings);
}

std::optional<Model::Row> Model::cumulativeIonFractions(const Spectrum& spectrum, const std::vector<LineType>& lineTypes,
                                                        std::stop_token stop) {
    const auto speed = spectrum.impactSpeed;
    if (!speed) return std::nullopt;
    platform::checkCancellation(stop);
    return rowOf(readSpectrum(spectrum, 0, speed->value()), lineTypes);
}

std::optional<Model::Composition> Model::composition(std::stop_token stop) const {
    Composition result;
    try {
        // Each spectrum's lines are read once, in a child task of its own; the species and then
        // every row follow from what was read. Results come back in project order, so rows of
        // equal speed keep it and the table is the same on every run.
        const auto selected = studied(spectra);
        const auto readings = valuesOrFirstFailure(platform::mapConcurrently(
            selected,
            [](const Studied& entry, std::stop_token childStop) {
                platform::checkCancellation(childStop);
                return readSpectrum(*entry.spectrum, entry.index, entry.speed);
            },
            stop));
        result.species = speciesOf(readings);
        if (result.species.empty()) return std::nullopt;
        const auto& species = result.species;
        result.rows = valuesOrFirstFailure(platform::mapConcurrently(
            readings,
            [&species](const SpectrumReading& reading, std::stop_token childStop) {
                platform::checkCancellation(childStop);
                return rowOf(reading, species);
            },
            stop));
        if (stop.stop_requested()) return std::nullopt;
        std::stable_sort(result.rows.begin(), result.rows.end(),
                         [](const Row& a, const Row& b) { return a.speed < b.speed; });

        // A species without a colour of its own (no cluster type, none of the fixed line types)
        // takes the next of the plot colours: one grey for all of them tells none apart.
        std::int64_t others = 0;
        for (const auto& type : result.species) {
            auto fill = fillColor(type, theme);
            if (!clusterTypeOf(type) && fill == dataplot::fillGraphColor(theme))
                fill = fillOf(support::Color::plotColor(others++), theme);
            result.fillColors.push_back(fill);
        }
        for (const auto& type : result.species) result.bound.push_back(bound(type));
        for (const auto& type : result.species) result.boundColors.push_back(boundColor(type));
    } catch (const CompositionSpeedDependencError&) {
        throw;
    } catch (const platform::CancellationError&) {
        return std::nullopt;
    } catch (const std::exception& error) {
        logger().error("the composition could not be computed: {}", error.what());
        return std::nullopt;
    }
    return result;
}

dataplot::GraphColor Model::fillColor(const LineType& lineType, dataplot::PlotTheme theme) {
    if (const auto cluster = clusterTypeOf(lineType)) return dataplot::getGraphColor(cluster->color);
    const auto& uuid = lineType.uuid;
    if (uuid == composition::hydrogenLineType()) return fillOf(support::Color::blueVioletCrayola(1.0), theme);
    if (uuid == composition::celestialLineType()) return fillOf(support::Color::celestialBlue(1.0), theme);
    if (uuid == composition::blueBellLineType()) return fillOf(support::Color::blueBellCrayola(1.0), theme);
    if (uuid == composition::oxygenLineType()) return clusterColor(composition::wxOClusterType(), "WxO", theme);
    if (uuid == composition::hydroxylLineType()) return clusterColor(composition::wxOHClusterType(), "WxOH", theme);
    return dataplot::fillGraphColor(theme);
}

bool Model::hasDefaultClusterType(const LineType& lineType) {
    const auto cluster = clusterTypeOf(lineType);
    return cluster && cluster->uuid == ClusterType::wxH();
}

double Model::bound(const LineType& lineType) { return hasDefaultClusterType(lineType) ? 3.0 : 1.0; }

support::Color Model::boundColor(const LineType& lineType) {
    const auto cluster = clusterTypeOf(lineType);
    if (cluster && cluster->uuid != ClusterType::wxH()) return support::Color::grayCrayola(1.0);
    return support::Color::antiFlashWhite(1.0);
}

std::vector<std::shared_ptr<dataplot::PlotAnnotation>> Model::speciesAnnotations(const std::vector<Row>& rows,
                                                                                 const std::vector<LineType>& lineTypes,
                                                                                 dataplot::PlotTheme theme,
                                                                                 const dataplot::PlotRange& speedRange) {
    std::vector<std::shared_ptr<dataplot::PlotAnnotation>> annotations;
    if (rows.empty()) return annotations;
    const double lo = speedRange.x0, hi = speedRange.x1;
    const auto& first = rows.front().fractions;
    const auto& last = rows.back().fractions;
    const auto color = sequenceLabelColor(theme);
    const auto add = [&](const LineType& type, double x, double y, dataplot::PlotAnnotation::Alignment alignment) {
        annotations.push_back(std::make_shared<dataplot::PlotAnnotation>(
            std::vector<double>{x, y}, dataplot::PlotAnnotation::Coordinates::data, color, 12.0f, type.name(),
            std::nullopt, alignment));
    };
    const std::size_t count = std::min({lineTypes.size(), first.size(), last.size()});
    for (std::size_t i = 1; i < count; ++i)
        if (hasDefaultClusterType(lineTypes[i]) && first[i] - first[i - 1] > 3.0)
            add(lineTypes[i], lo + 0.01 * (hi - lo), (first[i - 1] + first[i]) * 0.5,
                dataplot::PlotAnnotation::Alignment::top);
    for (const auto* uuid : {&composition::hydrogenLineType(), &composition::celestialLineType()}) {
        for (std::size_t i = 0; i < count; ++i) {
            if (lineTypes[i].uuid != *uuid) continue;
            const double y = i > 0 ? (last[i - 1] + last[i]) * 0.5 : last[0] * 0.5;
            if (y > 0) add(lineTypes[i], hi - 0.03 * (hi - lo), y, dataplot::PlotAnnotation::Alignment::center);
            break;
        }
    }
    return annotations;
}

std::vector<std::shared_ptr<dataplot::PlotAnnotation>> Model::legendAnnotations(
    const std::vector<LineType>& lineTypes, const std::vector<dataplot::GraphColor>& fillColors,
    dataplot::PlotTheme theme) {
    std::vector<std::shared_ptr<dataplot::PlotAnnotation>> legend;
    const auto text = sequenceForegroundColor(theme).nsColor();
    const std::size_t count = std::min(lineTypes.size(), fillColors.size());
    // The last species is the lowest band: the legend lists the bands top down, in columns of
    // legendRows from the right, each as wide as the longest shipped cluster name with its square.
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = count - 1 - k;
        platform::PlatformColor swatch;
        swatch.red = fillColors[i].red;
        swatch.green = fillColors[i].green;
        swatch.blue = fillColors[i].blue;
        swatch.alpha = fillColors[i].alpha;
        auto entry = support::plainAttributedString("\u25A0 ", 12.0, platform::FontWeight::regular, swatch);
        entry.append(support::plainAttributedString(lineTypes[i].name(), 12.0, platform::FontWeight::regular, text));
        const double column = static_cast<double>(k / legendRows), row = static_cast<double>(k % legendRows);
        legend.push_back(std::make_shared<dataplot::PlotAnnotation>(
            std::vector<double>{0.98 - 0.2 * column, 0.96 - 0.045 * row}, dataplot::PlotAnnotation::Coordinates::normal,
            text, 12.0f, std::nullopt, std::move(entry), dataplot::PlotAnnotation::Alignment::right));
    }
    return legend;
}

std::optional<CompositionSpeedDependencePlotData> Model::plotData(std::stop_token stop) const {
    const auto result = composition(stop);
    if (!result) return std::nullopt;
    CompositionSpeedDependencePlotData data;
    data.theme = theme;
    for (const auto& row : result->rows) {
        data.x.push_back(row.speed);
        data.ySpecie.push_back(row.fractions);
    }
    for (const auto& type : result->species) data.species.push_back(type.name());
    data.fillColors = result->fillColors;
    data.bound = result->bound;
    data.boundColors = result->boundColors;
    data.xRange = speedRange;
    data.yRange = dataplot::PlotRange(0.0, 100.0);
    data.annotations = speciesAnnotations(result->rows, result->species, theme, speedRange);
    const auto legend = legendAnnotations(result->species, result->fillColors, theme);
    data.annotations.insert(data.annotations.end(), legend.begin(), legend.end());
    data.xTitle = "Speed (km/s)";
    data.yTitle = "Ion Fraction (%)";
    return data;
}

std::string Model::csvRow(double speed, const std::vector<double>& fractions) {
    std::string row = platform::numberText(speed);
    for (const double fraction : fractions) {
        row += ',';
        row += platform::numberText(fraction);
    }
    return row;
}

std::string Model::csvText(std::stop_token stop) const {
    const auto result = composition(stop);
    if (!result) return {};
    // A name holding a comma, a quote or a line break is quoted, so the columns stay in place.
    std::string text;
    text.reserve(result->rows.size() * (result->species.size() + 1) * 20);
    for (const auto& type : result->species) {
        text += ',';
        text += csvQuotedName(type.name());
    }
    for (const auto& row : result->rows) {
        text += '\n';
        text += csvRow(row.speed, row.fractions);
    }
    return text;
}

} // namespace velorametrics
