#include "Velorametrics/Core/SpectrumPlot/SheetFormatters.hpp"

namespace velorametrics {

namespace {
std::shared_ptr<platform::NumberFormatter> fractional(const char* pattern) {
    auto formatter = std::make_shared<platform::NumberFormatter>();
    formatter->minimumFractionDigits = 1;
    formatter->maximumFractionDigits = 3;
    formatter->setPositiveFormat(pattern);
    return formatter;
}
} // namespace

std::shared_ptr<platform::NumberFormatter> nanosecondsFormatter() {
    auto formatter = fractional("# ns");
    formatter->multiplier = 1e9;
    return formatter;
}

std::shared_ptr<platform::NumberFormatter> speedFormatter() { return fractional("# km/s"); }

std::shared_ptr<platform::NumberFormatter> decimalFormatter() {
    auto formatter = std::make_shared<platform::NumberFormatter>();
    formatter->maximumFractionDigits = 6;
    return formatter;
}

} // namespace velorametrics
