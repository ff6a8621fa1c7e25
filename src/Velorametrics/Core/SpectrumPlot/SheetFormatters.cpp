/*
 * Creates a fresh formatter on each call, so one caller's changes do not affect another's.
 */
#include "Velorametrics/Core/SpectrumPlot/SheetFormatters.hpp"

namespace velorametrics {

std::shared_ptr<platform::NumberFormatter> decimalFormatter() {
    auto formatter = std::make_shared<platform::NumberFormatter>();
    formatter->maximumFractionDigits = 6;
    return formatter;
}

} // namespace velorametrics
