#pragma once

// What the main view model needs of the spectrum plot: the model from which plot data is built,
// the builder of that data, the instruction it gives the plot's host view, and the on-screen
// plot view it exports as PDF. The spectrum plot implements the builder and the view.

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Model/Line.hpp"
#include "Velorametrics/Model/LinePlotData.hpp"
#include "Velorametrics/Model/ResolutionType.hpp"

namespace velorametrics {

class Spectrum;

/// The plot data of a spectrum, handed to the spectrum plot.
struct SpectrumPlotData {
    std::vector<LinePlotData> linePlotData;
};

/// What the plot data of a spectrum is built from.
struct VelorametricsPlotModel {
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    /// The lines that are not ignored, in row order.
    std::vector<Line> lines;
    /// Line id → the row's colour.
    std::map<platform::UUID, std::optional<support::Color>> colors;
    std::shared_ptr<const Spectrum> spectrum;
    ResolutionType resolutionType = ResolutionType::spectrometerLimited;
    double detectorResponse = 5e-9;
    double minimumAbundance = 0;
    double baseline = 0;
    std::vector<double> relativeAmplitudeRange;
};

/// Builds plot data; called on a worker thread.
class SpectrumPlotDataBuilder {
public:
    virtual ~SpectrumPlotDataBuilder() = default;
    /// The plot data of the model's spectrum over [lower, upper], none when there is nothing to
    /// show. Throws its failure, or `platform::CancellationError` once `stop` is requested.
    virtual std::shared_ptr<const SpectrumPlotData> plotData(const VelorametricsPlotModel& model, bool pinsPlotRangeToLine,
                                                             double lower, double upper, const std::stop_token& stop) = 0;
};

/// The instruction to the spectrum plot's host view.
struct PlotAction {
    enum class Kind { show, update };
    Kind kind = Kind::show;
    std::shared_ptr<const SpectrumPlotData> plotData;
    dataplot::PlotRange range;

    static PlotAction show(std::shared_ptr<const SpectrumPlotData> data, dataplot::PlotRange range) {
        return {Kind::show, std::move(data), range};
    }
    friend bool operator==(const PlotAction&, const PlotAction&) = default;
};

/// The on-screen spectrum plot, as far as exporting it goes. Main thread.
class SpectrumPlotExportView {
public:
    virtual ~SpectrumPlotExportView() = default;
    /// One PDF page of an off-screen copy of the plot, drawn with the white theme from `data` at
    /// the size of the on-screen plot; none when no page can be made.
    virtual std::optional<platform::Data> pdfData(const SpectrumPlotData& data) = 0;
};

} // namespace velorametrics
