#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"

#include <QProgressBar>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Foundation/Logger.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectView.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"
#include "Velorametrics/Views/Export/CSVExportView.hpp"

namespace velorametrics {
namespace {

const platform::Logger& contentLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsContentView");
    return instance;
}

} // namespace

VelorametricsContentView::VelorametricsContentView(std::shared_ptr<DocumentWindowModel> windowModel,
                                                   VelorametricsAppModel& appModel, LineTableLayoutStore lineTableLayout,
                                                   QWidget* parent, uiextensions::TableLayoutStore splitLayout)
    : QWidget(parent), windowModel_(std::move(windowModel)), documentModel_(windowModel_->documentModel()),
      appModel_(appModel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    navigator_ = new VelorametricsNavigatorView(windowModel_, splitter_);
    dataView_ = new VelorametricsView(windowModel_, appModel_, std::move(lineTableLayout), splitter_,
                                      std::move(splitLayout));
    splitter_->addWidget(navigator_);
    splitter_->addWidget(dataView_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({200, 1300});
    layout->addWidget(splitter_);
    // The share of the file's spectra in the window while they fill in after opening, over the
    // window's bottom edge rather than in its layout: were it laid out, its coming and going
    // would resize the spectrum's plot, whose drawing anew is most of a long load's last turn.
    loadingProgress_ = new QProgressBar(this);
    loadingProgress_->setObjectName("spectraLoadingProgress");
    loadingProgress_->setRange(0, 1000);
    loadingProgress_->setTextVisible(false);
    placeLoadingProgress();
    loadingProgress_->setVisible(documentModel_->isProcessing.value());
    subscriptions_.push_back(documentModel_->isProcessing.sink([this](bool busy) {
        loadingProgress_->setVisible(busy);
        if (busy) placeLoadingProgress();
    }));
    subscriptions_.push_back(documentModel_->progressFraction.sink([this](double fraction) {
        // A progress bar draws itself at once at every step it moves, and, lying over the
        // window, what lies under it too: at each run of a load, in the run's own turn. Held
        // back, the step is drawn with the window's next paint.
        loadingProgress_->setUpdatesEnabled(false);
        loadingProgress_->setValue(static_cast<int>(fraction * 1000));
        loadingProgress_->setUpdatesEnabled(true);
    }));

    // The toggles keep their steps to the sheet; Export stores the choice as one edit.
    subscriptions_.push_back(presentCSVExportSheet(
        this, documentModel_->presentExportCSVDialog, [model = documentModel_] { return model->document->project; },
        nullptr, {}, documentModel_->document->history()));
    subscriptions_.push_back(presentProjectSheet(
        this, documentModel_->presentProjectDialog, [model = documentModel_] { return model->document->project; },
        documentModel_->document->history()));
    subscriptions_.push_back(documentModel_->presentAlert.sink([this](bool shown) {
        if (shown) presentAlert(false);
    }));
    subscriptions_.push_back(documentModel_->presentAlertAndDismiss.sink([this](bool shown) {
        if (shown) presentAlert(true);
    }));
}

VelorametricsContentView::~VelorametricsContentView() {
    subscriptions_.clear();
    // The window's work ends with it: no load, plot, queued operation or import outlives it.
    windowModel_->close();
}

void VelorametricsContentView::placeLoadingProgress() {
    constexpr int height = 6;
    loadingProgress_->setGeometry(0, this->height() - height, width(), height);
    loadingProgress_->raise();
}

void VelorametricsContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLoadingProgress();
}

void VelorametricsContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    window()->setWindowTitle(QString::fromStdString(windowModel_->viewModel()->windowTitle.value()));
    windowModel_->open();
    registerDocument();
}

void VelorametricsContentView::registerDocument() {
    const auto& document = documentModel_->document;
    if (document->isNew()) {
        appModel_.add(VelorametricsAppModel::NewDocument{document});
        contentLogger().info("Create empty data view for project {}", document->project->id.uuidString());
        appModel_.pendingEmptyDocumentLoading.send(LoadingAction::loaded(document->project->id));
    } else {
        appModel_.add(document);
        contentLogger().info("Added data view for project {}", document->project->id.uuidString());
    }
    contentLogger().info("current document: ({}) {}", document->id().uuidString(), document->project->projectName);
    appModel_.setCurrentDocument(document);
    appModel_.documentDidAppear(document->project->id);
    registered_ = true;
}

void VelorametricsContentView::windowDidBecomeKey() {
    if (!registered_) return;
    const auto& document = documentModel_->document;
    appModel_.setCurrentDocument(document);
    contentLogger().info("became key: {} ({})", document->id().uuidString(), document->project->projectName);
}

QDialog* VelorametricsContentView::csvExportSheet() const { return uiextensions::shownSheet(this, csvExportSheetName); }

QMessageBox* VelorametricsContentView::alertBox() const { return uiextensions::shownMessageBox(this, "documentAlert"); }

void VelorametricsContentView::presentAlert(bool dismissWindow) {
    if (!documentModel_->alert) return;
    queueWindowAlert(
        this, documentModel_->alert, "documentAlert",
        [this, dismissWindow, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.lock()) return;
            documentModel_->presentAlert.send(false);
            documentModel_->presentAlertAndDismiss.send(false);
            documentModel_->alert.reset();
            // Once the alert has gone: what the close may ask stands alone, never over it.
            if (dismissWindow) QTimer::singleShot(0, window(), [window = window()] { window->close(); });
        });
}

} // namespace velorametrics
