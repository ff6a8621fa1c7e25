#pragma once

#include <optional>
#include <string>

#include "DataPlot/Model/GraphColor.hpp"

namespace dataplot {

/// How a text is drawn. Absent members leave the framework's default (system font, size 12, black).
struct TextStyle {
    enum class Alignment { left, center, right };

    std::optional<GraphColor> color;
    std::optional<double> fontSize;
    std::optional<std::string> fontName;
    Alignment textAlignment = Alignment::left;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

} // namespace dataplot
