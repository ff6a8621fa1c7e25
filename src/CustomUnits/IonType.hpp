#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"

namespace customunits {

/// Whether something concerns positive ions, negative ions or neither. Stored as its raw value.
enum class IonType : std::int64_t { cation = 0, anion = 1, undefined = 2 };

/// 0, 1 and 2 give the cases; every other integer gives none.
constexpr std::optional<IonType> ionTypeFromRawValue(std::int64_t raw) noexcept {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<IonType>(raw);
}

constexpr std::int64_t rawValue(IonType type) noexcept { return static_cast<std::int64_t>(type); }

constexpr std::string_view description(IonType type) noexcept {
    switch (type) {
    case IonType::cation: return "Cation";
    case IonType::anion: return "Anion";
    case IonType::undefined: return "Undefined";
    }
    return "Undefined";
}

/// anion, cation, undefined (the order of the pickers).
const std::vector<IonType>& ionTypeAllCases();
/// cation, anion, undefined.
const std::vector<IonType>& ionTypeCasesList();

} // namespace customunits

/// Stored as a single integer, its raw value; other integers fail as corrupted data.
template <>
struct platform::Codable<customunits::IonType> {
    static void encode(platform::Encoder& encoder, const customunits::IonType& value) {
        platform::encodeRawValue(encoder, value);
    }
    static customunits::IonType decode(platform::Decoder& decoder) {
        return platform::decodeRawValue<customunits::IonType>(
            decoder, "IonType", [](std::int64_t raw) { return customunits::ionTypeFromRawValue(raw).has_value(); });
    }
};
