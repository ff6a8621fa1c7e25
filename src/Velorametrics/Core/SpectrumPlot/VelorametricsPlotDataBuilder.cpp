/*
 * Runs the model's own `plotData` over the requested range, lending it the builder's label
 * settings if it has none, and hands the result out as shared, immutable data.
 */
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotDataBuilder.hpp"

namespace velorametrics {

std::shared_ptr<const SpectrumPlotData> VelorametricsPlotDataBuilder::plotData(const VelorametricsPlotModel& model,
                                                                               bool pinsPlotRangeToLine, double lower,
                                                                               double upper,
                                                                               const std::stop_token& stop) {
    const VelorametricsPlotModel* used = &model;
    VelorametricsPlotModel labelled;
    // The model is const and belongs to the caller, so the settings go into a copy, made only when
    // needed; `labelled` must outlive the call through `used`.
    if (!model.labelSettings && labelSettings_) {
        labelled = model;
        labelled.labelSettings = labelSettings_;
        used = &labelled;
    }
    auto data = used->plotData(dataplot::PlotRange(lower, upper), pinsPlotRangeToLine, stop);
    if (!data) return nullptr;
    return std::make_shared<const SpectrumPlotData>(std::move(*data));
}

} // namespace velorametrics
