#include "Velorametrics/Core/Application/AppResources.hpp"

#include <cstdlib>

namespace velorametrics {

std::string AppResources::builtInHost() { return VELO_RESOURCES_HOST; }

AppResources AppResources::configured(const std::string& siteHost) {
    // A malformed address is not fatal here: the download refuses it with a message, and the
    // program goes on with the database it has.
    if (const char* variable = std::getenv(hostVariable); variable && *variable) return AppResources(variable);
    if (!siteHost.empty()) return AppResources(siteHost);
    return AppResources(builtInHost());
}

} // namespace velorametrics
