#pragma once

// What the application scene does besides showing windows: it opens the resource download window
// at the first activation when resources must be fetched, and turns every intent posted on the
// intent service into an opened window, then clears the posting. The windows themselves are
// opened through the two functions it is given (the window manager in the program, recorders in
// tests).
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/Intents/AppWindows.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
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

    /// Handles every change of the service's posting (after the document windows have seen it);
    /// the model, store and service must outlive it.
    VelorametricsAppScene(VelorametricsAppModel& appModel, PreferenceManager& preferences, AppIntentService& service,
                          WindowOpener opener);

    /// The scene's phase changed: the first activation opens "fetchRessources" when the model
    /// needs resources then; later activations never do.
    void openFetchResourcesIfNeeded(ScenePhase phase);
    /// The dispatcher: opens the window a posted intent asks for, testing in this order the
    /// catalog intent (its locator's window), the line types database intent, the statistics
    /// intent (its locator's window), the open-window intent (the window of `appWindow(type)`),
    /// the about intent (the about window) and a reference-database import (the pending update
    /// is recorded and the resource download window opens; a file named with it is read first,
    /// on a worker, and one that is missing or no reference database fails the request and
    /// changes nothing). Intents without a locator and all others open nothing.
    void openWindowForIntent(const AppIntentService::HandledIntent& handled);

    bool didOpen() const noexcept { return didOpen_; }

private:
    /// Dispatches the current posting, then clears it.
    void handledIntentDidChange();
    /// Records the pending resource update and opens the resource download window.
    void askForResourceUpdate();

    VelorametricsAppModel& appModel_;
    PreferenceManager& preferences_;
    AppIntentService& service_;
    WindowOpener opener_;
    bool didOpen_ = false;
    platform::Cancellable subscription_;
    /// Tells a reading that ends after the scene has gone not to touch it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace velorametrics
