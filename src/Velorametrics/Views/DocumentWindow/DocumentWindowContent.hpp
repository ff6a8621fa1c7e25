#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Views/DocumentWindow/DocumentWindowParts.hpp"

class QDialog;
class QMessageBox;
class QSplitter;
class QUndoStack;

namespace velorametrics {

class VelorametricsAppModel;
class VelorametricsNavigatorView;
class VelorametricsView;

/// The content of a document window: the navigator beside the data pane. It registers the
/// window's document with the application model when it is first shown, makes it current when
/// the window becomes key, and queues the CSV export sheet and the document model's alerts on
/// the window's presentation queue.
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
    /// The CSV export sheet and the document model's alert, while they show.
    QDialog* csvExportSheet() const;
    QMessageBox* alertBox() const;

    /// The window became key: its document becomes the current one.
    void windowDidBecomeKey();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void registerDocument();
    void presentAlert(bool dismissWindow);

    std::shared_ptr<VelorametricsDocumentModel> documentModel_;
    VelorametricsAppModel& appModel_;
    QUndoStack* undoStack_;
    QSplitter* splitter_ = nullptr;
    VelorametricsNavigatorView* navigator_ = nullptr;
    VelorametricsView* dataView_ = nullptr;
    bool registered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
