/*
 * Turns a look-up that finds nothing or fails into an empty result, which storedFormula then shows
 * as a placeholder text.
 */
#include "Velorametrics/Core/Lines/StoredLineType.hpp"

namespace velorametrics {

std::optional<chemistry::LineType> storedLineType(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    // Exceptions not derived from std::exception still reach the caller.
    try {
        return chemistry::LineType::fromReferenceDatabase(uuid);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string storedFormula(const std::optional<platform::UUID>& uuid) {
    const auto type = storedLineType(uuid);
    return type ? type->formula() : std::string("???");
}

} // namespace velorametrics
