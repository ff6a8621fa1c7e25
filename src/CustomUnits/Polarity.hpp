#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"

namespace customunits {

/// The signal polarity a spectrometer records. Stored as its raw value.
enum class Polarity : std::int64_t { negative = 0, positive = 1, dual = 2 };

/// 0, 1 and 2 give the cases; every other integer gives none.
constexpr std::optional<Polarity> polarityFromRawValue(std::int64_t raw) noexcept {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<Polarity>(raw);
}

constexpr std::int64_t rawValue(Polarity polarity) noexcept { return static_cast<std::int64_t>(polarity); }

constexpr std::string_view description(Polarity polarity) noexcept {
    switch (polarity) {
    case Polarity::negative: return "Negative Polarity";
    case Polarity::positive: return "Positive Polarity";
    case Polarity::dual: return "Dual Polarity";
    }
    return "Dual Polarity";
}

/// positive, negative, dual.
const std::vector<Polarity>& polarityAllCases();
/// positive, negative, dual.
const std::vector<Polarity>& polarityCasesList();

} // namespace customunits

/// Stored as a single integer, its raw value; other integers fail as corrupted data.
template <>
struct platform::Codable<customunits::Polarity> {
    static void encode(platform::Encoder& encoder, const customunits::Polarity& value) {
        platform::encodeRawValue(encoder, value);
    }
    static customunits::Polarity decode(platform::Decoder& decoder) {
        return platform::decodeRawValue<customunits::Polarity>(
            decoder, "Polarity", [](std::int64_t raw) { return customunits::polarityFromRawValue(raw).has_value(); });
    }
};
