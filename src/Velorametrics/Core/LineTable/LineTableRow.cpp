/*
 * Builds the texts and colours of a table row from its line and the stored line type, and formats
 * the numbers of the cells. A row either looks its type up itself or is handed texts that
 * StoredLineTypeTexts has fetched for many ids in one query; both ways end in `setTexts`. Where no
 * type is found, placeholder texts take its place. The row holds copies, so after a change of its
 * line or type the texts follow only once `update` has run.
 */
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"

#include <algorithm>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/LineTypes/LineTypeFormula.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"

namespace velorametrics {

platform::PlatformColor textColor() {
    return platform::PlatformColor::catalog("System", "textColor", platform::PlatformColor::calibratedWhite(0, 1));
}

// Costs one look-up per row; for a whole list, fetch the texts together and use the constructor
// that takes them.
LineTableRow::LineTableRow(const Line& line, support::Color color, double spectrumArea, double stretchParameter,
                           bool isIgnored, bool isSelected)
    : color(color), isSelected(isSelected), isIgnored(isIgnored), source(line.source), line(line),
      stretchParameter(stretchParameter), spectrumArea(spectrumArea) {
    // One look-up serves all texts; a failed read counts as no line type.
    const auto type = storedLineType(line.lineTypeUUID);
    setTexts(LineTypeTexts(type ? &*type : nullptr));
}

LineTableRow::LineTableRow(const Line& line, const LineTypeTexts& texts, support::Color color, double spectrumArea,
                           double stretchParameter, bool isIgnored, bool isSelected)
    : color(color), isSelected(isSelected), isIgnored(isIgnored), source(line.source), line(line),
      stretchParameter(stretchParameter), spectrumArea(spectrumArea) {
    setTexts(texts);
}

void LineTableRow::update(std::optional<double> area, std::optional<double> stretch) {
    const auto type = storedLineType(line.lineTypeUUID);
    update(area, stretch, LineTypeTexts(type ? &*type : nullptr));
}

// An absent argument keeps the present value: `update(2.0, std::nullopt, texts)` changes the
// spectrum area and leaves the stretch parameter. The texts are replaced in either case.
void LineTableRow::update(std::optional<double> area, std::optional<double> stretch, const LineTypeTexts& texts) {
    if (area) spectrumArea = *area;
    if (stretch) stretchParameter = *stretch;
    setTexts(texts);
}

void LineTableRow::setTexts(const LineTypeTexts& texts) {
    name = texts.name;
    // The molecule comes from the line and not from the type, so it shows even when the type is
    // unknown.
    molecule = line.molecule;
    cluster = texts.cluster;
    clusterColor = texts.clusterColor;
}

LineTypeTexts::LineTypeTexts(const chemistry::LineType* type)
    : name(type ? type->formula() : std::string("???")),
      cluster(type ? type->clusterTypeName().value_or("") : std::string()),
      clusterColor(type ? type->clusterColor() : textColor()) {}

// Must follow the same rules as the constructor above, or a row's texts would depend on how its
// type was loaded.
LineTypeTexts::LineTypeTexts(const chemistry::LineTypeFormula* type)
    : name(type ? type->formula : std::string("???")),
      cluster(type ? type->clusterTypeName().value_or("") : std::string()),
      clusterColor(type ? type->clusterColor() : textColor()) {}

StoredLineTypeTexts::StoredLineTypeTexts(std::vector<platform::UUID> uuids) {
    std::sort(uuids.begin(), uuids.end());
    // `unique` drops only adjacent duplicates, hence the sort before it: A, B, A becomes A, A, B
    // and then A, B.
    uuids.erase(std::unique(uuids.begin(), uuids.end()), uuids.end());
    const auto database = chemistry::LineType::appDatabase();
    // Leaves the map empty, so `find` answers `none_` for any id.
    if (uuids.empty() || !database) return;
    std::vector<chemistry::LineTypeFormula> types;
    try {
        types = chemistry::lineTypeFormulas(*database, uuids);
    } catch (const std::exception&) {
        return; // a failed read counts as no line type stored
    }
    texts_.reserve(types.size());
    for (const auto& type : types) texts_.emplace(type.uuid, LineTypeTexts(&type));
}

// The reference points into this object; copy the texts if they must outlive it. An id the
// database did not return gets the same answer as no id.
const LineTypeTexts& StoredLineTypeTexts::find(const std::optional<platform::UUID>& uuid) const {
    if (!uuid) return none_;
    const auto found = texts_.find(*uuid);
    return found == texts_.end() ? none_ : found->second;
}

std::int64_t LineTableRow::nominalMass() const noexcept { return integerMass(mass()).value_or(0); }

std::string numberText(std::optional<double> value, int fractionDigits, std::string_view format,
                       const platform::Locale& locale) {
    if (!value) return "";
    platform::NumberFormatter formatter;
    formatter.locale = locale;
    formatter.setPositiveFormat(format);
    // Set after the format, since a percent sign in a number pattern conventionally implies a
    // factor of 100 and `percentText` has already applied it: 0.25 must show as 25, not 2500.
    formatter.multiplier = 1.0;
    formatter.minimumFractionDigits = fractionDigits;
    formatter.maximumFractionDigits = fractionDigits;
    return formatter.string(*value).value_or("");
}

std::string massText(std::optional<double> value, int fractionDigits, const platform::Locale& locale) {
    return numberText(value, fractionDigits, "# u", locale);
}

std::string plainText(std::optional<double> value, int fractionDigits, const platform::Locale& locale) {
    return numberText(value, fractionDigits, "#", locale);
}

std::string percentText(std::optional<double> value, int fractionDigits, const platform::Locale& locale) {
    if (!value) return "";
    // Only exactly 1 gets the short form; with four digits 0.5 shows as 50 with four decimals, and
    // a value just below 1 can still round to 100 with four decimals.
    if (*value == 1.0) return "100 %";
    return numberText(*value * 100.0, fractionDigits, "# %", locale);
}

} // namespace velorametrics
