#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

#include <iostream>
#include <utility>

#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Shell/DocumentController.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModels.hpp"
#include "Velorametrics/Core/DocumentWindow/LineOperations.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {

namespace {
/// Qt shows the window's modified flag in place of this mark in the title.
const QString modifiedMark = QStringLiteral("[*]");
constexpr const char* applicationAlertName = "applicationAlert";

/// The application alert last taken by a window: each one is shown once, by the window that
/// is frontmost when it comes.
std::optional<platform::UUID>& takenApplicationAlert() {
    static std::optional<platform::UUID> taken;
    return taken;
}

} // namespace

VelorametricsDocumentView::VelorametricsDocumentView(std::shared_ptr<VelorametricsDocument> document,
                                                     VelorametricsAppModel& appModel,
                                                     DocumentWindowModel::Environment environment,
                                                     LineTableLayoutStore lineTableLayout, DocumentWindowModels& windows,
                                                     QWidget* parent, uiextensions::TableLayoutStore splitLayout)
    : QMainWindow(parent), appModel_(appModel), environment_(std::move(environment)),
      lineTableLayout_(std::move(lineTableLayout)), splitLayout_(std::move(splitLayout)), windows_(windows), undoAction_(new QAction(tr("Undo"), this)),
      redoAction_(new QAction(tr("Redo"), this)),
      presentations_(std::make_shared<platform::PresentationQueue>()),
      presenter_(new uiextensions::Presenter(presentations_, this)) {
    environment_.intents = &windows_.intents();
    // The queue outlives a replaced content: the window's presenter shows it.
    environment_.presentations = presentations_;
    if (!environment_.currentDocumentProject)
        environment_.currentDocumentProject = [&appModel]() -> std::shared_ptr<const Project> {
            const auto document = appModel.currentDocument();
            return document ? document->project : nullptr;
        };
    setAttribute(Qt::WA_DeleteOnClose, false);
    undoAction_->setObjectName("undo");
    redoAction_->setObjectName("redo");
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_->setShortcut(QKeySequence::Redo);
    // The window's own actions: their shortcuts work whichever menu bar shows them.
    addAction(undoAction_);
    addAction(redoAction_);
    connect(undoAction_, &QAction::triggered, this, [this] { history()->undo(); });
    connect(redoAction_, &QAction::triggered, this, [this] { history()->redo(); });
    makeContent(std::move(document));
    resize(1500, 750);
    subscriptions_.push_back(appModel_.presentAlert.sink([this](bool shown) {
        if (shown) presentAlert();
    }));
}

VelorametricsDocumentView::~VelorametricsDocumentView() {
    subscriptions_.clear();
    historySubscription_.cancel();
    registration_.cancel();
    // The controller goes before the content it follows.
    delete controller_.data();
}

const std::shared_ptr<DocumentWindowModel>& VelorametricsDocumentView::windowModel() const {
    return content_->windowModel();
}

void VelorametricsDocumentView::makeContent(std::shared_ptr<VelorametricsDocument> document) {
    historySubscription_ =
        document->history()->events.sink([this](const ProjectEditHistory::Event&) { updateEditActions(); });
    auto windowModel = DocumentWindowModel::make(std::move(document), environment_);
    registration_ = windows_.add(windowModel);
    content_ = new VelorametricsContentView(windowModel, appModel_, lineTableLayout_, this, splitLayout_);
    setCentralWidget(content_); // a content shown before is deleted, and its window model closed
    updateEditActions();
}

const std::shared_ptr<ProjectEditHistory>& VelorametricsDocumentView::history() const {
    return content_->documentModel()->document->history();
}

void VelorametricsDocumentView::updateEditActions() {
    const auto& steps = *history();
    const auto undoName = steps.undoName();
    const auto redoName = steps.redoName();
    undoAction_->setText(undoName ? tr("Undo %1").arg(QString::fromStdString(*undoName)) : tr("Undo"));
    redoAction_->setText(redoName ? tr("Redo %1").arg(QString::fromStdString(*redoName)) : tr("Redo"));
    undoAction_->setEnabled(steps.canUndo());
    redoAction_->setEnabled(steps.canRedo());
}

DocumentController* VelorametricsDocumentView::documentController() const { return controller_; }

void VelorametricsDocumentView::setDocumentController(DocumentController* controller) {
    controller_ = controller;
    // The title the content sets gets the mark in place of which the modified flag shows.
    if (controller_ && !windowTitle().contains(modifiedMark)) {
        baseTitle_ = windowTitle();
        refreshTitle();
    }
}

QString VelorametricsDocumentView::displayName() const {
    // A project never named is known by its file once it has one.
    QString title = baseTitle_;
    const auto file = controller_ ? controller_->file() : std::nullopt;
    if (file && (title.isEmpty() || title == QStringLiteral("Untitled")))
        title = QString::fromStdString(file->stem().string());
    return title;
}

void VelorametricsDocumentView::refreshTitle() {
    if (!controller_) return;
    setWindowTitle(displayName() + modifiedMark);
}

void VelorametricsDocumentView::replaceDocument(std::shared_ptr<VelorametricsDocument> document) {
    dismissDocument();
    // The document is the saved file's, which may have been saved under another name since.
    if (controller_) environment_.file = controller_->file();
    // The Edit menu follows the new document's history from now on.
    makeContent(std::move(document));
    content_->show();
}

