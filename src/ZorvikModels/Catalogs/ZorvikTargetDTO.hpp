/*
 * Holds one impact target as a plain value, with encode and decode to move it to and from a coder.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikModels/Coding/Enumerations.hpp"

namespace zorvikmodels {

/// An impact target. `contaminations` is the JSON text of the target's contamination list.
struct ZorvikTargetDTO {
    std::optional<platform::UUID> id;
    std::string name;
    // A new record starts as metal, since TargetType has no unknown case to start from.
    TargetType type = TargetType::metal;
    std::optional<std::string> material;
    std::optional<std::string> serial;
    std::optional<std::string> contaminations;
    // The solvent and the solutes are held by identifier, not as embedded records.
    std::optional<platform::UUID> solvent;
    std::optional<platform::UUID> solute1;
    // Belongs to solute1 by name only; either optional can be set without the other.
    std::optional<double> solute1Molarity;
    std::optional<platform::UUID> solute2;
    std::optional<double> solute2Molarity;
    std::optional<platform::UUID> solute3;
    std::optional<double> solute3Molarity;
    std::optional<std::string> info;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikTargetDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
