#pragma once

// The intent that opens the line types database window ("Line Types Database").

#include <string>
#include <string_view>

#include "Velorametrics/Intents/AppIntentService.hpp"

namespace velorametrics {

/// The identifier of the line types database window.
inline constexpr std::string_view lineDatabaseViewWindow = "lineDatabaseView";

class OpenLineTypesDatabaseIntent : public AppIntentBase<OpenLineTypesDatabaseIntent> {
public:
    static constexpr std::string_view staticTitle = "Open Line Types Database";

    /// The identifier of the window to open.
    std::string window{lineDatabaseViewWindow};

    /// Publishes a copy on the service; the application scene opens the window. Main thread.
    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

} // namespace velorametrics
