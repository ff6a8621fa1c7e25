#include "Velorametrics/Shell/DocumentController.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SaveFileDialog.hpp"
#include "UIExtensions/WindowDialogs.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/DocumentType.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/SpectraLoading.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {

namespace {

constexpr const char* fileAlertName = "documentFileAlert";

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "DocumentController");
    return instance;
}

QString qtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

/// What can help when the project is not whole: no other folder or name would.
QString incompleteAdvice() {
    return DocumentController::tr("Not all of the project's spectra could be read from its file, so this window "
                                  "cannot be saved, under this name or another. The file was left as it was; open "
                                  "a copy of the project that reads whole to make the changes there.");
}

} // namespace

QString DocumentController::projectFileFilter() {
    QStringList patterns;
    for (const auto& extension : DocumentType::projectData().extensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    return tr("Velorametrics Project (%1)").arg(patterns.join(' '));
}

DocumentController::DocumentController(VelorametricsDocumentView& window, std::optional<std::filesystem::path> file)
    : QObject(&window), window_(window), file_(std::move(file)) {
    setObjectName("documentController");
    if (file_) stamp_ = stampOf(*file_);
    observeDocument();
    // As the document came: a new one stays new (it may still take an extracted project).
    markClean();
    window_.setDocumentController(this);
    window_.setWindowModified(false);
}

DocumentController::~DocumentController() {
    // A save that runs still writes its file (the window's old file is replaced whole or not at
    // all); its end finds no controller.
    subscriptions_.clear();
}

DocumentController* DocumentController::of(const QWidget* window) {
    if (!window) return nullptr;
    // No meta-object of its own: the children are told apart by their C++ type.
    for (QObject* child : window->children())
        if (auto* controller = dynamic_cast<DocumentController*>(child)) return controller;
    return nullptr;
}

std::shared_ptr<VelorametricsDocument> DocumentController::document() const {
    return window_.content()->documentModel()->document;
}

void DocumentController::observeDocument() {
    subscriptions_.clear();
    // "Edited" is the history's alone: every change of the document is a step of it, and the
    // document is edited while the history is away from its clean index.
    subscriptions_.push_back(document()->history()->events.sink([this](const ProjectEditHistory::Event&) {
        updateEdited();
    }));
}

void DocumentController::updateEdited() {
    edited_ = !document()->history()->isClean();
    window_.setWindowModified(edited_);
}

void DocumentController::markClean() {
    document()->history()->markClean();
    updateEdited();
}

bool DocumentController::canBeSaved() const { return !document()->isIncomplete(); }

bool DocumentController::save() { return file_ ? saveTo(*file_) : saveAs(); }

std::optional<std::filesystem::path> DocumentController::chooseProjectFile(QWidget* parent,
                                                                          const std::optional<std::filesystem::path>& file,
                                                                          const std::string& projectName) {
    const auto& extension = DocumentType::projectData().extensions.front();
    QString folder;
    QString name;
    if (file) {
        folder = qtPath(file->parent_path());
        name = qtPath(file->filename());
    } else {
        // A name, not a path: a slash in the project's name would name a folder.
        name = QString::fromStdString(projectName).replace('/', '-') + '.' + QString::fromStdString(extension);
    }
    return uiextensions::chooseFileToWrite(parent, {tr("Save As"), projectFileFilter(), extension}, name, folder);
}

bool DocumentController::saveAs() {
    if (!canBeSaved()) {
        tellIncomplete();
        return false;
    }
    const auto chosen = chooseProjectFile(&window_, file_, document()->project->projectName);
    return chosen && saveTo(*chosen);
}

std::optional<DocumentController::FileStamp> DocumentController::stampOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::uint64_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

bool DocumentController::mayWriteTo(const std::filesystem::path& path) {
    if (QWidget* other = windowOfFile ? windowOfFile(path) : nullptr; other && other != &window_) {
        logger().error("Refused to save {}: another window shows that file", path.string());
        showAlert(tr("The project could not be saved"),
                  tr("\u201c%1\u201d is open in another window. Saving this project there would replace the project "
                     "of that window.\n\nChoose another name, or close that window first.")
                      .arg(qtPath(path)));
        return false;
    }
    // Only the window's own file is known as it was; a file chosen in the save dialog was
    // confirmed there.
    std::error_code error;
    const bool own = file_ && (path == *file_ || std::filesystem::equivalent(path, *file_, error));
    if (!own || !stamp_) return true;
    const auto now = stampOf(path);
    if (!now || *now == *stamp_) return true;
    const QString name = QFileInfo(qtPath(path)).fileName();
    using Role = platform::ConfirmationButton::Role;
    platform::PresentationRequest request;
    request.kind = platform::PresentationRequest::Kind::confirmation;
    request.name = "fileChangedQuestion";
    request.text = {tr("The file \u201c%1\u201d has been changed by another program or window since this window "
                       "opened or saved it.")
                        .arg(name)
                        .toStdString(),
                    tr("Saving replaces what was written there. Do you want to save anyway?").toStdString()};
    request.buttons = {{tr("Save Anyway").toStdString(), Role::destructive}, {tr("Cancel").toStdString(), Role::cancel}};
    return uiextensions::askNow(request, &window_, 1) == 0u;
}

bool DocumentController::saveTo(const std::filesystem::path& path) {
    // A project one of whose spectra cannot be read is never saved: said at once, also while a
    // save that waits for those spectra has not heard it yet.
    if (!canBeSaved()) {
        tellIncomplete();
        return false;
    }
    // A save asked for while one runs follows it (with the edits made meanwhile).
    if (saving_) {
        queued_ = path;
        return true;
    }
    if (!mayWriteTo(path)) return false;
    const auto document = this->document();
    VelorametricsDocument::SaveSnapshot snapshot;
    try {
        snapshot = document->saveSnapshot();
    } catch (const std::exception& error) {
        // It reads what is still loading, and throws when a spectrum of the file cannot be read.
        saveFailed(path, QString::fromStdString(error.what()), true);
        return false;
    }
    const auto step = snapshot.step;
    // Encoded and written by a task on the worker executor while the window goes on; edits made
    // meanwhile do not reach the snapshot, nor the file. The task holds nothing of the window: a
    // window gone by its end (quit waits for saves, but a window may still go) leaves a whole file.
    // A save during a load waits there for the spectra still to join, while the window goes on
    // and shows the loading's progress, which is the save's until the file is written.
    const bool waitsForLoad = static_cast<bool>(snapshot.rest);
    auto save = platform::startTask(platform::workerExecutor(), [snapshot = std::move(snapshot),
                                                                 path](std::stop_token stop) mutable {
        SaveOutcome outcome;
        std::shared_ptr<const Project> project;
        try {
            // A save stopped before it began leaves the old file; once the write runs, it ends,
            // since the file is replaced whole or not at all.
            platform::checkCancellation(stop);
            try {
                project = snapshot.whole(stop);
            } catch (const platform::CancellationError&) {
                throw;
            } catch (...) {
                // The spectra still to join could not all be read: the project is not whole.
                outcome.incomplete = true;
                throw;
            }
            snapshot = {};
            platform::checkCancellation(stop);
            VelorametricsDocument::write(*project, path);
            // The file as written, before anyone else may change it.
            outcome.stamp = stampOf(path);
        } catch (const platform::CancellationError&) {
            outcome.failure = "the save was stopped before it began";
        } catch (const platform::FileError& error) {
            outcome.failure = error.reason().empty() ? std::string(error.what()) : error.reason();
        } catch (const std::exception& error) {
            outcome.failure = error.what();
        }
        // The snapshot goes here, not on the main thread.
        project.reset();
        snapshot = {};
        return outcome;
    });
    save.onCompletion([controller = QPointer<DocumentController>(this)](const platform::TaskResult<SaveOutcome>& result) {
        if (!controller) return;
        // The body catches everything; a result without a value is one whose body never ran.
        const SaveOutcome outcome = result.succeeded() ? result.value() : SaveOutcome{"the save was stopped", {}};
        controller->saveEnded(QString::fromStdString(outcome.failure), outcome.stamp, outcome.incomplete);
    });
    saving_ = true;
    running_ = {path, document, step, waitsForLoad};
    if (waitsForLoad) {
        window_.content()->documentModel()->isProcessing.send(true);
        // Kept on past the loading's end, until the file is written.
        document->loading()->whenEnded([controller = QPointer<DocumentController>(this),
                                        saved = std::weak_ptr<VelorametricsDocument>(document)](std::exception_ptr error) {
            // Cancelled, the window goes: the save hears it from its wait and ends.
            if (SpectraLoading::wasCancelled(error)) return;
            if (controller && controller->saving_ && controller->running_.waitsForLoad &&
                controller->running_.document == saved.lock())
                controller->window_.content()->documentModel()->isProcessing.send(true);
        });
    }
    return true;
}

void DocumentController::saveEnded(const QString& failure, std::optional<FileStamp> stamp, bool incomplete) {
    saving_ = false;
    const auto [path, document, step, waitedForLoad] = std::exchange(running_, {});
    // The indicator a save during a load kept on goes with the save (the loading is over).
    if (waitedForLoad && document == this->document()) window_.content()->documentModel()->isProcessing.send(false);
    const bool written = failure.isEmpty();
    lastWritten_ = written;
    if (!written) {
        saveFailed(path, failure, incomplete);
        // A failed save keeps its window with the edits, so that its close asks again; one whose
        // project is not whole keeps nothing (no save of it can succeed, and its close asks
        // nothing): the close asked meanwhile, the one after the alert of its opening among them,
        // follows as if the save had not run.
        if (!incomplete) closeWhenSaved_ = false;
    } else {
        const bool moved = file_ != path;
        file_ = path;
        stamp_ = stamp;
        if (document == this->document()) {
            // Edits made while the file was written are not in it: the document stays edited
            // then, and undoing them comes back to what the file holds.
            document->markSaved();
            document->history()->markClean(step);
            updateEdited();
        }
        logger().info("Saved document {} to {}", document->id().uuidString(), path.string());
        if (moved) {
            window_.setWindowFilePath(qtPath(path));
            window_.refreshTitle();
            if (fileDidChange) fileDidChange(path);
        }
    }
    // The save asked for meanwhile ends this one's waiters when it ends; one that cannot start
    // (its alert says why) ends them now, as not written.
    bool ended = written;
    if (auto next = std::exchange(queued_, std::nullopt); next && written) {
        if (saveTo(*next)) return;
        ended = false;
        lastWritten_ = false;
    }
    if (std::exchange(closeWhenSaved_, false) && (ended || (!written && incomplete)))
        QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
    for (auto& waiter : std::exchange(afterSave_, {})) waiter(ended);
}

void DocumentController::saveFailed(const std::filesystem::path& path, const QString& failure, bool incomplete) {
    logger().error("Failed to save {}: {}", path.string(), failure.toStdString());
    const QString advice = incomplete ? incompleteAdvice()
                                      : tr("The file was left as it was; your changes are still in the window. "
                                           "Choose another folder with Save As... or free some space, and save again.");
    showAlert(tr("The project could not be saved"),
              tr("\u201c%1\u201d could not be written: %2\n\n%3").arg(qtPath(path), failure, advice));
}

void DocumentController::tellIncomplete() {
    logger().error("Refused to save document {}: its spectra were not all read", document()->id().uuidString());
    showAlert(tr("The project could not be saved"), incompleteAdvice());
}

void DocumentController::afterSave(std::function<void(bool written)> ended) {
    if (!saving_) {
        ended(lastWritten_);
        return;
    }
    afterSave_.push_back(std::move(ended));
}

bool DocumentController::revertToSaved() {
    if (!canRevert() || saving_) return false;
    const QString name = QFileInfo(qtPath(*file_)).fileName();
    const QString question =
        tr("Do you want to revert to the most recently saved version of the document \u201c%1\u201d?").arg(name);
    // Asked at once: the caller hears whether the window now shows the saved file.
    using Role = platform::ConfirmationButton::Role;
    platform::PresentationRequest request;
    request.kind = platform::PresentationRequest::Kind::confirmation;
    request.name = "revertQuestion";
    request.text = {question.toStdString(), tr("Your current changes will be lost.").toStdString()};
    request.buttons = {{tr("Revert").toStdString(), Role::destructive}, {tr("Cancel").toStdString(), Role::cancel}};
    return uiextensions::askNow(request, &window_, 1) == 0u && revert();
}

bool DocumentController::revert() {
    if (!file_ || saving_ || reverting_) return false;
    reverting_ = true;
    const auto file = *file_;
    // Taken before the reading: a change of the file meanwhile is seen by the next save.
    const auto stamp = stampOf(file);
    // As when a file is opened: a worker reads it, the window shows the project once its own
    // settings are read, and its spectra fill in.
    auto reading = platform::startTask(platform::workerExecutor(), [file](std::stop_token stop) {
        platform::checkCancellation(stop);
        auto document = VelorametricsDocument::open(file);
        platform::checkCancellation(stop);
        return document;
    });
    reading.onCompletion([controller = QPointer<DocumentController>(this), file, stamp](
                             const platform::TaskResult<std::shared_ptr<VelorametricsDocument>>& result) {
        if (!controller || result.wasCancelled()) return;
        if (!result.succeeded()) {
            controller->reverting_ = false;
            const auto why = platform::errorDescription(result.error(), "Unknown error");
            logger().error("Failed to revert to {}: {}", file.string(), why);
            controller->showAlert(tr("The project could not be reverted"),
                                  tr("\u201c%1\u201d could not be read: %2\n\nThe window keeps your changes.")
                                      .arg(qtPath(file), QString::fromStdString(why)));
            return;
        }
        // The content goes with the document it shows: a dialog, question or menu started from
        // it (the navigator's Add...) ends as Cancel, and the content is replaced once its caller
        // has returned.
        uiextensions::replaceAfterDialogs(&controller->window_, controller, [controller, file, stamp,
                                                                             document = result.value()] {
            if (!controller) return;
            controller->reverting_ = false;
            // Saved elsewhere, or saving, meanwhile: what was read is no longer the window's file.
            if (controller->file_ != file || controller->saving_) {
                logger().info("Dropped the reverted document of {}: the window saved meanwhile", file.string());
                return;
            }
            controller->stamp_ = stamp;
            controller->window_.replaceDocument(document);
            controller->observeDocument();
            controller->markClean();
            logger().info("Reverted document to {}", file.string());
        });
    });
    return true;
}

QMessageBox* DocumentController::alertBox() const { return window_.presenter()->messageBox(fileAlertName); }

void DocumentController::showAlert(const QString& title, const QString& message) {
    window_.presentations().alert({title.toStdString(), message.toStdString()}, {}, fileAlertName);
}

} // namespace velorametrics
