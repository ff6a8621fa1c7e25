#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace chemistry {

// Physical-property enumerations of elements and line types. Each is stored by its integer raw
// value; enumFromText reads the texts of the element table exactly (every character counts,
// the leading zero-width spaces of some texts included).

enum class CrystalStructure : std::int64_t {
    cubic = 0, fcc = 1, fcdc = 2, bcc = 3, hexagonal = 4, hcp = 5, dhcp = 6,
    orthorhombic = 7, rhombohedral = 8, tetragonal = 9, monoclinic = 10, undefined = 99
};

enum class ElementCategory : std::int64_t {
    diatomicNonmetal = 0, polyatomicNonmetal, nobleGas, alkaliMetal, alkalineEarthMetal,
    metalloid, transitionMetal, postTransitionMetal, lanthanide, actinide, unknown
};

enum class MagneticOrdering : std::int64_t {
    diamagnetic = 0, paramagnetic = 1, ferromagnetic = 2, antiferromagnetic = 3, nonmagnetic = 4, undefined = 8
};

enum class StateOfMatter : std::int64_t { solid = 0, gaseous, arteficial, unknown };

using platform::description;
using platform::rawValue;

/// A stored column value; integers that are no raw value read as `undefined`.
CrystalStructure crystalStructureFromDatabaseValue(std::int64_t raw) noexcept;
/// A stored column value; integers that are no raw value read as `undefined`.
MagneticOrdering magneticOrderingFromDatabaseValue(std::int64_t raw) noexcept;
/// `undefined` first (0), then the other cases in declaration order.
std::int64_t sortIndex(MagneticOrdering value) noexcept;
std::optional<MagneticOrdering> magneticOrderingFromSortIndex(std::int64_t index) noexcept;

} // namespace chemistry

// The text initialisers are failable and read the element table's texts, not the descriptions;
// the `unknown` cases of ElementCategory and StateOfMatter are never read from text.

template <> struct platform::EnumerationTraits<chemistry::CrystalStructure> {
    using E = chemistry::CrystalStructure;
    static constexpr std::string_view name = "CrystalStructure";
    static constexpr bool failableTextInitialiser = true;
    static std::span<const EnumerationCase<E>> cases();
    static std::span<const EnumerationCase<E>> textCases();
};

template <> struct platform::EnumerationTraits<chemistry::ElementCategory> {
    using E = chemistry::ElementCategory;
    static constexpr std::string_view name = "ElementCategory";
    static constexpr bool failableTextInitialiser = true;
    static std::span<const EnumerationCase<E>> cases();
    static std::span<const EnumerationCase<E>> textCases();
};

template <> struct platform::EnumerationTraits<chemistry::MagneticOrdering> {
    using E = chemistry::MagneticOrdering;
    static constexpr std::string_view name = "MagneticOrdering";
    static constexpr bool failableTextInitialiser = true;
    static std::span<const EnumerationCase<E>> cases();
    static std::span<const EnumerationCase<E>> textCases();
};

template <> struct platform::EnumerationTraits<chemistry::StateOfMatter> {
    using E = chemistry::StateOfMatter;
    static constexpr std::string_view name = "StateOfMatter";
    static constexpr bool failableTextInitialiser = true;
    static std::span<const EnumerationCase<E>> cases();
    static std::span<const EnumerationCase<E>> textCases();
};
