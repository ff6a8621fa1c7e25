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
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Lines/LinePlotData.hpp"
#include "Velorametrics/Core/Lines/ResolutionType.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotHost.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotModel.hpp"

namespace velorametrics {

class Spectrum;

/// Builds plot data; called on a worker thread.
class SpectrumPlotDataBuilder {
public:
    virtual ~SpectrumPlotDataBuilder() = default;
    /// The plot data of the model's spectrum over [lower, upper], none when there is nothing to
    /// show. Throws its failure, or `platform::CancellationError` once `stop` is requested.
    virtual std::shared_ptr<const SpectrumPlotData> plotData(const VelorametricsPlotModel& model, bool pinsPlotRangeToLine,
                                                             double lower, double upper, const std::stop_token& stop) = 0;
};

/// The on-screen spectrum plot, as far as exporting it goes. Main thread.
class SpectrumPlotExportView {
public:
    virtual ~SpectrumPlotExportView() = default;
    /// One PDF page of an off-screen copy of the plot, drawn with the white theme from `data` at
    /// the size of the on-screen plot, headed by `title` (the spectrum's name; none when empty);
    /// none when no page can be made.
    virtual std::optional<platform::Data> pdfData(const SpectrumPlotData& data, const std::string& title) = 0;
};

} // namespace velorametrics
