#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"

#include <algorithm>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/TextDecoding.hpp"
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/IntentButtons.hpp"
#include "Velorametrics/Core/Intents/IntentOutcome.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/SpectrumPlot/PreferencesPlotLabelSettings.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotDataBuilder.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsInspectorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/WindowPreferences.hpp"

namespace velorametrics {

namespace {

/// Whether the table would show the same: same lines in the same order with the same texts,
/// colours and flags.
bool sameRows(const std::vector<LineTableRow>& a, const std::vector<LineTableRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LineTableRow& x, const LineTableRow& y) {
        return x.line == y.line && x.isSelected == y.isSelected && x.isIgnored == y.isIgnored &&
               x.source == y.source && x.name == y.name && x.molecule == y.molecule && x.cluster == y.cluster &&
               x.clusterColor == y.clusterColor && x.color.nsColor() == y.color.nsColor() &&
               x.stretchParameter == y.stretchParameter && x.spectrumArea == y.spectrumArea;
    });
}

} // namespace

// ---- Construction and wiring ------------------------------------------------------------------

DocumentWindowModel::DocumentWindowModel(std::shared_ptr<VelorametricsDocument> document, Environment environment)
    : document_(std::move(document)), preferences_(std::move(environment.preferences)),
      plotDataBuilder_(std::move(environment.plotDataBuilder)),
      intents_(environment.intents ? environment.intents : &AppIntentService::shared()),
      presentations_(environment.presentations ? std::move(environment.presentations)
                                               : std::make_shared<platform::PresentationQueue>()),
      currentDocumentProject_(std::move(environment.currentDocumentProject)), file_(std::move(environment.file)) {
    if (!preferences_) preferences_ = std::make_shared<WindowPreferences>();
    if (!plotDataBuilder_)
        plotDataBuilder_ =
            std::make_shared<VelorametricsPlotDataBuilder>(std::make_shared<PreferencesPlotLabelSettings>(preferences_));
    documentModel_ = VelorametricsDocumentModel::make(document_, std::move(environment.services));
    navigator_ = VelorametricsNavigatorViewModel::make();
    viewModel_ = VelorametricsViewModel::make(document_->project, preferences_, plotDataBuilder_, document_->history());
    inspector_ = VelorametricsInspectorViewModel::make();
    plotViewModel_ = std::make_shared<VelorametricsPlotViewModel>();
}

DocumentWindowModel::~DocumentWindowModel() = default;

std::shared_ptr<DocumentWindowModel> DocumentWindowModel::make(std::shared_ptr<VelorametricsDocument> document,
                                                               Environment environment) {
    auto model = std::shared_ptr<DocumentWindowModel>(new DocumentWindowModel(std::move(document), std::move(environment)));
    model->wire();
    return model;
}

std::shared_ptr<DocumentWindowModel> DocumentWindowModel::make(std::shared_ptr<VelorametricsDocument> document) {
    return make(std::move(document), Environment());
}

const std::shared_ptr<const Project>& DocumentWindowModel::project() const { return document_->project; }

