/*
 * Shows the project's spectra in a list and turns the user's actions there into calls on the
 * window, document and navigator models. Data comes down through the subscriptions made at the end
 * of the constructor: they refill rows, move the selection, scroll, and open dialogs. User actions
 * go up through the Qt connections, and the models' answers return by the same subscriptions. The
 * syncing_ flag keeps the two directions apart, so that a selection set by the code is not
 * reported as the user's. Callbacks that may outlive the view hold the navigator weakly or check
 * alive_ before they touch this.
 */
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/Concurrency/Executor.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Core/Settings/VelorametricsViewModelPreferences.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"
#include "Velorametrics/Views/DocumentWindow/NavigatorContextMenu.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListModel.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListView.hpp"
#include "Velorametrics/Views/Import/ImportProgressView.hpp"
#include "Velorametrics/Views/Import/ImportSelectionView.hpp"
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumEditorSheet.hpp"

namespace velorametrics {
namespace {

// Each dialog is queued under one of these names and found again by the same name in the accessors
// below, so both uses must share the constant.
const std::string removeConfirmationName = "removeConfirmation";
const std::string editorSheetName = "spectrumEditorSheet";
const std::string importSheetName = "importSelectionSheet";
const std::string alertName = "navigatorAlert";

QToolButton* barButton(const char* icon, const QString& fallback, QWidget* parent) {
    auto* button = new QToolButton(parent);
    setBarSymbol(button, icon, fallback);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    return button;
}

} // namespace

// documentModel_ and model_ are read from windowModel_, not from the parameter, which has been
// moved from by then. This relies on windowModel_ being declared before them in the class.
VelorametricsNavigatorView::VelorametricsNavigatorView(std::shared_ptr<DocumentWindowModel> windowModel,
                                                       QWidget* parent)
    : QWidget(parent), windowModel_(std::move(windowModel)), documentModel_(windowModel_->documentModel()),
      model_(windowModel_->navigator()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    list_ = new SpectrumListView(this);
    list_->setObjectName("spectrumList");
    rows_ = new SpectrumListModel(list_);
    // The model must be set before the selectionChanged connection below, because setModel() gives
    // the list a new selection model.
    list_->setModel(rows_);
    list_->setAlternatingRowColors(true);
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list_, 1);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    auto* importButton = makePushButton(
        ImportDataButton{ImportDataSource::addH5Data, windowModel_->project(), "list-add"}, this, {},
        windowModel_->intents());
    importButton->setObjectName("importButton");
    bar->addWidget(importButton);
    removeButton_ = barButton("list-remove", QString::fromUtf8("\u2212"), this);
    removeButton_->setObjectName("removeButton");
    removeButton_->setToolTip(tr("Remove the selected spectrum"));
    editButton_ = barButton("document-edit", QString::fromUtf8("\u270E"), this);
    editButton_->setObjectName("editButton");
    editButton_->setToolTip(tr("Edit the selected spectrum"));
    bar->addWidget(removeButton_);
    bar->addWidget(editButton_);
    bar->addStretch(1);
    layout->addLayout(bar);

