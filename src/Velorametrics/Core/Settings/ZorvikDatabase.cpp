/*
 * Builds the connection defaults once, on the first call, even when several threads make it
 * together.
 */
#include "Velorametrics/Core/Settings/ZorvikDatabase.hpp"

#include <string>

#include "ZorvikQuery/ServerPresets.hpp"

namespace velorametrics {

ZorvikDatabase ZorvikDatabase::shared() {
    static const ZorvikDatabase instance = [] {
        ZorvikDatabase defaults;
        defaults.defaultRoute = zorvikquery::QueryRoute::none;
        // The first preset decides the host, so that list must not be empty.
        defaults.defaultHost = std::string(zorvikquery::presetServers().front().host);
        defaults.localhost = "127.0.0.1";
        defaults.defaultPort = 8080;
        return defaults;
    }();
    return instance;
}

} // namespace velorametrics
