#pragma once

// What a colour bar beside a colour-coded plot shows: the colours of the plotted values, the
// table of its strip, its scale, range, number labels, title and legend entries.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataPlot/ColorTables/PlotColorTable.hpp"
#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/Formatter.hpp"

namespace dataplot {

/// One colour bar; an immutable value.
class ColorBarDefinition {
public:
    enum class AxisType { discrete, linear, log };
    enum class FormatterType { none, empty };
    /// A legend entry of a discrete bar.
    using Item = std::pair<platform::PlatformColor, std::string>;

    /// No colours, table idl12, linear, range 0 to 1, formatter none, empty title, no items.
    ColorBarDefinition() = default;
    ColorBarDefinition(std::vector<std::optional<GraphColor>> colors, PlotCT colorTable, AxisType type,
                       PlotRange range, FormatterType formatter, std::string title,
                       std::optional<std::vector<Item>> items)
        : colors_(std::move(colors)), colorTable_(colorTable), type_(type), range_(range), formatter_(formatter),
          title_(std::move(title)), items_(std::move(items)) {}

    /// One entry per plotted value; absent where a value has no colour.
    const std::vector<std::optional<GraphColor>>& colors() const noexcept { return colors_; }
    PlotCT colorTable() const noexcept { return colorTable_; }
    AxisType type() const noexcept { return type_; }
    const PlotRange& range() const noexcept { return range_; }
    FormatterType formatter() const noexcept { return formatter_; }
    const std::string& title() const noexcept { return title_; }
    const std::optional<std::vector<Item>>& items() const noexcept { return items_; }

    /// True when there are no colours, whatever else the definition holds.
    bool isEmpty() const noexcept { return colors_.empty(); }

    /// The axis formatter of a kind: none for `none` (ordinary number labels), a new formatter
    /// that writes every value as the empty text for `empty`.
    static std::unique_ptr<platform::Formatter> formatterFor(FormatterType type);

    /// One left-aligned annotation per legend entry in its colour (font size 14, normal
    /// coordinates), running down from (position[0], position[1]) in steps of 0.05. The theme
    /// does not change the result.
    std::vector<std::shared_ptr<PlotAnnotation>> getItemsAnnotation(PlotTheme theme,
                                                                    const std::vector<double>& position) const;

private:
    std::vector<std::optional<GraphColor>> colors_;
    PlotCT colorTable_ = PlotCT::idl12;
    AxisType type_ = AxisType::linear;
    PlotRange range_{0.0, 1.0};
    FormatterType formatter_ = FormatterType::none;
    std::string title_;
    std::optional<std::vector<Item>> items_;
};

} // namespace dataplot
