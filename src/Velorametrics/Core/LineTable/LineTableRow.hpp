#pragma once

// One row of the line table: a plain value holding its own copy of a spectrum's line, the values
// the table lets the user change (colour, display and ignore flags, data source) and the texts
// derived from the line's line type in the reference database. Rows are built on worker threads
// and handed to the main thread; the view model owns the list the table shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Lines/LineDataSource.hpp"

namespace chemistry {
class LineType;
struct LineTypeFormula;
}

namespace velorametrics {

struct LineTableRow {
    support::Color color = support::Color::plotColor(0);
    /// The line is shown when the project filters by cluster.
    bool isSelected = true;
    bool isIgnored = false;
    LineDataSource source = LineDataSource::unknown;
    /// The formula of the line's line type; "???" without one.
    std::string name = "???";
    std::string molecule;
    /// The name of the line type's cluster type; empty without one.
    std::string cluster;
    /// The colour of that cluster type; the text colour when the line has no line type.
    platform::PlatformColor clusterColor;
    /// The row's own copy: changing it does not change the spectrum.
    Line line;
    double stretchParameter = 0;
    /// The denominator of `relativeArea`.
    double spectrumArea = 0;

    LineTableRow() = default;
    /// Looks the line's line type up in the reference database for the texts.
    LineTableRow(const Line& line, support::Color color, double spectrumArea, double stretchParameter, bool isIgnored,
                 bool isSelected);
    /// The same with the texts of the line's line type derived already.
    LineTableRow(const Line& line, const struct LineTypeTexts& texts, support::Color color, double spectrumArea,
                 double stretchParameter, bool isIgnored, bool isSelected);

    /// The identity: the line's id.
    const platform::UUID& id() const noexcept { return line.id; }

    /// Stores the values given and derives the texts again from the current line.
    void update(std::optional<double> spectrumArea, std::optional<double> stretchParameter);
    /// The same with the texts of the current line's line type derived already.
    void update(std::optional<double> spectrumArea, std::optional<double> stretchParameter,
                const struct LineTypeTexts& texts);

    // Derived values, the table's sort keys.
    double mass() const noexcept { return line.mass(); }
    /// The mass to the nearest integer, halves away from zero (0 for a mass that is not finite).
    std::int64_t nominalMass() const noexcept;
    double abundance() const noexcept { return line.abundance; }
    /// 0 for an ignored line (the line's own flag), else area ÷ spectrum area, unguarded.
    double relativeArea() const noexcept { return line.isIgnored ? 0.0 : line.area / spectrumArea; }
    double height() const noexcept { return line.height.value_or(0.0); }
    std::string shape() const { return line.shapeModel.shortName(); }
    /// mass ÷ Δm; 0 without Δm.
    double massResolution() const noexcept { return line.deltaMass ? mass() / *line.deltaMass : 0.0; }
    double deltaMass() const noexcept { return line.deltaMass.value_or(0.0); }
    double sensitivity() const noexcept { return line.sensitivity; }

private:
    void setTexts(const struct LineTypeTexts& texts);
};

/// The texts a row takes from its line's line type: the formula ("???" without a line type), the
/// name of its cluster type (empty without one) and that type's colour (the text colour without
/// a line type).
struct LineTypeTexts {
    std::string name = "???";
    std::string cluster;
    platform::PlatformColor clusterColor;

    explicit LineTypeTexts(const chemistry::LineType* type);
    /// The same texts from what the reference database gives of a line type for lists.
    explicit LineTypeTexts(const chemistry::LineTypeFormula* type);
};

/// The line type texts of many rows: the formulas and cluster types of their line types read from
/// the reference database in one query (the molecules decoded side by side), and the texts
/// derived once for each line type.
class StoredLineTypeTexts {
public:
    /// The texts of these identifiers' line types (repeats are derived once).
    explicit StoredLineTypeTexts(std::vector<platform::UUID> uuids);
    /// The texts of the line type with this identifier; those of no line type when there is none.
    const LineTypeTexts& find(const std::optional<platform::UUID>& uuid) const;

private:
    std::unordered_map<platform::UUID, LineTypeTexts> texts_;
    LineTypeTexts none_{static_cast<const chemistry::LineType*>(nullptr)};
};

/// The platform's text colour (the cluster colour of a row without line type).
platform::PlatformColor textColor();

// Cell texts of optional numbers; no value gives the empty text. The number shows exactly
// `fractionDigits` fraction digits in `locale` (the user's by default), without grouping.
std::string numberText(std::optional<double> value, int fractionDigits, std::string_view format,
                       const platform::Locale& locale = platform::Locale::current());
/// Pattern "# u".
std::string massText(std::optional<double> value, int fractionDigits,
                     const platform::Locale& locale = platform::Locale::current());
/// Pattern "#".
std::string plainText(std::optional<double> value, int fractionDigits,
                      const platform::Locale& locale = platform::Locale::current());
/// value × 100 with "# %"; exactly 1 is "100 %" whatever the digits.
std::string percentText(std::optional<double> value, int fractionDigits,
                        const platform::Locale& locale = platform::Locale::current());

} // namespace velorametrics
