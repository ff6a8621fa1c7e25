#pragma once

// The fourteen colour themes of the structure drawer: a background colour, a default colour
// (carbon and every element without a column of its own) and a colour for each of H, B, N, O,
// F, Si, P, S, Cl, Br and I.

#include <cstdint>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "SmilesDrawer/Vocabulary/Element.hpp"

namespace smilesdrawer {

/// An opaque colour of 8-bit components.
struct ThemeColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const ThemeColor&, const ThemeColor&) = default;
};

enum class Theme : std::uint8_t {
    dark,
    macDark,
    light,
    macLight,
    oldschool,
    solarized,
    solarizedDark,
    matrix,
    github,
    carbon,
    cyberpunk,
    gruvbox,
    gruvboxDark,
    custom,
};

/// "Dark", "Mac Dark", ... "Custom".
std::string_view description(Theme theme) noexcept;
/// The element's column; the aromatic b, n, o, p and s take those of B, N, O, P and S; every
/// other element, carbon and aromatic carbon included, the default colour.
ThemeColor color(Theme theme, Element element) noexcept;
/// The colour of carbon and of the elements without a column.
ThemeColor defaultColor(Theme theme) noexcept;
ThemeColor backgroundColor(Theme theme) noexcept;

} // namespace smilesdrawer

template <> struct platform::EnumerationTraits<smilesdrawer::Theme> {
    static constexpr std::string_view name = "Theme";
    static std::span<const EnumerationCase<smilesdrawer::Theme>> cases() noexcept;
};
