/*
 * Keeps the texts of the bond kinds in one constant table and answers lookups from it. Going from
 * a bond to its text indexes the table by the enum value, while the way back from a symbol goes
 * through the platform's enumeration support, to which the traits at the end hand the two derived
 * case lists.
 */
#include "SmilesDrawer/Vocabulary/Bond.hpp"

#include <array>

namespace smilesdrawer {

namespace {

struct BondEntry {
    Bond value;
    std::string_view description;
    std::string_view symbol;
    std::string_view display;
};

// Rows must stand in the order of the enum, since `entry` uses the value as index:
// `Bond::aromatic` is 4 and finds the fifth row. A new kind needs its row at the same position.
constexpr std::array<BondEntry, 8> entries{{
    {Bond::single, "Single Bond", "-", "-"},
    {Bond::double_, "Double Bond", "=", "="},
    {Bond::triple, "Triple Bond", "#", "\u2261"},
    {Bond::quadruple, "Quadruple Bond", "$", "\u2263"},
    {Bond::aromatic, "Aromatic Bond", ":", "\u2B21"},
    {Bond::directionalLeft, "Directional Left Bond", "\\", "\\"},
    {Bond::directionalRight, "Directional Right Bond", "/", "/"},
    {Bond::noBond, "No Bond", ".", "."},
}};

constexpr auto descriptions = platform::enumerationCases(entries, &BondEntry::description);
constexpr auto symbols = platform::enumerationCases(entries, &BondEntry::symbol);

// No bounds check: a value cast from a number above 7 would read past the table.
const BondEntry& entry(Bond bond) noexcept { return entries[static_cast<std::size_t>(bond)]; }

} // namespace

std::string_view description(Bond bond) noexcept { return entry(bond).description; }
std::string_view smilesSymbol(Bond bond) noexcept { return entry(bond).symbol; }
std::string_view displaySymbol(Bond bond) noexcept { return entry(bond).display; }

std::optional<Bond> bondWithSymbol(std::string_view symbol) noexcept { return platform::enumFromText<Bond>(symbol); }

} // namespace smilesdrawer

std::span<const platform::EnumerationCase<smilesdrawer::Bond>>
platform::EnumerationTraits<smilesdrawer::Bond>::cases() noexcept {
    return smilesdrawer::descriptions;
}

std::span<const platform::EnumerationCase<smilesdrawer::Bond>>
platform::EnumerationTraits<smilesdrawer::Bond>::textCases() noexcept {
    return smilesdrawer::symbols;
}
