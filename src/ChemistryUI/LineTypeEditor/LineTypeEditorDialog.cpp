/*
 * Builds the sheet around one shared view model: a tab bar picks which page is built, the pages
 * edit the model, and the model's change signals drive the Save button and the alerts. The
 * constructor builds a first page on a model that is still unfilled; the first show then runs
 * appear(), which copies the opener's lists and line type in and builds the page again. Pages are
 * thrown away on a tab change, so whatever must last has to live in the model. Save and Cancel
 * finish the sheet directly, while reject() may put a question in between.
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorAlternativesView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorClusterView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDefinitionView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorIonView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorMoleculeView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorPropertiesView.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

using Tab = LineTypeEditorDialog::Tab;

// One tab of the bar; its position in the table below is also its index in the tab bar.
struct TabEntry {
    Tab tab;
    const char* label;
};
// The order here is the order on screen, and the currentChanged handler and setSelectedTab() both
// map through it: index 3 is Ion in the bar because Ion is the fourth entry.
constexpr TabEntry tabEntries[] = {
    {Tab::definition, "Definition"}, {Tab::molecule, "Molecule"}, {Tab::properties, "Properties"},
    {Tab::ion, "Ion"},               {Tab::cluster, "Cluster"},   {Tab::alternatives, "Alternatives"},
};

// Builds a new page on the shared model. The parent owns it, so a page that is never replaced goes
// with the dialog.
LineTypeEditorPage* makePage(Tab tab, const std::shared_ptr<LineTypeEditorViewModel>& model, QWidget* parent) {
    switch (tab) {
    case Tab::definition: return new LineTypeEditorDefinitionView(model, parent);
    case Tab::molecule: return new LineTypeEditorMoleculeView(model, parent);
    case Tab::properties: return new LineTypeEditorPropertiesView(model, parent);
    case Tab::ion: return new LineTypeEditorIonView(model, parent);
    case Tab::cluster: return new LineTypeEditorClusterView(model, parent);
    case Tab::alternatives: return new LineTypeEditorAlternativesView(model, parent);
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return nullptr;
}

} // namespace

// The first rule that applies wins: an explicit title beats the merge title, and that beats the
// formula. With no title and no `alwaysAllowSave`, the formula "CH4" gives "Edit CH4" and an empty
// formula gives "New Line Type".
std::string LineTypeEditorDialog::titleFor(const Arguments& arguments) {
    if (!arguments.title.empty()) return arguments.title;
    if (arguments.alwaysAllowSave) return "Merge Types";
    const std::string formula = arguments.lineType.formula();
    return formula.empty() ? std::string(newLineTypeTitle) : "Edit " + formula;
}

LineTypeEditorDialog::LineTypeEditorDialog(Arguments arguments, QWidget* parent)
    : TypeEditorSheet(parent), arguments_(std::move(arguments)),
      model_(std::make_shared<LineTypeEditorViewModel>(arguments_.developer)) {
    // Every way of closing clears the flag; only Save hands the line type on, before closing.
    setResultHandler<chemistry::LineType>(
        [isPresented = arguments_.isPresented](const std::optional<chemistry::LineType>&) { isPresented.set(false); });

    // Taken from the arguments as handed in; updateSaveButton() does not touch it, so the title
    // keeps the opening formula while the user edits.
    setWindowTitle(QString::fromStdString(titleFor(arguments_)));
    undoStack_ = new QUndoStack(this);
    // Registered before showPage() builds the first page, so the stack is in place when that
    // page's controls set up their undo steps.
    uiextensions::setUndoStack(this, undoStack_);
    QAction* undo = undoStack_->createUndoAction(this);
    undo->setShortcut(QKeySequence::Undo);
    // No menu shows these actions; adding them to the dialog is what makes their shortcuts work.
    addAction(undo);
    QAction* redo = undoStack_->createRedoAction(this);
    redo->setShortcut(QKeySequence::Redo);
    addAction(redo);

    auto* stack = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    // The tabs go in before currentChanged is connected: the first addTab() already makes index 0
    // current and emits the signal, which would build a page while pageArea_ is still null.
    for (const auto& entry : tabEntries) tabs_->addTab(QString::fromUtf8(entry.label));
    stack->addWidget(tabs_, 0, Qt::AlignHCenter);
    pageArea_ = new QVBoxLayout;
    stack->addLayout(pageArea_, 1);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // Qt reports -1 when the bar has no current tab.
        if (index < 0 || index >= static_cast<int>(std::size(tabEntries))) return;
        if (tabEntries[index].tab == selectedTab_ && page_) return;
        selectedTab_ = tabEntries[index].tab;
        showPage();
    });

    save_ = dialogButton("Save", this);
    cancel_ = dialogButton("Cancel", this);
    uiextensions::applyButtonTone(save_, uiextensions::ButtonTone::confirm);
    addDividedButtonRow(*stack, save_, cancel_);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    // Finishes without a result and does not pass through reject(), so Cancel asks nothing even
    // with edits.
    connect(cancel_, &QPushButton::clicked, this, [this] { finish<chemistry::LineType>(std::nullopt); });

    lineTypeChanges_ = model_->lineTypeChanges().sink([this](const chemistry::LineType&) { updateSaveButton(); });
    alertChanges_ = model_->alertChanges().sink([this](const std::optional<platform::Alert>& alert) {
        // Clearing the alert arrives here too, as an empty value with nothing to show.
        if (!alert) return;
        // Shown after the event that raised it: the Return that converts a formula would
        // otherwise go on to press the new alert's default button and close it unseen.
        platform::mainQueue()->execute([dialog = QPointer<LineTypeEditorDialog>(this), alert = *alert] {
            if (!dialog) return;
            // The dismiss handler holds the model weakly, so an alert still open does not keep it
            // alive. The id is compared because another alert may have been raised meanwhile:
            // dismissing the first must not clear the second.
            const std::weak_ptr<LineTypeEditorViewModel> weak = dialog->model_;
            dialog->presentAlert({alert.title, alert.message.value_or(std::string())}, [weak, id = alert.id] {
                // Dismissing clears the alert it showed (a newer one stays).
                if (auto model = weak.lock(); model && model->alert() && model->alert()->id == id)
                    model->setAlert(std::nullopt);
            });
        });
    });
    showPage();
    // No change has been signalled yet, so the button's first state is set by hand.
    updateSaveButton();
    setMinimumWidth(520);
}

void LineTypeEditorDialog::save() {
    // One copy serves both the save action and the sheet's result, so the two agree even if the
    // model changes in between.
    const auto edited = model_->lineType();
    saveFromSheet<LineTypeEditorDialog>(*this, arguments_.saveAction, edited,
                                        [edited](auto& sheet) { sheet.template finish<chemistry::LineType>(edited); });
}

LineTypeEditorDialog::~LineTypeEditorDialog() {
    // Both sinks capture `this`, so they are dropped first, while the model and the button they
    // use still exist.
    lineTypeChanges_ = {};
    alertChanges_ = {};
}

void LineTypeEditorDialog::showEvent(QShowEvent* event) {
    SheetBase::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running appear() for those would put the opener's line type over the user's edits.
    if (!event->spontaneous()) appear();
}

void LineTypeEditorDialog::appear() {
    // The lists go in before the line type, so whatever reacts to the new line type already finds
    // them filled.
    model_->clusterTypes = arguments_.clusterTypes;
    model_->mainIsotopologues = arguments_.mainIsotopologues;
    model_->setLineType(arguments_.lineType);
    // The pages read the lists when they are built: the shown one is built again.
    showPage();
}

// Goes through the tab bar, whose currentChanged signal builds the page. Choosing the tab that is
// already current emits nothing and keeps the page.
void LineTypeEditorDialog::setSelectedTab(Tab tab) {
    for (int i = 0; i < static_cast<int>(std::size(tabEntries)); ++i)
        if (tabEntries[i].tab == tab) tabs_->setCurrentIndex(i);
}

void LineTypeEditorDialog::showPage() {
    if (page_) {
        pageArea_->removeWidget(page_);
        page_->hide();
        // Deleted later, not at once, because the call may come from an event the old page is
        // still handling. Until then it is hidden and out of the layout, so two pages never show
        // together.
        page_->deleteLater();
    }
    page_ = makePage(selectedTab_, model_, this);
    pageArea_->addWidget(page_);
    page_->show();
}

void LineTypeEditorDialog::reject() {
    // Escape and the close button drop edits only when the user says so; Cancel is that choice.
    // The program asked to end asks nothing: its quit logged the edits when it asked the sheet.
    if (isFinished() || !model_->lineTypeDidChange() || uiextensions::areQuestionsEnded()) return SheetBase::reject();
    // A second Escape while the question is open must not stack another one on it.
    if (askingToDiscard_) return;
    askingToDiscard_ = true;
    // The answer may come after the sheet is gone, so both handlers check this pointer first.
    const QPointer<LineTypeEditorDialog> self(this);
    presentConfirmation(*this, unsavedChangesConfirmation(
                                   [self] {
                                       if (!self) return;
                                       self->askingToDiscard_ = false;
                                       // Calls the base directly: the edits are still in the
                                       // model, so the dialog's own reject() would ask again.
                                       self->SheetBase::reject();
                                   },
                                   [self] {
                                       // The user goes on editing, and the next Escape must be
                                       // able to ask again.
                                       if (self) self->askingToDiscard_ = false;
                                   }));
}

bool LineTypeEditorDialog::typeDidChange() { return model_->lineTypeDidChange(); }

void LineTypeEditorDialog::updateSaveButton() {
    // Never a type without formula at mass 0 (one typed as SMILES only): Save waits for it.
    const auto problem = model_->saveProblem();
    // A problem blocks Save even for a merge result; `alwaysAllowSave` only stands in for the
    // missing edit.
    save_->setEnabled((model_->lineTypeDidChange() || arguments_.alwaysAllowSave) && !problem);
    save_->setToolTip(problem ? QString::fromStdString(*problem) : QString());
}

} // namespace chemistryui
