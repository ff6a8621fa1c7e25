/*
 * Converts ion types and molecule categories between the program's enumerations and the service's
 * by raw value, and names the service's ion types. Each conversion falls back to undefined when
 * the target has no case with that value, so none of them reports a failure.
 */
#include "Chemistry/LineTypes/ServiceEnumerations.hpp"

#include <algorithm>

namespace chemistry {

zorvikmodels::IonType serviceIonType(customunits::IonType ionType) noexcept {
    // The cast narrows to eight bits before the lookup, so raw values must stay within -128 to
    // 127; 300 would arrive as 44.
    return platform::enumFromRawValue<zorvikmodels::IonType>(static_cast<std::int8_t>(platform::rawValue(ionType)))
        .value_or(zorvikmodels::IonType::undefined);
}

customunits::IonType ionType(zorvikmodels::IonType ionType) noexcept {
    return platform::enumFromRawValue<customunits::IonType>(platform::rawValue(ionType))
        .value_or(customunits::IonType::undefined);
}

std::string_view displayName(zorvikmodels::IonType ionType) noexcept {
    switch (ionType) {
    case zorvikmodels::IonType::cation: return "Cation";
    case zorvikmodels::IonType::anion: return "Anion";
    // Leaves for the shared return below, which also serves a value outside the enumeration.
    // Without a default label, compilers can warn about a new case.
    case zorvikmodels::IonType::undefined: break;
    }
    return "Undefined";
}

std::string_view caseName(zorvikmodels::IonType ionType) noexcept {
    switch (ionType) {
    case zorvikmodels::IonType::cation: return "cation";
    case zorvikmodels::IonType::anion: return "anion";
    case zorvikmodels::IonType::undefined: break;
    }
    return "undefined";
}

std::vector<std::string_view> serviceIonTypeDisplayNames() {
    auto cases = platform::allCases<zorvikmodels::IonType>();
    // After sorting, a name's position is the rank of its raw value, not the value itself.
    std::sort(cases.begin(), cases.end(),
              [](auto a, auto b) { return platform::rawValue(a) < platform::rawValue(b); });
    std::vector<std::string_view> names;
    for (const auto value : cases) names.push_back(displayName(value));
    return names;
}

zorvikmodels::MoleculeCategory serviceCategory(MoleculeCategory category) noexcept {
    return platform::enumFromRawValue<zorvikmodels::MoleculeCategory>(
               static_cast<std::int8_t>(platform::rawValue(category)))
        .value_or(zorvikmodels::MoleculeCategory::undefined);
}

MoleculeCategory moleculeCategory(zorvikmodels::MoleculeCategory category) noexcept {
    return platform::enumFromRawValue<MoleculeCategory>(platform::rawValue(category))
        .value_or(MoleculeCategory::undefined);
}

} // namespace chemistry
