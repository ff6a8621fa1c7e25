/*
 * Answers each theme query from one constant table with a row per theme and a column per colour
 * role. A theme's numeric value picks the row through entry(); color() then maps the element to a
 * column, while the text, default and background queries read a fixed member or column. The same
 * rows supply the case list that the enumeration traits return. Nothing here changes at run time,
 * so calls need no order.
 */
#include "SmilesDrawer/Options/Theme.hpp"

#include <array>

namespace smilesdrawer {

namespace {

constexpr ThemeColor black{0, 0, 0};
constexpr ThemeColor white{255, 255, 255};
// Splits a 0xRRGGBB number into its bytes; each cast keeps only the low eight bits of the shifted
// value. 0xE67E22 gives red 0xE6 (230), green 0x7E (126) and blue 0x22 (34).
constexpr ThemeColor rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)};
}

// The columns of a theme's colour table.
enum Column { background, others, H, B, N, O, F, Si, P, S, Cl, Br, I, columnCount };

// One row of the table. The colours are positional and must follow the order of Column: a row with
// too few would still compile, its last columns filled with black.
struct ThemeEntry {
    Theme value;
    std::string_view text;
    std::array<ThemeColor, columnCount> colors;
};

// clang-format off
constexpr std::array<ThemeEntry, 14> entries{{
    {Theme::dark, "Dark", {rgb(0x141414), black, rgb(0x000AAA), rgb(0xE67E22), rgb(0x3498DB), rgb(0xE74C3C), rgb(0x27AE60), rgb(0xE67E22), rgb(0xD35400), rgb(0xF1C40F), rgb(0x16A085), rgb(0xD35400), rgb(0x8E44AD)}},
    {Theme::macDark, "Mac Dark", {white, white, white, white, white, white, white, white, white, white, white, white, white}},
    {Theme::light, "Light", {black, rgb(0x000222), rgb(0x000666), rgb(0xE67E22), rgb(0x3498DB), rgb(0xE74C3C), rgb(0x27AE60), rgb(0xE67E22), rgb(0xD35400), rgb(0xF1C40F), rgb(0x16A085), rgb(0xD35400), rgb(0x8E44AD)}},
    {Theme::macLight, "Mac Light", {black, black, black, black, black, black, black, black, black, black, black, black, black}},
    {Theme::oldschool, "Oldschool", {black, white, white, white, white, white, white, white, white, white, white, white, white}},
    {Theme::solarized, "Solarized", {black, rgb(0x586E75), rgb(0x657B83), rgb(0x2AA198), rgb(0x268BD2), rgb(0xDC322F), rgb(0x859900), rgb(0x2AA198), rgb(0xD33682), rgb(0xB58900), rgb(0x16A085), rgb(0xCB4B16), rgb(0x6C71C4)}},
    {Theme::solarizedDark, "Solarized Dark", {black, rgb(0x93A1A1), rgb(0x839496), rgb(0x2AA198), rgb(0x268BD2), rgb(0xDC322F), rgb(0x859900), rgb(0x2AA198), rgb(0xD33682), rgb(0xB58900), rgb(0x16A085), rgb(0xCB4B16), rgb(0x6C71C4)}},
    {Theme::matrix, "Matrix", {black, rgb(0x678C61), rgb(0x426644), rgb(0x50B45A), rgb(0x4F7E7E), rgb(0x2FC079), rgb(0x90D762), rgb(0x409931), rgb(0xC1FF8A), rgb(0xFAFF00), rgb(0x82D967), rgb(0x23755A), rgb(0x409931)}},
    {Theme::github, "GitHub", {black, rgb(0x24292F), rgb(0x57606A), rgb(0xFB8F44), rgb(0x0969DA), rgb(0xCF222E), rgb(0x2DA44E), rgb(0xBC4C00), rgb(0xBF3989), rgb(0xD4A72C), rgb(0x6FDD8B), rgb(0xBC4C00), rgb(0x8250DF)}},
    {Theme::carbon, "Carbon", {black, rgb(0x161616), rgb(0x525252), rgb(0x8A3800), rgb(0x0F62FE), rgb(0xDA1E28), rgb(0x198038), rgb(0xE67E22), rgb(0xFF832B), rgb(0xF1C21B), rgb(0x007D79), rgb(0xFA4D56), rgb(0x8A3FFC)}},
    {Theme::cyberpunk, "Cyberpunk", {black, rgb(0xEA00D9), rgb(0x913CB1), rgb(0xFF00FF), rgb(0x0ABDC6), rgb(0xFF3131), rgb(0x00FF9F), white, rgb(0xFE7F00), rgb(0xFCEE0C), rgb(0x00FE00), rgb(0xFE9F20), rgb(0xFF00FF)}},
    {Theme::gruvbox, "Gruvbox", {rgb(0xFBF1C7), rgb(0x665C54), rgb(0x7C6F64), rgb(0x689D6A), rgb(0x458588), rgb(0xCC241D), rgb(0x98971A), rgb(0x427B58), rgb(0xAF3A03), rgb(0xD79921), rgb(0x79740E), rgb(0xD65D0E), rgb(0xB16286)}},
    {Theme::gruvboxDark, "Gruvbox Dark", {rgb(0x282828), rgb(0xEBDBB2), rgb(0xBDAE93), rgb(0x8EC07C), rgb(0x458588), rgb(0xCC241D), rgb(0x98971A), rgb(0x83A598), rgb(0xFE8019), rgb(0xD79921), rgb(0xB8BB26), rgb(0xD65D0E), rgb(0xB16286)}},
    {Theme::custom, "Custom", {black, rgb(0x000222), rgb(0x000666), rgb(0xE67E22), rgb(0x3498DB), rgb(0xE74C3C), rgb(0x27AE60), rgb(0xE67E22), rgb(0xD35400), rgb(0xF1C40F), rgb(0x16A085), rgb(0xD35400), rgb(0x8E44AD)}},
}};
// clang-format on

