#pragma once

// The character classes of the SMILES parser's pattern tests, shared by its source files. Each
// accepts exactly the ASCII characters of its pattern; the pattern text is what a failed test
// records.

#include <string_view>

#include "SmilesDrawer/Parsing/Parser.hpp"

namespace smilesdrawer::detail {

constexpr bool isIn(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

inline constexpr Parser::CharacterClass organicSubset{"^[NOPSFI]", [](char c) { return isIn("NOPSFI", c); }};
inline constexpr Parser::CharacterClass aromaticSubset{"^[bcnops]", [](char c) { return isIn("bcnops", c); }};
inline constexpr Parser::CharacterClass upperCase{"^[A-Z]", [](char c) { return c >= 'A' && c <= 'Z'; }};
inline constexpr Parser::CharacterClass lowerCase{"^[a-z]", [](char c) { return c >= 'a' && c <= 'z'; }};
inline constexpr Parser::CharacterClass digit{"^[0-9]", [](char c) { return c >= '0' && c <= '9'; }};
inline constexpr Parser::CharacterClass nonZeroDigit{"^[1-9]", [](char c) { return c >= '1' && c <= '9'; }};
inline constexpr Parser::CharacterClass oneOrTwo{"^[12]", [](char c) { return c == '1' || c == '2'; }};
inline constexpr Parser::CharacterClass oneToThree{"^[1-3]", [](char c) { return c >= '1' && c <= '3'; }};
/// The eight bond symbols.
inline constexpr Parser::CharacterClass bondSymbol{"[\\-=#$:/\\\\.]", [](char c) { return isIn("-=#$:/\\.", c); }};

} // namespace smilesdrawer::detail
