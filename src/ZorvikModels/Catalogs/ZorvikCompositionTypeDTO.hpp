/*
 * Declares a plain record in which every field is optional, so a missing value stays distinct from
 * zero or empty text; encoding and decoding are a matching pair, the latter returning a new
 * record.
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

namespace zorvikmodels {

/// A composition type as the data service exchanges it.
struct ZorvikCompositionTypeDTO {
    std::optional<platform::UUID> id;
    std::optional<std::string> name;
    std::optional<std::string> typeDescription;
    std::optional<double> density;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikCompositionTypeDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