void DocumentWindowModel::wire() {
    std::weak_ptr<DocumentWindowModel> weak = weak_from_this();
    const auto& project = document_->project;
    // The inspector knows its project from the start; it computes only while shown.
    inspector_->load(project, false);

    // The project's selected spectrum is the one the window shows: its rows and its fractions.
    subscriptions_.push_back(project->windowState().selectedSpectrumIDSubject.sink([weak](const std::optional<platform::UUID>& id) {
        const auto self = weak.lock();
        if (!self) return;
        self->viewModel_->loadSpectrum(id);
        self->updateInspector();
    }));
    // What the navigator selects (on loading, adding, removing) becomes the project's selection.
    subscriptions_.push_back(navigator_->selectedSpectrumID.sink([weak](const std::optional<platform::UUID>& id) {
        const auto self = weak.lock();
        if (self && self->navigator_->project()) self->project()->windowState().selectedSpectrumIDSubject.send(id);
    }));
    // Shown again, the inspector takes the project's cluster types anew and computes.
    bool first = true;
    subscriptions_.push_back(viewModel_->showInspector.sink([weak, first](bool shown) mutable {
        if (std::exchange(first, false) || !shown) return;
        if (const auto self = weak.lock()) self->inspector_->load(self->project(), true);
    }));
    // The name and fractions follow every did-change notice, wherever it came from (an edit, its
    // undo or redo, a catalog saved elsewhere): a renamed spectrum or a changed catalog shows as
    // surely as changed lines.
    subscriptions_.push_back(project->statusSubject()
                                 .publisher()
                                 .receive(platform::mainQueue())
                                 .sink([weak](const ProjectStatus& status) {
                                     if (willChangeNotice(status).kind() == status.kind()) return; // no did-change
                                     if (const auto self = weak.lock()) self->updateInspector();
                                 }));
    subscriptions_.push_back(documentModel_->requestReload.sink([weak](const std::shared_ptr<const Project>&) {
        // The document's project when the reload runs, with its history (the document may have
        // been given another project since the request).
        platform::mainQueue()->execute([weak] {
            const auto self = weak.lock();
            if (self && !self->closed_) self->navigator_->load(self->document_->project, self->document_->history());
        });
    }));
}

void DocumentWindowModel::updateInspector() {
    inspector_->update(project()->windowState().selectedSpectrumIDSubject.value(), viewModel_->showInspector.value());
}

// ---- Commands ------------------------------------------------------------------------------------

void DocumentWindowModel::open() {
    if (closed_) return;
    const auto& project = document_->project;
    // The reload of the spectrum selected so far runs when the navigator selects: the load of
    // the navigator's selection replaces it and builds its rows.
    viewModel_->reload(findSpectrum(project->spectra(), project->windowState().selectedSpectrumIDSubject.value()));
    navigator_->load(project, document_->history());
    project->windowState().selectedSpectrumIDSubject.send(navigator_->selectedSpectrumID.value());
    if (viewModel_->showInspector.value()) inspector_->load(project, true);
    startLoading();
}

void DocumentWindowModel::startLoading() {
    const auto& loading = document_->loading();
    if (!loading || loading->isDone() || loading->project() != document_->project) return;
    // The window shows the spectra as they join the project: the navigator lists them (and
    // selects the first once there is one), the document model shows the share loaded.
    documentModel_->isProcessing.send(true);
    std::weak_ptr<DocumentWindowModel> weak = weak_from_this();
    loading->start([weak](std::size_t loaded, std::size_t total) {
        const auto self = weak.lock();
        if (!self || self->closed_) return;
        self->navigator_->listJoined();
        self->documentModel_->progressFraction.send(total == 0 ? 1.0 : static_cast<double>(loaded) / total);
        if (loaded == total) self->documentModel_->isProcessing.send(false);
    }, [weak](std::exception_ptr error) {
        // A spectrum of the file cannot be read: as when opening fails, the user is told which
        // file and why, and the window goes, leaving the file as it is (the project is not whole,
        // so it is never saved).
        const auto self = weak.lock();
        if (!self || self->closed_) return;
        self->documentModel_->isProcessing.send(false);
        std::string reason = "Unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
        }
        // File names are bytes: shown escaped where they are not UTF-8.
        const std::string file = self->file_ ? platform::escapeInvalidUTF8(self->file_->native()) + "\n\n" : "";
        self->documentModel_->alert = platform::Alert("The project could not be opened",
                                                      file + reason + "\n\nThe file was left as it is.");
        self->documentModel_->presentAlertAndDismiss.send(true);
    });
}

void DocumentWindowModel::selectSpectrum(const std::optional<platform::UUID>& spectrumID) {
    navigator_->select(spectrumID);
    project()->windowState().selectedSpectrumIDSubject.send(spectrumID);
}

void DocumentWindowModel::addH5Data(
    const std::function<std::optional<std::filesystem::path>(std::string_view)>& chooseFile) {
    ImportDataButton{ImportDataSource::addH5Data, project(), std::nullopt}.click(chooseFile, *intents_);
}

std::optional<platform::UUID> DocumentWindowModel::projectOf(const AppIntent& intent) {
    return intent.isForDocumentWindow() ? intent.projectID() : std::nullopt;
}

