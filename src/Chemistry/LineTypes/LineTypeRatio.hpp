#pragma once

// Two line types as numerator (`upper`) and denominator (`lower`) of an abundance ratio, for
// example sodium-23 over potassium-39 or two isotopes of one element.

#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/RichText.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

struct LineTypeRatio {
    platform::UUID id;
    LineType upper;
    LineType lower;

    /// A new identifier, sodium-23 over potassium-39.
    LineTypeRatio() : upper(LineType::sodium()), lower(LineType::potassium()) {}
    LineTypeRatio(platform::UUID id, LineType upper, LineType lower)
        : id(id), upper(std::move(upper)), lower(std::move(lower)) {}
    /// A new identifier and a cation line type read from each formula markup; a text without
    /// atoms gives an unknown structure on its side.
    static LineTypeRatio fromFormulas(const std::string& upper, const std::string& lower);

    static const LineTypeRatio& sodiumToPotassium();
    static const LineTypeRatio& carbonToOxygen();

    /// Both sides single atoms (multiplicity 1) of the same element.
    bool isIsotopeRatio() const;
    /// upper.abundance / lower.abundance for an isotope ratio; none otherwise.
    std::optional<double> isotopeRatio() const;

    /// "<upper formula>/<lower formula>".
    std::string description() const;
    platform::RichText attributedString(const platform::PlatformColor& color, double fontSize) const;

    void encode(platform::Encoder& encoder) const;
    static LineTypeRatio decode(platform::Decoder& decoder);

    /// Same identifier, or else the same upper and lower line type identifiers.
    friend bool operator==(const LineTypeRatio& a, const LineTypeRatio& b) {
        return a.id == b.id || (a.lower.uuid == b.lower.uuid && a.upper.uuid == b.upper.uuid);
    }
};

/// The first ratio with this identifier; none for no identifier or no match.
const LineTypeRatio* findRatio(const std::vector<LineTypeRatio>& ratios, const std::optional<platform::UUID>& id);
/// Replaces the first ratio with this identifier; nothing for no identifier, no value or no match.
void replaceRatio(std::vector<LineTypeRatio>& ratios, const std::optional<platform::UUID>& id,
                  const std::optional<LineTypeRatio>& value);

} // namespace chemistry

template <>
struct std::hash<chemistry::LineTypeRatio> {
    std::size_t operator()(const chemistry::LineTypeRatio& ratio) const noexcept {
        const std::size_t lower = std::hash<platform::UUID>{}(ratio.lower.uuid);
        return lower ^ (std::hash<platform::UUID>{}(ratio.upper.uuid) + 0x9e3779b97f4a7c15ULL + (lower << 6) + (lower >> 2));
    }
};
