#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/PlatformColor.hpp"

namespace support {

/// The system's colour value: a custom colour (red, green, blue, alpha), one of fourteen colours
/// of the platform, or one of 1,499 named colours; every case but the custom one carries only an
/// alpha. Stored by case name: {"acidGreen": {"alpha": 0.5}}, {"custom": {"red", "green", "blue",
/// "alpha"}}. Components and alpha are kept as given, never checked or clamped.
class Color {
public:
    enum class Kind : std::uint16_t {
        custom,
#define VELO_PLATFORM_COLOR(identifier, ...) identifier,
#define VELO_NAMED_COLOR(identifier, ...) identifier,
#include "Support/ColorTable.inc"
    };

    static constexpr std::size_t platformCaseCount = 14;
    static constexpr std::size_t namedCaseCount = 1499;
    static constexpr std::size_t caseCount = 1 + platformCaseCount + namedCaseCount;

    /// A platform or named case with its alpha; `Kind::custom` is made with custom().
    Color(Kind kind, double alpha);
    static Color custom(double red, double green, double blue, double alpha) {
        return Color(Kind::custom, red, green, blue, alpha);
    }

    // One factory per case, as in Color::acidGreen(0.5).
#define VELO_PLATFORM_COLOR(identifier, ...) \
    static Color identifier(double alpha) { return Color(Kind::identifier, alpha); }
#define VELO_NAMED_COLOR(identifier, ...) \
    static Color identifier(double alpha) { return Color(Kind::identifier, alpha); }
#include "Support/ColorTable.inc"

    Kind kind() const noexcept { return kind_; }
    double alpha() const noexcept { return alpha_; }
    /// The components of a custom colour (0 for the other cases).
    double red() const noexcept { return red_; }
    double green() const noexcept { return green_; }
    double blue() const noexcept { return blue_; }

    bool isCustom() const noexcept { return kind_ == Kind::custom; }
    static bool isPlatformCase(Kind kind) noexcept {
        return kind != Kind::custom && static_cast<std::size_t>(kind) <= platformCaseCount;
    }
    static bool isNamedCase(Kind kind) noexcept { return static_cast<std::size_t>(kind) > platformCaseCount; }

    /// The text form: the case name for named cases and for the platform black, white and greys;
    /// "not implemented yet" for the custom colour and the other platform cases.
    std::string description() const;

    /// The platform colour: the custom colour in calibrated RGB, a platform case as the
    /// platform's colour (its own alpha), a named case as sRGB from its table row with the alpha.
    platform::PlatformColor nsColor() const;

    /// The same case with a new alpha; platform cases always get alpha 1.
    Color withAlpha(double alpha) const;

    void encode(platform::Encoder& encoder) const;
    static Color decode(platform::Decoder& decoder);

    /// The stored form as a binary property list.
    platform::Data archivedData() const;
    /// The colour of a property list (any format); nothing for absent data or anything that
    /// does not hold a colour.
    static std::optional<Color> unarchived(const std::optional<platform::Data>& data);

    // The colour table.
    /// The case name as stored (UTF-8, for example "caféAuLait").
    static std::string_view caseName(Kind kind) noexcept;
    /// The case of a stored name, compared code point by code point.
    static std::optional<Kind> kindNamed(std::string_view name);
    struct RGB {
        std::uint8_t red, green, blue;
        friend bool operator==(const RGB&, const RGB&) = default;
    };
    /// The table row (0...255 sRGB) of a named case; nothing for the other cases.
    static std::optional<RGB> rgb(Kind kind) noexcept;

    // Plot colour sequences.
    /// One of sixteen Crayola colours (alpha 1) by position, repeating every 16; a negative
    /// index that is not a multiple of 16 stops the program.
    static Color plotColor(std::int64_t index);
    /// One of fourteen Crayola colours (alpha 1) for the numbers 1...14; none for any other.
    static std::optional<Color> plotColorNumber(std::int64_t number);

private:
    Color(Kind kind, double red, double green, double blue, double alpha)
        : kind_(kind), red_(red), green_(green), blue_(blue), alpha_(alpha) {}

    Kind kind_;
    double red_ = 0;
    double green_ = 0;
    double blue_ = 0;
    double alpha_ = 1;
};

} // namespace support
