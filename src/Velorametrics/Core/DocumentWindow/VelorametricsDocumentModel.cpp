/*
 * Carries out a document window's import and export requests and publishes their progress, alerts
 * and sheets. The request operations hop to the main queue; imports then pass through `runImport`,
 * which reads the file on the worker executor and hands back data, an error, or neither when
 * cancelled. `createProject` puts the result into the document, while `importData` only offers it
 * for selection. Imports share the single task `import_`, so starting one ends the other. Failures
 * go through `raiseAlert`, which both shows the alert and returns it for the completion.
 */
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"

#include <stdexcept>

#include "Platform/Concurrency/Executor.hpp"
#include "Velorametrics/Core/Export/CSVExportViewModel.hpp"
#include "Platform/Concurrency/Task.hpp"

namespace velorametrics {

// Turns the reader's result-or-error value into a return or a throw, so that a failed read ends
// the import task with an error. The progress handler has to be in place before `read`, which does
// the whole reading.
H5ImportData readH5DataSet(const H5ImportRequest& request, std::stop_token stop) {
    // The reader keeps event times as dates; the request's date settings are for their text.
    H5Import importer(request.url, request.version, request.legacy);
    importer.setProgressHandler(request.progress);
    auto result = importer.read(stop);
    if (auto* error = std::get_if<HDF5Error>(&result)) throw *error;
    return std::get<H5ImportData>(std::move(result));
}

std::shared_ptr<VelorametricsDocumentModel> VelorametricsDocumentModel::make(
    std::shared_ptr<VelorametricsDocument> document, DocumentModelServices services) {
    return std::shared_ptr<VelorametricsDocumentModel>(
        new VelorametricsDocumentModel(std::move(document), std::move(services)));
}

VelorametricsDocumentModel::VelorametricsDocumentModel(std::shared_ptr<VelorametricsDocument> document,
                                                       DocumentModelServices services)
    : document(std::move(document)), services_(std::move(services)) {}

// False when the intent names no project and when the document is missing or has none, so two
// absent projects do not count as a match.
bool VelorametricsDocumentModel::isProject(const std::optional<platform::UUID>& projectID) const {
    return projectID && document && document->project && *projectID == document->project->id;
}

void VelorametricsDocumentModel::runImport(
    const std::filesystem::path& url, std::function<void(std::optional<H5ImportData>, std::exception_ptr)> done) {
    // One import at a time: a new one ends the one before, which then reports nothing.
    cancelImport();
    // Apart from the path, both kinds of import use these same fixed settings. The empty last
    // member is the progress handler, filled in below.
    H5ImportRequest request{url, dayOfYearMilliseconds, "UTC", "en_US_POSIX", 1, false, {}};
    std::weak_ptr<VelorametricsDocumentModel> weak = weak_from_this();
    // The reader reports before `start` has named its task; the ticket is read on the main queue.
    const auto ticket = std::make_shared<platform::LatestTask<H5ImportData>::Ticket>();
    // Called by the reader during the import, so it only computes the fraction and leaves
    // publishing to the main queue. 30 of 120 gives 0.25, and an unknown total of 0 gives 0
    // instead of a division by zero. The ticket check drops reports still queued from an import
    // that has been replaced.
    request.progress = [weak, ticket](std::uint64_t done, std::uint64_t total) {
        const double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
        platform::mainQueue()->execute([weak, ticket, fraction] {
            const auto self = weak.lock();
            if (self && ticket->isCurrent()) self->progressFraction.send(fraction);
        });
    };
    // A copy of the importer goes into the task, so the worker does not reach into the model.
    auto import = services_.importH5;
    auto delivered = [weak, done](const platform::TaskResult<H5ImportData>& result) {
        const auto self = weak.lock();
        if (!self) return;
        // The flag is lowered before `done` runs, so whatever `done` triggers already sees the
        // import as ended.
        self->isImporting.send(false);
        if (result.succeeded())
            done(result.value(), nullptr);
        else
            done(std::nullopt, result.error());
    };
    // A cancelled import reports nothing, no alert either: the user asked for it to end.
    auto dropped = [weak, done] {
        if (weak.lock()) done(std::nullopt, nullptr);
    };
    *ticket = import_.start(
        [import, request](std::stop_token stop) {
            // Thrown inside the task, so a missing importer reaches `done` as an ordinary error
            // and becomes an alert like a failed read.
            if (!import) throw std::runtime_error("No HDF5 importer is available.");
            return import(request, stop);
        },
        std::move(delivered), platform::workerExecutor(), std::move(dropped));
    // The fraction is reset before the flag is raised, so a progress display that appears with
    // `isImporting` does not start at the previous import's last value.
    progressFraction.send(0.0);
    isImporting.send(true);
}

// The flag is lowered here because the `dropped` handler in `runImport` leaves it alone. With no
// import running nothing is published.
void VelorametricsDocumentModel::cancelImport() {
    if (!import_.isRunning()) return;
    import_.cancel();
    isImporting.send(false);
}

// `error` must not be null, as rethrowing a null exception pointer is undefined; the import
// callers test it first and the export callers pass the exception they are handling. `dismiss`
// chooses which of the two flags is sent.
platform::Alert VelorametricsDocumentModel::raiseAlert(const std::string& title, std::exception_ptr error,
                                                       bool dismiss) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        alert = platform::Alert(title, e);
    } catch (...) {
        alert = platform::Alert(title, std::string("Unknown error"));
    }
    // The alert is stored before the flag is sent, so a subscriber finds it in place. The copy is
    // taken first as well, since a subscriber may clear or replace `alert` while the flag is being
    // sent.
    const platform::Alert raised = *alert;
    (dismiss ? presentAlertAndDismiss : presentAlert).send(true);
    return raised;
}

