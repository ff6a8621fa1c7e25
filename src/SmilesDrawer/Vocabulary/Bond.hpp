#pragma once

// The eight bond kinds of the SMILES notation with the symbol the parser reads, the symbol the
// parse tree's text form writes and the description used in logs.

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"

namespace smilesdrawer {

enum class Bond : std::uint8_t {
    single,
    double_,
    triple,
    quadruple,
    aromatic,
    directionalLeft,
    directionalRight,
    /// The dot between disconnected parts; also a parse-tree node's mark for "no branch bond".
    noBond,
};

/// Whether the bond is a single one: plain, or written "/" or "\" to place a double bond's
/// neighbour.
constexpr bool isSingleBond(Bond bond) noexcept {
    return bond == Bond::single || bond == Bond::directionalLeft || bond == Bond::directionalRight;
}

/// "Single Bond", "Double Bond", ... "No Bond".
std::string_view description(Bond bond) noexcept;
/// The symbol in a SMILES text: "-", "=", "#", "$", ":", "\", "/", ".".
std::string_view smilesSymbol(Bond bond) noexcept;
/// The symbol of the parse tree's text form: as in SMILES, but "≡", "≣" and "⬡" for triple,
/// quadruple and aromatic bonds.
std::string_view displaySymbol(Bond bond) noexcept;
/// The bond whose SMILES symbol is exactly `symbol`, none for any other text.
std::optional<Bond> bondWithSymbol(std::string_view symbol) noexcept;

} // namespace smilesdrawer

template <> struct platform::EnumerationTraits<smilesdrawer::Bond> {
    static constexpr std::string_view name = "Bond";
    static std::span<const EnumerationCase<smilesdrawer::Bond>> cases() noexcept;
    /// By SMILES symbol.
    static std::span<const EnumerationCase<smilesdrawer::Bond>> textCases() noexcept;
    static constexpr bool failableTextInitialiser = true;
};
