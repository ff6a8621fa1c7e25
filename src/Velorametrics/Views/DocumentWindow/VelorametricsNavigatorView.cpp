#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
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
#include "Velorametrics/Views/Import/ImportProgressView.hpp"
#include "Velorametrics/Views/Import/ImportSelectionView.hpp"
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumEditorSheet.hpp"

namespace velorametrics {
namespace {

constexpr int idRole = Qt::UserRole + 1;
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

    connect(removeButton_, &QToolButton::clicked, this, [this] { confirmRemoval(model_->spectrum(listSelection())); });
    connect(editButton_, &QToolButton::clicked, this, [this] { edit(model_->spectrum(listSelection())); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { listSelectionChanged(); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        edit(model_->spectrum(platform::UUID::fromString(item->data(idRole).toString().toStdString())));
    });
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int destination) {
                if (syncing_) return;
                std::set<std::size_t> offsets;
                for (int i = start; i <= end; ++i) offsets.insert(static_cast<std::size_t>(i));
                // The list has moved its own rows; the model moves the project's and lists again.
                QMetaObject::invokeMethod(this, [this, offsets, destination] {
                    model_->move(offsets, static_cast<std::size_t>(destination));
                }, Qt::QueuedConnection);
            });
    connect(list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& position) {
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
        handlers.addH5Data = [this](const std::shared_ptr<Project>&) {
            // The request of the navigator's import button: a file dialog, then the intent.
            windowModel_->addH5Data(openDialogChooser(this));
        };
        auto* menu = makeNavigatorContextMenu(model_, row, std::move(handlers), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(list_->viewport()->mapToGlobal(position));
    });

    subscriptions_.push_back(model_->spectra.sink([this](const auto&) { refill(); }));
    subscriptions_.push_back(model_->selectedSpectrumID.sink(
        [this](const std::optional<platform::UUID>& id) { showModelSelection(id); }));
    subscriptions_.push_back(model_->scrollToSubject.sink([this](const platform::UUID& id) {
        // The list scrolls once the rows have settled.
        platform::mainQueue()->executeAfter(0.5, [alive = std::weak_ptr<bool>(alive_), this, id] {
            if (alive.lock()) scrollTo(id);
        });
    }));
    subscriptions_.push_back(model_->presentAlert.sink([this](bool shown) {
        if (shown) presentAlert();
    }));
    subscriptions_.push_back(documentModel_->isImporting.sink([this](bool importing) {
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

VelorametricsNavigatorView::~VelorametricsNavigatorView() { subscriptions_.clear(); }

std::optional<platform::UUID> VelorametricsNavigatorView::listSelection() const {
    const auto items = list_->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    return platform::UUID::fromString(items.front()->data(idRole).toString().toStdString());
}

void VelorametricsNavigatorView::refill() {
    syncing_ = true;
    list_->clear();
    listed_.clear();
    for (const auto& spectrum : model_->spectra.value()) {
        auto* item = new QListWidgetItem(QString::fromStdString(spectrum->name), list_);
        item->setData(idRole, QString::fromStdString(spectrum->id().uuidString()));
        if (!spectrum->isSelected) item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        listed_.push_back(spectrum->id());
    }
    syncing_ = false;
    showModelSelection(model_->selectedSpectrumID.value());
}

void VelorametricsNavigatorView::listSelectionChanged() {
    if (syncing_) return;
    windowModel_->selectSpectrum(listSelection());
    updateButtons();
}

void VelorametricsNavigatorView::showModelSelection(const std::optional<platform::UUID>& id) {
    syncing_ = true;
    list_->clearSelection();
    for (std::size_t i = 0; i < listed_.size(); ++i)
        if (id && listed_[i] == *id) list_->item(static_cast<int>(i))->setSelected(true);
    syncing_ = false;
    updateButtons();
}

void VelorametricsNavigatorView::scrollTo(const platform::UUID& id) {
    for (std::size_t i = 0; i < listed_.size(); ++i)
        if (listed_[i] == id) list_->scrollToItem(list_->item(static_cast<int>(i)), QAbstractItemView::PositionAtCenter);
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

void VelorametricsNavigatorView::confirmRemoval(const std::shared_ptr<Spectrum>& spectrum) {
    if (!spectrum) return;
    using Role = platform::ConfirmationButton::Role;
    const std::string question = tr("Are you sure you want to remove this spectrum?").toStdString();
    uiextensions::presenterFor(this).queue().confirm(
        {question, tr("Removing a spectrum cannot be undone.").toStdString()},
        {{tr("Remove").toStdString(), Role::destructive}, {tr("Cancel").toStdString(), Role::cancel}},
        [model = std::weak_ptr<VelorametricsNavigatorViewModel>(model_), spectrum](std::optional<std::size_t> chosen) {
            if (chosen != 0u) return;
            if (auto navigator = model.lock()) navigator->remove(spectrum);
        },
        removeConfirmationName);
}

void VelorametricsNavigatorView::edit(const std::shared_ptr<Spectrum>& spectrum) {
    if (!spectrum) return;
    auto& presenter = uiextensions::presenterFor(this);
    presenter.registerSheet(editorSheetName, [alive = std::weak_ptr<bool>(alive_)](
                                                 const platform::PresentationRequest& request, QWidget* parent) -> QDialog* {
        if (!alive.lock()) return nullptr;
        // The editor's result comes back through the request.
        return new SpectrumEditorSheet(std::any_cast<std::shared_ptr<Spectrum>>(request.content),
                                       [](std::shared_ptr<Spectrum>) {}, parent);
    });
    presenter.queue().presentSheet<std::shared_ptr<Spectrum>>(
        editorSheetName, spectrum,
        [this, alive = std::weak_ptr<bool>(alive_)](std::optional<std::shared_ptr<Spectrum>> result) {
            if (!alive.lock()) return;
            model_->replaceSpectrum(result.value_or(nullptr)); // one edit of the document's history
        });
}

void VelorametricsNavigatorView::presentImportSelection() {
    const auto data = documentModel_->presentImportSelectionDialog.value();
    if (!data || importRequest_) return;
    auto& presenter = uiextensions::presenterFor(this);
    presenter.registerSheet(importSheetName, [this, alive = std::weak_ptr<bool>(alive_)](
                                                 const platform::PresentationRequest& request, QWidget* parent) -> QDialog* {
        if (!alive.lock()) return nullptr;
        auto done = [this, alive](const ImportSelectionOutcome& outcome) {
            if (!alive.lock()) return;
            model_->importSelectionDidFinish(outcome);
        };
        return new ImportSelectionView(
            std::any_cast<ImportedData>(request.content), windowModel_->preferences()->projectPlotTheme(),
            windowModel_->plotDataBuilder(),
            [done](const ImportSelectionViewModel::Result& result) {
                if (const auto* project = std::get_if<std::shared_ptr<Project>>(&result)) {
                    done(ImportSelectionOutcome::success(*project));
                    return;
                }
                const auto& error = std::get<ImportError>(result);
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
            importRequest_.reset();
            documentModel_->presentImportSelectionDialog.send(std::nullopt);
        });
}

void VelorametricsNavigatorView::presentAlert() {
    queueWindowAlert(this, model_->alert, alertName, [model = std::weak_ptr<VelorametricsNavigatorViewModel>(model_)] {
        if (auto navigator = model.lock()) navigator->dismissAlert();
    });
}

} // namespace velorametrics