namespace {

/// What whoever waits for an import hears of one that was cancelled (its window closed, or a
/// later import took its place): nothing was imported. The window shows no alert for it: the user
/// ended it, or the window is gone.
platform::Alert importCutShort() {
    return platform::Alert("Failed to import H5 dataset!",
                           std::string("The import was stopped before it ended: its window was closed, or another "
                                       "import took its place."));
}

} // namespace

void VelorametricsDocumentModel::createProject(
    std::optional<std::filesystem::path> file,
    std::function<void(std::optional<ImportedData>, const std::optional<platform::Alert>&)> completion) {
    auto self = shared_from_this();
    // The closure holds the model strongly, so it is still there when the main queue gets to the
    // request.
    platform::mainQueue()->execute([self, file = std::move(file), completion = std::move(completion)] {
        const auto finish = [completion](std::optional<ImportedData> data, std::optional<platform::Alert> failure = {}) {
            if (completion) completion(std::move(data), failure);
        };
        // No file is not a failure: the completion gets neither data nor an alert.
        if (!file) return finish(std::nullopt);
        self->runImport(*file, [self, finish](std::optional<H5ImportData> result, std::exception_ptr error) {
            // Three outcomes meet here: data, an error that is shown and asks the window to
            // dismiss, and neither for a cancelled import, whose alert goes to the completion
            // without being shown.
            if (!result) {
                if (error) return finish(std::nullopt, self->raiseAlert("Failed to import H5 dataset!", error, true));
                return finish(std::nullopt, importCutShort());
            }
            // A document read from a file refuses the extracted project (and logs why); the
            // views reload all the same.
            if (result->project) self->document->assignExtractedProject(*result->project);
            // Sends the document's project, not the imported one, because the two differ when the
            // document refused the extracted settings or the file had none.
            self->requestReload.send(self->document->project);
            finish(ImportedData{platform::UUID::random(), result->spectra, result->sumSpectra, result->project});
        });
    });
}

void VelorametricsDocumentModel::importData(ImportSource source, std::optional<std::filesystem::path> file,
                                            Completion completion) {
    auto self = shared_from_this();
    platform::mainQueue()->execute([self, source, file = std::move(file), completion = std::move(completion)] {
        const auto finish = [completion](std::optional<platform::Alert> failure = {}) {
            if (completion) completion(failure);
        };
        // Another source or a missing file ends the request without an alert, just as a success
        // does.
        if (source != ImportSource::addH5Data || !file) return finish();
        self->runImport(*file, [self, finish](std::optional<H5ImportData> result, std::exception_ptr error) {
            if (!result) {
                // Unlike in `createProject`, the alert leaves the window open, since its document
                // exists without this import.
                if (error) return finish(self->raiseAlert("Failed to import H5 dataset!", error, false));
                return finish(importCutShort());
            } else
                self->presentImportSelectionDialog.send(
                    ImportedData{platform::UUID::random(), result->spectra, result->sumSpectra, result->project});
            finish();
        });
    });
}

void VelorametricsDocumentModel::handleImportDataIntent(const ImportDataIntent& intent, Completion completion) {
    if (!intent.source) {
        if (completion) completion(std::nullopt);
        return;
    }
    // An intent without a file is passed on as none, which `importData` treats as nothing to do.
    std::optional<std::filesystem::path> file;
    if (intent.file) file = intent.file->url;
    importData(*intent.source, std::move(file), std::move(completion));
}

void VelorametricsDocumentModel::exportData(ExportType type, std::optional<std::filesystem::path> file,
                                            Completion completion) {
    auto self = shared_from_this();
    platform::mainQueue()->execute([self, type, file = std::move(file), completion = std::move(completion)] {
        std::optional<platform::Alert> failure;
        switch (type) {
        case ExportType::exportCSV:
            // Without a file the sheet takes over, and the completion reports no failure at once,
            // before the user has exported anything.
            if (!file) {
                self->presentExportCSVDialog.send(true);
                break;
            }
            // A request that names the file writes it with the project's stored column choice
            // (every column when none is stored). It is no edit: the document stays as it was.
            try {
                // The stored choice must be loaded before `anySelected` is asked, otherwise the
                // fallback would select every column each time. A missing text is thrown so that
                // it takes the same path to an alert as a failed write.
                CSVExportViewModel exporter(self->document->project, self->document->history());
                exporter.loadSelection();
                if (!exporter.anySelected()) exporter.selectAll();
                auto text = exporter.csvText(exporter.selection());
                if (!text) throw std::runtime_error("The project has no spectrum whose lines could be written.");
                CSVDocument{std::move(*text)}.write(*file);
            } catch (...) {
                failure = self->raiseAlert("Failed to export the lines as CSV!", std::current_exception(), false);
            }
            break;
        case ExportType::exportReferenceDatabase:
            // There is no sheet for this export, so without a file nothing happens and the
            // completion reports no failure.
            if (!file) break;
            try {
                if (!self->services_.copyDatabaseFromApplicationSupport)
                    throw std::runtime_error("The reference database cannot be copied.");
                self->services_.copyDatabaseFromApplicationSupport(*file);
            } catch (...) {
                failure = self->raiseAlert("Failed to copy reference database!", std::current_exception(), false);
            }
            break;
        }
        if (completion) completion(failure);
    });
}

} // namespace velorametrics
