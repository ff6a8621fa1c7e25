/*
 * Fills in what a caller left out of a document window's parts, so that the window can call each
 * factory without checking that it is set. The settings, the plot data builder and the table
 * layout store are settled before the lambdas that capture them; the factories themselves run
 * later, when a pane, menu or sheet is wanted. The helpers ahead of it supply the larger defaults:
 * settings held in memory, a plot pane that follows the main view model's plot actions, and a line
 * table whose sheets go through the window's presenter. Callbacks that may run late hold the view
 * model weakly and check it before use.
 */
#include "Velorametrics/Views/DocumentWindow/DocumentWindowParts.hpp"

#include "Velorametrics/Import/ImportDataIntent.hpp"
#include "Velorametrics/ViewModels/DocumentModel.hpp"
#include "Velorametrics/Views/ImportExport/ImportSelectionView.hpp"
#include "Velorametrics/Views/ImportExport/IntentButtonViews.hpp"
#include "Velorametrics/Views/SpectrumPlot/ClusterFilterDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumEditorSheet.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotContextMenu.hpp"
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Model/ModelLogging.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"
#include "Velorametrics/SpectrumPlot/MassResolutionViewModel.hpp"
#include "Velorametrics/SpectrumPlot/VelorametricsPlotDataBuilder.hpp"
#include "Velorametrics/ViewModels/LineEditorViewModel.hpp"
#include "Velorametrics/ViewModels/PreferencesPlotLabelSettings.hpp"
#include "Velorametrics/ViewModels/SpectrumPlotting.hpp"
#include "Velorametrics/ViewModels/VelorametricsLineTableActions.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModelPreferences.hpp"
#include "Velorametrics/Views/DocumentWindow/NavigatorContextMenu.hpp"
#include "Velorametrics/Views/LineTable/LineEditorView.hpp"
#include "Velorametrics/Views/SpectrumPlot/MassResolutionSheet.hpp"

