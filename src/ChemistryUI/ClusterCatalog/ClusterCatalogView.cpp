/*
 * Puts the two catalog tabs into one window with Save and Close, and makes both work on a single
 * view model created here, so a change in one tab shows in the other and in the buttons. The
 * model's change flag decides which button is enabled and whether closing asks first. Closing by
 * button or by the window frame ends in closeEvent, which hands over to the close question; saving
 * or discarding there clears the flag. The window's height is fitted to the tab on show.
 */
#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"

#include <cstdlib>

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/ClusterCatalog/ClusterCatalogDefinitionView.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogSelectionView.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

// model_ is created before the tabs, which share it. The callbacks given to closeQuestion_ use
// this window when they are called, not while it is being built.
ClusterCatalogView::ClusterCatalogView(std::optional<platform::UUID> clusterCatalogID,
                                       std::optional<platform::UUID> lineCatalogID,
                                       std::shared_ptr<referencedatabase::ReferenceDatabase> database, bool archive,
                                       bool canEditDefault, bool developer, std::function<void()> completion,
                                       double minimumIsotoplogueAbundance,
                                       std::optional<uiextensions::TableLayoutStore> layout, LineTypePicker picker,
                                       QWidget* parent)
    : QWidget(parent),
      model_(std::make_shared<ClusterCatalogViewModel>(clusterCatalogID, lineCatalogID, minimumIsotoplogueAbundance,
                                                       archive, std::move(database), canEditDefault, developer)),
      completion_(std::move(completion)), tabs_(new QTabWidget), save_(makeSaveButton()),
      close_(dialogButton("Close")), undoStack_(new QUndoStack(this)),
      closeQuestion_(
          this, [this] { return model_->catalogDidChange.value(); }, [this] { return closeQuestion(); },
          [this] {
              if (completion_) completion_();
          }) {
    setWindowTitle(tr("Cluster Types Catalog"));
    uiextensions::setUndoStack(this, undoStack_);
    // Both tabs are made without a parent; addTab below gives them to the tab widget, which then
    // owns them.
    databaseTab_ = new ClusterCatalogSelectionView(model_);
    catalogTab_ = new ClusterCatalogDefinitionView(model_, std::move(layout), std::move(picker));
    const QIcon gear = QIcon::fromTheme("preferences-system");
    tabs_->addTab(databaseTab_, gear, tr("Database"));
    tabs_->addTab(catalogTab_, gear, tr("Catalog"));
    // Chosen before currentChanged is connected, so it triggers no height fitting; the call at the
    // end of the constructor does that instead.
    tabs_->setCurrentIndex(1);

    auto* stack = new QVBoxLayout(this);
    stack->addWidget(tabs_, 1);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->addWidget(save_);
    row->addStretch(1);
    row->addWidget(close_);
    stack->addLayout(row);
    save_->setDefault(true);
    close_->setAutoDefault(false);
    // The width is in points, as the table's column widths are: at 96 dpi it is a third wider.
    // The window opens that wide and may grow; its table grows with it.
    setMinimumWidth(uiextensions::pointsToPixels(*this, windowWidth));
    resize(minimumWidth(), sizeHint().height());

    connect(save_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->saveCatalogOrAlert(); }); });
    // Goes through close() and so through closeEvent, like closing by the window frame.
    connect(close_, &QPushButton::clicked, this, [this] { close(); });
    // After the tab's layout has settled.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
        QTimer::singleShot(0, this, [this] { fitHeight(); });
    });

    QPointer<ClusterCatalogView> self(this);
    const auto refreshing = [self](const auto&) {
        if (self) self->refresh();
    };
    subscriptions_.push_back(model_->catalogDidChange.sink(refreshing));
    subscriptions_.push_back(model_->rows.sink(refreshing));
    subscriptions_.push_back(model_->presentAlert.sink([self](bool present) {
        // The publisher also reports false; only true opens an alert.
        if (self && present) self->showAlert();
    }));
    refresh();
    fitHeight();
}

ClusterCatalogView::~ClusterCatalogView() = default;

// Save and Close take turns: an unchanged catalog offers Close, a changed writable one offers
// Save. With changes pending, the window frame still closes the window, and then the question is
// asked.
void ClusterCatalogView::refresh() {
    const bool changed = model_->catalogDidChange.value();
    save_->setEnabled(changed && !model_->isReadOnly());
    close_->setEnabled(!changed);
}

void ClusterCatalogView::showAlert() { presentModelAlert(*this, model_); }

// Sizes the window to the current tab. The other tab's size policy is set to Ignored so that its
// size hint no longer counts, and the layout is redone at once so that the hint read next is up to
// date. A page 320 high gives a target of 420.
void ClusterCatalogView::fitHeight() {
    QWidget* page = tabs_->currentWidget();
    if (!page) return;
    // Only the shown tab counts for the window's size.
    for (int i = 0; i < tabs_->count(); ++i)
        tabs_->widget(i)->setSizePolicy(tabs_->widget(i) == page ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                        tabs_->widget(i) == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    tabs_->updateGeometry();
    layout()->activate();
    const int content = page->sizeHint().height();
    const int target = content + 100;
    // A difference of one pixel is left as it is: with a target of 420, heights from 419 to 421
    // stay.
    if (std::abs(height() - target) <= 1) return;
    resize(width(), target);
}

void ClusterCatalogView::closeEvent(QCloseEvent* event) { closeQuestion_.closeEvent(event); }

// Supplies the two ways out for the close question. The save step reports false when the window is
// gone or the save failed, so the change flag stays set and the edits are kept; only a successful
// save clears it.
CloseQuestion::Question ClusterCatalogView::closeQuestion() {
    QPointer<ClusterCatalogView> self(this);
    return saveBeforeClosingQuestion(
        [self] {
            return self && saveThenClose(self, [self] {
                       if (!self || !self->model_->saveCatalogOrAlert()) return false;
                       self->model_->catalogDidChange.send(false);
                       return true;
                   });
        },
        [self] {
            // Discarding writes nothing; it only clears the flag, so the catalog no longer counts
            // as changed.
            if (self) self->model_->catalogDidChange.send(false);
        });
}

} // namespace chemistryui
