#pragma once

// The ion composition of the selected spectra against impact speed: every line type found on a
// non-ignored line of a selected spectrum with a speed is a species; each such spectrum gives a
// row of cumulative ion fractions (per cent of the spectrum's area, species by ascending mass),
// which the plot stacks from 0 to 100 % and the CSV export writes out.
//
// Threads: a plain value. `composition`, `plotData` and `csvText` run on a worker; the rows are
// computed in one child task per spectrum on the worker pool, each reading its spectrum's lines
// once under the spectrum's lock. The line type and cluster type look-ups are the process-wide
// caches, safe from several threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "DataPlot/Model/GraphColor.hpp"
#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencError.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotData.hpp"

namespace velorametrics {

class Spectrum;

struct CompositionSpeedDependencePlotModel {
    /// One spectrum's row: its speed and the running fraction after each species.
    struct Row {
        double speed = 0;
        std::vector<double> fractions;
        friend bool operator==(const Row&, const Row&) = default;
    };
    /// The five lists of one computation, of matching lengths.
    struct Composition {
        /// Ascending in speed; rows of equal speed in the order of `spectra`.
        std::vector<Row> rows;
        /// By ascending mass; of equal masses the first found comes first.
        std::vector<chemistry::LineType> species;
        std::vector<dataplot::GraphColor> fillColors;
        std::vector<double> bound;
        std::vector<support::Color> boundColors;
    };

    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    /// The selected spectra of the project, in project order.
    std::vector<std::shared_ptr<const Spectrum>> spectra;
    /// The plot's x range: the lowest to the highest speed of `spectra`.
    dataplot::PlotRange speedRange{0.0, 0.0};

    // Every operation below throws only CompositionSpeedDependencError; any other failure, a
    // requested stop above all, makes the result absent.

    /// None without species, or when the computation stopped.
    std::optional<Composition> composition(std::stop_token stop = {}) const;
    /// The plot data with a new id, or none.
    std::optional<CompositionSpeedDependencePlotData> plotData(std::stop_token stop = {}) const;
    /// The composition as a CSV table: a header of an empty cell and the species' names, then one
    /// line per row (speed, then the cumulative fractions), "," between cells, a line feed between
    /// lines and none after the last. Empty when there is no composition.
    std::string csvText(std::stop_token stop = {}) const;

