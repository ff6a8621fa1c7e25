/*
 * Shows the stored templates and line catalogs in two pickers and turns the user's choices into
 * calls on the shared view model. A click or pick writes to the model, the model signals through
 * its subjects, and refresh() reads the pickers, buttons and switches back from it. The view's own
 * state is templateID_, the picker's selection, which can run ahead of the loaded template while a
 * question about unsaved changes is open. Filling a picker must not look like a pick, so
 * fillPickers() mutes the boxes and sets filling_ meanwhile.
 */
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateSelectionView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/FieldBindings.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

using Model = SpectrumTemplateViewModel;

// The body works through model_, because the parameter `model` is empty once it has been moved
// from. templateID_ starts at the default template's uuid; showEvent() replaces it with the
// model's current id, which the templateID subscription below skips through dropFirst().
SpectrumTemplateSelectionView::SpectrumTemplateSelectionView(std::shared_ptr<SpectrumTemplateViewModel> model,
                                                             QWidget* parent)
    : QWidget(parent), model_(std::move(model)), templateID_(chemistry::SpectrumTemplate::defaultUUID()),
      template_(new QComboBox), new_(dialogButton("New")), copy_(dialogButton("Copy")), remove_(dialogButton("Remove")),
      rename_(dialogButton("Rename")), lineCatalog_(new QComboBox), default_(new QCheckBox(tr("Template is Default"))),
      private_(new QCheckBox(tr("Template is Private"))) {
    for (auto* button : {new_, copy_, remove_, rename_}) button->setAutoDefault(false);
    // Red only while it can be pressed: a read-only template's Remove is greyed as Rename is.
    markDestructive(*remove_);

    auto* templateSection = new QGroupBox;
    auto* templateForm = new QFormLayout;
    templateForm->addRow(tr("Template"), template_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new_);
    buttons->addWidget(copy_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(rename_);
    auto* templateColumn = new QVBoxLayout(templateSection);
    templateColumn->addLayout(templateForm);
    templateColumn->addSpacing(10);
    templateColumn->addLayout(buttons);

    auto* catalogSection = new QGroupBox;
    auto* catalogForm = new QFormLayout(catalogSection);
    lineCatalog_->setToolTip(tr("Selects the line catalog from which new template lines can be selected."));
    catalogForm->addRow(tr("Line Catalog"), lineCatalog_);

    std::weak_ptr<Model> weak = model_;
    // Makes a two-way binding from a getter and a setter of the model. The stream takes
    // catalogDidChange merely as a signal: the bool it carries is ignored and the getter is asked
    // again, which works because both setters send catalogDidChange after writing. The lambdas
    // hold the model weakly, so a binding does not keep it alive; once it is gone, reads give
    // false and writes do nothing.
    const auto flag = [this, weak](bool (Model::*get)() const, void (Model::*set)(bool)) {
        return uiextensions::Binding<bool>(
            [weak, get] {
                const auto m = weak.lock();
                return m ? ((*m).*get)() : false;
            },
            [weak, set](const bool& v) {
                if (const auto m = weak.lock()) ((*m).*set)(v);
            },
            model_->catalogDidChange.publisher().map([weak, get](const bool&) {
                const auto m = weak.lock();
                return m ? ((*m).*get)() : false;
            }));
    };
    subscriptions_.push_back(bindCheckBox(
        default_, undoable(default_, flag(&Model::isDefault, &Model::setIsDefault), "Default Template")));
    subscriptions_.push_back(bindCheckBox(
        private_, undoable(private_, flag(&Model::privateAccess, &Model::setPrivateAccess), "Private Template")));
    auto* flagSection = new QGroupBox;
    auto* flags = new QVBoxLayout(flagSection);
    flags->addWidget(default_);
    flags->addWidget(private_);

    auto* column = new QVBoxLayout(this);
    column->addWidget(templateSection);
    column->addWidget(catalogSection);
    column->addWidget(flagSection);

    connect(template_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0) return;
        if (const auto id = platform::UUID::fromString(template_->itemData(index).toString().toStdString())) pick(*id);
    });
    connect(lineCatalog_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0) return;
        if (const auto id = platform::UUID::fromString(lineCatalog_->itemData(index).toString().toStdString()))
            model_->lineCatalogID.send(*id);
    });
    connect(new_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->newTemplate(); }); });
    connect(copy_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->copyTemplate(); }); });
    connect(remove_, &QPushButton::clicked, this, [this] { presentDeleteQuestion(); });
    connect(rename_, &QPushButton::clicked, this, [this] { presentRenameSheet(); });

    model_->objectWillChange.sink([this](const auto&) { refresh(); }).store(subscriptions_);
    model_->catalogDidChange.publisher().dropFirst().sink([this](const auto&) { refresh(); }).store(subscriptions_);
    // Follows a selection made by the model itself, such as the neighbour shown after a deletion
    // or the template just made by New or Copy.
    model_->templateID.publisher().dropFirst().sink([this](const platform::UUID& id) {
        templateID_ = id;
        refresh();
    }).store(subscriptions_);
    refresh();
}

