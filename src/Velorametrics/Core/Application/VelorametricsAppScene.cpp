#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"

#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics {

VelorametricsAppScene::VelorametricsAppScene(VelorametricsAppModel& appModel, PreferenceManager& preferences,
                                             AppIntentService& service, WindowOpener opener)
    : appModel_(appModel), preferences_(preferences), service_(service), opener_(std::move(opener)) {
    subscription_ = service.onChange([this] { handledIntentDidChange(); });
}

void VelorametricsAppScene::openFetchResourcesIfNeeded(ScenePhase phase) {
    if (phase != ScenePhase::active || didOpen_) return;
    didOpen_ = true;
    if (appModel_.needsToFetchResources.value()) opener_.openWindow(rawValue(AppWindows::fetchRessources));
}

void VelorametricsAppScene::handledIntentDidChange() {
    const auto handled = service_.handledIntent.value();
    if (!handled) return;
    openWindowForIntent(*handled);
    service_.handledIntent.send(std::nullopt);
}

void VelorametricsAppScene::openWindowForIntent(const AppIntentService::HandledIntent& handled) {
    if (const auto* intent = AppIntentService::intentAs<OpenCatalogIntent>(handled)) {
        if (intent->locator) opener_.openLocator(*intent->locator);
    } else if (const auto* intent = AppIntentService::intentAs<OpenLineTypesDatabaseIntent>(handled)) {
        opener_.openWindow(rawValue(intent->window));
    } else if (const auto* intent = AppIntentService::intentAs<OpenStatisticsViewerIntent>(handled)) {
        if (intent->locator) opener_.openLocator(*intent->locator);
    } else if (const auto* intent = AppIntentService::intentAs<OpenWindowIntent>(handled)) {
        if (const auto window = intent->type ? appWindow(*intent->type) : std::nullopt)
            opener_.openWindow(rawValue(*window));
    } else if (AppIntentService::intentAs<OpenAboutIntent>(handled)) {
        opener_.openWindow(rawValue(AppWindows::aboutView));
    } else if (const auto* intent = AppIntentService::intentAs<ImportDataIntent>(handled)) {
        if (intent->source == ImportDataSource::referenceDatabase) {
            preferences_.setPendingRessourceUpdate(true);
            appModel_.needsToFetchResources.send(true);
            opener_.openWindow(rawValue(AppWindows::fetchRessources));
        }
    }
}

} // namespace velorametrics
