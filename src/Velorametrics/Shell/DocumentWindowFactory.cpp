#include "Velorametrics/Shell/DocumentWindowFactory.hpp"

#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Shell/DocumentController.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModels.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"

namespace velorametrics {

namespace {

DocumentWindowModel::Environment programEnvironment(PreferenceManager& preferences) {
    DocumentWindowModel::Environment environment;
    // The settings store lives as long as the program; the windows only borrow it.
    environment.preferences = std::shared_ptr<VelorametricsViewModelPreferences>(std::shared_ptr<void>(), &preferences);
    environment.services.copyDatabaseFromApplicationSupport = [](const std::filesystem::path& destination) {
        AppDatabase::shared()->copyDatabaseFromApplicationSupport(destination);
    };
    return environment;
}

/// Where the split between plot and line table of the document windows is kept.
constexpr const char* dataSplitKey = "DocumentWindowDataSplit";

LineTableLayoutStore programLineTableLayout(PreferenceManager& preferences) {
    platform::UserDefaults& defaults = preferences.userDefaults();
    return LineTableLayoutStore{
        [&defaults] { return defaults.object(LineTableView::layoutKey); },
        [&defaults](const platform::PlistValue& record) { defaults.set(LineTableView::layoutKey, record); }};
}

} // namespace

void installDocumentWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel,
                                  PreferenceManager& preferences, AppIntentService& service) {
    // The open windows by project, for the intents that name a project; as long-lived as the factory.
    auto models = std::make_shared<DocumentWindowModels>(service);
    windows.setDocumentWindowFactory(
        [&windows, &appModel, &preferences, models](std::shared_ptr<VelorametricsDocument> document,
                                                    std::optional<std::filesystem::path> file) -> QWidget* {
            auto environment = programEnvironment(preferences);
            environment.file = file;
            auto* window = new VelorametricsDocumentView(
                std::move(document), appModel, std::move(environment), programLineTableLayout(preferences),
                *models, nullptr,
                uiextensions::TableLayoutStore::inDefaults(preferences.userDefaults(), std::string(dataSplitKey)));
            if (file) window->setWindowFilePath(QString::fromStdString(file->string()));
            auto* controller = new DocumentController(*window, file);
            controller->fileDidChange = [&windows, window](const std::filesystem::path& saved) {
                windows.documentFileDidChange(window, saved);
            };
            controller->windowOfFile = [&windows](const std::filesystem::path& path) {
                return windows.documentWindow(path);
            };
            // The document shows whatever the state of a resource download: the user works on with
            // the reference database they have.
            return window;
        },
        true);
}

} // namespace velorametrics
