/*
 * Carries an export request from the button to the window that fulfils it. A click builds an
 * intent and performs it through the service; the subscription made by observeExportDataIntents
 * picks it up and, if the project is the window's own, hands it to handleExportDataIntent. That
 * function opens the CSV sheet or runs the database exporter.
 */
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"

#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"

namespace velorametrics {

std::string_view displayTitle(ExportDataType type) noexcept {
    return type == ExportDataType::exportCSV ? "CSV" : "Reference Database";
}

std::string_view exportDataButtonTitle(ExportDataType type) noexcept {
    return type == ExportDataType::exportCSV ? "CSV..." : "Reference Database ...";
}

void ExportDataButton::click(const FileChooser& chooseDatabaseFile, AppIntentService& service) const {
    std::optional<std::filesystem::path> file;
    if (dataType == ExportDataType::exportReferenceDatabase) {
        // An empty chooser function counts as a cancel, since calling an empty std::function would
        // throw.
        file = chooseDatabaseFile ? chooseDatabaseFile() : std::nullopt;
        if (!file) return;
    }
    ExportDataIntent(dataType, file, project).perform(service);
}

void handleExportDataIntent(const ExportDataIntent& intent, ExportDataWindow& window, const DatabaseExporter& exporter) {
    if (!intent.dataType) return;
    switch (*intent.dataType) {
    case ExportDataType::exportCSV: window.presentExportCSVDialog(); break;
    case ExportDataType::exportReferenceDatabase:
        // Without a destination there is nothing to copy, and no alert is shown.
        if (!intent.file) return;
        try {
            // The exporter reports failure by throwing; a std::exception is logged and shown here,
            // so it does not reach the service that delivered the intent.
            exporter(intent.file->url);
        } catch (const std::exception& error) {
            static const platform::Logger logger(std::string(applicationIdentifier), "ExportDataIntent");
            logger.error("Failed to copy reference database to {}: {}", intent.file->url.string(), error.what());
            window.presentAlert(platform::Alert("Failed to copy reference database!", error));
        }
        break;
    }
}

platform::Cancellable observeExportDataIntents(AppIntentService& service, ExportDataWindow& window,
                                               DatabaseExporter exporter) {
    // The closure owns the exporter but holds the window by reference.
    return service.handledIntent.sink(
        [&window, exporter = std::move(exporter)](const std::optional<AppIntentService::HandledIntent>& handled) {
            if (!handled) return;
            const auto* intent = AppIntentService::intentAs<ExportDataIntent>(*handled);
            // Intents of other types give a null pointer and are skipped, as are exports for
            // another project's window.
            if (intent && window.isProject(intent->project)) handleExportDataIntent(*intent, window, exporter);
        });
}

} // namespace velorametrics
