/*
 * Shows the navigator's spectra as a draggable, single-selection list with import, remove and edit
 * buttons, and opens the dialogs and context menu that belong to it. Data comes in through
 * subscriptions: a new list of spectra rebuilds the rows, and a new selected identifier is
 * mirrored into the list. User actions go the other way, into the window model and the navigator
 * model. The flag syncing_ keeps the two directions apart, so that rows and selections the view
 * changes itself are not reported as user input. Removing, editing and choosing import data run in
 * dialogs that are opened without blocking and finish in callbacks.
 */
#include "Velorametrics/Views/DocumentWindow/NavigatorView.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include "Platform/Concurrency/Executor.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"
#include "Velorametrics/Import/ImportDataIntent.hpp"
#include "Velorametrics/ViewModels/DocumentModel.hpp"
#include "Velorametrics/ViewModels/DocumentWindowModel.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModelPreferences.hpp"
#include "Velorametrics/ViewModels/NavigatorViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/WindowUtilityViews.hpp"
#include "Velorametrics/Views/DocumentWindow/NavigatorContextMenu.hpp"
#include "Velorametrics/Views/ImportExport/ImportProgressView.hpp"
#include "Velorametrics/Views/ImportExport/ImportSelectionView.hpp"
#include "Velorametrics/Views/ImportExport/IntentButtonViews.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumEditorSheet.hpp"

namespace velorametrics {
namespace {

// Each row stores its spectrum's identifier as text under this role. Rows are looked up by it and
// not by their text, so two spectra with the same name stay distinct.
constexpr int idRole = Qt::UserRole + 1;

/// An edit of everything the spectrum editor writes (name, display flag, impact speed); undo and
/// redo re-announce the spectrum.
class SpectrumEditCommand : public QUndoCommand {
public:
    // A snapshot by value, needed because the editor writes into the spectrum itself. A field
    // missing here would be neither noticed as a change by edit() nor restored by undo.
    struct Values {
        std::string name;
        bool isSelected;
        std::optional<Spectrum::Speed> impactSpeed;

