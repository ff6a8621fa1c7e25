#include "Velorametrics/Views/DocumentWindow/DocumentWindowDataView.hpp"

#include <QDialog>
#include <QFrame>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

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

void VelorametricsView::presentDialog() {
    const auto dialog = model_->presentDialog.value();
    const bool confirming = messageBox_ && messageBox_->objectName() != "viewModelAlert";
    const auto asked = dialog ? std::optional<int>(static_cast<int>(*dialog)) : std::nullopt;
    if (asked && asked == shownDialog_ && (confirming || sheet_)) return;
    // One dialog at a time: a new request replaces the one on show, which then leaves the
    // request alone; a dialog the user closes clears the request only while it is still its own.
    if (confirming) {
        messageBox_->disconnect(this);
        messageBox_->close();
        messageBox_ = nullptr;
    }
    if (sheet_) {
        sheet_->disconnect(this);
        sheet_->close();
        sheet_ = nullptr;
    }
    shownDialog_ = asked;
    if (!dialog) return;
    const auto clearRequest = [this, asked = *dialog] {
        if (model_->presentDialog.value() == asked) model_->presentDialog.send(std::nullopt);
    };
    if (*dialog == Dialogs::presentUpdateLinesDialog || *dialog == Dialogs::presentAssignDefaultLineShapeDialog) {
        const bool update = *dialog == Dialogs::presentUpdateLinesDialog;
        auto* box = new QMessageBox(QMessageBox::Question, QString(),
                                    update ? tr("Do you want to apply the new user spectrometer parameters to all lines?")
                                           : tr("Do you want to assign the new default line shape to all lines?"),
                                    QMessageBox::NoButton, this);
        box->setObjectName(update ? "updateLinesConfirmation" : "assignLineShapeConfirmation");
        box->setInformativeText(tr("This action cannot be undone!"));
        auto* yes = box->addButton(tr("Yes"), QMessageBox::AcceptRole);
        box->addButton(tr("No"), QMessageBox::RejectRole);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this, [this, box, yes, update, clearRequest] {
            const bool confirmed = box->clickedButton() == yes;
            messageBox_ = nullptr;
            clearRequest();
            if (!confirmed) return;
            if (update)
                model_->updateLines();
            else
                model_->assignDefaultLineShape();
        });
        messageBox_ = box;
        box->open();
        return;
    }
    auto* sheet = parts_.mainViewModelSheet(model_, static_cast<int>(*dialog), this);
    if (!sheet) {
        model_->presentDialog.send(std::nullopt);
        return;
    }
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, clearRequest);
    sheet_ = sheet;
    sheet->open();
}

void VelorametricsView::presentAlert() {
    auto* box = newAlertBox(model_->alert(), this);
    box->setObjectName("viewModelAlert");
    connect(box, &QMessageBox::finished, this, [this] { model_->presentAlert.send(false); });
    messageBox_ = box;
    box->open();
}

} // namespace velorametrics
