#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotModel.hpp"

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "DataPlot/ColorConversions.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Support/AttributedText.hpp"
#include "Velorametrics/Core/Export/CSVExportViewModel.hpp"
#include "Velorametrics/Core/Lines/LineTypeResolution.hpp"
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
/// A member of a cluster family in a shade of the family's colour: its own colour for one
/// molecule of the cluster, then lighter and darker in turn, so that neighbouring bands of one
/// family and their legend entries can be told apart.
dataplot::GraphColor memberShade(dataplot::GraphColor color, std::int64_t length) {
    static constexpr double shades[] = {0, 0.45, -0.35, 0.7, -0.55}; // towards white (+) or black (-)
    constexpr std::int64_t count = std::size(shades);
    const double t = shades[static_cast<std::size_t>(((length - 1) % count + count) % count)];
    const auto mix = [t](double c) { return t >= 0 ? c + (1 - c) * t : c * (1 + t); };
    return {mix(color.red), mix(color.green), mix(color.blue), color.alpha};
}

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

/// A hash of identifiers for the tables of one study: most identifiers are random, and the
/// multiplication spreads those that are not.
struct IdentifierHash {
    std::size_t operator()(const platform::UUID& uuid) const noexcept {
        std::uint64_t high = 0, low = 0;
        std::memcpy(&high, uuid.bytes().data(), sizeof high);
        std::memcpy(&low, uuid.bytes().data() + sizeof high, sizeof low);
        return static_cast<std::size_t>((high ^ (low * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull >> 7);
    }
};
using IdentifierSet = std::unordered_set<platform::UUID, IdentifierHash>;

/// What the composition needs of one spectrum, read in one pass under its lock: the line type
/// and area of every line that has a type, in line order.
struct SpectrumReading {
    struct Entry {
        platform::UUID uuid;
        double area;
        bool ignored;
    };
    std::size_t index = 0;
    double speed = 0;
    double area = 0;
    std::vector<Entry> entries;
    /// Lines that are not ignored and have no type at all.
    std::size_t untyped = 0;
};

SpectrumReading readSpectrum(const Spectrum& spectrum, std::size_t index, double speed) {
    SpectrumReading reading{index, speed, spectrum.area, {}};
    spectrum.readLines([&](const std::vector<Line>& lines) {
        reading.entries.reserve(lines.size());
        for (const auto& line : lines)
            if (line.lineTypeUUID)
                reading.entries.push_back({*line.lineTypeUUID, line.area, line.isIgnored});
            else if (!line.isIgnored)
                ++reading.untyped;
        return 0;
    });
    return reading;
}

/// The identifiers of the readings' non-ignored lines, each once, in order of first appearance.
/// Runs of readings are gone through side by side; their own lists, merged in order, give the
/// same order as one pass.
std::vector<platform::UUID> firstAppearances(const std::vector<SpectrumReading>& readings) {
    const std::size_t runs = std::min<std::size_t>(readings.size(), 32);
    std::vector<std::vector<platform::UUID>> ofRun(runs);
    platform::concurrentPerform(runs, [&](std::size_t run) {
        IdentifierSet seen;
        for (std::size_t r = readings.size() * run / runs; r < readings.size() * (run + 1) / runs; ++r)
            for (const auto& entry : readings[r].entries)
                if (!entry.ignored && seen.insert(entry.uuid).second) ofRun[run].push_back(entry.uuid);
    });
    std::vector<platform::UUID> uuids;
    IdentifierSet seen;
    for (const auto& run : ofRun)
        for (const auto& uuid : run)
            if (seen.insert(uuid).second) uuids.push_back(uuid);
    return uuids;
}

/// Whether the identifier names a species, a type the reference data holds: `cached` (the types
/// read already) or `stored` (the identifiers of the stored types, read once) holds it. Throws
/// `undefinedLineType` when a read fails.
bool isSpecies(const platform::UUID& uuid, const std::map<platform::UUID, LineType>& cached,
               LineTypeResolution& stored) {
    try {
        return cached.contains(uuid) || stored.storedType(uuid) != nullptr;
    } catch (const std::exception& error) {
        logger().error("line type {} could not be read: {}", uuid.uuidString(), error.what());
        throw CompositionSpeedDependencError::undefinedLineType();
    }
}

/// The species line type of the identifier, looked up only when `isSpecies`; none otherwise.
std::optional<LineType> speciesType(const platform::UUID& uuid, const std::map<platform::UUID, LineType>& cached,
                                    LineTypeResolution& stored) {
    if (!isSpecies(uuid, cached, stored)) return std::nullopt;
    try {
        return LineType::referenceType(uuid);
    } catch (const std::exception& error) {
        logger().error("line type {} could not be read: {}", uuid.uuidString(), error.what());
        throw CompositionSpeedDependencError::undefinedLineType();
    }
}

/// The line types of the identifiers, each once in order of first appearance, by ascending mass.
std::vector<LineType> speciesOf(const std::vector<SpectrumReading>& readings) {
    const auto uuids = firstAppearances(readings);
    // Most identifiers of a campaign's unidentified lines are in no database: the identifiers of
    // the stored types are read once, and only those the database holds are looked up.
    const auto cached = LineType::referenceTypes();
    LineTypeResolution stored;
    std::vector<LineType> species;
    for (const auto& uuid : uuids)
        if (auto type = speciesType(uuid, cached, stored)) species.push_back(std::move(*type));
    std::stable_sort(species.begin(), species.end(),
                     [](const LineType& a, const LineType& b) { return a.mass() < b.mass(); });
    return species;
}

/// The place of each species' identifier in the list of species.
using SpeciesIndex = std::unordered_map<platform::UUID, std::size_t, IdentifierHash>;
SpeciesIndex speciesIndex(const std::vector<LineType>& lineTypes) {
    SpeciesIndex index;
    for (std::size_t i = 0; i < lineTypes.size(); ++i) index.try_emplace(lineTypes[i].uuid, i);
    return index;
}

Model::Row rowOf(const SpectrumReading& reading, const std::vector<LineType>& lineTypes, const SpeciesIndex& index) {
    Model::Row row{reading.speed, std::vector<double>(lineTypes.size(), 0.0)};
    // Each species' share (its first line, ignored or not), then their running sum in the order
    // of the species. The shares are kept in the row until then.
    auto& share = row.fractions;
    std::vector<char> present(lineTypes.size(), 0);
    for (const auto& entry : reading.entries)
        if (const auto found = index.find(entry.uuid); found != index.end() && !present[found->second]) {
            share[found->second] = entry.area / reading.area * 100;
            present[found->second] = 1;
        }
    // A species listed twice (one type twice in the list) counts at each place.
    if (index.size() != lineTypes.size())
        for (std::size_t i = 0; i < lineTypes.size(); ++i)
            if (!present[i] && index.at(lineTypes[i].uuid) != i)
                if (const auto first = index.at(lineTypes[i].uuid); present[first]) {
                    share[i] = share[first];
                    present[i] = 1;
                }
    double running = 0;
    for (std::size_t i = 0; i < lineTypes.size(); ++i) {
        if (present[i]) running += share[i];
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

/// `body(i)` for every index, side by side, in runs (a task per spectrum costs more than most
/// spectra's work); the results in order, or the first failure among them. Stops with
/// CancellationError once `stop` is requested.
template <class T, class Body> std::vector<T> mapInRuns(std::size_t count, const std::stop_token& stop, Body body) {
    std::vector<std::optional<T>> results(count);
    const std::size_t runs = std::min<std::size_t>(count, 256);
    platform::concurrentPerform(runs, [&](std::size_t run) {
        for (std::size_t i = count * run / runs; i < count * (run + 1) / runs; ++i) {
            platform::checkCancellation(stop);
            results[i].emplace(body(i));
        }
    });
    std::vector<T> values;
    values.reserve(count);
    for (auto& result : results) values.push_back(std::move(*result));
    return values;
}

} // namespace

std::vector<LineType> Model::speciesLineTypes() const {
    std::vector<SpectrumReading> readings;
    for (const auto& entry : studied(spectra)) readings.push_back(readSpectrum(*entry.spectrum, entry.index, entry.speed));
    return speciesOf(readings);
}

Model::SpeciesCensus Model::speciesCensus(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                          const std::stop_token& stop) {
    const auto cached = LineType::referenceTypes();
    LineTypeResolution stored;
    SpeciesCensus census;
    for (const auto& entry : studied(spectra)) {
        platform::checkCancellation(stop);
        const auto unidentified = entry.spectrum->readLines([&](const std::vector<Line>& lines) {
            std::size_t count = 0;
            for (const auto& line : lines) {
                if (line.isIgnored) continue;
                if (line.lineTypeUUID && isSpecies(*line.lineTypeUUID, cached, stored))
                    census.anySpecies = true;
                else
                    ++count;
            }
            return count;
        });
        if (unidentified > 0) census.unidentified.push_back({entry.spectrum->name, unidentified});
    }
    return census;
}

std::optional<Model::Row> Model::cumulativeIonFractions(const Spectrum& spectrum, const std::vector<LineType>& lineTypes,
                                                        std::stop_token stop) {
    const auto speed = spectrum.impactSpeed;
    if (!speed) return std::nullopt;
    platform::checkCancellation(stop);
    return rowOf(readSpectrum(spectrum, 0, speed->value()), lineTypes, speciesIndex(lineTypes));
}

std::optional<Model::Composition> Model::composition(std::stop_token stop) const {
    Composition result;
    try {
        // Each spectrum's lines are read once, in a child task of its own; the species and then
        // every row follow from what was read. Results come back in project order, so rows of
        // equal speed keep it and the table is the same on every run.
        const auto selected = studied(spectra);
        const auto readings = mapInRuns<SpectrumReading>(selected.size(), stop, [&](std::size_t i) {
            return readSpectrum(*selected[i].spectrum, selected[i].index, selected[i].speed);
        });
        result.species = speciesOf(readings);
        if (result.species.empty()) return std::nullopt;
        const auto& species = result.species;
        const auto index = speciesIndex(species);
        // A spectrum with lines of no species has no composition yet: its species cannot make up
        // its area. The window says which spectra these are (`speciesCensus`); this is no failure.
        const auto unidentified = [&](const SpectrumReading& reading) {
            return reading.untyped > 0 || std::any_of(reading.entries.begin(), reading.entries.end(), [&](const auto& e) {
                       return !e.ignored && !index.contains(e.uuid);
                   });
        };
        if (std::any_of(readings.begin(), readings.end(), unidentified)) return std::nullopt;
        result.rows = mapInRuns<Row>(readings.size(), stop,
                                     [&](std::size_t i) { return rowOf(readings[i], species, index); });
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
    if (const auto cluster = clusterTypeOf(lineType))
        return memberShade(dataplot::getGraphColor(cluster->color), lineType.clusterIon ? lineType.clusterIon->length : 1);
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

Model::Band Model::band(const std::vector<Row>& rows, std::size_t species) {
    Band band;
    band.speeds.reserve(rows.size());
    band.lower.reserve(rows.size());
    band.upper.reserve(rows.size());
    for (const auto& row : rows) {
        if (species >= row.fractions.size()) return {};
        band.speeds.push_back(row.speed);
        band.lower.push_back(species > 0 ? row.fractions[species - 1] : 0.0);
        band.upper.push_back(row.fractions[species]);
    }
    return band;
}

std::optional<dataplot::PlotPoint> Model::labelPlace(const Band& band, const Room& room, bool fromTheRight) {
    const std::size_t n = band.speeds.size();
    if (n == 0 || !(room.width > 0) || !(room.height > 0) || !(room.x1 > room.x0) || !(room.y1 > room.y0))
        return std::nullopt;
    // A pixel of clearance above and below, from the band's bounding lines.
    constexpr double clearance = 1.0;
    const double textHeight = room.textHeight + 2 * clearance;
    if (room.textWidth > room.width || textHeight > room.height) return std::nullopt;

    // The room in columns of about a pixel; the band's floor and ceiling over each column, as the
    // fill draws them between the rows: at the column's edges and at every row inside it.
    const auto columns = static_cast<std::size_t>(std::max(1.0, std::floor(room.width)));
    const double step = (room.x1 - room.x0) / double(columns);
    std::vector<double> edgeLow(columns + 1), edgeHigh(columns + 1);
    std::size_t next = 0;
    for (std::size_t k = 0; k <= columns; ++k) {
        const double x = room.x0 + step * double(k);
        while (next < n && band.speeds[next] < x) ++next;
        if (next == 0 || next == n) {
            const std::size_t at = next == 0 ? 0 : n - 1;
            edgeLow[k] = band.lower[at];
            edgeHigh[k] = band.upper[at];
        } else {
            const std::size_t a = next - 1, b = next;
            const double span = band.speeds[b] - band.speeds[a];
            const double t = span > 0 ? (x - band.speeds[a]) / span : 1.0;
            edgeLow[k] = band.lower[a] + t * (band.lower[b] - band.lower[a]);
            edgeHigh[k] = band.upper[a] + t * (band.upper[b] - band.upper[a]);
        }
    }
    std::vector<double> floors(columns), ceilings(columns);
    for (std::size_t k = 0; k < columns; ++k) {
        floors[k] = std::max({edgeLow[k], edgeLow[k + 1], room.y0});
        ceilings[k] = std::min({edgeHigh[k], edgeHigh[k + 1], room.y1});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double column = std::floor((band.speeds[i] - room.x0) / step);
        if (!(column >= 0) || column >= double(columns)) continue;
        const auto k = static_cast<std::size_t>(column);
        floors[k] = std::max(floors[k], band.lower[i]);
        ceilings[k] = std::min(ceilings[k], band.upper[i]);
    }

    // The first place from the side the label belongs to where the band holds the whole text.
    const double pixel = room.width / double(columns);
    const auto wide = std::min(columns, static_cast<std::size_t>(std::ceil(room.textWidth / pixel - 1e-9)));
    const double high = textHeight * (room.y1 - room.y0) / room.height;
    for (std::size_t tried = 0; tried + wide <= columns; ++tried) {
        const std::size_t left = fromTheRight ? columns - wide - tried : tried;
        double floor = room.y0, ceiling = room.y1;
        for (std::size_t k = left; k < left + wide; ++k) {
            floor = std::max(floor, floors[k]);
            ceiling = std::min(ceiling, ceilings[k]);
        }
        if (ceiling - floor >= high)
            return dataplot::PlotPoint{room.x0 + step * (double(left) + double(wide) * 0.5), (floor + ceiling) * 0.5};
    }
    return std::nullopt;
}

double Model::contrast(const dataplot::GraphColor& a, const dataplot::GraphColor& b) {
    // Relative luminance of sRGB components, as the accessibility guidelines reckon it.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const dataplot::GraphColor& c) {
        return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

support::Color Model::labelColor(const dataplot::GraphColor& fill, dataplot::PlotTheme theme) {
    const bool light = theme == dataplot::PlotTheme::white || theme == dataplot::PlotTheme::print;
    const double background = light ? 1.0 : 0.0;
    const double a = std::clamp(fill.alpha, 0.0, 1.0);
    const auto over = [&](double c) { return a * c + (1 - a) * background; };
    const dataplot::GraphColor band{over(fill.red), over(fill.green), over(fill.blue), 1.0};
    const auto grey = sequenceLabelColor(theme);
    const auto greyValue = dataplot::getGraphColor(grey.nsColor());
    if (contrast(greyValue, band) >= 4.5) return grey;
    const dataplot::GraphColor black{0, 0, 0, 1}, white{1, 1, 1, 1};
    return contrast(black, band) >= contrast(white, band) ? support::Color::macOsBlack(1.0)
                                                          : support::Color::macOsWhite(1.0);
}

std::vector<std::shared_ptr<dataplot::PlotAnnotation>> Model::speciesAnnotations(
    const std::vector<Row>& rows, const std::vector<LineType>& lineTypes, dataplot::PlotTheme theme,
    const dataplot::PlotRange& speedRange, const std::vector<dataplot::GraphColor>& fillColors) {
    std::vector<std::shared_ptr<dataplot::PlotAnnotation>> annotations;
    if (rows.empty()) return annotations;
    const auto& first = rows.front().fractions;
    const auto& last = rows.back().fractions;
    const double lo = speedRange.x0, hi = speedRange.x1;
    // A label lies on its own band: the grey of the white theme all but vanished on the dark blue
    // and violet bands, that of the black theme on the light ones.
    const auto colorOn = [&](std::size_t i) {
        return i < fillColors.size() ? labelColor(fillColors[i], theme) : sequenceLabelColor(theme);
    };
    // Where a label stands is settled when it is drawn, from its text measured in the font it is
    // painted in and the plot area as it is: one placed for another size crossed the frame or
    // ran over other species' bands. Each keeps its band's bounds of its own for that.
    const auto add = [&](const LineType& type, std::size_t i, double x, double y,
                         dataplot::PlotAnnotation::Alignment alignment, bool fromTheRight) {
        auto label = std::make_shared<dataplot::PlotAnnotation>(std::vector<double>{x, y},
                                                                dataplot::PlotAnnotation::Coordinates::data, colorOn(i),
                                                                12.0f, type.name(), std::nullopt, alignment);
        auto own = std::make_shared<const Band>(band(rows, i));
        label->setPlacement([own, fromTheRight](const Room& room) { return labelPlace(*own, room, fromTheRight); });
        annotations.push_back(std::move(label));
    };
    const std::size_t count = std::min({lineTypes.size(), first.size(), last.size()});
    for (std::size_t i = 1; i < count; ++i)
        if (hasDefaultClusterType(lineTypes[i]) && first[i] - first[i - 1] > 3.0)
            add(lineTypes[i], i, lo + 0.01 * (hi - lo), (first[i - 1] + first[i]) * 0.5,
                dataplot::PlotAnnotation::Alignment::top, false);
    for (const auto* uuid : {&composition::hydrogenLineType(), &composition::celestialLineType()}) {
        for (std::size_t i = 0; i < count; ++i) {
            if (lineTypes[i].uuid != *uuid) continue;
            const double y = i > 0 ? (last[i - 1] + last[i]) * 0.5 : last[0] * 0.5;
            if (y > 0) add(lineTypes[i], i, hi - 0.03 * (hi - lo), y, dataplot::PlotAnnotation::Alignment::center, true);
            break;
        }
    }
    return annotations;
}

std::vector<dataplot::TextLayer> Model::legendEntries(const std::vector<LineType>& lineTypes,
                                                      const std::vector<dataplot::GraphColor>& fillColors,
                                                      dataplot::PlotTheme theme) {
    std::vector<dataplot::TextLayer> legend;
    const auto text = sequenceForegroundColor(theme).nsColor();
    const std::size_t count = std::min(lineTypes.size(), fillColors.size());
    // Members of the clusters of one molecule share its name: a name that repeats names the
    // cluster the species belongs to, by its size and, where that still repeats, its type.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back(lineTypes[i].name());
    const auto repeated = [&names](const std::string& name) { return std::count(names.begin(), names.end(), name) > 1; };
    for (int step = 0; step < 2; ++step) {
        std::vector<std::string> named = names;
        for (std::size_t i = 0; i < count; ++i) {
            if (!repeated(names[i]) || !lineTypes[i].clusterIon) continue;
            if (step == 0)
                named[i] = sequenceMemberName(names[i], lineTypes[i].clusterIon->length);
            else if (const auto cluster = clusterTypeOf(lineTypes[i]))
                named[i] = names[i] + " " + cluster->name;
        }
        names = std::move(named);
    }
    // The last species is the lowest band: the legend lists the bands top down.
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = count - 1 - k;
        platform::PlatformColor swatch;
        swatch.red = fillColors[i].red;
        swatch.green = fillColors[i].green;
        swatch.blue = fillColors[i].blue;
        swatch.alpha = fillColors[i].alpha;
        auto entry = support::plainAttributedString("\u25A0 ", 12.0, platform::FontWeight::regular, swatch);
        entry.append(support::plainAttributedString(names[i], 12.0, platform::FontWeight::regular, text));
        dataplot::TextLayer layer;
        layer.attributedText = std::move(entry);
        layer.paddingLeft = layer.paddingTop = layer.paddingRight = layer.paddingBottom = 1;
        legend.push_back(std::move(layer));
    }
    return legend;
}

std::optional<CompositionSpeedDependencePlotData> Model::plotData(std::stop_token stop) const {
    auto result = composition(stop);
    if (!result) return std::nullopt;
    CompositionSpeedDependencePlotData data;
    data.theme = theme;
    data.x.reserve(result->rows.size());
    for (const auto& row : result->rows) data.x.push_back(row.speed);
    // The annotations read the first and the last row, which keep their fractions till then.
    data.annotations = speciesAnnotations(result->rows, result->species, theme, speedRange, result->fillColors);
    std::vector<std::vector<double>> fractions;
    fractions.reserve(result->rows.size());
    for (auto& row : result->rows) fractions.push_back(std::move(row.fractions));
    data.ySpecie = std::move(fractions);
    for (const auto& type : result->species) data.species.push_back(type.name());
    data.fillColors = result->fillColors;
    data.bound = result->bound;
    data.boundColors = result->boundColors;
    data.xRange = speedRange;
    data.yRange = dataplot::PlotRange(0.0, 100.0);
    data.legend = legendEntries(result->species, result->fillColors, theme);
    data.xTitle = "Speed (km/s)";
    data.yTitle = "Ion Fraction (%)";
    return data;
}

namespace {

void appendCsvRow(std::string& text, double speed, const std::vector<double>& fractions) {
    platform::appendNumberText(text, speed);
    for (const double fraction : fractions) {
        text += ',';
        platform::appendNumberText(text, fraction);
    }
}

} // namespace

std::string Model::csvRow(double speed, const std::vector<double>& fractions) {
    std::string row;
    appendCsvRow(row, speed, fractions);
    return row;
}

std::string Model::csvText(std::stop_token stop) const {
    const auto result = composition(stop);
    if (!result) return {};
    // A name holding a comma, a quote or a line break is quoted, so the columns stay in place.
    std::string text;
    for (const auto& type : result->species) {
        text += ',';
        text += csvQuotedName(type.name());
    }
    // The rows are written side by side, in runs, and joined in order.
    const auto& rows = result->rows;
    const std::size_t runs = std::min<std::size_t>(rows.size(), 64);
    std::vector<std::string> parts(runs);
    platform::concurrentPerform(runs, [&](std::size_t run) {
        auto& part = parts[run];
        const std::size_t first = rows.size() * run / runs, last = rows.size() * (run + 1) / runs;
        part.reserve((last - first) * (result->species.size() + 1) * 20);
        for (std::size_t i = first; i < last; ++i) {
            part += '\n';
            appendCsvRow(part, rows[i].speed, rows[i].fractions);
        }
    });
    std::size_t size = text.size();
    for (const auto& part : parts) size += part.size();
    text.reserve(size);
    for (const auto& part : parts) text += part;
    return text;
}

} // namespace velorametrics