void DocumentWindowModel::perform(const AppIntent& intent, std::shared_ptr<IntentOutcome> outcome) {
    if (closed_ || projectOf(intent) != project()->id) return;
    // What the request's work reports when it ends: the failure's alert, in the window's words.
    const auto noteFailure = [outcome](const std::optional<platform::Alert>& failure) {
        if (outcome && failure) outcome->fail(failure->message ? failure->title + " " + *failure->message : failure->title);
    };
    // The content view's request first, then the navigator's: create, export, import.
    if (dynamic_cast<const OpenProjectIntent*>(&intent)) {
        documentModel_->presentProjectDialog.send(true);
        return;
    }
    if (const auto* creating = dynamic_cast<const CreateProjectIntent*>(&intent)) {
        std::optional<std::filesystem::path> file;
        if (creating->file) file = creating->file->url;
        documentModel_->createProject(
            std::move(file), [weak = std::weak_ptr(documentModel_), navigator = std::weak_ptr(navigator_),
                              noteFailure](std::optional<ImportedData> data, const std::optional<platform::Alert>& failure) {
                noteFailure(failure);
                // The import selection sheet offers what was read; what it chooses makes the project.
                const auto model = weak.lock();
                if (!model || !data) return;
                if (const auto list = navigator.lock()) list->setCreatingFrom(data->project);
                model->presentImportSelectionDialog.send(std::move(data));
            });
        return;
    }
    if (const auto* exporting = dynamic_cast<const ExportDataIntent*>(&intent)) {
        if (!exporting->dataType) return;
        const auto type = *exporting->dataType == ExportDataType::exportCSV
                              ? VelorametricsDocumentModel::ExportType::exportCSV
                              : VelorametricsDocumentModel::ExportType::exportReferenceDatabase;
        std::optional<std::filesystem::path> file;
        if (exporting->file) file = exporting->file->url;
        documentModel_->exportData(type, file, noteFailure);
        return;
    }
    if (const auto* importing = dynamic_cast<const ImportDataIntent*>(&intent))
        documentModel_->handleImportDataIntent(*importing, noteFailure);
}

void DocumentWindowModel::close() {
    if (std::exchange(closed_, true)) return;
    subscriptions_.clear();
    // No load, plot, queued operation, inspector update or import outlives the window.
    viewModel_->close();
    inspector_->close();
    navigator_->close();
    if (documentModel_->isImporting.value()) documentModel_->cancelImport();
    // The spectra still to join the project go with the window.
    if (const auto& loading = document_->loading(); loading && loading->project() == document_->project)
        loading->cancel();
}

// ---- The line table ----------------------------------------------------------------------------

platform::Publisher<std::vector<LineTableRow>> DocumentWindowModel::filteredRows() const {
    using Rows = std::vector<LineTableRow>;
    return platform::Publisher<Rows>([weak = std::weak_ptr<VelorametricsViewModel>(viewModel_)](
                                         platform::Publisher<Rows>::Handler handler) {
        const auto model = weak.lock();
        if (!model) return platform::Cancellable();
        auto last = std::make_shared<std::optional<Rows>>();
        const auto deliver = [weak, handler, last] {
            const auto current = weak.lock();
            if (!current) return;
            auto rows = current->table().filteredRows();
            if (*last && sameRows(**last, rows)) return;
            *last = rows;
            handler(rows);
        };
        auto subscriptions = std::make_shared<std::vector<platform::Cancellable>>();
        model->table().rowsDidChange.sink([deliver](std::monostate) { deliver(); }).store(*subscriptions);
        // The search text delivers its current value at once: that is the first list.
        model->table().search.sink([deliver](const std::string&) { deliver(); }).store(*subscriptions);
        model->plot().presentPlot.sink([deliver](const Rows&) { deliver(); }).store(*subscriptions);
        return platform::Cancellable([subscriptions] { subscriptions->clear(); });
    });
}

platform::Publisher<std::optional<platform::UUID>> DocumentWindowModel::selectedRowID() const {
    return viewModel_->table().selectedRowID.publisher();
}