    /// The species: the line types of the non-ignored lines of the selected spectra with a speed,
    /// each once, by ascending mass. A line type that is not stored is left out; a failed read
    /// throws `undefinedLineType`.
    std::vector<chemistry::LineType> speciesLineTypes() const;
    /// A studied spectrum some of whose lines, ignored ones aside, name no stored line type: they
    /// belong to no species, so that the species cannot make up the spectrum's area.
    struct UnidentifiedLines {
        std::string spectrum;
        std::size_t lines = 0;
    };
    /// What the selected ones of `spectra` with a speed give the study: whether they have species
    /// at all, as `speciesLineTypes` finds them, and those that still hold unidentified lines, in
    /// project order. Read in place; throws as `speciesLineTypes` does.
    struct SpeciesCensus {
        bool anySpecies = false;
        std::vector<UnidentifiedLines> unidentified;
    };
    /// Throws CancellationError once `stop` is requested.
    static SpeciesCensus speciesCensus(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                       const std::stop_token& stop = {});
    /// The spectrum's row, or none without speed. Each species counts its first line in the
    /// spectrum, ignored or not. Throws `inconsistentData` with the speed when the total is not
    /// 100 % within 0.0001 (or not a number at all); CancellationError when stopped.
    static std::optional<Row> cumulativeIonFractions(const Spectrum& spectrum,
                                                     const std::vector<chemistry::LineType>& lineTypes,
                                                     std::stop_token stop = {});
    /// The species' fill: its cluster type's colour (shaded by the cluster's size), else the
    /// colour of a fixed line type, else the theme's grey. Throws `undefinedClusterType` when the
    /// cluster type that colours the oxygen ("WxO") or hydroxyl ("WxOH") line type cannot be read.
    static dataplot::GraphColor fillColor(const chemistry::LineType& lineType, dataplot::PlotTheme theme);
    /// 3.0 for a species of the default cluster type, else 1.0.
    static double bound(const chemistry::LineType& lineType);
    /// Grey for a species of another cluster type, near-white otherwise.
    static support::Color boundColor(const chemistry::LineType& lineType);
    static bool hasDefaultClusterType(const chemistry::LineType& lineType);
    /// The species labels, at the band's middle at the lowest speed for the bands of
    /// default-cluster species thicker than 3 points there (never the first species), and at the
    /// band's middle at the highest speed for hydrogen and the second fixed line type when that
    /// middle is above 0. Each is drawn where `labelPlace` puts it on the plot area as it is, in
    /// `labelColor` of its band's fill (`fillColors`, by species; none: the theme's label grey).
    static std::vector<std::shared_ptr<dataplot::PlotAnnotation>> speciesAnnotations(
        const std::vector<Row>& rows, const std::vector<chemistry::LineType>& lineTypes, dataplot::PlotTheme theme,
        const dataplot::PlotRange& speedRange, const std::vector<dataplot::GraphColor>& fillColors = {});
    /// The colour of a label on a band of `fill`: the theme's label grey where it stands out from
    /// the band as drawn over the plot's background (a contrast of 4.5 or more), else black or
    /// white, whichever stands out more.
    static support::Color labelColor(const dataplot::GraphColor& fill, dataplot::PlotTheme theme);
    /// The contrast of two opaque colours, from 1 (the same lightness) to 21 (black on white).
    static double contrast(const dataplot::GraphColor& a, const dataplot::GraphColor& b);
    /// One species' band: its floor and ceiling at each row's speed.
    struct Band {
        std::vector<double> speeds, lower, upper;
    };
    /// Species `species`'s band over `rows`; empty when a row lacks it.
    static Band band(const std::vector<Row>& rows, std::size_t species);
    using Room = dataplot::PlotSpaceAnnotation::Room;
    /// Where a label of the room's text size is centred in `band` (data units): the place nearest
    /// the side asked (the high-speed one `fromTheRight`) where the band, as the fill draws it
    /// between the rows, holds the whole text with a pixel to spare above and below, inside the
    /// room; none where it holds it nowhere.
    static std::optional<dataplot::PlotPoint> labelPlace(const Band& band, const Room& room, bool fromTheRight);
    /// The legend: each species' name after a square of its fill colour, the lowest band first.
    static std::vector<dataplot::TextLayer> legendEntries(const std::vector<chemistry::LineType>& lineTypes,
                                                          const std::vector<dataplot::GraphColor>& fillColors,
                                                          dataplot::PlotTheme theme);
    /// "speed,f0,f1,..." in the platform's number texts.
    static std::string csvRow(double speed, const std::vector<double>& fractions);
};

/// What the composition of the selected spectra is computed from.
struct SelectedSpeedRange {
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    std::vector<std::shared_ptr<const Spectrum>> spectra;
    double lowest = 0;
    double highest = 0;
};

/// The selected ones of `spectra` in their order, the theme (the user's plot theme when none is
/// given) and the lowest and highest speed among them (0 and 0 without speeds).
SelectedSpeedRange selectedSpeedRange(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                      std::optional<dataplot::PlotTheme> theme);

// The line types and cluster types the composition knows by identifier.
namespace composition {
/// Hydrogen, labelled at the high-speed edge.
const platform::UUID& hydrogenLineType();
/// Labelled at the high-speed edge.
const platform::UUID& celestialLineType();
const platform::UUID& blueBellLineType();
/// Oxygen, coloured by the "WxO" cluster type; hydroxyl, by "WxOH".
const platform::UUID& oxygenLineType();
const platform::UUID& hydroxylLineType();
const platform::UUID& wxOClusterType();
const platform::UUID& wxOHClusterType();
} // namespace composition

} // namespace velorametrics
