#pragma once

// The state of one document window that is not the project's: which sheets and alerts are
// shown, the window title, progress, and two request channels to the window's views. It also
// carries out the document-level intents for its document: create a project from a data-set
// file, import data, export data.
//
// The intent operations move to the main queue, run the import on a worker and come back to
// the main queue before they touch the model or the document; they never throw, their failures
// become alerts. Published values change on the main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Platform/Concurrency/LatestTask.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportedData.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentModelServices.hpp"

namespace velorametrics {

class VelorametricsDocumentModel : public std::enable_shared_from_this<VelorametricsDocumentModel> {
public:
    /// The event-time format of data-set files (day of year with milliseconds).
    static constexpr const char* dayOfYearMilliseconds = "y-DDD/HH:mm:ss'.'SSS";

    static std::shared_ptr<VelorametricsDocumentModel> make(std::shared_ptr<VelorametricsDocument> document,
                                                            DocumentModelServices services);

    const std::shared_ptr<VelorametricsDocument> document;
    platform::Published<bool> presentProjectDialog{false};
    platform::Published<std::optional<ImportedData>> presentImportSelectionDialog{std::nullopt};
    platform::Published<bool> presentExportCSVDialog{false};
    std::optional<platform::Alert> alert;
    platform::Published<bool> presentAlert{false};
    platform::Published<bool> presentAlertAndDismiss{false};
    /// Asks the window's views to reload with the project.
    platform::PassthroughSubject<std::shared_ptr<const Project>> requestReload;
    /// Asks the window's views to update the plot.
    platform::PassthroughSubject<std::monostate> requestPlotUpdate;
    platform::Published<std::string> windowTitle{std::string()};
    platform::Published<bool> isProcessing{false};
    platform::Published<double> progressFraction{0.0};
    platform::Published<std::string> progressReport{std::string()};
    const std::shared_ptr<platform::Progress> progress = platform::Progress::make();
    std::shared_ptr<platform::Progress> operationProgress;

    /// The "Source" of an import intent.
    using ImportSource = ImportDataSource;
    /// The "Type" of an export intent.
    enum class ExportType { exportCSV, exportReferenceDatabase };

    /// Whether an intent's "Project" (its identifier, none when the intent names none) is this
    /// document's project. The window carries out an intent only then.
    bool isProject(const std::optional<platform::UUID>& projectID) const;

    // The three intents, given the parameters they read: "File" as its path (none when the
    // intent has none), and the source or type. The "Project" parameter is never read here.

    /// Gets the alert that a failed operation raised, none when it did not fail (a cancelled
    /// import included). Runs on the main queue once the operation has ended.
    using Completion = std::function<void(const std::optional<platform::Alert>& failure)>;

    /// Imports the file and takes its project's settings into the document; the completion gets
    /// the imported data, or none (no file, or a failed import: an alert that dismisses the
    /// window, also handed to the completion).
    void createProject(
        std::optional<std::filesystem::path> file,
        std::function<void(std::optional<ImportedData>, const std::optional<platform::Alert>& failure)> completion =
            nullptr);
    /// Imports the file for the import selection sheet.
    void importData(ImportSource source, std::optional<std::filesystem::path> file, Completion completion = nullptr);
    /// `importData` with the intent's source and file; an intent without a source does nothing.
    void handleImportDataIntent(const ImportDataIntent& intent, Completion completion = nullptr);
    /// True while a data-set file is being read; `progressFraction` follows the reading.
    platform::Published<bool> isImporting{false};
    /// Ends the running import (its reader process ends with it); it then reports nothing,
    /// neither data nor an alert, and its completion gets none. Main thread.
    void cancelImport();

    /// Opens the CSV export sheet, or copies the reference database to the file.
    void exportData(ExportType type, std::optional<std::filesystem::path> file, Completion completion = nullptr);

private:
    VelorametricsDocumentModel(std::shared_ptr<VelorametricsDocument> document, DocumentModelServices services);
    /// Reads the file on a worker; `done` gets the result or the error on the main queue (both
    /// none for a cancelled import).
    void runImport(const std::filesystem::path& url,
                   std::function<void(std::optional<H5ImportData>, std::exception_ptr)> done);
    /// Shows the alert for the error and gives it back.
    platform::Alert raiseAlert(const std::string& title, std::exception_ptr error, bool dismiss);

    DocumentModelServices services_;
    platform::LatestTask<H5ImportData> import_;
};

} // namespace velorametrics
