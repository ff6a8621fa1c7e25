/*
 * Turns intents posted on the service into opened windows and brings up the resource download
 * window when it is needed. A posting reaches handledIntentDidChange through the subscription,
 * passes through the type tests of openWindowForIntent and is then cleared. Branches that cannot
 * open their window report the reason through the posting's outcome. A reference database import
 * with a file is the one path that goes on after the posting is cleared: a worker reads the file,
 * and its completion either asks for the update or fails the request.
 */
#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"

#include <fmt/format.h>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/TextDecoding.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics {

// Both opener functions must be set, because they are called without a test and an empty
// std::function throws.
VelorametricsAppScene::VelorametricsAppScene(VelorametricsAppModel& appModel, PreferenceManager& preferences,
                                             AppIntentService& service, WindowOpener opener)
    : appModel_(appModel), preferences_(preferences), service_(service), opener_(std::move(opener)) {
    subscription_ = service.onChange([this] { handledIntentDidChange(); });
}

void VelorametricsAppScene::openFetchResourcesIfNeeded(ScenePhase phase) {
    if (phase != ScenePhase::active || didOpen_) return;
    // Set before the model is asked, so the first activation uses up the chance even when nothing
    // is needed. If the need arises later, a second activation still opens nothing.
    didOpen_ = true;
    if (appModel_.needsToFetchResources.value()) opener_.openWindow(rawValue(AppWindows::fetchRessources));
}

void VelorametricsAppScene::handledIntentDidChange() {
    // A copy, so the intent stays valid during dispatch even if the service's value changes
    // meanwhile.
    const auto handled = service_.handledIntent.value();
    // Stops at an empty posting, so the clearing below cannot be dispatched as an intent.
    if (!handled) return;
    openWindowForIntent(*handled);
    service_.handledIntent.send(std::nullopt);
}

namespace {

/// Tells whoever waits for the posting that its window did not open, and why.
void openedNothing(const AppIntentService::HandledIntent& handled, std::string why) {
    // The posting holds the outcome weakly: when nobody waits any more, the lock yields null and
    // the reason is dropped.
    if (const auto outcome = handled.outcome.lock()) outcome->fail(std::move(why));
}

/// The text as a sentence: with a full stop unless it ends with one of its own.
std::string asSentence(std::string text) {
    // "Unknown error" becomes "Unknown error.", while "Really?" stays as it is. The empty test
    // must come first, since back() on an empty string is undefined.
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
    return text;
}

std::string projectName(const std::optional<ProjectEntity>& project) {
    return project ? "the project \"" + project->project + "\"" : std::string("no project");
}

} // namespace

// The first matching type decides, and an intent that matches none falls through without a window
// or a failure. Only failures are reported here, never success.
void VelorametricsAppScene::openWindowForIntent(const AppIntentService::HandledIntent& handled) {
    // An intent that cannot open its window says so to whoever waits for it: a request is never
    // told success for a window that did not open.
    if (const auto* intent = AppIntentService::intentAs<OpenCatalogIntent>(handled)) {
        // For a catalog named "Air" without a locator, the reason reads: "Air" has no window
        // without a project. With a project, the last three words are left out.
        if (intent->locator)
            opener_.openLocator(*intent->locator);
        else
            openedNothing(handled, fmt::format("No catalog window opened: {} has no window{}.",
                                               intent->catalog ? "\"" + intent->catalog->catalog + "\"" : std::string("the catalog"),
                                               intent->project ? "" : " without a project"));
    } else if (const auto* intent = AppIntentService::intentAs<OpenLineTypesDatabaseIntent>(handled)) {
        opener_.openWindow(rawValue(intent->window));
    } else if (const auto* intent = AppIntentService::intentAs<OpenStatisticsViewerIntent>(handled)) {
        if (intent->locator) {
            opener_.openLocator(*intent->locator);
        } else {
            const WindowKind* kind = intent->statistics ? WindowKindRegistry::shared().kind(*intent->statistics) : nullptr;
            const std::string window = kind ? "The " + kind->title + " window" : std::string("No statistics window");
            // A missing project is named before a missing spectrum, so projectName is reached only
            // with a project present.
            openedNothing(handled, !intent->project
                                       ? window + " did not open: it needs a project."
                                       : window + " did not open: it shows one spectrum, and none is named or "
                                                  "selected in " + projectName(intent->project) + ".");
        }
    } else if (const auto* intent = AppIntentService::intentAs<OpenWindowIntent>(handled)) {
        // Two cases end in the failure: no type was given, or appWindow knows no window for the
        // type.
        if (const auto window = intent->type ? appWindow(*intent->type) : std::nullopt)
            opener_.openWindow(rawValue(*window));
        else
            openedNothing(handled, "No window opened: " +
                                       (intent->type ? "\"" + std::string(platform::description(*intent->type)) + "\" has none."
                                                     : std::string("none was named.")));
    } else if (AppIntentService::intentAs<OpenAboutIntent>(handled)) {
        opener_.openWindow(rawValue(AppWindows::aboutView));
    } else if (const auto* intent = AppIntentService::intentAs<ImportDataIntent>(handled)) {
        if (intent->source != ImportDataSource::referenceDatabase) return;
        if (!intent->file) return askForResourceUpdate();
        // A file named with the request is read before anything is asked for: one that is missing
        // or is no reference database fails the request, saying why, and changes nothing. The
        // reading runs on a worker; whoever waits keeps waiting until it is done.
        const auto file = intent->file->url;
        // Locked now and moved into the completion, so the outcome outlives the posting, which is
        // cleared while the worker still reads.
        auto outcome = handled.outcome.lock();
        // The worker's function captures only its own copy of the file location, never the scene,
        // which belongs to the main thread.
        auto reading = platform::startTask(platform::workerExecutor(), [file](std::stop_token stop) {
            platform::checkCancellation(stop);
            // Serves as the check of the file: nothing it returns is kept, and an exception makes
            // the task result a failure.
            AppDatabase::openDownloadedDatabase(file);
        });
        reading.onCompletion([this, alive = std::weak_ptr<bool>(alive_), file,
                              outcome = std::move(outcome)](const platform::TaskResult<void>& result) {
            // The weak pointer expires with the scene, so this test must precede every use of
            // this, including the call on success.
            if (!alive.lock()) return;
            if (result.succeeded()) return askForResourceUpdate();
            const auto why = platform::errorDescription(result.error(), "Unknown error");
            if (outcome)
                outcome->fail(fmt::format("No reference database was imported from {}: {}",
                                          platform::escapeInvalidUTF8(file.native()), asSentence(why)));
        });
    }
}

void VelorametricsAppScene::askForResourceUpdate() {
    // Both flags are set before the window opens, so whatever the opening runs already finds the
    // update pending.
    preferences_.setPendingRessourceUpdate(true);
    appModel_.needsToFetchResources.send(true);
    opener_.openWindow(rawValue(AppWindows::fetchRessources));
}

} // namespace velorametrics