    // The selection is looked up at the click, not when connecting, so the button acts on whatever
    // is selected at that moment.
    connect(removeButton_, &QToolButton::clicked, this, [this] { confirmRemoval(model_->spectrum(listSelection())); });
    connect(editButton_, &QToolButton::clicked, this, [this] { edit(model_->spectrum(listSelection())); });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { listSelectionChanged(); });
    // Activation edits the row that was activated, taken from its index and not from the
    // selection.
    connect(list_, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { edit(model_->spectrum(rowID(index))); });
    rows_->setMoveHandler([this](const std::set<std::size_t>& offsets, std::size_t destination) {
        // The list has moved its own rows (inside the drop); the model moves the project's and
        // lists again once the drop is over.
        platform::mainQueue()->execute([model = std::weak_ptr(model_), offsets, destination] {
            // The task may run after the window has closed; the navigator is then gone and the
            // move is dropped.
            if (const auto navigator = model.lock()) navigator->move(offsets, destination);
        });
    });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // The menu is for the row under the pointer, which need not be the selected one.
        const std::optional<platform::UUID> row = rowID(list_->indexAt(position));
        NavigatorMenuHandlers handlers;
        handlers.removeSpectrum = [this](const std::shared_ptr<const Spectrum>& spectrum) { confirmRemoval(spectrum); };
        handlers.showEditorDialog = [this](const std::shared_ptr<const Spectrum>& spectrum) { edit(spectrum); };
        // The menu opens in the window the user works in: its project is the current document's.
        handlers.currentProject = [weak = std::weak_ptr<DocumentWindowModel>(windowModel_)]() -> std::shared_ptr<const Project> {
            // Held weakly so that an open menu does not keep the window model alive; once that is
            // gone, the project is null.
            const auto window = weak.lock();
            return window ? window->project() : nullptr;
        };
        handlers.addH5Data = [this](const std::shared_ptr<const Project>&) {
            // The request of the navigator's import button: a file dialog, then the intent.
            windowModel_->addH5Data(openDialogChooser(this));
        };
        auto* menu = makeNavigatorContextMenu(model_, row, std::move(handlers), this);
        // popup() returns at once while the menu stays open, so the menu has to delete itself when
        // it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(list_->viewport()->mapToGlobal(position));
    });

    // The sinks from here on capture this without a check; they rely on subscriptions_ being
    // cleared in the destructor.
    subscriptions_.push_back(model_->spectra.sink([this](const auto& spectra) { refill(spectra); }));
    subscriptions_.push_back(model_->selectedSpectrumID.sink(
        [this](const std::optional<platform::UUID>& id) { showModelSelection(id); }));
    subscriptions_.push_back(model_->scrollToSubject.sink([this](const platform::UUID& id) {
        // The list scrolls once the rows have settled.
        platform::mainQueue()->executeAfter(0.5, [alive = std::weak_ptr<bool>(alive_), this, id] {
            // alive_ goes with the view, so lock() fails if the view was destroyed during the half
            // second, and the captured this is left alone.
            if (alive.lock()) scrollTo(id);
        });
    }));
    subscriptions_.push_back(model_->presentAlert.sink([this](bool shown) {
        if (shown) presentAlert();
    }));
    subscriptions_.push_back(documentModel_->isImporting.sink([this](bool importing) {
        // A repeated true while a progress view exists opens no second one. The view deletes
        // itself on closing, which sets the QPointer back to null and lets the next import open a
        // new one. False is ignored here.
        if (!importing || importProgress_) return;
        auto* view = new ImportProgressView(documentModel_, this);
        view->setAttribute(Qt::WA_DeleteOnClose);
        importProgress_ = view;
    }));
    subscriptions_.push_back(documentModel_->presentImportSelectionDialog.sink(
        [this](const std::optional<ImportedData>& data) {
            // An empty value is the reset sent when the sheet has closed, and needs no action.
            if (data) presentImportSelection();
        }));
    updateButtons();
}

// Ends the subscriptions first, so that no model signal reaches a view whose members and children
// are being destroyed.
VelorametricsNavigatorView::~VelorametricsNavigatorView() { subscriptions_.clear(); }

QModelIndex VelorametricsNavigatorView::rowIndex(int position) const { return rows_->index(position); }

std::optional<platform::UUID> VelorametricsNavigatorView::rowID(const QModelIndex& index) const { return rows_->id(index); }

// The list allows a single selection, so the first index is the selected row; nullopt means that
// nothing is selected.
std::optional<platform::UUID> VelorametricsNavigatorView::listSelection() const {
    const auto selected = list_->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return std::nullopt;
    return rowID(selected.front());
}

