#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Formulas/Atom.hpp"

namespace chemistry {

class StructFormula;
using StructFormulaPointer = std::shared_ptr<StructFormula>;

/// The tree form of a formula: a leaf names an element or isotope with its count, a compound
/// holds the items of a formula, a group entry holds the formula written between parentheses
/// and the group's count. Read from formula markup or from atom tokens, written back as both.
class StructFormula {
public:
    std::int64_t factor = 1;
    std::optional<std::string> symbol;
    std::optional<std::int64_t> neutronNumber = 0;
    std::optional<std::int64_t> atomicNumber = 0;
    std::optional<std::vector<StructFormulaPointer>> compounds;
    bool isotopologue = false;

    /// Count 1, no symbol, atomic and neutron number 0, not marked, no compounds.
    StructFormula() = default;
    /// A leaf; the isotope marking rule is applied with `isotopologue`.
    static StructFormulaPointer leaf(std::optional<std::string> symbol, std::int64_t factor, std::int64_t atomicNumber,
                                     std::int64_t neutronNumber, bool isotopologue);
    /// A compound of the children; the marking rule is applied to the children, the node itself
    /// stays marked.
    static StructFormulaPointer compound(std::int64_t factor, std::vector<StructFormulaPointer> compounds,
                                         bool isotopologue);

    /// Reads formula markup into a new tree; nothing (and an error log) when it cannot be read.
    /// `charge` is set to 1, or 2 for a "++" after a one-character symbol.
    StructFormulaPointer descriptiveString2strcuturalFormula(std::string_view text, std::int64_t& charge) const;
    /// Makes this node the formula of the text ("?" leaves it a plain leaf).
    void build(std::string_view text, std::int64_t atomicNumber, std::int64_t neutronNumber, bool isotopologue,
               std::int64_t& charge);
    /// Reads atom tokens into a new tree; nothing for unpaired or nested brackets.
    StructFormulaPointer atoms2structuralFormula(const Atoms& atoms) const;
    /// Makes this node the formula of the tokens.
    void build(const Atoms& atoms);
    /// One leaf per symbol; every list must hold at least as many entries as there are symbols.
    void build(const std::vector<std::string>& symbols, const std::vector<std::uint8_t>& atomicNumbers,
               const std::vector<std::uint8_t>& neutronNumbers, const std::vector<std::uint8_t>& factors,
               bool isotopologue);

    /// The atom tokens of the formula.
    Atoms atoms() const;
    /// The formula markup.
    std::string markup() const;
    /// Mass number of a marked node (a compound sums its entries; counts are not applied).
    std::int64_t a() const;
    /// The isotope marking rule: hydrogen, neutron numbers below 1 and absent numbers are never
    /// marked; atomic number 0 takes the flag.
    void setIsotopologue(bool flag);
    bool isAtom() const noexcept { return !compounds.has_value(); }
    bool isCompound() const noexcept { return compounds.has_value(); }
};

} // namespace chemistry
