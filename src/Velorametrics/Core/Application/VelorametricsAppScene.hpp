#pragma once

// What the application scene does besides showing windows: it opens the resource download window
// at the first activation when resources must be fetched, and turns every intent posted on the
// intent service into an opened window. The windows themselves are opened through the two
// functions it is given (the window manager in the program, recorders in tests).
//
// Main thread only.

#include <functional>
#include <optional>
#include <string_view>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/Application/AppWindows.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"

namespace velorametrics {

class VelorametricsAppScene {
public:
    struct WindowOpener {
        /// Opens the single window of a window kind's key (nothing when none is declared).
        std::function<void(std::string_view key)> openWindow;
        /// Opens the window of a locator value, or brings an open one for an equal value forward.
        std::function<void(const WindowLocator&)> openLocator;
    };

    /// Subscribes to the service's postings; the model, store, service and registry must outlive
    /// it. The registry says which window an open-window intent opens.
    VelorametricsAppScene(VelorametricsAppModel& appModel, PreferenceManager& preferences, AppIntentService& service,
                          WindowOpener opener, const WindowKindRegistry& kinds = WindowKindRegistry::shared());

    /// The scene's phase changed: the first activation opens "fetchRessources" when the model
    /// needs resources then; later activations never do.
    void openFetchResourcesIfNeeded(ScenePhase phase);
    /// Opens the window a posted intent asks for; other intents are dropped.
    void handle(const AppIntentService::HandledIntent& handled);

    bool didOpen() const noexcept { return didOpen_; }

private:
    VelorametricsAppModel& appModel_;
    PreferenceManager& preferences_;
    WindowOpener opener_;
    const WindowKindRegistry& kinds_;
    bool didOpen_ = false;
    platform::Cancellable subscription_;
};

} // namespace velorametrics
