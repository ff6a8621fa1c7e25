/*
 * Adds one to the enumerator's value; gain8 stops because 9 is hdr.
 */
#include "Instruments/Gain.hpp"

namespace instruments {

std::optional<Gain> next(Gain gain) noexcept {
    if (gain == Gain::gain8 || gain == Gain::hdr) return std::nullopt;
    return static_cast<Gain>(static_cast<std::int64_t>(gain) + 1);
}

} // namespace instruments
