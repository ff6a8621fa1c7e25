#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"

class QSplitter;
class QUndoStack;

namespace velorametrics {

class DocumentWindowModel;
class VelorametricsAppModel;
class VelorametricsDocumentModel;
class VelorametricsNavigatorView;
class VelorametricsView;

/// The content of a document window over its window model: the navigator beside the data pane.
/// When it is shown it opens the window model and registers the window's document with the
/// application model; it makes the document current when the window becomes key, and presents
/// the CSV export sheet and the document model's alerts. Its end closes the window model.
class VelorametricsContentView : public QWidget {
public:
    VelorametricsContentView(std::shared_ptr<DocumentWindowModel> windowModel, VelorametricsAppModel& appModel,
                             LineTableLayoutStore lineTableLayout, QUndoStack* undoStack, QWidget* parent = nullptr);
    ~VelorametricsContentView() override;

    const std::shared_ptr<DocumentWindowModel>& windowModel() const noexcept { return windowModel_; }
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

    std::shared_ptr<DocumentWindowModel> windowModel_;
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
