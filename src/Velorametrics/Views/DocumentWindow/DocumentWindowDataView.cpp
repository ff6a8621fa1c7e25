/*
 * Lays out the data pane of a document window and turns the view model's requests into widgets.
 * The plot, control bar and line table share one column, with the inspector beside it in a
 * splitter. Subscriptions drive everything that changes later: inspector visibility, the busy
 * state, the window title, dialogs, alerts and PDF export. Dialog results go back to the view
 * model, and closing a dialog clears the request that opened it.
 */
#include "Velorametrics/Views/DocumentWindow/DocumentWindowDataView.hpp"

#include <QDialog>
#include <QFrame>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/App/VelorametricsAppModel.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Project/ProjectDocument.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"
#include "Velorametrics/SpectrumPlot/ClusterFilterDialogViewModel.hpp"
#include "Velorametrics/SpectrumPlot/MassResolutionViewModel.hpp"
#include "Velorametrics/SpectrumPlot/VelorametricsPlotViewModel.hpp"
#include "Velorametrics/ViewModels/DocumentWindowModel.hpp"
#include "Velorametrics/ViewModels/LineEditorViewModel.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/ControlBarView.hpp"
#include "Velorametrics/Views/DocumentWindow/InspectorView.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumPlotPane.hpp"
#include "Velorametrics/Views/DocumentWindow/WindowUtilityViews.hpp"
#include "Velorametrics/Views/LineTable/LineEditorView.hpp"
#include "Velorametrics/Views/SpectrumPlot/ClusterFilterDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/MassResolutionSheet.hpp"
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

