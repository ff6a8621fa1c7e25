/*
 * Answers questions about atom symbols from a constant table generated from the same macro list as
 * the enum, so that a case's value is also its row. Text, number and valence are read from that
 * row; the aromatic, metal and drawing rules are switches on top of it. The platform's enumeration
 * support receives its case lists from the traits at the end.
 */
#include "SmilesDrawer/Vocabulary/Element.hpp"

#include <array>

namespace smilesdrawer {

namespace {

struct ElementEntry {
    Element value;
    std::string_view text;
    std::int8_t atomicNumber;
    std::int8_t defaultValence;
};

constexpr std::array entries{
#define VELO_SMILES_ELEMENT_ENTRY(name, symbol, number, valence) \
    ElementEntry{Element::name, symbol, number, valence},
    VELO_SMILES_ELEMENTS(VELO_SMILES_ELEMENT_ENTRY)
#undef VELO_SMILES_ELEMENT_ENTRY
};
// `undefined`, 118 elements, eight aromatic forms and the wildcard make 128.
static_assert(entries.size() == 128);

constexpr auto caseTable = platform::enumerationCases(entries, &ElementEntry::text);

const ElementEntry& entry(Element element) noexcept { return entries[static_cast<std::size_t>(element)]; }

} // namespace

std::string_view description(Element element) noexcept { return entry(element).text; }

std::optional<Element> elementWithSymbol(std::string_view symbol) noexcept {
    return platform::enumFromText<Element>(symbol);
}

std::int64_t atomicNumber(Element element) noexcept { return entry(element).atomicNumber; }

std::optional<std::int64_t> defaultValence(Element element) noexcept {
    const auto valence = entry(element).defaultValence;
    // The table marks a missing valence with 0, which becomes none here: `Cl` gives 1, `Na` gives
    // none.
    if (valence == 0) return std::nullopt;
    return valence;
}

bool isAromatic(Element element) noexcept {
    switch (element) {
    case Element::b:
    case Element::c:
    case Element::n:
    case Element::o:
    case Element::p:
    case Element::s:
    case Element::se:
    case Element::as: return true;
    default: return false;
    }
}

// Lists the numbers that are not metals and takes the rest as metals, so Ge (32) and Sb (51) count
// as metals. The -1 case covers `undefined` and the wildcard.
bool isMetal(Element element) noexcept {
    if (isAromatic(element)) return false;
    switch (atomicNumber(element)) {
    case -1:
    case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 10:
    case 14: case 15: case 16: case 17: case 18:
    case 33: case 34: case 35: case 36:
    case 52: case 53: case 54:
    case 85: case 86: case 118: return false;
    default: return true;
    }
}

std::string_view drawnSymbol(Element element) noexcept {
    switch (element) {
    case Element::b: return "B";
    case Element::c: return "C";
    case Element::n: return "N";
    case Element::o: return "O";
    case Element::p: return "P";
    case Element::s: return "S";
    case Element::se: return "Se";
    case Element::as: return "As";
    // Other symbols are drawn as the table spells them, the wildcard as "*".
    default: return description(element);
    }
}

} // namespace smilesdrawer

std::span<const platform::EnumerationCase<smilesdrawer::Element>>
platform::EnumerationTraits<smilesdrawer::Element>::cases() noexcept {
    return smilesdrawer::caseTable;
}

std::span<const platform::EnumerationCase<smilesdrawer::Element>>
platform::EnumerationTraits<smilesdrawer::Element>::textCases() noexcept {
    // Drops the first row, which is `undefined`; that case must therefore stay first in the macro
    // list.
    return std::span(smilesdrawer::caseTable).subspan(1);
}
