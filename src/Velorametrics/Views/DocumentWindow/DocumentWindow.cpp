/*
 * Runs a document window whose document can be replaced while it stays open. makeContent() does
 * the work for each document: it follows the edit history, makes and registers a window model, and
 * installs a new content view. Edits flow from the history onto the undo stack as steps that call
 * back into the history. Closing first settles unsaved changes with the controller, then dismisses
 * the document and closes the window model.
 */
#include "Velorametrics/Views/DocumentWindow/DocumentWindow.hpp"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoCommand>
#include <QUndoStack>

#include <utility>

#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/App/DocumentController.hpp"
#include "Velorametrics/App/VelorametricsAppModel.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Project/ProjectDocument.hpp"
#include "Velorametrics/ViewModels/DocumentModel.hpp"
#include "Velorametrics/ViewModels/DocumentWindowModels.hpp"
#include "Velorametrics/Views/DocumentWindow/DocumentWindowContent.hpp"
#include "Velorametrics/Views/DocumentWindow/WindowUtilityViews.hpp"

namespace velorametrics {

namespace {
/// Qt shows the window's modified flag in place of this mark in the title.
const QString modifiedMark = QStringLiteral("[*]");

/// One step of the document's history of edits on the window's undo stack. The edit is applied
/// when the step is pushed, so the first redo does nothing.
class EditStepCommand : public QUndoCommand {
public:
    // The command holds no edit data, only a link to the history and a name for the menu. Undoing
    // it moves the history back by one step, so the stack and the history must stay in the same
    // order.
    EditStepCommand(std::weak_ptr<ProjectEditHistory> history, const std::string& name)
        : QUndoCommand(QString::fromStdString(name)), history_(std::move(history)) {}
    void undo() override {
        if (auto history = history_.lock()) history->undo();
    }
    void redo() override {
        // QUndoStack::push() calls redo() at once. That first call finds pushed_ true, sets it to
        // false and returns; a redo after an undo finds false and reaches the history.
        if (std::exchange(pushed_, false)) return;
        if (auto history = history_.lock()) history->redo();
    }

private:
    // Weak, so steps left on the stack do not keep a history alive. Once it is gone, undo and redo
    // do nothing.
    std::weak_ptr<ProjectEditHistory> history_;
    bool pushed_ = true;
};
} // namespace

VelorametricsDocumentView::VelorametricsDocumentView(std::shared_ptr<VelorametricsDocument> document,
                                                     VelorametricsAppModel& appModel,
                                                     DocumentWindowModel::Environment environment,
                                                     LineTableLayoutStore lineTableLayout, DocumentWindowModels& windows,
                                                     QWidget* parent)
    : QMainWindow(parent), appModel_(appModel), environment_(std::move(environment)),
      lineTableLayout_(std::move(lineTableLayout)), windows_(windows), undoStack_(new QUndoStack(this)) {
    // The intent service is taken from the window registry, replacing whatever the caller put in
    // the environment.
    environment_.intents = &windows_.intents();
    // A project lookup supplied by the caller is kept. The fallback asks for the current document
    // at each call, so it follows the active window, and gives null if there is none. It holds the
    // application model by reference.
    if (!environment_.currentDocumentProject)
        environment_.currentDocumentProject = [&appModel]() -> std::shared_ptr<Project> {
            const auto document = appModel.currentDocument();
            return document ? document->project : nullptr;
        };
    setAttribute(Qt::WA_DeleteOnClose, false);
    uiextensions::setUndoStack(this, undoStack_);
    makeContent(std::move(document));
    resize(1500, 750);
    subscriptions_.push_back(appModel_.presentAlert.sink([this](bool shown) {
        if (shown) presentAlert();
    }));
}

// Subscriptions end first so that no callback reaches a window that is partly destroyed.
VelorametricsDocumentView::~VelorametricsDocumentView() {
    subscriptions_.clear();
    historySubscription_.cancel();
    registration_.cancel();
    // The controller goes before the undo stack and the content it follows.
    delete controller_.data();
}

const std::shared_ptr<DocumentWindowModel>& VelorametricsDocumentView::windowModel() const {
    return content_->windowModel();
}

void VelorametricsDocumentView::makeContent(std::shared_ptr<VelorametricsDocument> document) {
    // Taken before the document is moved into the window model below. The callback gets a weak
    // pointer, so the subscription does not own the history that it listens to.
    std::weak_ptr<ProjectEditHistory> history = document->history();
    historySubscription_ = document->history()->events.sink([this, history](const ProjectEditHistory::Event& event) {
        // Only a newly applied edit adds a step. Pushing for an undo or redo as well would add a
        // step for moving through the history, and a push also discards the steps that could be
        // redone.
        if (event.action == ProjectEditHistory::Action::applied)
            undoStack_->push(new EditStepCommand(history, event.name));
    });
    auto windowModel = DocumentWindowModel::make(std::move(document), environment_);
    // Assigning here drops the registration of an earlier window model, as the history
    // subscription above is replaced too.
    registration_ = windows_.add(windowModel);
    content_ = new VelorametricsContentView(windowModel, appModel_, lineTableLayout_, undoStack_, this);
    setCentralWidget(content_); // a content shown before is deleted, and its window model closed
}

DocumentController* VelorametricsDocumentView::documentController() const { return controller_; }

void VelorametricsDocumentView::setDocumentController(DocumentController* controller) {
    // The controller is deleted by this window's destructor, so it must have been allocated with
    // new and have no other owner that deletes it.
    controller_ = controller;
    // The title the content sets gets the mark in place of which the modified flag shows.
    if (controller_ && !windowTitle().contains(modifiedMark)) setWindowTitle(windowTitle() + modifiedMark);
}

void VelorametricsDocumentView::replaceDocument(std::shared_ptr<VelorametricsDocument> document) {
    // Must run before makeContent(), because it finds the old document through the content that is
    // still installed.
    dismissDocument();
    // The history's steps refer to the objects of the old document.
    undoStack_->clear();
    makeContent(std::move(document));
    // A widget added to a window that is already visible starts out hidden, so it is shown
    // explicitly.
    content_->show();
}

void VelorametricsDocumentView::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) content_->windowDidBecomeKey();
    // The content can set a new title at any time, which loses the mark. Setting the title here
    // raises this event again, and the contains() test stops the recursion: "Run" becomes
    // "Run[*]", and the nested event finds the mark and leaves it.
    if (event->type() == QEvent::WindowTitleChange && controller_ && !windowTitle().contains(modifiedMark))
        setWindowTitle(windowTitle() + modifiedMark);
}