namespace velorametrics {
namespace {

/// The line table over the main view model. Its line editor and mass resolution sheets are the
/// view model's requests for the row; the editor keeps its field steps to itself, and what it
/// commits is one edit of the document.
QWidget* makeLineTable(std::shared_ptr<VelorametricsViewModel> model, LineTableLayoutStore store, QWidget* parent) {
    auto actions = std::make_shared<VelorametricsLineTableActions>(model);
    // The sheet handlers have to exist before the view they open over, because its constructor
    // takes them. They share this holder instead, which stays empty until the view is assigned to
    // it further down. The QPointer turns null when the table is deleted, and a handler called
    // after that opens nothing.
    auto table = std::make_shared<QPointer<LineTableView>>();
    // The sheets wait their turn on the window's presentation queue.
    const auto open = [table](const char* name, uiextensions::Presenter::SheetMaker make) {
        if (*table) uiextensions::presenterFor(table->data()).presentSheet(name, std::move(make));
    };
    LineTableMenuSheets sheets;
    // The request is made when the handler runs and copied into the maker, so a sheet that waits
    // in the queue still edits the row it was asked for. A row that yields no request opens
    // nothing.
    sheets.showEditLineDialog = [weak = std::weak_ptr<VelorametricsViewModel>(model), table,
                                 open](const LineTableRow& row) {
        const auto self = weak.lock();
        if (!self || !*table) return;
        auto request = self->makeLineEditor(row);
        if (!request) return;
        // The editor's field steps live with the sheet; its OK is one edit of the document.
        open("lineEditorSheet", [request = *request](QWidget* parent) -> QDialog* {
            auto editor = std::make_shared<LineEditorViewModel>(request.spectrum, request.project);
            return new LineEditorView(std::move(editor), request.line, request.onDismiss, nullptr, parent);
        });
    };
    // The capture list calls makeMassResolutionView straight away, so the request is fixed before
    // the sheet is queued; only the sheet and its view model are built when its turn comes.
    sheets.showMassResolutionDialog = [weak = std::weak_ptr<VelorametricsViewModel>(model), table,
                                       open](const LineTableRow& row) {
        const auto self = weak.lock();
        if (!self || !*table) return;
        open("massResolutionSheet", [request = self->makeMassResolutionView(row)](QWidget* parent) -> QDialog* {
            return new MassResolutionSheet(MassResolutionViewModel::make(request.project), request.line,
                                           request.onDismiss, parent);
        });
    };
    auto* view = new LineTableView(std::move(actions), std::move(sheets), std::move(store), parent);
    view->setObjectName("lineTable");
    *table = view;
    return view;
}

/// Settings kept for the window's lifetime, with the defaults of the user's settings.
class WindowPreferences : public VelorametricsViewModelPreferences {
public:
    platform::Publisher<dataplot::PlotTheme> projectPlotThemePublisher() const override { return theme_.publisher(); }
    dataplot::PlotTheme projectPlotTheme() const override { return theme_.value(); }
    bool showLineLabels() const override { return labels_; }
    void setShowLineLabels(const bool& value) override { labels_ = value; }
    bool onlyLabelMajor() const override { return onlyMajor_; }
    void setOnlyLabelMajor(const bool& value) override { onlyMajor_ = value; }
    bool restrictToDynamicRange() const override { return restrict_; }
    void setRestrictToDynamicRange(const bool& value) override { restrict_ = value; }
    bool pinsPlotRangeToLine() const override { return pins_; }
    void setPinsPlotRangeToLine(const bool& value) override { pins_ = value; }
    ReportingLevel reportingLevel() const override { return ReportingLevel::info; }

private:
    // This class has no setter for the theme, so it stays black. The four flags below are plain
    // values without a publisher here: a change to one shows when a reader next asks for it.
    platform::CurrentValueSubject<dataplot::PlotTheme> theme_{dataplot::PlotTheme::black};
    bool labels_ = true, onlyMajor_ = false, restrict_ = false, pins_ = false;
};

/// The spectrum plot of the data pane: the plot view showing each plot action of the main view
/// model as it comes, and the plot's context menu on a secondary click anywhere over it.
class SpectrumPlotPane : public QWidget {
public:
    // Only the menu target is kept from the binding. The main view model must be set, since its
    // plot actions are subscribed to here, while a null menu target is allowed and merely leaves
    // the pane without a menu.
    SpectrumPlotPane(const PlotPaneBinding& binding, QWidget* parent)
        : QWidget(parent), menuTarget_(binding.menuTarget) {
        setObjectName("plotPane");
        setMinimumHeight(200);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        plotView_ = new VelorametricsPlotView(binding.plotModel, this);
        plotView_->setObjectName("spectrumPlot");
        layout->addWidget(plotView_);
        // The closure holds a bare pointer to the pane, so the subscription must end with the
        // pane; actions_ keeps it for that purpose.
        actions_ = binding.model->plotAction.sink([this](const PlotAction& action) { plotView_->setPlotAction(action); });
    }
    // Cancelling comes first, while the plot view still exists: as a child widget it is deleted
    // later, in the base class destructor, and an action delivered after that would reach a dead
    // view.
    ~SpectrumPlotPane() override { actions_.cancel(); }

    VelorametricsPlotView* plotView() const noexcept { return plotView_; }

protected:
    // The plot's own views leave the event to their parents, so it ends here.
    void contextMenuEvent(QContextMenuEvent* event) override {
        // The base class ignores the event, which lets Qt offer it to the parent widget.
        if (!menuTarget_) return QWidget::contextMenuEvent(event);
        // popup() returns at once, so the menu cannot live on the stack. It deletes itself on
        // closing, or goes with the pane if that is destroyed first.
        auto* menu = new SpectrumPlotContextMenu(*menuTarget_, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    }

private:
    std::shared_ptr<SpectrumPlotMenuTarget> menuTarget_;
    VelorametricsPlotView* plotView_ = nullptr;
    platform::Cancellable actions_;
};

} // namespace

// The pane class is local to this source file, so other code reaches the plot view through this
// function. A null pointer and a pane from a caller's own factory both fail the cast and give
// null.
VelorametricsPlotView* spectrumPlotView(QWidget* plotPane) {
    const auto* pane = dynamic_cast<SpectrumPlotPane*>(plotPane);
    return pane ? pane->plotView() : nullptr;
}

// One of icon and text is set and the other cleared, so a repeated call on the same button leaves
// nothing of its earlier state. With "list-add" and the fallback "+", a theme that has the icon
// gives the icon and no text; a theme without it gives "+" and no icon.
void setBarSymbol(QAbstractButton* button, const char* themeName, const QString& fallback) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(fallback);
    }
}

