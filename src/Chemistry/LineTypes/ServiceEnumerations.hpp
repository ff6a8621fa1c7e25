#pragma once

// Translations between the chemistry enumerations and those of the web data service. Both
// sides give each case the same raw value but declare the cases in different orders, so the
// translation goes by raw value, never by position.

#include <string_view>
#include <vector>

#include "Chemistry/Properties/MoleculeCategory.hpp"
#include "CustomUnits/IonType.hpp"
#include "ZorvikModels/Coding/Enumerations.hpp"

namespace chemistry {

zorvikmodels::IonType serviceIonType(customunits::IonType ionType) noexcept;
customunits::IonType ionType(zorvikmodels::IonType ionType) noexcept;
/// "Cation", "Anion", "Undefined".
std::string_view displayName(zorvikmodels::IonType ionType) noexcept;
/// "cation", "anion", "undefined".
std::string_view caseName(zorvikmodels::IonType ionType) noexcept;
/// The display names of every service polarity by raw value: "Cation", "Anion", "Undefined".
std::vector<std::string_view> serviceIonTypeDisplayNames();

zorvikmodels::MoleculeCategory serviceCategory(MoleculeCategory category) noexcept;
MoleculeCategory moleculeCategory(zorvikmodels::MoleculeCategory category) noexcept;

} // namespace chemistry
