#pragma once

#include <memory>
#include <optional>

#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotting.hpp"

namespace velorametrics {

class SpectrumPlotGraph;

/// Exports the on-screen spectrum plot: an off-screen copy of its view, at its frame and bounds,
/// draws the given data and renders it into one PDF page of the view's size. Main thread; needs
/// the running application.
class SpectrumPlotExport : public SpectrumPlotExportView {
public:
    explicit SpectrumPlotExport(std::weak_ptr<SpectrumPlotGraph> onScreen) : onScreen_(std::move(onScreen)) {}

    /// None when the on-screen plot is gone or has no size, or no page could be made.
    std::optional<platform::Data> pdfData(const SpectrumPlotData& data, const std::string& title) override;

private:
    std::weak_ptr<SpectrumPlotGraph> onScreen_;
};

} // namespace velorametrics
