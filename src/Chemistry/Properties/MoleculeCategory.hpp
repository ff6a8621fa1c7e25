#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "Support/Color.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/RichText.hpp"

namespace chemistry {

/// The category of the species behind a line type. Stored by its raw value (13 names no case);
/// the declaration order below is that of allCases.
enum class MoleculeCategory : std::int64_t {
    undefined = 0,
    cluster = 21,
    waterCluster = 1,
    heavyWaterCluster = 23,
    saltWaterCluster = 2,
    organicWaterCluster = 11,
    metalWaterCluster = 20,
    organicCluster = 18,
    heavyOrganicCluster = 25,
    hydrogenCluster = 8,
    carbonCluster = 9,
    metalCluster = 3,
    ammoniaCluster = 22,
    heavyAmmoniaCluster = 24,
    carboxylicAcid = 4,
    aminoAcid = 5,
    aminoAcidFragment = 17,
    fattyAcid = 6,
    fattyAcidFragment = 19,
    metal = 7,
    metalOxide = 10,
    alkaliMetal = 12,
    hydrocarbon = 14,
    pah = 26,
    peptide = 15,
    functionalGroup = 16,
};

// description: the display name ("Water Cluster Ion", ...).
using platform::description;
using platform::rawValue;

/// A stored column value; integers that are no raw value read as `undefined`.
MoleculeCategory moleculeCategoryFromDatabaseValue(std::int64_t raw) noexcept;
/// The key text; the salt-water key keeps its historic spelling "saltWaterClusterr".
std::string_view key(MoleculeCategory value) noexcept;
std::optional<MoleculeCategory> moleculeCategoryFromKey(std::string_view key) noexcept;
/// Position in sorted lists, 0 to 25.
std::int64_t sortIndex(MoleculeCategory value) noexcept;
std::optional<MoleculeCategory> moleculeCategoryFromSortIndex(std::int64_t index) noexcept;
/// The display names ordered by sort index.
const std::vector<std::string_view>& moleculeCategorySortedDescriptions();
/// An explanatory paragraph for the compound classes; empty for the others.
std::string_view longDescription(MoleculeCategory value) noexcept;
bool hasBulkProperties(MoleculeCategory value) noexcept;
bool hasThermalProperties(MoleculeCategory value) noexcept;

/// The case name of the category's default colour in the named colour table ("skyBlueCrayola";
/// "macOsLabelColor" for the system label colour).
std::string_view defaultColorName(MoleculeCategory value) noexcept;
/// Every category with its default colour (opaque).
std::map<MoleculeCategory, support::Color> moleculeCategoryDefaultColorTable();
/// The default colours as drawable colours; the application fills the colour table with these
/// at start-up.
std::map<MoleculeCategory, platform::PlatformColor> moleculeCategoryDefaultColors();

/// The process-wide colour table of the categories, empty until the application fills it at start.
std::map<MoleculeCategory, platform::PlatformColor> moleculeCategoryColors();
void setMoleculeCategoryColors(std::map<MoleculeCategory, platform::PlatformColor> colors);
/// The category's entry in the table; the system label colour when it has none.
platform::PlatformColor color(MoleculeCategory value);

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::MoleculeCategory> {
    using E = chemistry::MoleculeCategory;
    static constexpr std::string_view name = "MoleculeCategory";
    static std::span<const EnumerationCase<E>> cases();
};
