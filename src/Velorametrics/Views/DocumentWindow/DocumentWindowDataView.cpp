#include "Velorametrics/Views/DocumentWindow/DocumentWindowDataView.hpp"

#include <QDialog>
#include <QFrame>
#include <QProgressBar>
#include <QSplitter>
#include <QVBoxLayout>

#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/App/VelorametricsAppModel.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Project/ProjectDocument.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"
#include "Velorametrics/SpectrumPlot/VelorametricsPlotViewModel.hpp"
#include "Velorametrics/ViewModels/DocumentModel.hpp"
#include "Velorametrics/ViewModels/VelorametricsPlotMenuTarget.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/ControlBarView.hpp"
#include "Velorametrics/Views/DocumentWindow/InspectorView.hpp"
#include "Velorametrics/Views/DocumentWindow/WindowUtilityViews.hpp"

namespace velorametrics {

using Dialogs = VelorametricsViewModel::Dialogs;

namespace {
const std::string clusterFilterSheetName = "clusterFilterSheet";
const std::string dynamicRangeSheetName = "dynamicRangeSheet";
const std::string viewModelAlertName = "viewModelAlert";
const char* const confirmationNames[] = {"updateLinesConfirmation", "assignLineShapeConfirmation"};
} // namespace

VelorametricsView::VelorametricsView(std::shared_ptr<VelorametricsDocumentModel> documentModel,
                                     VelorametricsAppModel& appModel, DocumentWindowParts parts,
                                     AppIntentService& intents, QWidget* parent)
    : QWidget(parent), documentModel_(std::move(documentModel)), parts_(parts.withStandIns()),
      model_(VelorametricsViewModel::make(documentModel_->document->project, parts_.preferences,
                                          parts_.plotDataBuilder, documentModel_->document->history())),
      spectrumPlotModel_(std::make_shared<VelorametricsPlotViewModel>()) {
    setMinimumSize(1100, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter_);

    dataColumn_ = new QWidget(splitter_);
    auto* column = new QVBoxLayout(dataColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    auto menuTarget = std::make_shared<VelorametricsPlotMenuTarget>(
        model_,
        [&appModel]() -> std::shared_ptr<Project> {
            const auto document = appModel.currentDocument();
            return document ? document->project : nullptr;
        },
        intents);
    plotPane_ = parts_.plotPane(PlotPaneBinding{model_, spectrumPlotModel_, std::move(menuTarget)}, dataColumn_);
    column->addWidget(plotPane_, 1);
    auto* divider = new QFrame(dataColumn_);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    controlBar_ = new VelorametricsControlBarView(model_, appModel, dataColumn_);
    column->addWidget(controlBar_);
    lineTable_ = parts_.lineTable(model_, dataColumn_);
    lineTable_->setFixedHeight(198);
    column->addWidget(lineTable_);
    splitter_->addWidget(dataColumn_);
    inspector_ = new VelorametricsInspectorView(model_, splitter_);
    inspector_->setMinimumWidth(180);
    splitter_->addWidget(inspector_);
    splitter_->setStretchFactor(0, 1);
    inspector_->setVisible(false);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 0);
    progress_->setFixedWidth(160);
    progress_->hide();

    subscriptions_.push_back(model_->showInspector.sink([this](bool shown) { inspector_->setVisible(shown); }));
    subscriptions_.push_back(model_->isProcessing.sink([this](bool busy) {
        splitter_->setEnabled(!busy);
        progress_->setVisible(busy);
        progress_->move((width() - progress_->width()) / 2, (height() - progress_->height()) / 2);
        progress_->raise();
    }));
    subscriptions_.push_back(model_->windowTitle.sink([this](const std::string& title) {
        if (auto* top = window()) top->setWindowTitle(QString::fromStdString(title));
    }));
    subscriptions_.push_back(documentModel_->document->project->selectedSpectrumIDSubject.sink(
        [this](const std::optional<platform::UUID>& id) { model_->loadSpectrum(id); }));
    subscriptions_.push_back(
        model_->presentDialog.sink([this](const std::optional<Dialogs>&) { presentDialog(); }));
    subscriptions_.push_back(model_->presentAlert.sink([this](bool shown) {
        if (shown) presentAlert();
    }));
    subscriptions_.push_back(model_->requestSavePDF.sink(
        [this](const std::filesystem::path& file) { model_->savePDF(file, parts_.plotExportView(plotPane_)); }));
}

VelorametricsView::~VelorametricsView() {
    subscriptions_.clear();
    // The window's work ends with it: no load, plot or queued operation outlives the view.
    model_->close();
}

void VelorametricsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    window()->setWindowTitle(QString::fromStdString(model_->windowTitle.value()));
    const auto id = documentModel_->document->project->selectedSpectrumIDSubject.value();
    model_->reload(findSpectrum(model_->project()->spectra(), id));
}

