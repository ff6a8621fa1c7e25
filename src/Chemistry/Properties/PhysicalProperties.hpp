#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"

namespace chemistry {

// Physical-property enumerations of elements and line types. Each is stored by its integer raw
// value; `...FromText` reads the texts of the element table exactly (every character counts,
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

template <typename E>
constexpr std::int64_t rawValue(E value) noexcept { return static_cast<std::int64_t>(value); }

std::optional<CrystalStructure> crystalStructureFromRawValue(std::int64_t raw) noexcept;
std::optional<CrystalStructure> crystalStructureFromText(std::string_view text) noexcept;
/// A stored column value; integers that are no raw value read as `undefined`.
CrystalStructure crystalStructureFromDatabaseValue(std::int64_t raw) noexcept;
std::string_view description(CrystalStructure value) noexcept;
const std::vector<CrystalStructure>& crystalStructureAllCases();

std::optional<ElementCategory> elementCategoryFromRawValue(std::int64_t raw) noexcept;
/// Never gives `unknown`.
std::optional<ElementCategory> elementCategoryFromText(std::string_view text) noexcept;
std::string_view description(ElementCategory value) noexcept;
const std::vector<ElementCategory>& elementCategoryAllCases();

std::optional<MagneticOrdering> magneticOrderingFromRawValue(std::int64_t raw) noexcept;
std::optional<MagneticOrdering> magneticOrderingFromText(std::string_view text) noexcept;
/// A stored column value; integers that are no raw value read as `undefined`.
MagneticOrdering magneticOrderingFromDatabaseValue(std::int64_t raw) noexcept;
std::string_view description(MagneticOrdering value) noexcept;
const std::vector<MagneticOrdering>& magneticOrderingAllCases();
/// `undefined` first (0), then the other cases in declaration order.
std::int64_t sortIndex(MagneticOrdering value) noexcept;
std::optional<MagneticOrdering> magneticOrderingFromSortIndex(std::int64_t index) noexcept;

std::optional<StateOfMatter> stateOfMatterFromRawValue(std::int64_t raw) noexcept;
/// Never gives `unknown`.
std::optional<StateOfMatter> stateOfMatterFromText(std::string_view text) noexcept;
std::string_view description(StateOfMatter value) noexcept;
const std::vector<StateOfMatter>& stateOfMatterAllCases();

} // namespace chemistry

#define VELO_CHEMISTRY_RAW_VALUE_CODABLE(Type, fromRaw)                                              \
    template <>                                                                                      \
    struct platform::Codable<chemistry::Type> {                                                      \
        static void encode(platform::Encoder& encoder, const chemistry::Type& value) {               \
            platform::encodeRawValue(encoder, value);                                                \
        }                                                                                            \
        static chemistry::Type decode(platform::Decoder& decoder) {                                  \
            return platform::decodeRawValue<chemistry::Type>(                                        \
                decoder, #Type, [](std::int64_t raw) { return chemistry::fromRaw(raw).has_value(); }); \
        }                                                                                            \
    };

VELO_CHEMISTRY_RAW_VALUE_CODABLE(CrystalStructure, crystalStructureFromRawValue)
VELO_CHEMISTRY_RAW_VALUE_CODABLE(ElementCategory, elementCategoryFromRawValue)
VELO_CHEMISTRY_RAW_VALUE_CODABLE(MagneticOrdering, magneticOrderingFromRawValue)
VELO_CHEMISTRY_RAW_VALUE_CODABLE(StateOfMatter, stateOfMatterFromRawValue)