        static Values of(const Spectrum& spectrum) {
            return {spectrum.name, spectrum.isSelected, spectrum.impactSpeed};
        }
        bool operator==(const Values&) const = default;
    };
    SpectrumEditCommand(std::shared_ptr<Spectrum> spectrum, Values before, Values after,
                        std::weak_ptr<VelorametricsNavigatorViewModel> model)
        : QUndoCommand(QObject::tr("Edit Spectrum")), spectrum_(std::move(spectrum)), before_(std::move(before)),
          after_(std::move(after)), model_(std::move(model)) {}
    void undo() override { apply(before_); }
    // QUndoStack::push() calls redo() at once, and that first call only sets applied_. After an
    // edit from "A" to "B", the push writes nothing, undo writes "A" and the next redo writes "B".
    void redo() override {
        // The editor has already written the new values when the step is pushed.
        if (std::exchange(applied_, true)) apply(after_);
    }

private:
    // Writes into the shared spectrum first and announces it second, so that whoever reacts to the
    // announcement reads the new values. If the navigator model is gone, the values are still
    // written and the announcement is dropped.
    void apply(const Values& values) {
        spectrum_->name = values.name;
        spectrum_->isSelected = values.isSelected;
        spectrum_->impactSpeed = values.impactSpeed;
        if (auto model = model_.lock()) model->replaceSpectrum(spectrum_);
    }
    // Shared ownership keeps the spectrum alive for as long as the step is on the undo stack, even
    // if nothing else holds it any more.
    std::shared_ptr<Spectrum> spectrum_;
    Values before_, after_;
    // Weak, so that a step left on the stack does not keep the navigator model alive.
    std::weak_ptr<VelorametricsNavigatorViewModel> model_;
    bool applied_ = false;
};

QToolButton* barButton(const char* icon, const QString& fallback, QWidget* parent) {
    auto* button = new QToolButton(parent);
    setBarSymbol(button, icon, fallback);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    return button;
}

} // namespace

// The other two models are taken from the member windowModel_, because the parameter has already
// been moved from at that point. The window model must not be null. The signal connections are
// made before the subscriptions, so the widgets exist by the time a value arrives.
VelorametricsNavigatorView::VelorametricsNavigatorView(std::shared_ptr<DocumentWindowModel> windowModel,
                                                       QWidget* parent)
    : QWidget(parent), windowModel_(std::move(windowModel)), documentModel_(windowModel_->documentModel()),
      model_(windowModel_->navigator()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    list_ = new QListWidget(this);
    list_->setObjectName("spectrumList");
    list_->setAlternatingRowColors(true);
    list_->setDragDropMode(QAbstractItemView::InternalMove);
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

    // Both buttons look the spectrum up at the moment of the click, so they act on the current
    // selection and not on one remembered from earlier.
    connect(removeButton_, &QToolButton::clicked, this, [this] { confirmRemoval(model_->spectrum(listSelection())); });
    connect(editButton_, &QToolButton::clicked, this, [this] { edit(model_->spectrum(listSelection())); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { listSelectionChanged(); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        edit(model_->spectrum(platform::UUID::fromString(item->data(idRole).toString().toStdString())));
    });
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int destination) {
                // Moves that happen while the view itself is changing the list are not drags and
                // must not reach the model.
                if (syncing_) return;
                // Qt reports the moved rows as an inclusive range and the destination in the order
                // before the move. Dragging the first row below the third gives start 0, end 0 and
                // destination 3, so the model receives the offsets {0} and the destination 3.
                std::set<std::size_t> offsets;
                for (int i = start; i <= end; ++i) offsets.insert(static_cast<std::size_t>(i));
                // The list has moved its own rows; the model moves the project's and lists again.
                QMetaObject::invokeMethod(this, [this, offsets, destination] {
                    model_->move(offsets, static_cast<std::size_t>(destination));
                }, Qt::QueuedConnection);
            });
    connect(list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // Stays empty when the click lands below the last row; the menu is then built without a
        // spectrum.
        std::optional<platform::UUID> row;
        if (auto* item = list_->itemAt(position))
            row = platform::UUID::fromString(item->data(idRole).toString().toStdString());
        NavigatorMenuHandlers handlers;
        handlers.removeSpectrum = [this](const std::shared_ptr<Spectrum>& spectrum) { confirmRemoval(spectrum); };
        handlers.showEditorDialog = [this](const std::shared_ptr<Spectrum>& spectrum) { edit(spectrum); };
        // The menu opens in the window the user works in: its project is the current document's.
        handlers.currentProject = [weak = std::weak_ptr<DocumentWindowModel>(windowModel_)]() -> std::shared_ptr<Project> {
            const auto window = weak.lock();
            return window ? window->project() : nullptr;
        };
        // The project passed in is ignored: the request goes through the window model, as it does
        // for the other actions of this view.
        handlers.addH5Data = [this](const std::shared_ptr<Project>&) {
            // The request of the navigator's import button: a file dialog, then the intent.
            windowModel_->addH5Data(openDialogChooser(this));
        };
        auto* menu = makeNavigatorContextMenu(model_, row, std::move(handlers), this);
        // popup() returns while the menu is still showing, so the menu lives on the heap and
        // deletes itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The requested position is in the coordinates of the list's viewport, as for every Qt
        // scroll area, so the viewport has to do the mapping. Mapping through the list would be
        // off by its frame.
        menu->popup(list_->viewport()->mapToGlobal(position));
    });

    subscriptions_.push_back(model_->spectra.sink([this](const auto&) { refill(); }));
    subscriptions_.push_back(model_->selectedSpectrumID.sink(
        [this](const std::optional<platform::UUID>& id) { showModelSelection(id); }));
    subscriptions_.push_back(model_->scrollToSubject.sink([this](const platform::UUID& id) {
        // The list scrolls once the rows have settled.
        platform::mainQueue()->executeAfter(0.5, [alive = std::weak_ptr<bool>(alive_), this, id] {
            // The delayed call may run after the view is gone. The weak pointer to alive_ expires
            // together with the view, and the captured this is used only if it can still be
            // locked.
            if (alive.lock()) scrollTo(id);
        });
    }));
    subscriptions_.push_back(model_->presentAlert.sink([this](bool shown) {
        if (shown) presentAlert();
    }));
    subscriptions_.push_back(documentModel_->isImporting.sink([this](bool importing) {
        // Only the start of an import opens the progress view, and a repeated true opens no second
        // one while importProgress_ is set. The view is given the document model and is not closed
        // from here.
        if (!importing || importProgress_) return;
        auto* view = new ImportProgressView(documentModel_, this);
        view->setAttribute(Qt::WA_DeleteOnClose);
        importProgress_ = view;
    }));
    subscriptions_.push_back(documentModel_->presentImportSelectionDialog.sink(
        [this](const std::optional<ImportedData>& data) {
            if (data) presentImportSelection();
        }));
    updateButtons();
}

