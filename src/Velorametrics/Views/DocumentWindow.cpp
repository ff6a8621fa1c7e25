/*
 * Hosts the content of one document and links it to the application model. The constructor sets up
 * the undo stack, makes the document model and gives both to the content view; after that the
 * window reacts to activation, closing and the application's alert flag. Closing, not destruction,
 * is what unregisters the document.
 */
#include "Velorametrics/Views/DocumentWindow.hpp"

#include <QCloseEvent>
#include <QMessageBox>
#include <QUndoStack>

#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/App/VelorametricsAppModel.hpp"
#include "Velorametrics/Model/Project.hpp"
#include "Velorametrics/Model/ProjectDocument.hpp"
#include "Velorametrics/ViewModels/DocumentModel.hpp"
#include "Velorametrics/Views/DocumentWindowContent.hpp"

namespace velorametrics {

VelorametricsDocumentView::VelorametricsDocumentView(std::shared_ptr<VelorametricsDocument> document,
                                                     VelorametricsAppModel& appModel, DocumentModelServices services,
                                                     DocumentWindowParts parts, AppIntentService& intents,
                                                     QWidget* parent)
    : QMainWindow(parent), appModel_(appModel), undoStack_(new QUndoStack(this)) {
    // Closing leaves the window object alive, so its owner decides when to delete it and
    // closeEvent() can run more than once.
    setAttribute(Qt::WA_DeleteOnClose, false);
    uiextensions::setUndoStack(this, undoStack_);
    auto documentModel = VelorametricsDocumentModel::make(std::move(document), std::move(services));
    content_ = new VelorametricsContentView(documentModel, appModel_, std::move(parts), undoStack_, intents, this);
    setCentralWidget(content_);
    resize(1500, 750);
    subscriptions_.push_back(appModel_.presentAlert.sink([this](bool shown) {
        if (shown) presentAlert();
    }));
}

// The callbacks capture this, so they are dropped before the members they use are destroyed.
VelorametricsDocumentView::~VelorametricsDocumentView() { subscriptions_.clear(); }

void VelorametricsDocumentView::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) content_->windowDidBecomeKey();
}

void VelorametricsDocumentView::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A refused close must leave the document registered, and closed_ makes a second close skip
    // the dismissal.
    if (!event->isAccepted() || closed_) return;
    closed_ = true;
    // The statistics windows of the project close first; then the document leaves the registry.
    const auto& document = content_->documentModel()->document;
    appModel_.requestDismiss.send(document->project->id);
    appModel_.removeDocument(document);
}

void VelorametricsDocumentView::presentAlert() {
    // One box at a time: while it is open, a further request to show an alert is dropped.
    if (alertBox_) return;
    const auto alert = appModel_.alert.value();
    // With no alert value the box still opens, with empty text, and finishing it still resets the
    // flag.
    const auto title = alert ? QString::fromStdString(alert->title) : QString();
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, this);
    box->setObjectName("applicationAlert");
    if (alert && alert->message) box->setInformativeText(QString::fromStdString(*alert->message));
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this] {
        // Cleared before the flag is sent, because presentAlert() returns early for as long as
        // this is set.
        alertBox_ = nullptr;
        appModel_.presentAlert.send(false);
        appModel_.alert.send(std::nullopt);
    });
    alertBox_ = box;
    box->open();
}

} // namespace velorametrics