// Works on a copy, so the receiver is unchanged, and calling it again on the result replaces
// nothing. The order of the steps matters: the lambdas capture preferences, plotDataBuilder and
// lineTableLayout by value, so a part filled in after its user would be captured empty.
DocumentWindowParts DocumentWindowParts::withStandIns() const {
    DocumentWindowParts parts = *this;
    if (!parts.preferences) parts.preferences = std::make_shared<WindowPreferences>();
    // The labels follow whichever settings were chosen just above, the caller's or the window's
    // own. A builder handed in by the caller is not tied to them here.
    if (!parts.plotDataBuilder)
        parts.plotDataBuilder =
            std::make_shared<VelorametricsPlotDataBuilder>(std::make_shared<PreferencesPlotLabelSettings>(parts.preferences));
    if (!parts.plotPane)
        parts.plotPane = [](const PlotPaneBinding& binding, QWidget* parent) -> QWidget* {
            return new SpectrumPlotPane(binding, parent);
        };
    // This default knows only the default pane: for a plotPane of the caller's own, the lookup
    // finds no plot view and the export view is null.
    if (!parts.plotExportView)
        parts.plotExportView = [](QWidget* plotPane) -> std::shared_ptr<SpectrumPlotExportView> {
            auto* view = spectrumPlotView(plotPane);
            return view ? view->exportView() : nullptr;
        };
    // The store in memory is used only when both functions are missing; a store with just one of
    // them is kept as given. The two lambdas share one record, which is empty until the first save
    // and is also shared by later copies of these parts.
    if (!parts.lineTableLayout.load && !parts.lineTableLayout.save) {
        auto kept = std::make_shared<std::optional<platform::PlistValue>>();
        parts.lineTableLayout = LineTableLayoutStore{[kept] { return *kept; },
                                                     [kept](const platform::PlistValue& record) { *kept = record; }};
    }
    if (!parts.lineTable)
        parts.lineTable = [store = parts.lineTableLayout](std::shared_ptr<VelorametricsViewModel> model,
                                                          QWidget* parent) -> QWidget* {
            return makeLineTable(std::move(model), store, parent);
        };
    // The plot theme is read when a sheet is made, not here, so each sheet gets the theme in force
    // at that moment.
    if (!parts.importSelectionSheet)
        parts.importSelectionSheet = [builder = parts.plotDataBuilder, preferences = parts.preferences](
                                         const ImportedData& data, QWidget* parent,
                                         std::function<void(const ImportSelectionOutcome&)> completion) -> QDialog* {
            return new ImportSelectionView(
                data, preferences->projectPlotTheme(), builder,
                [completion](const ImportSelectionViewModel::Result& result) {
                    // Three outcomes come from two alternatives: a project is a success, the error
                    // case userCancelled is a cancellation, and any other error is a failure.
                    // Keeping the cancellation apart lets the receiver tell it from a real error;
                    // the others travel as an exception pointer that keeps the ImportError type.
                    if (const auto* project = std::get_if<std::shared_ptr<Project>>(&result)) {
                        completion(ImportSelectionOutcome::success(*project));
                        return;
                    }
                    const auto& error = std::get<ImportError>(result);
                    if (error.errorCase() == ImportError::Case::userCancelled)
                        completion(ImportSelectionOutcome::userCancelled());
                    else
                        completion(ImportSelectionOutcome::failure(std::make_exception_ptr(error)));
                },
                parent, ImportSelectionView::spectrumPlotFactory());
        };
    if (!parts.spectrumEditor)
        parts.spectrumEditor = [](std::shared_ptr<Spectrum> spectrum, QWidget* parent,
                                  std::function<void(std::shared_ptr<Spectrum>)> completion) -> QDialog* {
            return new SpectrumEditorSheet(std::move(spectrum), std::move(completion), parent);
        };
    if (!parts.importButton)
        parts.importButton = [](std::shared_ptr<Project> project, QWidget* parent) -> QWidget* {
            auto* button = makePushButton(ImportDataButton{ImportDataSource::addH5Data, std::move(project), "list-add"},
                                          parent);
            button->setObjectName("importButton");
            return button;
        };
    // The navigator model must be owned by a shared_ptr, because shared_from_this() throws for an
    // object that is not.
    if (!parts.navigatorContextMenu)
        parts.navigatorContextMenu = [](VelorametricsNavigatorViewModel& model, std::optional<platform::UUID> row,
                                        std::function<void(std::shared_ptr<Spectrum>)> remove,
                                        std::function<void(std::shared_ptr<Spectrum>)> edit, QWidget* parent) {
            NavigatorMenuHandlers handlers;
            handlers.removeSpectrum = [remove](const std::shared_ptr<Spectrum>& spectrum) { remove(spectrum); };
            handlers.showEditorDialog = [edit](const std::shared_ptr<Spectrum>& spectrum) { edit(spectrum); };
            // The menu opens in the window the user works in: its project is the current document's.
            handlers.currentProject = [weak = model.weak_from_this()]() -> std::shared_ptr<Project> {
                const auto navigator = weak.lock();
                return navigator ? navigator->project() : nullptr;
            };
            // The handler runs on a later click, when the parent widget may already be deleted;
            // the QPointer then hands the chooser null instead of a dangling pointer.
            handlers.addH5Data = [parent = QPointer<QWidget>(parent)](const std::shared_ptr<Project>& project) {
                // The request of the navigator's import button: a file dialog, then the intent.
                ImportDataButton{ImportDataSource::addH5Data, project, std::nullopt}.click(
                    openDialogChooser(parent.data()));
            };
            return makeNavigatorContextMenu(model.shared_from_this(), row, std::move(handlers), parent);
        };
    if (!parts.mainViewModelSheet)
        parts.mainViewModelSheet = [](std::shared_ptr<VelorametricsViewModel> model, int dialog,
                                      QWidget* parent) -> QDialog* {
            using Dialogs = VelorametricsViewModel::Dialogs;
            std::weak_ptr<VelorametricsViewModel> weak = model;
            // The dialog arrives as an int because the header only forward declares the view
            // model, and an enum nested in it cannot be named there. The caller's number must
            // therefore come from Dialogs.
            switch (static_cast<Dialogs>(dialog)) {
            case Dialogs::presentClusterFilterDialog: {
                // The project is dereferenced here, so the view model must have one when this
                // sheet is asked for. The removed clusters go back through the weak pointer and
                // are dropped if the view model is gone by then.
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
                // The sheet starts from the range the project has at this moment; the new one
                // reaches the project's owner only through applyDynamicRange.
                auto* sheet = new DynamicRangeDialog(
                    model->project()->dynamicRange,
                    [weak](double range) {
                        if (auto owner = weak.lock()) owner->applyDynamicRange(range);
                    },
                    parent);
                sheet->setObjectName("dynamicRangeSheet");
                return sheet;
            }
            // Null tells the caller that this value has no sheet to show.
            default: return nullptr;
            }
        };
    if (!parts.handleImportIntent)
        parts.handleImportIntent = [](const AppIntentService::HandledIntent& handled, VelorametricsDocumentModel& model) {
            // Data for this window's project; reference-database requests belong to the application scene.
            const auto* intent = AppIntentService::intentAs<ImportDataIntent>(handled);
            // The tests run in this order because each relies on the one before: the intent must
            // be of the import type before its source is read, and must carry a project before its
            // id is compared. An intent for another window's project is left alone without an
            // error.
            if (!intent || intent->source != ImportDataSource::addH5Data || !intent->project ||
                !model.isProject(intent->project->id))
                return;
            model.handleImportDataIntent(*intent);
        };
    return parts;
}

} // namespace velorametrics
