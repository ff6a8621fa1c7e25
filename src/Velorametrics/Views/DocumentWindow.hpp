#pragma once

#include <memory>
#include <vector>

#include <QMainWindow>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Views/DocumentWindowParts.hpp"

class QUndoStack;

namespace velorametrics {

class VelorametricsAppModel;
class VelorametricsContentView;
class VelorametricsDocument;

/// The window of one project document: navigator | data pane | inspector. It makes the window's
/// document model, shows the application-wide alert, and on closing tells the project's
/// statistics windows to close (`requestDismiss` with the project's identifier) and removes the
/// document from the application model's registry.
class VelorametricsDocumentView : public QMainWindow {
public:
    VelorametricsDocumentView(std::shared_ptr<VelorametricsDocument> document, VelorametricsAppModel& appModel,
                              DocumentModelServices services, DocumentWindowParts parts = {},
                              AppIntentService& intents = AppIntentService::shared(), QWidget* parent = nullptr);
    ~VelorametricsDocumentView() override;

    VelorametricsContentView* content() const noexcept { return content_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }
    /// The application-wide alert, while it shows.
    QMessageBox* alertBox() const { return alertBox_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void presentAlert();

    VelorametricsAppModel& appModel_;
    QUndoStack* undoStack_ = nullptr;
    VelorametricsContentView* content_ = nullptr;
    QPointer<QMessageBox> alertBox_;
    bool closed_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