VelorametricsDocumentView::SaveChangesAnswer VelorametricsDocumentView::askToSaveChanges() {
    const auto& document = content_->documentModel()->document;
    // The file's name is preferred, without its folder: "/data/run.x" is shown as "run.x". With no
    // controller or no file, the project's name is used.
    const auto file = controller_ ? controller_->file() : std::nullopt;
    const QString name = file ? QFileInfo(QString::fromStdString(file->string())).fileName()
                              : QString::fromStdString(document->project->projectName);
    const QString question = tr("Do you want to save the changes made to the document \u201c%1\u201d?").arg(name);
    QMessageBox box(QMessageBox::Warning, question, question, QMessageBox::NoButton, this);
    box.setObjectName("saveChangesQuestion");
    box.setInformativeText(tr("Your changes will be lost if you don't save them."));
    QPushButton* save = box.addButton(tr("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::WindowModal);
    // exec() blocks here in its own event loop until the user answers, so closeEvent() can decide
    // on the result before it returns.
    box.exec();
    if (box.clickedButton() == save) return SaveChangesAnswer::save;
    if (box.clickedButton() == dontSave) return SaveChangesAnswer::dontSave;
    // Whatever is not an explicit Save or Don't Save counts as cancel, including Escape, so an
    // unclear answer never discards changes.
    return SaveChangesAnswer::cancel;
}

void VelorametricsDocumentView::closeEvent(QCloseEvent* event) {
    // The question is asked only for edited documents and before the base class handles the event.
    // Once closed_ is set it is not asked again.
    if (!closed_ && controller_ && controller_->isEdited()) {
        bool close = false;
        switch (askToSaveChanges()) {
        // The window closes only if save() returns true. After a failed save, close stays false,
        // the event is ignored and the document remains open and registered.
        case SaveChangesAnswer::save: close = controller_->save(); break; // a failed save has shown why
        case SaveChangesAnswer::dontSave: close = true; break;
        case SaveChangesAnswer::cancel: break;
        }
        if (!close) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    // The window object survives closing, so closed_ keeps a repeated close from dismissing the
    // same document twice.
    if (!event->isAccepted() || closed_) return;
    closed_ = true;
    dismissDocument();
    // The closed window's work ends now, not only once the window object goes.
    registration_.cancel();
    content_->windowModel()->close();
}

void VelorametricsDocumentView::dismissDocument() {
    // The statistics windows of the project close first; then the document leaves the registry.
    const auto& document = content_->documentModel()->document;
    appModel_.requestDismiss.send(document->project->id);
    appModel_.removeDocument(document);
}

void VelorametricsDocumentView::presentAlert() {
    // A request that arrives while an alert is showing is ignored; the box on show resets the flag
    // when it finishes.
    if (alertBox_) return;
    auto* box = newAlertBox(appModel_.alert.value(), this);
    box->setObjectName("applicationAlert");
    connect(box, &QMessageBox::finished, this, [this] {
        // This has to be null before the flag changes, since presentAlert() refuses to open a box
        // while it is set.
        alertBox_ = nullptr;
        appModel_.presentAlert.send(false);
        appModel_.alert.send(std::nullopt);
    });
    alertBox_ = box;
    box->open();
}

} // namespace velorametrics
