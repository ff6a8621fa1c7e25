#pragma once

#include <optional>
#include <string>

#include "DataPlot/Model/GraphColor.hpp"
#include "DataPlot/Model/GraphPoint.hpp"
#include "DataPlot/Model/TextStyle.hpp"
#include "Platform/Foundation/RichText.hpp"

namespace dataplot {

/// A text drawn as one layer: plain text in a style, or an attributed text.
struct TextLayer {
    std::string text;
    std::optional<platform::RichText> attributedText;
    TextStyle textStyle;
    std::optional<Fill> fill;
    double paddingLeft = 0;
    double paddingTop = 0;
    double paddingRight = 0;
    double paddingBottom = 0;

    /// The size the layer takes, in points: an estimate from the text length and font size plus
    /// the paddings (the renderer measures the real glyphs).
    GraphPoint frameSize() const;
};

/// A label drawn at a tick location of an axis.
struct AxisLabel {
    std::string text;
    TextStyle textStyle;
    double tickLocation = 0;
    double offset = 0;
    double rotation = 0;
};

} // namespace dataplot
