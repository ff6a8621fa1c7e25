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

/// The reply to a token request.
struct AccessTokenDTO {
    std::string accessToken;
    platform::Date expiresAt;
    std::string issuer;

    void encode(platform::Encoder& encoder) const;
    static AccessTokenDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
