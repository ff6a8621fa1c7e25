#pragma once

#include "DataPlot/PlotTheme.hpp"

namespace velorametrics {

/// The settings the sequence and molecule speed-dependence windows read and write: the plot theme
/// and each window's display switches. The application's settings store implements it over the user's
/// settings; tests use a fake. Setters take `const bool&`, the form of the store's setters.
class SequenceSettings {
public:
    virtual ~SequenceSettings() = default;

    virtual dataplot::PlotTheme projectPlotTheme() const = 0;
    virtual bool showMoleculeFit() const = 0;
    virtual void setShowMoleculeFit(const bool& value) = 0;
    virtual bool showMoleculeFractionUncertainties() const = 0;
    virtual void setShowMoleculeFractionUncertainties(const bool& value) = 0;
    virtual bool showClusterFit() const = 0;
    virtual void setShowClusterFit(const bool& value) = 0;
    virtual bool showClusterFractionUncertainties() const = 0;
    virtual void setShowClusterFractionUncertainties(const bool& value) = 0;
    virtual bool showMoleculeSpeedStatisticsFit() const = 0;
    virtual void setShowMoleculeSpeedStatisticsFit(const bool& value) = 0;
    virtual bool showMoleculeSpeedStatisticsUncertainties() const = 0;
    virtual void setShowMoleculeSpeedStatisticsUncertainties(const bool& value) = 0;
    /// The line-area speed-dependence window's uncertainty switch.
    virtual bool showClusterSpeedStatisticsUncertainties() const = 0;
    virtual void setShowClusterSpeedStatisticsUncertainties(const bool& value) = 0;
};

} // namespace velorametrics