// The sinks capture this. Dropping them before the members and child widgets are destroyed keeps a
// late value from reaching a half-destroyed view.
VelorametricsNavigatorView::~VelorametricsNavigatorView() { subscriptions_.clear(); }

// Reads the selection from the widget, not from the model. The list allows a single selection, so
// the first item is the whole answer.
std::optional<platform::UUID> VelorametricsNavigatorView::listSelection() const {
    const auto items = list_->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    return platform::UUID::fromString(items.front()->data(idRole).toString().toStdString());
}

// Rebuilds all rows. Clearing the list also clears its selection, which without syncing_ would be
// passed on to the window model as if the user had deselected the spectrum. The model's selection
// is therefore put back at the end.
void VelorametricsNavigatorView::refill() {
    syncing_ = true;
    list_->clear();
    listed_.clear();
    for (const auto& spectrum : model_->spectra.value()) {
        auto* item = new QListWidgetItem(QString::fromStdString(spectrum->name), list_);
        item->setData(idRole, QString::fromStdString(spectrum->id().uuidString()));
        if (!spectrum->isSelected) item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        // Kept in step with the rows: listed_[i] is the identifier of row i. showModelSelection()
        // and scrollTo() rely on this to turn an identifier into a row.
        listed_.push_back(spectrum->id());
    }
    syncing_ = false;
    showModelSelection(model_->selectedSpectrumID.value());
}

void VelorametricsNavigatorView::listSelectionChanged() {
    // Without this return, a selection coming from the model would be sent straight back to it.
    if (syncing_) return;
    windowModel_->selectSpectrum(listSelection());
    updateButtons();
}

// Mirrors the model's selection. An empty identifier, or one that is not listed, leaves no row
// selected. Since listSelectionChanged() returns early while syncing_ is set, the buttons have to
// be updated here explicitly.
void VelorametricsNavigatorView::showModelSelection(const std::optional<platform::UUID>& id) {
    syncing_ = true;
    list_->clearSelection();
    for (std::size_t i = 0; i < listed_.size(); ++i)
        if (id && listed_[i] == *id) list_->item(static_cast<int>(i))->setSelected(true);
    syncing_ = false;
    updateButtons();
}

// Does nothing for an identifier that is no longer listed, which can happen because the call is
// delayed and the rows may have been rebuilt in between.
void VelorametricsNavigatorView::scrollTo(const platform::UUID& id) {
    for (std::size_t i = 0; i < listed_.size(); ++i)
        if (listed_[i] == id) list_->scrollToItem(list_->item(static_cast<int>(i)), QAbstractItemView::PositionAtCenter);
}

void VelorametricsNavigatorView::updateButtons() {
    const bool selected = listSelection().has_value();
    removeButton_->setEnabled(selected);
    editButton_->setEnabled(selected);
}