// Brings the rows in line with the model's list, then restores the selection. Appending is chosen
// only if the joining position equals the number of rows shown: with 10 rows, a position of 10 and
// 13 spectra, the last three are added. Any other position, or none, goes through show().
void VelorametricsNavigatorView::refill(const std::vector<std::shared_ptr<const Spectrum>>& spectra) {
    // The rows follow the list by the least change; the selection stays with its spectrum.
    syncing_ = true;
    // The brush is read from the palette again on each refill, before rows are added or shown.
    rows_->setDimmedForeground(palette().brush(QPalette::Disabled, QPalette::Text));
    // Spectra of the file joining the end: only their rows are added.
    if (const auto from = model_->joinedFrom(); from && *from == rows_->spectra().size())
        rows_->append(spectra, *from);
    else
        rows_->show(spectra);
    // The flag is a plain bool and does not nest. showModelSelection() raises and lowers it too,
    // so it is called after the guarded stretch, not inside it, where it would end the guard
    // early.
    syncing_ = false;
    showModelSelection(model_->selectedSpectrumID.value());
}

void VelorametricsNavigatorView::listSelectionChanged() {
    // Without this check, a selection set from the model, or changed while rows are being
    // refilled, would go back to the window model as if the user had chosen it.
    if (syncing_) return;
    // An emptied selection is passed on as well, as nullopt.
    windowModel_->selectSpectrum(listSelection());
    updateButtons();
}

