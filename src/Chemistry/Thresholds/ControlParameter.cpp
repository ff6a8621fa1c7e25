/*
 * Supplies the display texts of a control parameter: its symbol, its unit and the list of all
 * descriptions.
 */
#include "Chemistry/Thresholds/ControlParameter.hpp"

namespace chemistry {

std::string_view symbol(ControlParameter parameter) noexcept {
    switch (parameter) {
    case ControlParameter::speed: return "v";
    case ControlParameter::energy: return "E";
    // Energy density ends here too: it has a symbol but no unit text.
    case ControlParameter::energyDensity: return "\u03C1";
    case ControlParameter::none: break;
    }
    return {};
}

std::string_view unit(ControlParameter parameter) noexcept {
    switch (parameter) {
    case ControlParameter::speed: return "km/s";
    case ControlParameter::energy: return "eV";
    default: return {};
    }
}

const std::vector<std::string_view>& allControlParameterDescriptions() {
    // Filled once, on the first call, in the order of allCases; later calls return a reference to
    // the same vector.
    static const std::vector<std::string_view> descriptions = [] {
        std::vector<std::string_view> texts;
        for (const auto parameter : platform::allCases<ControlParameter>())
            texts.push_back(platform::description(parameter));
        return texts;
    }();
    return descriptions;
}

} // namespace chemistry