platform::Publisher<platform::UUID> DocumentWindowModel::scrollToRow() const {
    return viewModel_->table().scrollToRowSubject.publisher();
}

void DocumentWindowModel::selectRow(const std::optional<platform::UUID>& rowID) { viewModel_->table().selectRow(rowID); }

void DocumentWindowModel::setSortOrder(RowSortKey key, bool ascending) {
    viewModel_->table().sortOrder.send(RowSortOrder{RowSortDescriptor{key, ascending}});
}

std::optional<LineTableRow> DocumentWindowModel::filteredRow(const std::optional<platform::UUID>& rowID) const {
    if (!rowID) return std::nullopt;
    for (auto& row : viewModel_->table().filteredRows())
        if (row.id() == *rowID) return std::move(row);
    return std::nullopt;
}

std::optional<ResolutionType> DocumentWindowModel::resolutionType() const { return project()->resolutionType(); }

Instrument DocumentWindowModel::instrument() const { return viewModel_->instrument.value(); }

LineDataSource DocumentWindowModel::selectedLineSource() const { return viewModel_->lineOperations().selectedLineSource(); }

void DocumentWindowModel::setSelectedLineSource(LineDataSource source) { viewModel_->lineOperations().setSelectedLineSource(source); }

void DocumentWindowModel::setIgnored(bool ignored, const std::optional<platform::UUID>& rowID) {
    viewModel_->lineOperations().setIgnored(ignored, rowID);
}

void DocumentWindowModel::addIsotopologues(const std::optional<platform::UUID>& rowID) {
    viewModel_->lineOperations().addIsotopologuesOfRow(rowID);
}

void DocumentWindowModel::alignClusterType() { viewModel_->lineOperations().alignClusterType(); }

void DocumentWindowModel::updateSelectedLine() { viewModel_->lineOperations().updateSelectedLine(); }

// ---- The plot's context menu -----------------------------------------------------------------------

bool DocumentWindowModel::showLineLabels() const { return viewModel_->plot().showLineLabels(); }
void DocumentWindowModel::setShowLineLabels(bool on) { viewModel_->plot().setShowLineLabels(on); }
bool DocumentWindowModel::onlyLabelMajor() const { return viewModel_->plot().onlyLabelMajor(); }
void DocumentWindowModel::setOnlyLabelMajor(bool on) { viewModel_->plot().setOnlyLabelMajor(on); }
bool DocumentWindowModel::restrictToDynamicRange() const { return viewModel_->plot().restrictToDynamicRange(); }
void DocumentWindowModel::setRestrictToDynamicRange(bool on) { viewModel_->plot().setRestrictToDynamicRange(on); }
bool DocumentWindowModel::isFiltering() const { return project()->windowState().isFiltering; }
void DocumentWindowModel::setFiltering(bool on) { viewModel_->setFiltering(on); }

void DocumentWindowModel::presentDialog(Dialog dialog) {
    using Dialogs = VelorametricsViewModel::Dialogs;
    viewModel_->presentDialog.send(dialog == Dialog::presentClusterFilterDialog ? Dialogs::presentClusterFilterDialog
                                                                                : Dialogs::presentDynamicRangeDialog);
}

void DocumentWindowModel::openStatistics(Statistics window) {
    const auto statistics =
        window == Statistics::clusterSequence ? StatisticsViewer::clusterSequence : StatisticsViewer::moleculeSequence;
    const auto current = currentDocumentProject_ ? currentDocumentProject_() : project();
    OpenStatisticsButton(statistics, nullptr, nullptr, std::nullopt, current).click(*intents_);
}

void DocumentWindowModel::clearSpectrum() { viewModel_->lineOperations().clearSpectrum(); }
void DocumentWindowModel::addIsotopologues() { viewModel_->lineOperations().addIsotopologues(); }
std::string DocumentWindowModel::projectName() const { return project()->projectName; }
void DocumentWindowModel::requestSavePDF(const std::filesystem::path& path) { viewModel_->plot().requestSavePDF.send(path); }

} // namespace velorametrics