constexpr auto caseTable = platform::enumerationCases(entries, &ThemeEntry::text);

// Indexes by the enumerator's value without a bounds check or a look at the row's `value`, so the
// rows must stand in the order in which Theme declares its enumerators: `dark` is row 0, `custom`
// row 13. A theme inserted in one place only would shift the colours and texts of those after it.
const ThemeEntry& entry(Theme theme) noexcept { return entries[static_cast<std::size_t>(theme)]; }

} // namespace

std::string_view description(Theme theme) noexcept { return entry(theme).text; }

// For Theme::dark and Element::n this reads row 0, column N: 0x3498DB, or (52, 152, 219).
ThemeColor color(Theme theme, Element element) noexcept {
    const auto& colors = entry(theme).colors;
    // Element values are not column numbers, so each element with a column is mapped by name; the
    // bare names in the brackets are Column enumerators.
    switch (element) {
    case Element::H: return colors[H];
    case Element::B:
    case Element::b: return colors[B];
    case Element::N:
    case Element::n: return colors[N];
    case Element::O:
    case Element::o: return colors[O];
    case Element::F: return colors[F];
    case Element::Si: return colors[Si];
    case Element::P:
    case Element::p: return colors[P];
    case Element::S:
    case Element::s: return colors[S];
    case Element::Cl: return colors[Cl];
    case Element::Br: return colors[Br];
    case Element::I: return colors[I];
    // Keeps the function total: an element added later gets the default colour until it has a case
    // here.
    default: return colors[others];
    }
}

// The same column as the fallback in color(), so both agree for carbon.
ThemeColor defaultColor(Theme theme) noexcept { return entry(theme).colors[others]; }
ThemeColor backgroundColor(Theme theme) noexcept { return entry(theme).colors[background]; }

} // namespace smilesdrawer

std::span<const platform::EnumerationCase<smilesdrawer::Theme>>
platform::EnumerationTraits<smilesdrawer::Theme>::cases() noexcept {
    // The span refers to the table without owning it; `caseTable` has static storage, so the view
    // stays valid after the return.
    return smilesdrawer::caseTable;
}
