/*
 * Builds the sheet around one view model that all three pages share, so an edit on one page is
 * visible to the others. The first show sends the stored copy into the model, each later send of
 * the template type re-evaluates the Save button, and Save reads the result back from the model.
 * Tabs, pages and the Tab enum are tied together only by their index.
 */
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorDialog.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorLineTypeView.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorProbabilityView.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorProfileView.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

// Members are initialized in the order the class declares them. `model_` must stay declared before
// the three views, which receive it in this list.
TemplateTypeEditorDialog::TemplateTypeEditorDialog(chemistry::TemplateType templateType, bool alwaysAllowSave,
                                                   std::vector<chemistry::LineType> lineTypes, SaveAction saveAction,
                                                   QWidget* parent)
    : TypeEditorSheet(parent), model_(std::make_shared<TemplateTypeEditorViewModel>(false, std::move(lineTypes))),
      templateType_(std::move(templateType)), alwaysAllowSave_(alwaysAllowSave), saveAction_(std::move(saveAction)),
      undoStack_(new QUndoStack(this)), tabBar_(new QTabBar), pages_(new QStackedWidget),
      lineTypeView_(new TemplateTypeEditorLineTypeView(model_)),
      probabilityView_(new TemplateTypeEditorProbabilityView(model_)),
      profileView_(new TemplateTypeEditorProfileView(model_)), save_(dialogButton("Save")),
      cancel_(dialogButton("Cancel")) {
    setWindowModality(Qt::WindowModal);
    uiextensions::setUndoStack(this, undoStack_);
    for (auto [action, keys] : {std::pair{undoStack_->createUndoAction(this), QKeySequence::Undo},
                                std::pair{undoStack_->createRedoAction(this), QKeySequence::Redo}}) {
        action->setShortcut(keys);
        // An action's shortcut works only once the action belongs to a widget, so both are added
        // to the dialog although no menu shows them.
        addAction(action);
    }

    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(false);
    // The labels, the pages added below and the Tab enumerators must keep one order: index 1 is
    // "Probability", probabilityView_ and Tab::probability.
    for (const char* label : {"Line Type", "Probability", "Line Profile"}) tabBar_->addTab(tr(label));
    pages_->addWidget(lineTypeView_);
    pages_->addWidget(probabilityView_);
    pages_->addWidget(profileView_);
    connect(tabBar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    auto* column = new QVBoxLayout(this);
    auto* switcher = new QHBoxLayout;
    switcher->addStretch(1);
    switcher->addWidget(tabBar_);
    switcher->addStretch(1);
    column->addLayout(switcher);
    column->addWidget(pages_);
    addDividedButtonRow(*column, save_, cancel_);

    connect(save_, &QPushButton::clicked, this, [this] {
        // Taken as a copy before closing, so what the owner receives does not depend on what
        // closing does to the model.
        const auto edited = model_->templateType.value();
        accept(); // closed before the owner hears of the edit
        if (saveAction_) saveAction_(edited);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    model_->templateType.sink([this](const chemistry::TemplateType&) { refresh(); }).store(subscriptions_);
}

// The handler captures a bare `this`, so the subscription ends before the members it uses are
// destroyed.
TemplateTypeEditorDialog::~TemplateTypeEditorDialog() { subscriptions_.clear(); }

TemplateTypeEditorDialog::Tab TemplateTypeEditorDialog::selectedTab() const {
    return static_cast<Tab>(tabBar_->currentIndex());
}

void TemplateTypeEditorDialog::selectTab(Tab tab) { tabBar_->setCurrentIndex(static_cast<int>(tab)); }

void TemplateTypeEditorDialog::showEvent(QShowEvent* event) {
    SheetBase::showEvent(event);
    // Only the first show loads the copy. Without this guard, hiding and showing the dialog again
    // would overwrite the edits with the original.
    if (shown_) return;
    shown_ = true;
    // The copy under edit, taken in without counting as an edit.
    model_->templateType.send(templateType_);
}

void TemplateTypeEditorDialog::saveType() {
    // Goes through the button, so it closes and reports exactly like a click, and a disabled Save
    // does nothing.
    if (save_->isEnabled()) save_->click();
}

void TemplateTypeEditorDialog::refresh() {
    // An unedited type can be saved only with `alwaysAllowSave`; after an edit the button is
    // enabled either way.
    save_->setEnabled(model_->templateTypeDidChange || alwaysAllowSave_);
}

} // namespace chemistryui
