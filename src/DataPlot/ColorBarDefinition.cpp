/*
 * Turns a colour bar definition into things a plot can use: an axis formatter for its number
 * labels and a column of text annotations for its legend.
 */
#include "DataPlot/ColorBarDefinition.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Support/EmptyFormatter.hpp"

namespace dataplot {

std::unique_ptr<platform::Formatter> ColorBarDefinition::formatterFor(FormatterType type) {
    if (type == FormatterType::empty) return std::make_unique<support::EmptyFormatter>();
    return nullptr;
}

std::vector<std::shared_ptr<PlotAnnotation>> ColorBarDefinition::getItemsAnnotation(PlotTheme,
                                                                                     const std::vector<double>& position) const {
    std::vector<std::shared_ptr<PlotAnnotation>> annotations;
    // Checked before the position, so a bar without legend entries accepts a position of any
    // length.
    if (!items_ || items_->empty()) return annotations;
    if (position.size() < 2) platform::fatalError("A legend position needs two coordinates");
    const double x = position[0], y = position[1];
    annotations.reserve(items_->size());
    // Each offset is computed from the index, not accumulated: starting at y 0.9, the third entry
    // sits at 0.9 - 0.05 * 2 = 0.8.
    for (std::size_t i = 0; i < items_->size(); ++i) {
        const auto& [color, text] = (*items_)[i];
        annotations.push_back(std::make_shared<PlotAnnotation>(
            std::vector<double>{x, y - 0.05 * static_cast<double>(i)}, PlotAnnotation::Coordinates::normal, color, 14.0f,
            text, std::nullopt, PlotAnnotation::Alignment::left));
    }
    return annotations;
}

} // namespace dataplot
