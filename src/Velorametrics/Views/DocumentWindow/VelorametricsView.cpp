/*
 * Lays out the main area of a document window, with the plot above the control bar and line table
 * and the inspector at the side, and presents the dialogs the main view model asks for. The
 * constructor builds the widgets first and subscribes last, so a signal finds them in place. A
 * dialog request is a value in the model: presentDialog() turns it into an entry on the window's
 * presentation queue, remembers its id in queuedDialogs_, and clears the value when the dialog
 * closes. Results go back to the view model's line operations or plot, not through this view's own
 * state.
 */
#include "Velorametrics/Views/DocumentWindow/VelorametricsView.hpp"

#include <QDialog>
#include <QFrame>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/SpectrumPlot/ClusterFilterDialogViewModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/MassResolutionViewModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Core/LineTable/LineEditorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsControlBarView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsInspectorView.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumPlotPane.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"
#include "Velorametrics/Views/LineTable/LineEditorView.hpp"
#include "Velorametrics/Views/SpectrumPlot/ClusterFilterDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/MassResolutionSheet.hpp"
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

namespace velorametrics {

using Dialogs = VelorametricsViewModel::Dialogs;

namespace {
// These names both queue a dialog and find it again in sheet() and messageBox(), so the two uses
// must agree.
const std::string clusterFilterSheetName = "clusterFilterSheet";
const std::string dynamicRangeSheetName = "dynamicRangeSheet";
const std::string viewModelAlertName = "viewModelAlert";
// The order matters: presentDialog() takes entry 0 for updating the lines and entry 1 for
// assigning the line shape.
const char* const confirmationNames[] = {"updateLinesConfirmation", "assignLineShapeConfirmation"};

/// The line table over the window model. Its line editor and mass resolution sheets are the
/// main view model's requests for the row; the editor keeps its field steps to itself, and what
/// it commits is one edit of the document.
QWidget* makeLineTable(const std::shared_ptr<DocumentWindowModel>& windowModel, LineTableLayoutStore store,
                       QWidget* parent) {
    // The handlers below are passed to the table's constructor, so they exist before the table
    // does. They share this pointer, which is filled in once the table is made and turns null when
    // the table is deleted.
    auto table = std::make_shared<QPointer<LineTableView>>();
    // The sheets wait their turn on the window's presentation queue.
    const auto open = [table](const char* name, uiextensions::Presenter::SheetMaker make) {
        if (*table) uiextensions::presenterFor(table->data()).presentSheet(name, std::move(make));
    };
    // The handlers live as long as the table's menus; a weak pointer keeps them from holding the
    // view model alive.
    const std::weak_ptr<VelorametricsViewModel> weak = windowModel->viewModel();
    LineTableMenuSheets sheets;
    sheets.showEditLineDialog = [weak, table, open](const LineTableRow& row) {
        const auto self = weak.lock();
        if (!self || !*table) return;
        auto request = self->lineOperations().makeLineEditor(row);
        // There may be no editor request for the row, in which case no sheet is queued.
        if (!request) return;
        // The request is copied into the maker because the sheet is built only when its turn
        // comes, after this handler has returned.
        open("lineEditorSheet", [request = *request](QWidget* parent) -> QDialog* {
            auto editor = std::make_shared<LineEditorViewModel>(request.spectrum, request.project);
            return new LineEditorView(std::move(editor), request.line, request.onDismiss, nullptr, parent);
        });
    };
    sheets.showMassResolutionDialog = [weak, table, open](const LineTableRow& row) {
        const auto self = weak.lock();
        if (!self || !*table) return;
        // The capture is evaluated now, so the sheet is for the row as it was when the user asked,
        // even if it has to wait. The resolution view model, by contrast, is made when the sheet
        // is.
        open("massResolutionSheet", [request = self->lineOperations().makeMassResolutionView(row)](QWidget* parent) -> QDialog* {
            return new MassResolutionSheet(MassResolutionViewModel::make(request.project), request.line,
                                           request.onDismiss, parent);
        });
    };
    auto* view = new LineTableView(windowModel, std::move(sheets), std::move(store), parent);
    view->setObjectName("lineTable");
    *table = view;
    return view;
}

/// The cluster filter or dynamic range sheet the main view model asks for; its result goes to
/// the main view model. None for the dialogs that are confirmations.
QDialog* makeSheet(const std::shared_ptr<VelorametricsViewModel>& model, Dialogs dialog, QWidget* parent) {
    // The result callbacks hold the model weakly, so a sheet that outlives it drops its result.
    std::weak_ptr<VelorametricsViewModel> weak = model;
    switch (dialog) {
    case Dialogs::presentClusterFilterDialog: {
        auto* sheet = new ClusterFilterDialog(
            std::make_shared<ClusterFilterDialogViewModel>(*model->project()),
            [weak](const std::vector<platform::UUID>& removed) {
                if (auto owner = weak.lock()) owner->lineOperations().setRemovedClusters(removed);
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
    default: return nullptr;
    }
}

} // namespace

VelorametricsView::VelorametricsView(std::shared_ptr<DocumentWindowModel> windowModel, VelorametricsAppModel& appModel,
                                     LineTableLayoutStore lineTableLayout, QWidget* parent,
                                     uiextensions::TableLayoutStore splitLayout)
    : QWidget(parent), windowModel_(std::move(windowModel)) {
    // With neither function given, the layout is kept in memory: both lambdas share one optional,
    // so what save stores is what load returns, for as long as the store exists. A store with just
    // one of the two is used as it is.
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
    // Plot above, control bar and line table below, the split between them dragged at will.
    dataSplitter_ = new QSplitter(Qt::Vertical, dataColumn_);
    // Dragging the split stops at each pane's minimum height instead of folding the pane away.
    dataSplitter_->setChildrenCollapsible(false);
    column->addWidget(dataSplitter_);
    plotPane_ = new SpectrumPlotPane(windowModel_, dataSplitter_);
    plotPane_->setMinimumHeight(150);
    dataSplitter_->addWidget(plotPane_);
    auto* tableColumn = new QWidget(dataSplitter_);
    auto* lower = new QVBoxLayout(tableColumn);
    lower->setContentsMargins(0, 0, 0, 0);
    auto* divider = new QFrame(tableColumn);
    divider->setFrameShape(QFrame::HLine);
    lower->addWidget(divider);
    controlBar_ = new VelorametricsControlBarView(model, appModel, tableColumn);
    lower->addWidget(controlBar_);
    lineTable_ = makeLineTable(windowModel_, std::move(lineTableLayout), tableColumn);
    // makeLineTable() returns a plain QWidget, so the table's own type has to be recovered to
    // reach its line editor.
    if (auto* table = dynamic_cast<LineTableView*>(lineTable_)) {
        QPointer<LineTableView> shown(table);
        // The control bar is built before the table and so gets its way to the editor afterwards.
        // The QPointer makes the call do nothing once the table is deleted.
        controlBar_->setLineEditor([shown](const LineTableRow& row) {
            if (shown) shown->showLineEditor(row);
        });
    }
    lineTable_->setMinimumHeight(100);
    lower->addWidget(lineTable_, 1);
    dataSplitter_->addWidget(tableColumn);
    // Extra height from enlarging the window goes to the plot, while the table column keeps its
    // own.
    dataSplitter_->setStretchFactor(0, 1);
    dataSplitter_->setStretchFactor(1, 0);
    // The table starts 198 high, as before it could be dragged; the plot takes the rest.
    int tableHeight = 198 + controlBar_->sizeHint().height() + divider->sizeHint().height();
    // A stored height is used only if there is a load function, it returns a dictionary, and
    // "tableHeight" in it is an integer; otherwise the default above stays.
    if (const auto stored = splitLayout.load ? splitLayout.load() : std::nullopt; stored && stored->isDictionary())
        if (const auto found = stored->asDictionary().find("tableHeight");
            found != stored->asDictionary().end() && found->second.isInteger()) {
            // A damaged record keeps the default: the table is never below its minimum.
            const std::int64_t height = found->second.asInteger();
            // The stored number is the height of the whole lower pane, bar and divider included,
            // so it replaces the default sum and is not added to it. A record of 250 is used,
            // while 40 or 20000 leaves the default.
            if (height >= 100 && height <= 10000) tableHeight = static_cast<int>(height);
        }
    // The 600 for the plot is a starting figure; the splitter fits both sizes to the height it
    // really has.
    dataSplitter_->setSizes({600, tableHeight});
    // Connected after setSizes(), and only if there is somewhere to save. The save function is
    // copied into the lambda because the parameter ends with the constructor.
    if (splitLayout.save)
        connect(dataSplitter_, &QSplitter::splitterMoved, this, [this, save = splitLayout.save] {
            platform::PlistValue::Dictionary record;
            // Index 1 is the lower pane, the same height that is read back above.
            record["tableHeight"] = platform::PlistValue(std::int64_t(dataSplitter_->sizes().value(1)));
            save(platform::PlistValue(std::move(record)));
        });
    splitter_->addWidget(dataColumn_);
    inspector_ = new VelorametricsInspectorView(windowModel_, splitter_);
    inspector_->setMinimumWidth(180);
    splitter_->addWidget(inspector_);
    splitter_->setStretchFactor(0, 1);
    // Hidden until the view model's showInspector says otherwise.
    inspector_->setVisible(false);

    // A child of the view and not of the splitter, so it stays enabled while the splitter is
    // disabled during processing. The range from 0 to 0 makes it a busy bar without a percentage.
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 0);
    progress_->setFixedWidth(160);
    progress_->hide();

    subscriptions_.push_back(model->showInspector.sink([this](bool shown) { inspector_->setVisible(shown); }));
    subscriptions_.push_back(model->isProcessing.sink([this](bool busy) {
        // Disabling the splitter disables everything in it, so the plot, table, control bar and
        // inspector take no input while work is running.
        splitter_->setEnabled(!busy);
        progress_->setVisible(busy);
        // The bar is in no layout, so it is centred by hand at each signal: in a view 1100 wide, a
        // bar of 160 starts at 470. It overlaps the splitter and therefore has to be raised.
        progress_->move((width() - progress_->width()) / 2, (height() - progress_->height()) / 2);
        progress_->raise();
    }));
    subscriptions_.push_back(model->windowTitle.sink([this](const std::string& title) {
        // The top window is looked up at each change, since the view may be put into another
        // window after it is built.
        if (auto* top = window()) top->setWindowTitle(QString::fromStdString(title));
    }));
    // The value sent is ignored here; presentDialog() reads the current one from the model.
    subscriptions_.push_back(
        model->presentDialog.sink([this](const std::optional<Dialogs>&) { presentDialog(); }));
    subscriptions_.push_back(model->presentAlert.sink([this](bool shown) {
        // False is what the alert's dismissal sends, so it must not open another alert.
        if (shown) presentAlert();
    }));
    subscriptions_.push_back(model->plot().requestSavePDF.sink([this](const std::filesystem::path& file) {
        auto* view = spectrumPlotView(plotPane_);
        // Without this->, the name would mean the constructor's local reference, which the lambda
        // does not capture. If the pane gives no plot view, null is passed as the export view.
        this->model()->savePDF(file, view ? view->exportView() : nullptr);
    }));
}

// The sinks capture this, so they are ended before the widgets they use are destroyed.
VelorametricsView::~VelorametricsView() { subscriptions_.clear(); }

const std::shared_ptr<VelorametricsViewModel>& VelorametricsView::model() const { return windowModel_->viewModel(); }

const std::shared_ptr<VelorametricsPlotViewModel>& VelorametricsView::spectrumPlotModel() const {
    return windowModel_->plotViewModel();
}

QDialog* VelorametricsView::sheet() const {
    if (auto* sheet = uiextensions::shownSheet(this, clusterFilterSheetName)) return sheet;
    return uiextensions::shownSheet(this, dynamicRangeSheetName);
}

// The alert is looked for first, then the confirmations; null means that none of them is on show.
QMessageBox* VelorametricsView::messageBox() const {
    if (auto* box = uiextensions::shownMessageBox(this, viewModelAlertName)) return box;
    for (const char* name : confirmationNames)
        if (auto* box = uiextensions::shownMessageBox(this, name)) return box;
    return nullptr;
}

// Brings the queue in line with the model's request. No request withdraws what is queued, a kind
// already queued is left alone, and a new kind is added behind it.
void VelorametricsView::presentDialog() {
    auto& presenter = uiextensions::presenterFor(this);
    auto& queue = presenter.queue();
    const auto& model = windowModel_->viewModel();
    // A copy, since the model's value may change while this method runs.
    const auto dialog = model->presentDialog.value();
    if (!dialog) {
        // The request was taken back: what it queued goes too.
        const auto withdrawn = std::exchange(queuedDialogs_, {});
        for (const auto& [kind, id] : withdrawn) queue.withdraw(id);
        return;
    }
    const Dialogs asked = *dialog;
    for (const auto& [kind, id] : queuedDialogs_)
        if (kind == asked) return;
    // A dialog that closes clears the request only while it is still its own; a newer request
    // waits for its turn behind the one on show.
    const auto done = [this, alive = std::weak_ptr<bool>(alive_), asked] {
        if (!alive.lock()) return;
        // The entry goes before the request is cleared. Clearing it brings presentDialog() back
        // with no request, which withdraws whatever is still listed, and this dialog has already
        // closed. If the dynamic range was asked for while the cluster filter was open, closing
        // the filter removes only the filter's entry and leaves the newer request standing.
        std::erase_if(queuedDialogs_, [asked](const auto& entry) { return entry.first == asked; });
        const auto& model = windowModel_->viewModel();
        if (model->presentDialog.value() == asked) model->presentDialog.send(std::nullopt);
    };
    // Holds the id the queue gives the new request. The loop at the end lists it in queuedDialogs_
    // only if the queue still has it, so an already answered request leaves no entry that would
    // block the next of its kind.
    std::uint64_t id = 0;
    if (*dialog == Dialogs::presentUpdateLinesDialog || *dialog == Dialogs::presentAssignDefaultLineShapeDialog) {
        const bool update = *dialog == Dialogs::presentUpdateLinesDialog;
        const platform::UserAlert text{
            update ? "Do you want to apply the new user spectrometer parameters to all lines?"
                   : "Do you want to assign the new default line shape to all lines?",
            // Both are steps of the document's history, as the setting that asked is: the words
            // say what Undo does.
            "The lines change at once; Undo in the Edit menu takes them back."};
        using Role = platform::ConfirmationButton::Role;
        id = queue.confirm(
            text, {{"Yes", Role::accept}, {"No", Role::cancel}},
            [this, alive = std::weak_ptr<bool>(alive_), update, done](std::optional<std::size_t> chosen) {
                // Runs for every answer, Cancel included, and before the lines change, so the
                // request is cleared by the time the operation starts.
                done();
                // Index 0 is Yes. No gives 1 and closing without an answer gives nullopt; neither
                // changes the lines.
                if (!alive.lock() || chosen != 0u) return;
                if (update)
                    windowModel_->viewModel()->lineOperations().updateLines();
                else
                    windowModel_->viewModel()->lineOperations().assignDefaultLineShape();
            },
            confirmationNames[update ? 0 : 1]);
    } else {
        // One maker serves both sheet names, because the kind travels as the request's content. It
        // has to be queued as a Dialogs value for the any_cast to succeed.
        const auto factory = [this, alive = std::weak_ptr<bool>(alive_)](const platform::PresentationRequest& request,
                                                                          QWidget* parent) -> QDialog* {
            if (!alive.lock()) return nullptr;
            return makeSheet(windowModel_->viewModel(), std::any_cast<Dialogs>(request.content), parent);
        };
        // Both names are registered before either sheet is queued, as a request names its sheet
        // and does not carry the maker.
        presenter.registerSheet(clusterFilterSheetName, factory);
        presenter.registerSheet(dynamicRangeSheetName, factory);
        // The sheets hand their results to the main view model themselves.
        if (*dialog == Dialogs::presentClusterFilterDialog)
            id = queue.presentSheet<std::vector<platform::UUID>>(clusterFilterSheetName, asked,
                                                                 [done](const auto&) { done(); });
        else if (*dialog == Dialogs::presentDynamicRangeDialog)
            id = queue.presentSheet<double>(dynamicRangeSheetName, asked, [done](const auto&) { done(); });
        else
            return model->presentDialog.send(std::nullopt);
    }
    // An answer given at once (nothing could be shown) has already cleared the request.
    for (const auto& request : queue.requests())
        if (request.id == id) queuedDialogs_.emplace_back(asked, id);
}

void VelorametricsView::presentAlert() {
    queueWindowAlert(this, windowModel_->viewModel()->alert(), viewModelAlertName,
                     [model = std::weak_ptr<VelorametricsViewModel>(windowModel_->viewModel())] {
                         // Sending false marks the alert as dealt with, so that a later true opens
                         // the next one. The model is held weakly in case it goes before the alert
                         // is closed.
                         if (auto owner = model.lock()) owner->presentAlert.send(false);
                     });
}

} // namespace velorametrics
