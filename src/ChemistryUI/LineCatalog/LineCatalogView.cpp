/*
 * Builds a window of two tabs and a button row around one view model that both tabs share. The
 * model's publishers drive the window: title, button states and alerts are set from sinks, while
 * the buttons call back into saveCatalog and close. A close request goes through closeQuestion_,
 * which is given catalogDidChange to tell whether there are edits to ask about. Its answers either
 * save the edits or lower that flag.
 */
#include "ChemistryUI/LineCatalog/LineCatalogView.hpp"

#include <cstdlib>

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogSelectionView.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

LineCatalogView::LineCatalogView(std::optional<platform::UUID> lineCatalogID, customunits::IonType ionType,
                                 LineCatalogViewModel::Database database, LineCatalogViewModel::Options options,
                                 std::function<void()> completion, LineTypeEditorOpener openEditor,
                                 std::optional<uiextensions::TableLayoutStore> layout, QWidget* parent)
    : QWidget(parent), model_(LineCatalogViewModel::make(lineCatalogID, std::move(database), ionType, options)),
      completion_(std::move(completion)),
      closeQuestion_(
          this, [this] { return model_->catalogDidChange.value(); }, [this] { return closeQuestion(); },
          [this] {
              // The completion may end the window: it runs from a copy.
              if (const auto completion = completion_) completion();
          }) {
    // The width is in points, as the table's column widths are: at 96 dpi it is a third wider.
    // The window opens that wide and may grow; its table grows with it.
    setMinimumWidth(uiextensions::pointsToPixels(*this, windowWidth));
    auto* stack = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    selection_ = new LineCatalogSelectionView(model_);
    definition_ = new LineCatalogDefinitionView(model_, std::move(openEditor), std::move(layout));
    tabs_->addTab(selection_, tr("Database"));
    tabs_->addTab(definition_, tr("Catalog"));
    // Chosen before currentChanged is connected, so this first switch does not run fitToTab and
    // the window keeps the size set by the resize below.
    tabs_->setCurrentIndex(catalogTab);
    stack->addWidget(tabs_, 1);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);
    auto* row = new QHBoxLayout;
    save_ = makeSaveButton();
    close_ = dialogButton("Close");
    // Return pressed in a field must not trigger Save or Close, as it can with automatic default
    // buttons in a dialog.
    save_->setAutoDefault(false);
    close_->setAutoDefault(false);
    row->addWidget(save_);
    row->addStretch(1);
    row->addWidget(close_);
    stack->addLayout(row);
    resize(minimumWidth(), sizeHint().height());

    connect(tabs_, &QTabWidget::currentChanged, this, [this] { fitToTab(); });
    connect(save_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->saveCatalog(); }); });
    // The button is enabled only without edits; with edits the window can still be closed from its
    // frame, and closeEvent then brings the question.
    connect(close_, &QPushButton::clicked, this, [this] { close(); });

    QPointer<LineCatalogView> self(this);
    subscriptions_.push_back(model_->windowTitle.sink([self](const std::string& title) {
        if (self) self->setWindowTitle(QString::fromStdString(title));
    }));
    subscriptions_.push_back(model_->catalogDidChange.sink([self](bool) {
        if (self) self->refresh();
    }));
    subscriptions_.push_back(model_->lineCatalogID.sink([self](const auto&) {
        if (self) self->refresh();
    }));
    subscriptions_.push_back(model_->presentAlert.sink([self](bool present) {
        if (self && present) presentModelAlert(*self, self->model_, "lineCatalogAlert");
    }));
    refresh();
}

// Ends the sinks while the window is still whole: the QPointer they test stays set until the
// QWidget part is destroyed, which is after this class's members are gone.
LineCatalogView::~LineCatalogView() { subscriptions_.clear(); }

void LineCatalogView::refresh() {
    const bool changed = model_->catalogDidChange.value();
    // Save needs edits and Close needs none, so the two are never enabled together.
    save_->setEnabled(changed && !model_->isReadOnly());
    close_->setEnabled(!changed);
}

void LineCatalogView::fitToTab() {
    const auto* page = tabs_->currentWidget();
    if (!page) return;
    const int height = page->sizeHint().height();
    // Changes of a point or less are not worth a resize.
    if (std::abs(contentHeight_ - height) <= 1) return;
    // With contentHeight_ at 400, a page asking for 520 makes the window 620 high; a later wish
    // for 521 differs by only 1 and is ignored.
    contentHeight_ = height;
    resize(width(), height + 100);
}

void LineCatalogView::closeEvent(QCloseEvent* event) { closeQuestion_.closeEvent(event); }

CloseQuestion::Question LineCatalogView::closeQuestion() {
    // Each answer tests the pointer again, as it may come after the window has gone; the save then
    // answers false.
    QPointer<LineCatalogView> self(this);
    return saveBeforeClosingQuestion([self] { return self && saveThenClose(self, [self] { return self && self->model_->saveCatalog(); }); },
                                     [self] {
                                         // Discarding only lowers the flag: the rows and the
                                         // recorded changes stay as they are until the window
                                         // goes.
                                         if (self) self->model_->catalogDidChange.send(false);
                                     });
}

} // namespace chemistryui