void VelorametricsNavigatorView::showModelSelection(const std::optional<platform::UUID>& id) {
    syncing_ = true;
    const int shown = rows_->row(id);
    // A negative row means that the list does not show the id; the selection is then cleared
    // rather than left on another spectrum.
    if (shown < 0)
        list_->selectionModel()->clearSelection();
    else
        list_->selectionModel()->select(rows_->index(shown), QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
    // listSelectionChanged() returned early while the flag was up, so the buttons have to be
    // updated here.
    updateButtons();
}

void VelorametricsNavigatorView::scrollTo(const platform::UUID& id) {
    // The row is looked up now, not when scrolling was asked for, since rows may have moved or
    // gone in between.
    const int shown = rows_->row(id);
    if (shown >= 0) list_->scrollTo(rows_->index(shown), QAbstractItemView::PositionAtCenter);
}

void VelorametricsNavigatorView::updateButtons() {
    const bool selected = listSelection().has_value();
    removeButton_->setEnabled(selected);
    editButton_->setEnabled(selected);
}

QMessageBox* VelorametricsNavigatorView::removeConfirmation() const { return uiextensions::shownMessageBox(this, removeConfirmationName); }

QDialog* VelorametricsNavigatorView::editorSheet() const { return uiextensions::shownSheet(this, editorSheetName); }

QDialog* VelorametricsNavigatorView::importSheet() const { return uiextensions::shownSheet(this, importSheetName); }

QMessageBox* VelorametricsNavigatorView::alertBox() const { return uiextensions::shownMessageBox(this, alertName); }

void VelorametricsNavigatorView::confirmRemoval(const std::shared_ptr<const Spectrum>& spectrum) {
    if (!spectrum) return;
    using Role = platform::ConfirmationButton::Role;
    const std::string question = tr("Are you sure you want to remove this spectrum?").toStdString();
    // The callback keeps the spectrum itself, so the one removed is the one the question was
    // about, even if the selection changes while it is open.
    uiextensions::presenterFor(this).queue().confirm(
        {question, tr("Removing a spectrum cannot be undone.").toStdString()},
        {{tr("Remove").toStdString(), Role::destructive}, {tr("Cancel").toStdString(), Role::cancel}},
        [model = std::weak_ptr<VelorametricsNavigatorViewModel>(model_), spectrum](std::optional<std::size_t> chosen) {
            // Index 0 is the Remove button, in the order of the list above. Cancel gives 1, and a
            // question closed without an answer gives nullopt; both differ from 0 and leave the
            // spectrum in place.
            if (chosen != 0u) return;
            if (auto navigator = model.lock()) navigator->remove(spectrum);
        },
        removeConfirmationName);
}

void VelorametricsNavigatorView::edit(const std::shared_ptr<const Spectrum>& spectrum) {
    if (!spectrum) return;
    auto& presenter = uiextensions::presenterFor(this);
    // The maker is registered before the request is queued, because the request refers to the
    // sheet by name alone. It may run later, when the request's turn comes, hence the alive_
    // check.
    presenter.registerSheet(editorSheetName, [alive = std::weak_ptr<bool>(alive_)](
                                                 const platform::PresentationRequest& request, QWidget* parent) -> QDialog* {
        if (!alive.lock()) return nullptr;
        // The editor's result comes back through the request.
        return new SpectrumEditorSheet(std::any_cast<std::shared_ptr<const Spectrum>>(request.content),
                                       [](std::shared_ptr<const Spectrum>) {}, parent);
    });
    // The spectrum travels as the request's content. The any_cast in the maker needs exactly this
    // shared pointer type and throws std::bad_any_cast on another.
    presenter.queue().presentSheet<std::shared_ptr<const Spectrum>>(
        editorSheetName, spectrum,
        [this, alive = std::weak_ptr<bool>(alive_)](std::optional<std::shared_ptr<const Spectrum>> result) {
            if (!alive.lock()) return;
            // A sheet closed without a result gives nullopt, which reaches the model as a null
            // spectrum.
            model_->replaceSpectrum(result.value_or(nullptr)); // one edit of the document's history
        });
}

void VelorametricsNavigatorView::presentImportSelection() {
    const auto data = documentModel_->presentImportSelectionDialog.value();
    // importRequest_ is set from queueing until the sheet has closed, so a further signal in that
    // time does not queue a second sheet.
    if (!data || importRequest_) return;
    auto& presenter = uiextensions::presenterFor(this);
    presenter.registerSheet(importSheetName, [this, alive = std::weak_ptr<bool>(alive_)](
                                                 const platform::PresentationRequest& request, QWidget* parent) -> QDialog* {
        if (!alive.lock()) return nullptr;
        // The three outcomes below share this one path to the navigator, which does nothing if the
        // view went away while the sheet was open.
        auto done = [this, alive](const ImportSelectionOutcome& outcome) {
            if (!alive.lock()) return;
            model_->importSelectionDidFinish(outcome);
        };
        return new ImportSelectionView(
            std::any_cast<ImportedData>(request.content), windowModel_->preferences()->projectPlotTheme(),
            windowModel_->plotDataBuilder(),
            [done](const ImportSelectionViewModel::Result& result) {
                // The result holds either the imported project or an ImportError; get_if tells
                // them apart, and std::get below then takes the error.
                if (const auto* project = std::get_if<std::shared_ptr<const Project>>(&result)) {
                    done(ImportSelectionOutcome::success(*project));
                    return;
                }
                const auto& error = std::get<ImportError>(result);
                // Cancelling is reported as an outcome of its own. Other errors are wrapped in an
                // exception_ptr and reported as failures.
                if (error.errorCase() == ImportError::Case::userCancelled)
                    done(ImportSelectionOutcome::userCancelled());
                else
                    done(ImportSelectionOutcome::failure(std::make_exception_ptr(error)));
            },
            parent, ImportSelectionView::spectrumPlotFactory());
    });
    // The sheet reports its outcome itself (also when it cannot be shown); the request only
    // says when it has closed.
    importRequest_ = presenter.queue().presentSheet<bool>(
        importSheetName, *data, [this, alive = std::weak_ptr<bool>(alive_)](std::optional<bool>) {
            if (!alive.lock()) return;
            // Reset before the request is cleared: new data arriving in response to the send()
            // would otherwise be turned away by the guard at the top.
            importRequest_.reset();
            documentModel_->presentImportSelectionDialog.send(std::nullopt);
        });
}

void VelorametricsNavigatorView::presentAlert() {
    // The callback that dismisses the alert holds only the navigator, weakly, so it does not need
    // the view to be alive.
    queueWindowAlert(this, model_->alert, alertName, [model = std::weak_ptr<VelorametricsNavigatorViewModel>(model_)] {
        if (auto navigator = model.lock()) navigator->dismissAlert();
    });
}

} // namespace velorametrics