// The sinks capture a bare this, so they are cut before the rest of the view is torn down.
SpectrumTemplateSelectionView::~SpectrumTemplateSelectionView() { subscriptions_.clear(); }

void SpectrumTemplateSelectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; the picker's selection then stays as it is.
    if (event->spontaneous()) return;
    templateID_ = model_->templateID.value();
    refresh();
}

void SpectrumTemplateSelectionView::fillPickers() {
    filling_ = true;
    const QSignalBlocker blockTemplates(template_);
    const QSignalBlocker blockCatalogs(lineCatalog_);
    const auto fill = [](QComboBox* box, const chemistry::CatalogList& list, const platform::UUID& selected) {
        box->clear();
        int current = -1;
        for (const auto& [name, uuid] : list) {
            // count() is read before the item is added, so it is the index this entry is about to
            // get: for the second entry it is 1. A selected uuid missing from the list leaves
            // current at -1, and the box shows no selection.
            if (uuid == selected) current = box->count();
            box->addItem(QString::fromStdString(name), QString::fromStdString(uuid.uuidString()));
        }
        box->setCurrentIndex(current);
    };
    fill(template_, model_->templateMapping, templateID_);
    fill(lineCatalog_, model_->lineCatalogMapping, model_->lineCatalogID.value());
    filling_ = false;
}

void SpectrumTemplateSelectionView::refresh() {
    fillPickers();
    const bool locked = model_->isReadOnly();
    remove_->setEnabled(!locked);
    rename_->setEnabled(!locked);
    default_->setEnabled(model_->developer);
    {
        // Showing the model's value is not an edit. With signals blocked, setChecked() emits
        // nothing that could be written back through the setters, which would mark the template as
        // changed.
        const QSignalBlocker a(default_), b(private_);
        default_->setChecked(model_->isDefault());
        private_->setChecked(model_->privateAccess());
    }
}

void SpectrumTemplateSelectionView::pick(const platform::UUID& id) {
    templateID_ = id;
    model_->templateID.send(id);
    // Up to here just the id has moved; it is sent first because loadTemplate() reads the model's
    // templateID. Without unsaved changes the load follows at once, otherwise spectrumTemplate
    // remains the old template until the question is answered.
    if (!model_->catalogDidChange.value()) {
        model_->loadTemplate();
        refresh();
        return;
    }
    using Role = platform::ConfirmationButton::Role;
    QPointer<SpectrumTemplateSelectionView> self(this);
    uiextensions::presenterFor(this).queue().confirm(
        {"The are unsaved changes!", "If you don't save, all edits will be lost."},
        {{"Ignore", Role::destructive}, {"Cancel", Role::cancel}},
        [self](std::optional<std::size_t> chosen) {
            if (!self) return;
            // chosen is the index of the button, and an empty optional compares unequal to 0.
            // Cancel (1) and a question closed without an answer therefore both go on to the
            // second condition.
            if (chosen == 0u) {
                self->model_->loadTemplate();
            } else if (self->model_->spectrumTemplate) {
                // Back to the template that is shown, so that the commands act on what the picker shows.
                const auto shown = self->model_->spectrumTemplate->uuid();
                self->templateID_ = shown;
                self->model_->templateID.send(shown);
            }
            self->refresh();
        },
        reminderName);
    refresh();
}

void SpectrumTemplateSelectionView::presentDeleteQuestion() {
    std::weak_ptr<Model> weak = model_;
    QPointer<SpectrumTemplateSelectionView> self(this);
    presentConfirmation(*this, deleteCatalogConfirmation(
                                   [self, weak] {
                                       if (self) writeFrom(self, [weak] {
                                           if (const auto model = weak.lock()) model->deleteTemplate();
                                       });
                                   },
                                   deleteQuestionName));
}

void SpectrumTemplateSelectionView::presentRenameSheet() {
    std::weak_ptr<Model> weak = model_;
    QPointer<SpectrumTemplateSelectionView> self(this);
    // With no template loaded the sheet still opens, showing "Untitled"; renameTemplate() then
    // writes nothing, because it needs a loaded template.
    const std::string name = model_->spectrumTemplate ? model_->spectrumTemplate->name() : std::string("Untitled");
    chemistryui::presentRenameSheet(
        *this, name,
        [self, weak](const std::string& entered) {
            if (self) writeFrom(self, [weak, entered] {
                if (const auto model = weak.lock()) model->renameTemplate(entered);
            });
        },
        "Template Name", renameSheetName);
}

} // namespace chemistryui
