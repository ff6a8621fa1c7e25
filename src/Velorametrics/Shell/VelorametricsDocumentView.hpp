#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QDialog>
#include <QPointer>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"

class QAction;
class QMessageBox;

namespace uiextensions {
class Presenter;
}

namespace velorametrics {

class DocumentController;
class DocumentWindowModels;
class VelorametricsAppModel;
class VelorametricsContentView;
class VelorametricsDocument;
class ProjectEditHistory;

/// The window of one project document: navigator | data pane | inspector. It makes the window's
/// model (from `environment`, posting its intents on the service of `windows`) and its
/// presentation queue (every alert, confirmation and sheet of the window waits there for its
/// turn), and registers the window model in `windows`, the lookup by project through which
/// intents for its project reach it; it shows the application-wide alert when it is the
/// frontmost window (once, however many windows are open), and on closing tells the project's
/// statistics windows to close (`requestDismiss` with the project's identifier) and removes the
/// document from the application model's registry. The line table keeps its column layout in
/// `lineTableLayout`.
///
/// With a document controller the window shows the document's edited state as its modified flag
/// ("[*]" in the title) and, when the document has unsaved changes, asks on closing whether to
/// save them: "Save" closes once the document is written, "Don't Save" closes, "Cancel" keeps
/// the window open.
///
/// Edit > Undo and Redo are the window's `undoAction()` and `redoAction()`: bound to the document's
/// history of edits itself, they undo and redo its steps, are named after the step they act on
/// ("Undo Clear Spectrum") and are enabled while there is one. The sheets keep undo stacks of
/// their own for their fields.
class VelorametricsDocumentView : public QMainWindow {
public:
    VelorametricsDocumentView(std::shared_ptr<VelorametricsDocument> document, VelorametricsAppModel& appModel,
                              DocumentWindowModel::Environment environment, LineTableLayoutStore lineTableLayout,
                              DocumentWindowModels& windows, QWidget* parent = nullptr,
                              uiextensions::TableLayoutStore splitLayout = {});
    ~VelorametricsDocumentView() override;

    VelorametricsContentView* content() const noexcept { return content_; }
    /// The model of the window's current content.
    const std::shared_ptr<DocumentWindowModel>& windowModel() const;
    /// Edit > Undo and Edit > Redo of the window's document.
    QAction* undoAction() const noexcept { return undoAction_; }
    QAction* redoAction() const noexcept { return redoAction_; }
    /// The document's history of edits, which the Edit menu follows.
    const std::shared_ptr<ProjectEditHistory>& history() const;
    /// The window's alerts, confirmations and sheets, shown one at a time.
    platform::PresentationQueue& presentations() const noexcept { return *presentations_; }
    uiextensions::Presenter* presenter() const noexcept { return presenter_; }
    /// The application-wide alert, while this window shows it.
    QMessageBox* alertBox() const;

    /// The controller that saves this window's document (a child of the window).
    void setDocumentController(DocumentController* controller);
    /// Sets the title again from the content's (the project's name) and the document's file.
    void refreshTitle();
    /// The document's name as the title shows it (without the modified mark).
    QString displayName() const;
    DocumentController* documentController() const;

    /// Shows `document` in place of the window's document (reverting to the saved file): the old
    /// document leaves the registry and its project's statistics windows close, the undo history
    /// follows the new document's history, and new content is made for the new document.
    void replaceDocument(std::shared_ptr<VelorametricsDocument> document);

    /// The answers of the question whether to save unsaved changes.
    enum class SaveChangesAnswer { save, dontSave, cancel };
    /// Asks whether to save the changes of the window's document (a window-modal question).
    SaveChangesAnswer askToSaveChanges();
    /// Whether the window closes without asking about its unsaved changes (the program was asked
    /// to end); it then says that they were not kept.
    bool droppedUnasked() const;

    /// Whether a close waits for the window's edits under way (a refit, Add Isotopologues): they
    /// land in the document first, and the window then closes as asked, asking about them.
    bool isClosingAfterEdits() const noexcept { return closingAfterEdits_; }
    /// Runs `ended` once that close was tried: true when the window closed.
    void afterClosingAfterEdits(std::function<void(bool closed)> ended);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString baseTitle_;
    void presentAlert();
    void makeContent(std::shared_ptr<VelorametricsDocument> document);
    /// The window's document leaves the registry; its project's statistics windows close.
    void dismissDocument();

    VelorametricsAppModel& appModel_;
    DocumentWindowModel::Environment environment_;
    LineTableLayoutStore lineTableLayout_;
    uiextensions::TableLayoutStore splitLayout_;
    DocumentWindowModels& windows_;
    /// The window model's entry in `windows_`.
    platform::Cancellable registration_;
    QPointer<DocumentController> controller_;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    /// Names and enables the Edit menu's actions after the history's current index.
    void updateEditActions();
    VelorametricsContentView* content_ = nullptr;
    std::shared_ptr<platform::PresentationQueue> presentations_;
    uiextensions::Presenter* presenter_ = nullptr;
    bool closed_ = false;
    bool closingAfterEdits_ = false;
    std::vector<std::function<void(bool)>> afterClosingAfterEdits_;
    /// Holds the close back until the edits under way have landed, then closes again.
    void closeAfterEdits();
    std::vector<platform::Cancellable> subscriptions_;
    /// Keeps the Edit menu's actions in step with the history.
    platform::Cancellable historySubscription_;
};

} // namespace velorametrics
