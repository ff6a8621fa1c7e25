#pragma once

// The molecule sequences of several spectra side by side: for each spectrum the shares of its
// total line area per number of molecules, its fitted curve, labelled with its impact speed.
//
// Threads: `plotData` runs on a worker and computes each spectrum in a child task of a task
// group; the records are merged in the parent once every child has finished, in the order of
// the spectra, whatever order the children finish in.

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Velorametrics/Core/Statistics/SharedRecords.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotMarker.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotData.hpp"

namespace velorametrics {

class SequenceLookup;
class Spectrum;
struct MoleculeSpeedDependenceGraph;

/// Immutable once made; a new `id` for every build.
struct MoleculeSpeedDependencePlotData {
    platform::UUID id = platform::UUID::random();
    /// The union of the spectra's ranges.
    dataplot::PlotRange xRange;
    dataplot::PlotRange yRange;
    std::string xTitle = "Molecule Mass (u)";
    std::string yTitle = "Fraction (%)";
    /// One record per spectrum with members, ascending by `index` (the spectrum's position).
    SharedRecords<MoleculeSequencePlotData> plotData;
    std::string title;
    /// The spectra's point labels, the first of each text only.
    std::vector<dataplot::PlotMarker> markers;
    /// One legend entry per record.
    SharedRecords<dataplot::PlotAnnotation> annotations;
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    /// The graph of this record in `theme`, built with it on the worker so that showing the
    /// record costs the main thread nothing per spectrum (`MoleculeSpeedDependencePlot::withGraph`);
    /// none for a record built without, whose plot builds the graph itself. Once the record is
    /// handed over, the graph is the main thread's.
    std::shared_ptr<const MoleculeSpeedDependenceGraph> graph;

    friend bool operator==(const MoleculeSpeedDependencePlotData& a, const MoleculeSpeedDependencePlotData& b) {
        return a.id == b.id;
    }

    /// The label of marker `record` of the record at `plot`; both must lie inside their lists.
    std::optional<dataplot::TextLayer> dataLabel(std::size_t plot, std::size_t record) const;
};

struct MoleculeSpeedDependencePlotModel {
    /// The theme of the spectra's records, their labels and formulas.
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    std::vector<std::shared_ptr<const Spectrum>> spectra;
    platform::UUID moleculeSequence;
    bool showFit = true;
    bool showUncertainties = true;
    double fontSize = 13.0;
    platform::PlatformColor labelColor;

    /// The merged plot data, its own theme `white` when forced, else `theme`; none without
    /// molecule type or without a spectrum with members. Throws the reference database's error
    /// of the molecule type's look-up, the first fit error of any spectrum (the others are
    /// cancelled and awaited), and CancellationError, looked for before each spectrum is started
    /// and after each result arrives.
    std::optional<MoleculeSpeedDependencePlotData> plotData(bool forceWhiteTheme, std::stop_token stop = {}) const;

    /// One spectrum's record at position `index`; none without members or when the spectrum's
    /// total area is not finite and positive. `shared` holds the request's look-ups made so far,
    /// `lineTypeName` the line type's name when read already.
    std::optional<MoleculeSequencePlotData> spectrumPlotData(const chemistry::LineType& lineType,
                                                             const Spectrum& spectrum, std::int64_t index,
                                                             const SequenceLookup* shared = nullptr,
                                                             const std::string* lineTypeName = nullptr) const;
};

/// The legend text of a spectrum: its impact speed, a blank and the unit ("12.3 km/s"); a
/// spectrum without speed reads "0.0 km/s".
std::string speedTitle(const Spectrum& spectrum);

} // namespace velorametrics