void VelorametricsDocumentView::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) content_->windowDidBecomeKey();
    if (event->type() == QEvent::WindowTitleChange && controller_ && !windowTitle().contains(modifiedMark)) {
        baseTitle_ = windowTitle();
        refreshTitle();
    }
}

VelorametricsDocumentView::SaveChangesAnswer VelorametricsDocumentView::askToSaveChanges() {
    // The question names the document as its window title does.
    QString name = displayName();
    if (name.isEmpty()) name = QString::fromStdString(content_->documentModel()->document->project->projectName);
    const QString question = tr("Do you want to save the changes made to the document \u201c%1\u201d?").arg(name);
    // Asked at once: the close event waits for the answer.
    using Role = platform::ConfirmationButton::Role;
    platform::PresentationRequest request;
    request.kind = platform::PresentationRequest::Kind::confirmation;
    request.name = "saveChangesQuestion";
    request.text = {question.toStdString(), tr("Your changes will be lost if you don't save them.").toStdString()};
    request.buttons = {{tr("Save").toStdString(), Role::accept},
                       {tr("Don't Save").toStdString(), Role::destructive},
                       {tr("Cancel").toStdString(), Role::cancel}};
    switch (uiextensions::askNow(request, this, 0).value_or(2)) {
    case 0: return SaveChangesAnswer::save;
    case 1: return SaveChangesAnswer::dontSave;
    default: return SaveChangesAnswer::cancel;
    }
}

void VelorametricsDocumentView::closeEvent(QCloseEvent* event) {
    if (!closed_ && controller_ && controller_->isSaving()) {
        // The window closes once the file is written (and asks again should the save fail).
        controller_->closeWhenSaved();
        event->ignore();
        return;
    }
    if (!closed_ && controller_ &&
        (closingAfterEdits_ || content_->windowModel()->viewModel()->lineOperations().hasPendingOperations())) {
        // Closed now, the window would drop an edit that is still being worked out, without a
        // word: it lands first, and the question about unsaved changes then covers it. (A window
        // without a controller has no file to keep it in, and its work ends at once.)
        closeAfterEdits();
        event->ignore();
        return;
    }
    // A project whose spectra were not all read cannot be saved under any name: the question
    // would offer a save that only fails (its alert said the file was left as it is).
    if (!closed_ && controller_ && controller_->isEdited() && controller_->canBeSaved() && !droppedUnasked()) {
        bool close = false;
        switch (askToSaveChanges()) {
        case SaveChangesAnswer::save:
            // The window closes once the file is written; a failed save shows why and keeps it.
            if (controller_->save()) controller_->closeWhenSaved();
            break;
        case SaveChangesAnswer::dontSave: close = true; break;
        case SaveChangesAnswer::cancel: break;
        }
        if (!close) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted() || closed_) return;
    closed_ = true;
    dismissDocument();
    // The closed window's work ends now, not only once the window object goes.
    registration_.cancel();
    content_->windowModel()->close();
}

bool VelorametricsDocumentView::droppedUnasked() const {
    // The program was asked to end (a termination signal): it asks nothing, and says what it drops.
    if (!uiextensions::areQuestionsEnded()) return false;
    std::cerr << "velorametrics: the unsaved changes of the document \u201c" << displayName().toStdString()
              << "\u201d were not kept: the program was asked to end\n";
    return true;
}

void VelorametricsDocumentView::closeAfterEdits() {
    if (closingAfterEdits_) return;
    closingAfterEdits_ = true;
    const QPointer<VelorametricsDocumentView> self(this);
    content_->windowModel()->viewModel()->lineOperations().afterPendingOperations([self] {
        // Not from inside the operation that just ended: the close ends the window's models.
        QTimer::singleShot(0, self, [self] {
            if (!self) return;
            self->closingAfterEdits_ = false;
            const bool closed = self->close();
            if (!closed && self->closingAfterEdits_) return; // more edits came: their end decides
            for (auto& ended : std::exchange(self->afterClosingAfterEdits_, {})) ended(closed);
        });
    });
}

void VelorametricsDocumentView::afterClosingAfterEdits(std::function<void(bool closed)> ended) {
    if (!closingAfterEdits_) return ended(closed_);
    afterClosingAfterEdits_.push_back(std::move(ended));
}

void VelorametricsDocumentView::dismissDocument() {
    // The statistics windows of the project close first; then the document leaves the registry.
    const auto& document = content_->documentModel()->document;
    appModel_.requestDismiss.send(document->project->id);
    appModel_.removeDocument(document);
}

QMessageBox* VelorametricsDocumentView::alertBox() const { return presenter_->messageBox(applicationAlertName); }

void VelorametricsDocumentView::presentAlert() {
    // Every window hears the application's alert; the first to hear it hands it to the frontmost
    // window, and the others find it taken.
    // A flag raised again for an alert already closed has nothing left to show.
    const auto alert = appModel_.alert.value();
    if (!alert || takenApplicationAlert() == alert->id) return;
    const auto id = alert->id;
    takenApplicationAlert() = id;
    auto* target = uiextensions::Presenter::frontmost();
    if (!target) target = presenter_;
    target->queue().alert(userAlert(alert), [&appModel = appModel_, id] {
        // A newer alert that came meanwhile is left to its own box.
        const auto now = appModel.alert.value();
        if (now && now->id != id) return;
        appModel.presentAlert.send(false);
        appModel.alert.send(std::nullopt);
    }, applicationAlertName);
}

} // namespace velorametrics