QDialog* VelorametricsView::sheet() const {
    if (auto* sheet = uiextensions::shownSheet(this, clusterFilterSheetName)) return sheet;
    return uiextensions::shownSheet(this, dynamicRangeSheetName);
}

QMessageBox* VelorametricsView::messageBox() const {
    if (auto* box = uiextensions::shownMessageBox(this, viewModelAlertName)) return box;
    for (const char* name : confirmationNames)
        if (auto* box = uiextensions::shownMessageBox(this, name)) return box;
    return nullptr;
}

void VelorametricsView::presentDialog() {
    auto& presenter = uiextensions::presenterFor(this);
    auto& queue = presenter.queue();
    const auto dialog = model_->presentDialog.value();
    if (!dialog) {
        // The request was taken back: what it queued goes too.
        const auto withdrawn = std::exchange(queuedDialogs_, {});
        for (const auto& [kind, id] : withdrawn) queue.withdraw(id);
        return;
    }
    const int asked = static_cast<int>(*dialog);
    for (const auto& [kind, id] : queuedDialogs_)
        if (kind == asked) return;
    // A dialog that closes clears the request only while it is still its own; a newer request
    // waits for its turn behind the one on show.
    const auto done = [this, alive = std::weak_ptr<bool>(alive_), asked] {
        if (!alive.lock()) return;
        std::erase_if(queuedDialogs_, [asked](const auto& entry) { return entry.first == asked; });
        const auto current = model_->presentDialog.value();
        if (current && static_cast<int>(*current) == asked) model_->presentDialog.send(std::nullopt);
    };
    std::uint64_t id = 0;
    if (*dialog == Dialogs::presentUpdateLinesDialog || *dialog == Dialogs::presentAssignDefaultLineShapeDialog) {
        const bool update = *dialog == Dialogs::presentUpdateLinesDialog;
        const platform::UserAlert text{
            update ? "Do you want to apply the new user spectrometer parameters to all lines?"
                   : "Do you want to assign the new default line shape to all lines?",
            "This action cannot be undone!"};
        using Role = platform::ConfirmationButton::Role;
        id = queue.confirm(
            text, {{"Yes", Role::accept}, {"No", Role::cancel}},
            [this, alive = std::weak_ptr<bool>(alive_), update, done](std::optional<std::size_t> chosen) {
                done();
                if (!alive.lock() || chosen != 0u) return;
                if (update)
                    model_->updateLines();
                else
                    model_->assignDefaultLineShape();
            },
            confirmationNames[update ? 0 : 1]);
    } else {
        const auto factory = [this, alive = std::weak_ptr<bool>(alive_)](const platform::PresentationRequest& request,
                                                                          QWidget* parent) -> QDialog* {
            if (!alive.lock()) return nullptr;
            return parts_.mainViewModelSheet(model_, std::any_cast<int>(request.content), parent);
        };
        presenter.registerSheet(clusterFilterSheetName, factory);
        presenter.registerSheet(dynamicRangeSheetName, factory);
        // The sheets hand their results to the main view model themselves.
        if (*dialog == Dialogs::presentClusterFilterDialog)
            id = queue.presentSheet<std::vector<platform::UUID>>(clusterFilterSheetName, asked,
                                                                 [done](const auto&) { done(); });
        else if (*dialog == Dialogs::presentDynamicRangeDialog)
            id = queue.presentSheet<double>(dynamicRangeSheetName, asked, [done](const auto&) { done(); });
        else
            return model_->presentDialog.send(std::nullopt);
    }
    // An answer given at once (nothing could be shown) has already cleared the request.
    for (const auto& request : queue.requests())
        if (request.id == id) queuedDialogs_.emplace_back(asked, id);
}

void VelorametricsView::presentAlert() {
    queueWindowAlert(this, model_->alert(), viewModelAlertName,
                     [model = std::weak_ptr<VelorametricsViewModel>(model_)] {
                         if (auto owner = model.lock()) owner->presentAlert.send(false);
                     });
}

} // namespace velorametrics
