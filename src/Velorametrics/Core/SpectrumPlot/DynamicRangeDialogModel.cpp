/*
 * Holds one number and exchanges it with a text field through a locale-aware formatter. `text`
 * renders the value and `commit` parses an entry, replacing the value only when it lies in the
 * accepted range.
 */
#include "Velorametrics/Core/SpectrumPlot/DynamicRangeDialogModel.hpp"

#include <cmath>

#include "Velorametrics/Core/Instruments/QuantityRanges.hpp"

namespace velorametrics {

DynamicRangeDialogModel::DynamicRangeDialogModel(double dynamicRange, platform::Locale locale)
    : dynamicRange_(dynamicRange) {
    formatter_.locale = std::move(locale);
    formatter_.maximumFractionDigits = 6;
}

std::string DynamicRangeDialogModel::text() const { return platform::exactString(formatter_, dynamicRange_).value_or(""); }

bool DynamicRangeDialogModel::isAcceptable(double value) { return quantityranges::dynamicRange.holds(value); }

// Unchanged text succeeds before the range check, so a starting value outside the range, which the
// constructor does not test, can still be confirmed as it stands.
bool DynamicRangeDialogModel::commit(std::string_view text) {
    // The text as shown is no entry: its rounded value would replace the exact one.
    if (text == this->text()) return true;
    const auto value = formatter_.number(text);
    if (!value || !isAcceptable(*value)) return false;
    dynamicRange_ = *value;
    return true;
}

} // namespace velorametrics
