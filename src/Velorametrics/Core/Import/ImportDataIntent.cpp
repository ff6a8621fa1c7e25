/*
 * Turns a click on the import command into an intent posted on the service, and hands posted
 * intents to the document window whose project they name. Both ends meet only in the service's
 * handledIntent, so the button knows nothing of the windows.
 */
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"

namespace velorametrics {

std::string_view displayTitle(ImportDataSource source) noexcept {
    return source == ImportDataSource::addH5Data ? "Add H5 Data" : "Import Reference Database";
}

std::string_view importDataButtonTitle(ImportDataSource source) noexcept {
    return source == ImportDataSource::addH5Data ? "Add..." : "Reference Database...";
}

std::string_view importFileExtension(ImportDataSource source) noexcept {
    return source == ImportDataSource::addH5Data ? "h5" : "sqlite";
}

void ImportDataButton::click(const FileChooser& chooseFile, AppIntentService& service) const {
    // An empty chooser counts as a cancel; calling it would throw std::bad_function_call.
    const auto file = chooseFile ? chooseFile(importFileExtension(source)) : std::nullopt;
    if (!file) return;
    ImportDataIntent(source, file, project).perform(service);
}

platform::Cancellable observeImportDataIntents(AppIntentService& service,
                                               std::function<bool(const std::optional<ProjectEntity>&)> isProject,
                                               std::function<void(const ImportDataIntent&)> handle) {
    return service.handledIntent.sink([isProject = std::move(isProject), handle = std::move(handle)](
                                          const std::optional<AppIntentService::HandledIntent>& handled) {
        if (!handled) return;
        const auto* intent = AppIntentService::intentAs<ImportDataIntent>(*handled);
        // The project is tested first, so isProject is never asked about an empty one. The source
        // is not tested here: a reference database request that names an accepted project is
        // handed on too.
        if (intent && intent->project && isProject(intent->project)) handle(*intent);
    });
}

} // namespace velorametrics
