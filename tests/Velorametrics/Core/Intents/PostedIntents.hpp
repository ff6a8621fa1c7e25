#pragma once

// What the application scene does with a catalog or statistics posting, for tests that have no
// scene: the locator of the window it opens.

#include <optional>

#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"

namespace velorametrics::testing {

inline std::optional<WindowLocator> requestedLocator(const AppIntentService::HandledIntent& handled) {
    if (const auto* catalog = AppIntentService::intentAs<OpenCatalogIntent>(handled)) return catalog->locator;
    if (const auto* statistics = AppIntentService::intentAs<OpenStatisticsViewerIntent>(handled))
        return statistics->locator;
    return std::nullopt;
}

} // namespace velorametrics::testing
