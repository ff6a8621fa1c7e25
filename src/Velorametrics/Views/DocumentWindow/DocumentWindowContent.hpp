#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Views/DocumentWindow/DocumentWindowParts.hpp"

class QSplitter;
class QUndoStack;

namespace velorametrics {

class VelorametricsAppModel;
class VelorametricsNavigatorView;
class VelorametricsView;

/// The content of a document window: the navigator beside the data pane. It registers the
/// window's document with the application model when it is first shown, makes it current when
/// the window becomes key, and presents the CSV export sheet and the document model's alerts.
class VelorametricsContentView : public QWidget {
public:
    VelorametricsContentView(std::shared_ptr<VelorametricsDocumentModel> documentModel, VelorametricsAppModel& appModel,
                             DocumentWindowParts parts, QUndoStack* undoStack,
                             AppIntentService& intents = AppIntentService::shared(), QWidget* parent = nullptr);
    ~VelorametricsContentView() override;

    const std::shared_ptr<VelorametricsDocumentModel>& documentModel() const noexcept { return documentModel_; }
    VelorametricsNavigatorView* navigator() const noexcept { return navigator_; }
    VelorametricsView* dataView() const noexcept { return dataView_; }
    QSplitter* splitter() const noexcept { return splitter_; }
    QDialog* csvExportSheet() const { return csvSheet_; }
    QMessageBox* alertBox() const { return alertBox_; }

    /// The window became key: its document becomes the current one.
    void windowDidBecomeKey();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void registerDocument();
    void presentCSVExport();
    void presentAlert();

    std::shared_ptr<VelorametricsDocumentModel> documentModel_;
    VelorametricsAppModel& appModel_;
    QUndoStack* undoStack_;
    QSplitter* splitter_ = nullptr;
    VelorametricsNavigatorView* navigator_ = nullptr;
    VelorametricsView* dataView_ = nullptr;
    QPointer<QDialog> csvSheet_;
    QPointer<QMessageBox> alertBox_;
    bool registered_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
