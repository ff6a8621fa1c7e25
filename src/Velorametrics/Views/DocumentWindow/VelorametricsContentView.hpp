#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"

class QDialog;
class QMessageBox;
class QProgressBar;
class QSplitter;

namespace velorametrics {

class DocumentWindowModel;
class VelorametricsAppModel;
class VelorametricsDocumentModel;
class VelorametricsNavigatorView;
class VelorametricsView;

/// The content of a document window over its window model: the navigator beside the data pane.
/// When it is shown it opens the window model and registers the window's document with the
/// application model; it makes the document current when the window becomes key, and queues the
/// CSV export sheet and the document model's alerts on the window's presentation queue. Its end
/// closes the window model.
class VelorametricsContentView : public QWidget {
public:
    VelorametricsContentView(std::shared_ptr<DocumentWindowModel> windowModel, VelorametricsAppModel& appModel,
                             LineTableLayoutStore lineTableLayout, QWidget* parent = nullptr,
                             uiextensions::TableLayoutStore splitLayout = {});
    ~VelorametricsContentView() override;

    const std::shared_ptr<DocumentWindowModel>& windowModel() const noexcept { return windowModel_; }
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
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLoadingProgress();
    void registerDocument();
    void presentAlert(bool dismissWindow);

    std::shared_ptr<DocumentWindowModel> windowModel_;
    std::shared_ptr<VelorametricsDocumentModel> documentModel_;
    VelorametricsAppModel& appModel_;
    QSplitter* splitter_ = nullptr;
    VelorametricsNavigatorView* navigator_ = nullptr;
    VelorametricsView* dataView_ = nullptr;
    bool registered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QProgressBar* loadingProgress_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
