#pragma once

// Checks shared by the profile and fit code of the line-shape models (not part of the API).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace chemistry::detail {

/// 1 without external parameters, else the first element; throws
/// `inproperProfileFitParameters` when it is missing or not a whole number from 0 to 2⁶³ − 1.
std::int64_t componentCount(const std::optional<std::vector<double>>& externalParameters);

/// Throws `inproperProfileFitParameters` when `have` values cannot hold `components` ×
/// `slotsPerComponent`; `what` names the list in the message.
void requireSlots(std::size_t have, std::int64_t components, std::int64_t slotsPerComponent, std::string_view what);

} // namespace chemistry::detail
