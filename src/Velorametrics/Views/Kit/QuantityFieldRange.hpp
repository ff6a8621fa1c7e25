#pragma once

// A field's range of refusal for a physical quantity's range.

#include "UIExtensions/NumberRefusal.hpp"
#include "Velorametrics/Core/Instruments/QuantityRanges.hpp"

namespace velorametrics {

inline uiextensions::NumberRange fieldRange(const QuantityRange& range) {
    return {[range](double value) { return range.holds(value); }, range.words};
}

} // namespace velorametrics
