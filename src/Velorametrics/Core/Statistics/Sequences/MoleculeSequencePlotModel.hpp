#pragma once

// The plot request of a molecule sequence window: how the line area of the clusters of one
// molecule (one, two, three … molecules bound in a cluster ion) spreads over the number of
// molecules, with a logistic fit through the shares.
//
// A member of the sequence is a line whose line type is a cluster ion of a cluster type built on
// the molecule; its size is the cluster ion's length. Every request reads the spectrum's lines
// once, as one snapshot, so a line removed meanwhile changes nothing of a running request.
//
// Threads: `plotData` runs on a worker; it reads the spectrum only through its locked line list
// and the reference database through its own look-ups.

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotData.hpp"

namespace velorametrics {

class SequenceLookup;
class Spectrum;

/// The points of a molecule sequence in one snapshot of a spectrum's lines.
struct MoleculeSequencePoints {
    /// One point per number of molecules from the smallest to the largest member size; `index`
    /// holds the size, a size without members has y = dy = 0.
    std::vector<DataPoint> points;
    /// Per point: whether one of its member lines is marked for fitting. A point stands for all
    /// its members; one marked member is enough, a size without members takes no part.
    std::vector<bool> takesPartInFit;

    /// The points of the molecule `lineType` among `lines`, shares in per cent of `totalArea`;
    /// none without a member of size 1 or more, or when `totalArea` is not finite and positive.
    static std::optional<MoleculeSequencePoints> make(const chemistry::LineType& lineType, const std::vector<Line>& lines,
                                                      double totalArea, SequenceLookup& lookup,
                                                      const char* logCategory = "MoleculeSequencePlotModel");
    /// Whether the point at `position` takes part in the fit.
    bool takesPart(std::size_t position) const { return position < takesPartInFit.size() && takesPartInFit[position]; }
};

struct MoleculeSequencePlotModel {
    /// The plot theme as the window read it from the settings.
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    std::shared_ptr<const Spectrum> spectrum;
    /// The line type whose clusters form the sequence.
    platform::UUID moleculeSequence;
    bool showFit = true;
    bool showUncertainties = true;
    std::vector<double> clusterFit;
    /// The size and colour of the fit formula's text (the application font's size, its label colour).
    double fontSize = 13.0;
    /// None: the text colour of the theme the plot is drawn in (white on `black`, black on
    /// `white`), so the formula stays readable in every theme and in the white PDF.
    std::optional<platform::PlatformColor> labelColor;

    /// The plot data, made for `white` when forced, else for `theme`; none without molecule type,
    /// spectrum or member. Throws the reference database's error of the molecule type's look-up,
    /// the fitter's error, and CancellationError when `stop` is requested.
    std::optional<MoleculeSequencePlotData> plotData(bool forceWhiteTheme, std::stop_token stop = {}) const;
};

/// The debug log of one point and its member lines (category "MoleculeSequencePlotModel").
void logMoleculeSequencePoint(const DataPoint& point, const std::vector<const Line*>& lines, double percentBase,
                              SequenceLookup& lookup, const char* category);

} // namespace velorametrics