namespace velorametrics {

using Dialogs = VelorametricsViewModel::Dialogs;

namespace {

/// The line table over the window model. Its line editor and mass resolution sheets are the
/// main view model's requests for the row; edits in the editor go to the window's undo stack.
QWidget* makeLineTable(const std::shared_ptr<DocumentWindowModel>& windowModel, LineTableLayoutStore store,
                       QWidget* parent) {
    // The callbacks need the table as parent for their sheets, but the table's constructor needs
    // the callbacks. This shared holder breaks the circle: it is empty now, filled once the table
    // exists, and becomes null by itself when the table is deleted.
    auto table = std::make_shared<QPointer<LineTableView>>();
    const auto open = [](QDialog* sheet) {
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    };
    // Weak, so that callbacks stored in the table do not keep the view model alive. Each one locks
    // it first and does nothing if it is gone.
    const std::weak_ptr<VelorametricsViewModel> weak = windowModel->viewModel();
    LineTableMenuSheets sheets;
    sheets.showEditLineDialog = [weak, table, open](const LineTableRow& row) {
        const auto self = weak.lock();
        if (!self || !*table) return;
        auto request = self->makeLineEditor(row);
        // The view model may decline to edit a row, in which case no sheet opens.
        if (!request) return;
        auto editor = std::make_shared<LineEditorViewModel>(request->spectrum, request->project);
        // The undo stack is looked up from the table when the editor opens, so edits land on the
        // stack set for its window.
        open(new LineEditorView(std::move(editor), request->line, request->onDismiss,
                                uiextensions::undoStack(table->data()), table->data()));
    };
    sheets.showMassResolutionDialog = [weak, table, open](const LineTableRow& row) {
        const auto self = weak.lock();
        if (!self || !*table) return;
        auto request = self->makeMassResolutionView(row);
        open(new MassResolutionSheet(MassResolutionViewModel::make(request.project), request.line, request.onDismiss,
                                     table->data()));
    };
    auto* view = new LineTableView(windowModel, std::move(sheets), std::move(store), parent);
    view->setObjectName("lineTable");
    *table = view;
    return view;
}

/// The cluster filter or dynamic range sheet the main view model asks for; its result goes to
/// the main view model. None for the dialogs that are confirmations.
QDialog* makeSheet(const std::shared_ptr<VelorametricsViewModel>& model, Dialogs dialog, QWidget* parent) {
    // The result callbacks below can run long after this function returns. They hold the model
    // weakly and drop the result if it no longer exists.
    std::weak_ptr<VelorametricsViewModel> weak = model;
    switch (dialog) {
    case Dialogs::presentClusterFilterDialog: {
        auto* sheet = new ClusterFilterDialog(
            std::make_shared<ClusterFilterDialogViewModel>(*model->project()),
            [weak](const std::vector<platform::UUID>& removed) {
                if (auto owner = weak.lock()) owner->setRemovedClusters(removed);
            },
            parent);
        sheet->setObjectName("clusterFilterSheet");
        return sheet;
    }
    case Dialogs::presentDynamicRangeDialog: {
        auto* sheet = new DynamicRangeDialog(
            model->project()->dynamicRange,
            [weak](double range) {
                if (auto owner = weak.lock()) owner->plot().applyDynamicRange(range);
            },
            parent);
        sheet->setObjectName("dynamicRangeSheet");
        return sheet;
    }
    // A null result tells presentDialog() that there is no sheet for this request, and it then
    // withdraws the request.
    default: return nullptr;
    }
}

} // namespace

VelorametricsView::VelorametricsView(std::shared_ptr<DocumentWindowModel> windowModel, VelorametricsAppModel& appModel,
                                     LineTableLayoutStore lineTableLayout, QWidget* parent)
    : QWidget(parent), windowModel_(std::move(windowModel)) {
    // With neither function given, the layout is kept in memory. Both lambdas share one optional,
    // so what save stores load returns, and it is lost when the last of them goes. A store with
    // just one of the two functions is used as it is.
    if (!lineTableLayout.load && !lineTableLayout.save) {
        auto kept = std::make_shared<std::optional<platform::PlistValue>>();
        lineTableLayout = LineTableLayoutStore{[kept] { return *kept; },
                                               [kept](const platform::PlistValue& record) { *kept = record; }};
    }
    const auto& model = windowModel_->viewModel();
    setMinimumSize(1100, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter_);

    dataColumn_ = new QWidget(splitter_);
    auto* column = new QVBoxLayout(dataColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    plotPane_ = new SpectrumPlotPane(windowModel_, dataColumn_);
    column->addWidget(plotPane_, 1);
    auto* divider = new QFrame(dataColumn_);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    controlBar_ = new VelorametricsControlBarView(model, appModel, dataColumn_);
    column->addWidget(controlBar_);
    lineTable_ = makeLineTable(windowModel_, std::move(lineTableLayout), dataColumn_);
    lineTable_->setFixedHeight(198);
    column->addWidget(lineTable_);
    splitter_->addWidget(dataColumn_);
    inspector_ = new VelorametricsInspectorView(windowModel_, splitter_);
    inspector_->setMinimumWidth(180);
    splitter_->addWidget(inspector_);
    // Extra width goes to the data column, as the inspector keeps the default stretch of 0.
    splitter_->setStretchFactor(0, 1);
    inspector_->setVisible(false);

    progress_ = new QProgressBar(this);
    // An equal minimum and maximum of 0 makes Qt show a moving busy bar instead of a percentage.
    // The bar is in no layout, so it is placed by hand when processing starts.
    progress_->setRange(0, 0);
    progress_->setFixedWidth(160);
    progress_->hide();

    subscriptions_.push_back(model->showInspector.sink([this](bool shown) { inspector_->setVisible(shown); }));
    subscriptions_.push_back(model->isProcessing.sink([this](bool busy) {
        // Disabling the splitter blocks the plot, control bar, table and inspector together while
        // work is running. The bar is a child of this view, not of the splitter, so it stays
        // enabled.
        splitter_->setEnabled(!busy);
        progress_->setVisible(busy);
        // Centres the bar over the pane: at a width of 1100 its left edge is at (1100 - 160) / 2 =
        // 470.
        progress_->move((width() - progress_->width()) / 2, (height() - progress_->height()) / 2);
        progress_->raise();
    }));
    subscriptions_.push_back(model->windowTitle.sink([this](const std::string& title) {
        // The title belongs to the top-level window, not to this pane. In a
        // VelorametricsDocumentView with a controller, the change event this raises puts the
        // modified mark back.
        if (auto* top = window()) top->setWindowTitle(QString::fromStdString(title));
    }));
    subscriptions_.push_back(
        model->presentDialog.sink([this](const std::optional<Dialogs>&) { presentDialog(); }));
    subscriptions_.push_back(model->presentAlert.sink([this](bool shown) {
        if (shown) presentAlert();
    }));
    subscriptions_.push_back(model->plot().requestSavePDF.sink([this](const std::filesystem::path& file) {
        // The plot view may be absent; savePDF() is then called with a null view.
        auto* view = spectrumPlotView(plotPane_);
        this->model()->savePDF(file, view ? view->exportView() : nullptr);
    }));
}

// The callbacks use this view's widgets through this, so they end before any member is destroyed.
VelorametricsView::~VelorametricsView() { subscriptions_.clear(); }

const std::shared_ptr<VelorametricsViewModel>& VelorametricsView::model() const { return windowModel_->viewModel(); }

const std::shared_ptr<VelorametricsPlotViewModel>& VelorametricsView::spectrumPlotModel() const {
    return windowModel_->plotViewModel();
}

void VelorametricsView::presentDialog() {
    const auto& model = windowModel_->viewModel();
    const auto dialog = model->presentDialog.value();
    // messageBox_ holds either a confirmation or an alert, and the object name tells them apart.
    // An alert is not a dialog request, so a new request does not close it.
    const bool confirming = messageBox_ && messageBox_->objectName() != "viewModelAlert";
    // The same request arriving again leaves its open dialog untouched. If that dialog has gone,
    // the request is presented anew.
    if (dialog && dialog == shownDialog_ && (confirming || sheet_)) return;
    // One dialog at a time: a new request replaces the one on show, which then leaves the
    // request alone; a dialog the user closes clears the request only while it is still its own.
    if (confirming) {
        // Disconnected before closing, because close() emits finished and would otherwise run the
        // handler as if the user had answered.
        messageBox_->disconnect(this);
        messageBox_->close();
        messageBox_ = nullptr;
    }
    if (sheet_) {
        sheet_->disconnect(this);
        sheet_->close();
        sheet_ = nullptr;
    }
    // Recorded even when the request is empty, so the next request is compared with nothing rather
    // than with a dialog that has closed.
    shownDialog_ = dialog;
    if (!dialog) return;
    // The request is captured by value. If the cluster filter is replaced by the dynamic range
    // dialog, a late call for the filter finds a different current value and leaves the new
    // request standing.
    const auto clearRequest = [this, asked = *dialog] {
        const auto& model = windowModel_->viewModel();
        if (model->presentDialog.value() == asked) model->presentDialog.send(std::nullopt);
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
            // Only Yes confirms. No, Escape and closing the box all leave the lines as they are.
            const bool confirmed = box->clickedButton() == yes;
            // Set to null before the request is cleared, since clearing it can lead back into
            // presentDialog(), which would otherwise try to close this box again. The action
            // itself runs last, when the request is already gone.
            messageBox_ = nullptr;
            clearRequest();
            if (!confirmed) return;
            if (update)
                windowModel_->viewModel()->updateLines();
            else
                windowModel_->viewModel()->assignDefaultLineShape();
        });
        messageBox_ = box;
        box->open();
        return;
    }
    auto* sheet = makeSheet(model, *dialog, this);
    if (!sheet) {
        // Withdrawing a request that has no sheet keeps it from standing with nothing on screen.
        // If this leads back into presentDialog(), that call finds no request and returns early.
        model->presentDialog.send(std::nullopt);
        return;
    }
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Runs whether the sheet was accepted or cancelled; the result itself has its own callback,
    // given in makeSheet().
    connect(sheet, &QDialog::finished, this, clearRequest);
    sheet_ = sheet;
    sheet->open();
}

void VelorametricsView::presentAlert() {
    auto* box = newAlertBox(windowModel_->viewModel()->alert(), this);
    // presentDialog() compares this exact name to recognise an alert, so changing it here alone
    // would make alerts count as confirmations.
    box->setObjectName("viewModelAlert");
    // Resets the flag once the user closes the box, so the view model no longer asks for an alert
    // that has been seen.
    connect(box, &QMessageBox::finished, this, [this] { windowModel_->viewModel()->presentAlert.send(false); });
    messageBox_ = box;
    box->open();
}

} // namespace velorametrics
