#pragma once

#include <memory>

#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotting.hpp"

namespace velorametrics {

/// Builds the main view model's plot data with `VelorametricsPlotModel::plotData`, labelling by
/// the given settings (a model that brings its own keeps them).
class VelorametricsPlotDataBuilder : public SpectrumPlotDataBuilder {
public:
    explicit VelorametricsPlotDataBuilder(std::shared_ptr<const SpectrumPlotLabelSettings> labelSettings = nullptr)
        : labelSettings_(std::move(labelSettings)) {}

    std::shared_ptr<const SpectrumPlotData> plotData(const VelorametricsPlotModel& model, bool pinsPlotRangeToLine,
                                                     double lower, double upper, const std::stop_token& stop) override;

private:
    std::shared_ptr<const SpectrumPlotLabelSettings> labelSettings_;
};

} // namespace velorametrics
