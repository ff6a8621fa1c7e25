#include "Velorametrics/Core/Intents/IntentEnumerations.hpp"

#include <array>

namespace velorametrics {

std::string_view displayTitle(StatisticsViewer value) noexcept {
    static constexpr std::array<std::string_view, 5> titles{"Cluster Sequence", "Molecule Sequence",
                                                            "Composition Speed Dependence",
                                                            "Line Area Speed Dependence", "Molecule Speed Dependence"};
    return titles[static_cast<std::size_t>(value)];
}

std::string_view displayTitle(CatalogType value) noexcept {
    static constexpr std::array<std::string_view, 7> titles{
        "Line Types Catalog", "Composition Types Catalog", "Cluster Types Catalog", "Instruments", "Targets",
        "Materials",          "Spectrum Template"};
    return titles[static_cast<std::size_t>(value)];
}

} // namespace velorametrics
