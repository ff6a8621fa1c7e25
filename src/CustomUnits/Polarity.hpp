#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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
