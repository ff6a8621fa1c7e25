#pragma once

// Colour tables: the 19 tables the application offers (`PlotCT`), a loaded table
// (`PlotColorTable`) with its colour-bar images and the mapping of data values onto its colours.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DataPlot/ColorTables/ColorTableData.hpp"
#include "DataPlot/Model/GraphColor.hpp"
#include "DataPlot/Model/GraphImage.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/PlatformColor.hpp"

namespace dataplot {

enum class PlotCT : std::int64_t {
    idl0, idl1, idl2, idl10, idl11, idl12, idl13,
    gmt7, gmt8, gmt10, gmt12, gmt13, gmt14, gmt21,
    brewer17, brewer21, brewer30, esdb11, cyt16
};

} // namespace dataplot

template <> struct platform::EnumerationTraits<dataplot::PlotCT> {
    using E = dataplot::PlotCT;
    static constexpr std::string_view name = "PlotCT";
    static constexpr EnumerationCase<E> cases[]{
        {E::idl0, "IDL: B-W LINEAR"},
        {E::idl1, "IDL: Blue/White"},
        {E::idl2, "IDL: Green-Red-Blue-White"},
        {E::idl10, "IDL: Green-Pink"},
        {E::idl11, "IDL: Blue-Red"},
        {E::idl12, "IDL: 16 Level"},
        {E::idl13, "IDL: IDL Rainbow"},
        {E::gmt7, "GMT: Haxby"},
        {E::gmt8, "GMT: Hot"},
        {E::gmt10, "GMT: No Green"},
        {E::gmt12, "GMT: Panoply"},
        {E::gmt13, "GMT: Polar"},
        {E::gmt14, "GMT: Rainbow"},
        {E::gmt21, "GMT: WYSIWYG"},
        {E::brewer17, "Brewer: PuBuGn (Sequential)"},
        {E::brewer21, "Brewer: RdBu (Diverging)"},
        {E::brewer30, "Brewer: Spectral (Diverging)"},
        {E::esdb11, "ESDB: Min-Top"},
        {E::cyt16, "CYT: Cyanotype 01"},
    };
    static constexpr bool failableTextInitialiser = true;
};

namespace dataplot {

class PlotColorTable;

/// The table's name, as its description.
std::string_view name(PlotCT table);
/// The table's number within its family ("IDL", "gmt", "brewer", "esdb", "cyt"); not unique.
std::int64_t id(PlotCT table);
std::string_view family(PlotCT table);
/// The case's table, loaded.
PlotColorTable table(PlotCT table);
/// The colour at a position of the case's table (loaded anew on each call), or nothing.
std::optional<platform::PlatformColor> getColor(PlotCT table, std::int64_t position);
std::optional<GraphColor> getCGColor(PlotCT table, std::int64_t position);
std::optional<GraphColor> getGraphColor(PlotCT table, std::int64_t position);
/// The case of this exact name; nothing when none has it.
std::optional<PlotCT> plotCTNamed(std::string_view name);
/// The first case with this number and family key; `idl12` when none matches.
PlotCT getTable(std::int64_t number, std::string_view family);
/// Each case by its position.
const std::map<std::int64_t, PlotCT>& tableDictionary();
/// The 19 names in case order.
std::vector<std::string> tableNames();
/// The announcement that the chosen colour table changed.
inline constexpr std::string_view colourTableDidChange = "PlotCT.colourTableDidChange";

/// The bitmap as an image of a size in points.
struct SizedImage {
    ColorBarBitmap bitmap;
    double width = 0;
    double height = 0;
};

/// The colour bar of the case's table: 1 point wide and as high as the table has colours.
std::optional<SizedImage> image(PlotCT table);
/// The colour bar of the case's table with `width` along the bar and `height` across it.
std::optional<SizedImage> getImage(PlotCT table, bool rotate, std::int64_t width, std::int64_t height);

/// One loaded colour table: the colours and their red, green, blue rows (0...255).
class PlotColorTable {
public:
    using Rows = std::vector<std::vector<double>>;

    /// An empty table.
    PlotColorTable() = default;
    /// The table of this number and family key; the default table (IDL 13) when there is none.
    PlotColorTable(std::int64_t ct, std::string_view family);
    explicit PlotColorTable(PlotCT table);

    /// The built-in tables of each family by number.
    static const std::map<std::int64_t, const detail::ColorTableRows*>& idlTables();
    static const std::map<std::int64_t, const detail::ColorTableRows*>& gmtTables();
    static const std::map<std::int64_t, const detail::ColorTableRows*>& brewerTables();
    static const std::map<std::int64_t, const detail::ColorTableRows*>& esdbTables();
    static const std::map<std::int64_t, const detail::ColorTableRows*>& cytTables();

    /// The log of the colour tables (subsystem "DataPlot", category "PlotColorTable").
    static const platform::Logger& logger();

    /// Replaces the table with IDL table 13.
    void loadDefaultTable();
    /// Replaces the table with the rows (each red, green, blue 0...255; at least three numbers).
    void setTable(const Rows& rows);

    std::int64_t numberOfColors() const noexcept { return static_cast<std::int64_t>(colors_.size()); }
    const Rows& rgbs() const noexcept { return rgbs_; }

    /// The colour at a position; nothing outside 0 ..< numberOfColors.
    std::optional<platform::PlatformColor> getColor(std::int64_t position) const;
    std::optional<GraphColor> getCGColor(std::int64_t position) const;
    std::optional<GraphColor> getGraphColor(std::int64_t position) const;
    /// The generic-RGB colour of a platform colour's components.
    static GraphColor cgColor(const platform::PlatformColor& color);

    // Colour-bar images.
    /// The pixel of a colour: bytes ignored (0xFF), red, green, blue in memory order; 0 outside the table.
    std::uint32_t getRGBA(std::int64_t position) const;
    /// Upright (1 × n) or, with `rotate`, on its side (n × 1); nothing for an empty table.
    std::optional<ColorBarBitmap> getBarCGImage(bool rotate) const;
    std::optional<GraphImage> getBarGraphImage(bool rotate) const;
    /// `width` runs along the bar (default: the number of colours), `height` across it.
    std::optional<SizedImage> getBarNSImage(bool rotate, std::optional<std::int64_t> width, std::int64_t height) const;

    // Colours of data values: one entry per value, from their place between range[0] and range[1]
    // (decimal logarithms on the logarithmic scale). The range needs two entries.
    std::vector<std::optional<GraphColor>> getGraphColorsForLinearyScaledValues(const std::vector<double>& values,
                                                                                const std::vector<double>& range) const;
    std::vector<std::optional<GraphColor>> getGraphColorsForLinearyScaledValues(const std::vector<float>& values,
                                                                                const std::vector<float>& range) const;
    std::vector<std::optional<GraphColor>> getGraphColorsForLogScaledValues(const std::vector<double>& values,
                                                                            const std::vector<double>& range) const;
    std::vector<std::optional<GraphColor>> getGraphColorsForLogScaledValues(const std::vector<float>& values,
                                                                            const std::vector<float>& range) const;

private:
    void setBuiltInTable(const detail::ColorTableRows& rows);
    std::vector<std::optional<GraphColor>> equalBoundsColors(std::size_t count, const std::vector<double>& range) const;

    std::vector<platform::PlatformColor> colors_;
    Rows rgbs_;
};

} // namespace dataplot
