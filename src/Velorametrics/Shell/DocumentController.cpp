#include "Velorametrics/Shell/DocumentController.hpp"

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QUndoStack>

#include "Platform/Foundation/Logger.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/DocumentType.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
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
    observeDocument();
    markSaved();
    window_.setDocumentController(this);
    window_.setWindowModified(false);
}

DocumentController::~DocumentController() { subscriptions_.clear(); }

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

void DocumentController::markSaved() {
    window_.undoStack()->setClean();
    document()->history()->markClean();
    updateEdited();
}

bool DocumentController::save() { return file_ ? saveTo(*file_) : saveAs(); }

bool DocumentController::saveAs() {
    QFileDialog dialog(&window_, tr("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(projectFileFilter());
    const auto& extension = DocumentType::projectData().extensions.front();
    dialog.setDefaultSuffix(QString::fromStdString(extension));
    if (file_) {
        dialog.setDirectory(qtPath(file_->parent_path()));
        dialog.selectFile(qtPath(file_->filename()));
    } else {
        // A name, not a path: a slash in the project's name would name a folder.
        QString name = QString::fromStdString(document()->project->projectName).replace('/', '-');
        dialog.selectFile(name + '.' + QString::fromStdString(extension));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return saveTo(std::filesystem::path(dialog.selectedFiles().front().toStdString()));
}

namespace {

/// Writes an encoded file through QSaveFile: the bytes are flushed and checked before the file
/// replaces the old one. The failure's text, or empty.
QString writeFile(const std::filesystem::path& path, const VelorametricsDocument::EncodedFile& file) {
    QSaveFile out(qtPath(path));
    // QSaveFile commits a file that a failed flush left short (a full disk, a size limit):
    // the bytes are flushed and checked before the file replaces the old one. Flushing after a
    // short write also brings the system's reason to light.
    errno = 0;
    bool written = out.open(QIODevice::WriteOnly);
    if (written) {
        bool whole = true;
        file.forEachPart([&](std::string_view part) {
            const auto size = static_cast<qint64>(part.size());
            if (whole && size > 0) whole = out.write(part.data(), size) == size;
        });
        const bool flushed = out.flush();
        written = whole && flushed && out.error() == QFileDevice::NoError && out.commit();
    }
    if (written) return {};
    // A write cut short carries no reason of Qt's own; the system's is kept in errno.
    const int reason = errno;
    const bool qtKnowsWhy = out.error() != QFileDevice::NoError &&
                            out.errorString() != QCoreApplication::translate("QIODevice", "Unknown error");
    if (qtKnowsWhy) return out.errorString();
    if (reason) return QString::fromLocal8Bit(std::strerror(reason));
    return DocumentController::tr("the data could not be written completely");
}

} // namespace

bool DocumentController::saveTo(const std::filesystem::path& path) {
    // One save at a time: a save asked for while one runs (from the window, which stays usable)
    // is refused.
    if (saving_) return false;
    saving_ = true;
    const QPointer<DocumentController> self(this);
    const auto document = this->document();
    QString failure;
    std::optional<std::uint64_t> savedStep;
    try {
        auto snapshot = document->snapshot();
        savedStep = document->history()->lastStep();
        // Encoded and written on a thread of its own (the pool may be busy with the window's
        // work) while the window's events go on. The snapshot shares the project's spectra:
        // edits wait until they are encoded (the history's background read).
        QEventLoop loop;
        std::thread worker([&, snapshot = std::move(snapshot),
                            reading = document->history()->beginBackgroundRead()]() mutable {
            try {
                auto file = VelorametricsDocument::encodedFile(*snapshot);
                reading.reset();
                snapshot.reset();
                failure = writeFile(path, file);
            } catch (const std::exception& error) {
                failure = QString::fromStdString(error.what());
            }
            reading.reset();
            snapshot.reset();
            VelorametricsDocument::releaseFreedMemory();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // The loop also ends when the application quits: the file is written all the same.
        worker.join();
    } catch (const std::exception& error) {
        failure = QString::fromStdString(error.what());
    }
    // The window may have gone while the file was written (its document with it).
    if (!self) return failure.isEmpty();
    saving_ = false;
    if (!failure.isEmpty()) {
        logger().error("Failed to save {}: {}", path.string(), failure.toStdString());
        showAlert(tr("The project could not be saved"),
                  tr("\u201c%1\u201d could not be written: %2\n\nThe file was left as it was; your changes are "
                     "still in the window. Choose another folder with Save As... or free some space, and save again.")
                      .arg(qtPath(path), failure));
        closeWhenSaved_ = false;
        return false;
    }
    const bool moved = file_ != path;
    file_ = path;
    // Edits made while the file was written are not in it: the document stays edited then.
    if (document == this->document() && document->history()->lastStep() == savedStep) markSaved();
    logger().info("Saved document {} to {}", document->id().uuidString(), path.string());
    if (moved) {
        window_.setWindowFilePath(qtPath(path));
        window_.refreshTitle();
        if (fileDidChange) fileDidChange(path);
    }
    if (std::exchange(closeWhenSaved_, false)) QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
    return true;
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
    if (!file_ || saving_) return false;
    std::shared_ptr<VelorametricsDocument> saved;
    try {
        saved = VelorametricsDocument::read(*file_);
    } catch (const std::exception& error) {
        logger().error("Failed to revert to {}: {}", file_->string(), error.what());
        showAlert(tr("The project could not be reverted"),
                  tr("\u201c%1\u201d could not be read: %2\n\nThe window keeps your changes.")
                      .arg(qtPath(*file_), QString::fromStdString(error.what())));
        return false;
    }
    window_.replaceDocument(std::move(saved));
    observeDocument();
    markSaved();
    logger().info("Reverted document to {}", file_->string());
    return true;
}

QMessageBox* DocumentController::alertBox() const { return window_.presenter()->messageBox(fileAlertName); }

void DocumentController::showAlert(const QString& title, const QString& message) {
    window_.presentations().alert({title.toStdString(), message.toStdString()}, {}, fileAlertName);
}

} // namespace velorametrics
