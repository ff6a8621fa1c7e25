#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"

namespace velorametrics {

platform::PlatformColor textColor() {
    return platform::PlatformColor::catalog("System", "textColor", platform::PlatformColor::calibratedWhite(0, 1));
}

LineTableRow::LineTableRow(const Line& line, support::Color color, double spectrumArea, double stretchParameter,
                           bool isIgnored, bool isSelected)
    : color(color), isSelected(isSelected), isIgnored(isIgnored), source(line.source), line(line),
      stretchParameter(stretchParameter), spectrumArea(spectrumArea) {
    deriveTexts();
}

void LineTableRow::update(std::optional<double> area, std::optional<double> stretch) {
    if (area) spectrumArea = *area;
    if (stretch) stretchParameter = *stretch;
    deriveTexts();
}

void LineTableRow::deriveTexts() {
    // One look-up serves all texts; a failed read counts as no line type.
    const auto type = storedLineType(line.lineTypeUUID);
    name = type ? type->formula() : std::string("???");
    molecule = line.molecule;
    cluster = type ? type->clusterTypeName().value_or("") : std::string();
    clusterColor = type ? type->clusterColor() : textColor();
}

std::int64_t LineTableRow::nominalMass() const noexcept { return integerMass(mass()).value_or(0); }

std::string numberText(std::optional<double> value, int fractionDigits, std::string_view format,
                       const platform::Locale& locale) {
    if (!value) return "";
    platform::NumberFormatter formatter;
    formatter.locale = locale;
    formatter.setPositiveFormat(format);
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
    if (*value == 1.0) return "100 %";
    return numberText(*value * 100.0, fractionDigits, "# %", locale);
}

} // namespace velorametrics