void VelorametricsNavigatorView::confirmRemoval(const std::shared_ptr<Spectrum>& spectrum) {
    // The callers pass the result of a lookup on unchecked, so a null spectrum ends here before
    // any dialog opens.
    if (!spectrum) return;
    // Held until a button is clicked, so the answer applies to the spectrum the question was asked
    // about even if the selection changes in the meantime.
    removeSpectrum_ = spectrum;
    auto* box = new QMessageBox(QMessageBox::Question, tr("Are you sure you want to remove this spectrum?"),
                                tr("Are you sure you want to remove this spectrum?"), QMessageBox::NoButton, this);
    box->setObjectName("removeConfirmation");
    box->setInformativeText(tr("Removing a spectrum cannot be undone."));
    auto* remove = box->addButton(tr("Remove"), QMessageBox::AcceptRole);
    box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The spectrum is released after either button, but only the Remove button passes it to the
    // model first.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        if (button == remove && removeSpectrum_) model_->remove(removeSpectrum_);
        removeSpectrum_.reset();
    });
    removeConfirmation_ = box;
    box->open();
}

void VelorametricsNavigatorView::edit(const std::shared_ptr<Spectrum>& spectrum) {
    if (!spectrum) return;
    // Must be taken before the sheet opens: the editor changes this same spectrum, and afterwards
    // the old values would be lost.
    const auto before = SpectrumEditCommand::Values::of(*spectrum);
    auto* sheet = new SpectrumEditorSheet(spectrum, [this, before](std::shared_ptr<Spectrum> edited) {
        editorSheet_ = nullptr;
        // Called for an empty result too, so the model learns that editing has ended in either
        // case. Only a real result goes on to the undo step.
        model_->replaceSpectrum(edited);
        if (!edited) return;
        const auto after = SpectrumEditCommand::Values::of(*edited);
        // An editor closed without changes leaves no empty step on the undo stack.
        if (after == before) return;
        // Without an undo stack the edit stays in effect but cannot be undone. Otherwise the stack
        // takes ownership of the command.
        if (auto* stack = uiextensions::undoStack(this))
            stack->push(new SpectrumEditCommand(edited, before, after, model_));
    }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    editorSheet_ = sheet;
    sheet->open();
}

void VelorametricsNavigatorView::presentImportSelection() {
    const auto data = documentModel_->presentImportSelectionDialog.value();
    // The request may already have been withdrawn, and a second request while a sheet is open must
    // not open another one.
    if (!data || importSheet_) return;
    // Ends the request in a fixed order: the sheet is forgotten, the request is cleared, and only
    // then does the navigator model get the outcome. An import started in response to the outcome
    // thus finds no stale sheet or request in its way.
    auto done = [this](const ImportSelectionOutcome& outcome) {
        importSheet_ = nullptr;
        documentModel_->presentImportSelectionDialog.send(std::nullopt);
        model_->importSelectionDidFinish(outcome);
    };
    auto* sheet = new ImportSelectionView(
        *data, windowModel_->preferences()->projectPlotTheme(), windowModel_->plotDataBuilder(),
        [done](const ImportSelectionViewModel::Result& result) {
            if (const auto* project = std::get_if<std::shared_ptr<Project>>(&result)) {
                done(ImportSelectionOutcome::success(*project));
                return;
            }
            const auto& error = std::get<ImportError>(result);
            // Cancelling is kept apart from the real errors, so the model can tell it from a
            // failure without examining an exception.
            if (error.errorCase() == ImportError::Case::userCancelled)
                done(ImportSelectionOutcome::userCancelled());
            else
                done(ImportSelectionOutcome::failure(std::make_exception_ptr(error)));
        },
        this, ImportSelectionView::spectrumPlotFactory());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    importSheet_ = sheet;
    sheet->open();
}

void VelorametricsNavigatorView::presentAlert() {
    auto* box = newAlertBox(model_->alert, this);
    box->setObjectName("navigatorAlert");
    // Connected to finished, which is emitted however the box is closed, so the model's alert
    // state is reset in every case.
    connect(box, &QMessageBox::finished, this, [this] { model_->dismissAlert(); });
    alertBox_ = box;
    box->open();
}

} // namespace velorametrics
