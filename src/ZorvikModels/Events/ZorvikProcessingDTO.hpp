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

/// The processing results (classification) of one impact event.
struct ZorvikProcessingDTO {
    std::optional<platform::UUID> id;
    std::optional<double> mlType;
    std::optional<double> mlType0;
    std::optional<double> mlType1;
    std::optional<double> mlType2;
    std::optional<double> mlType3;
    std::optional<double> mlType4;
    std::optional<double> mlType5;
    std::optional<double> mlType6;
    bool isMlReference = false;
    std::optional<platform::UUID> userTypeID;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikProcessingDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
