#include "Velorametrics/Shell/DocumentController.hpp"

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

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
    document()->markSaved();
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

bool DocumentController::saveTo(const std::filesystem::path& path) {
    QString failure;
    try {
        const auto bytes = VelorametricsDocument::fileData(*document()->snapshot());
        QSaveFile out(qtPath(path));
        // QSaveFile commits a file that a failed flush left short (a full disk, a size limit):
        // the bytes are flushed and checked before the file replaces the old one. Flushing after a
        // short write also brings the system's reason to light.
        errno = 0;
        bool written = out.open(QIODevice::WriteOnly);
        if (written) {
            const auto size = static_cast<qint64>(bytes.size());
            const bool whole = out.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
            const bool flushed = out.flush();
            written = whole && flushed && out.error() == QFileDevice::NoError && out.commit();
        }
        if (!written) {
            // A write cut short carries no reason of Qt's own; the system's is kept in errno.
            const int reason = errno;
            const bool qtKnowsWhy = out.error() != QFileDevice::NoError &&
                                    out.errorString() != QCoreApplication::translate("QIODevice", "Unknown error");
            if (qtKnowsWhy)
                failure = out.errorString();
            else if (reason)
                failure = QString::fromLocal8Bit(std::strerror(reason));
            else
                failure = tr("the data could not be written completely");
        }
    } catch (const std::exception& error) {
        failure = QString::fromStdString(error.what());
    }
    if (!failure.isEmpty()) {
        logger().error("Failed to save {}: {}", path.string(), failure.toStdString());
        showAlert(tr("The project could not be saved"),
                  tr("\u201c%1\u201d could not be written: %2\n\nThe file was left as it was; your changes are "
                     "still in the window. Choose another folder with Save As... or free some space, and save again.")
                      .arg(qtPath(path), failure));
        return false;
    }
    const bool moved = file_ != path;
    file_ = path;
    markSaved();
    logger().info("Saved document {} to {}", document()->id().uuidString(), path.string());
    if (moved) {
        window_.setWindowFilePath(qtPath(path));
        window_.refreshTitle();
        if (fileDidChange) fileDidChange(path);
    }
    return true;
}

bool DocumentController::revertToSaved() {
    if (!canRevert()) return false;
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
    if (!file_) return false;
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
