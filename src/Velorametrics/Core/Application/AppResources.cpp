#include "Velorametrics/Core/Application/AppResources.hpp"

#include <mutex>

#include "Platform/Foundation/Error.hpp"
#include "Primitives/Locking/Locked.hpp"

namespace velorametrics {

AppResources AppResources::current() {
    static primitives::Locked<AppResources> box(std::in_place, [] {
        const std::string host = VELO_RESOURCES_HOST;
        // The server's address is part of the build; a malformed one is a packaging fault.
        if (host.rfind("https://", 0) != 0 || host.size() <= 8 || !host.ends_with("/VelorametricsResources"))
            platform::fatalError("Invalid resources host " + host);
        return host;
    }());
    return box.wrappedValue();
}

} // namespace velorametrics
