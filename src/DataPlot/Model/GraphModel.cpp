#include <algorithm>

#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/Model/XYGraph.hpp"

namespace dataplot {

GraphPoint TextLayer::frameSize() const {
    const std::string shown = attributedText ? attributedText->string() : text;
    double fontSize = textStyle.fontSize.value_or(12.0);
    if (attributedText)
        for (const auto& run : attributedText->runs()) fontSize = std::max(fontSize, run.fontSize);
    // Average glyph width and line height of the system font, in units of its size.
    return {paddingLeft + paddingRight + 0.6 * fontSize * static_cast<double>(shown.size()),
            paddingTop + paddingBottom + 1.2 * fontSize};
}

void PlotArea::addAnnotation(std::shared_ptr<PlotSpaceAnnotation> annotation) {
    annotations_.push_back(std::move(annotation));
}

void PlotArea::removeAnnotation(const std::shared_ptr<PlotSpaceAnnotation>& annotation) {
    std::erase(annotations_, annotation);
}

} // namespace dataplot
