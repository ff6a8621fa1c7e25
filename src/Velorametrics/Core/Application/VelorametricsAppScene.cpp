#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"

#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"

namespace velorametrics {

VelorametricsAppScene::VelorametricsAppScene(VelorametricsAppModel& appModel, PreferenceManager& preferences,
                                             AppIntentService& service, WindowOpener opener,
                                             const WindowKindRegistry& kinds)
    : appModel_(appModel), preferences_(preferences), opener_(std::move(opener)), kinds_(kinds) {
    subscription_ = service.handledIntent.sink([this](const std::optional<AppIntentService::HandledIntent>& handled) {
        if (handled) handle(*handled);
    });
}

void VelorametricsAppScene::openFetchResourcesIfNeeded(ScenePhase phase) {
    if (phase != ScenePhase::active || didOpen_) return;
    didOpen_ = true;
    if (appModel_.needsToFetchResources.value()) opener_.openWindow(rawValue(AppWindows::fetchRessources));
}

void VelorametricsAppScene::handle(const AppIntentService::HandledIntent& handled) {
    if (AppIntentService::intentAs<OpenCatalogIntent>(handled) ||
        AppIntentService::intentAs<OpenStatisticsViewerIntent>(handled)) {
        openWindowForIntent(handled, opener_.openLocator);
        return;
    }
    if (const auto* intent = AppIntentService::intentAs<OpenLineTypesDatabaseIntent>(handled)) {
        opener_.openWindow(rawValue(intent->window));
        return;
    }
    if (const auto* intent = AppIntentService::intentAs<OpenWindowIntent>(handled)) {
        const WindowKind* kind = intent->type ? kinds_.kind(*intent->type) : nullptr;
        if (kind) opener_.openWindow(kind->key);
        return;
    }
    if (const auto* intent = AppIntentService::intentAs<ImportDataIntent>(handled)) {
        if (intent->source == ImportDataSource::referenceDatabase) {
            preferences_.setPendingRessourceUpdate(true);
            appModel_.needsToFetchResources.send(true);
            opener_.openWindow(rawValue(AppWindows::fetchRessources));
        }
    }
}

} // namespace velorametrics
