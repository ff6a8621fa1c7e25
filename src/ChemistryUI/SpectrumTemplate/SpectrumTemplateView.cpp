/*
 * Frames the two tabs with Save and Close and keeps the window from closing over unsaved changes
 * without a question. The view model made here is shared with both tabs, and its catalogDidChange
 * drives the buttons as well as the reply to a close request. closeEvent() either lets the window
 * go or refuses and calls askToSave(); an answer that permits closing goes through closeAgain(),
 * which brings about a new close event. pendingClose_ tells whether an answer should close the
 * window, asked_ that a question is already open.
 */
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateView.hpp"

#include "ChemistryUI/Kit/CloseQuestion.hpp"

#include <cmath>

#include <QCloseEvent>
#include <QIcon>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateDefinitionView.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateSelectionView.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

SpectrumTemplateView::SpectrumTemplateView(std::optional<platform::UUID> templateID,
                                           std::optional<platform::UUID> lineCatalogID, customunits::IonType ionType,
                                           bool archive, bool canEditDefault,
                                           std::optional<SpectrumTemplateViewModel::Statistics> updateTemplate,
                                           std::optional<SpectrumTemplateViewModel::LineAdjustment> updateTemplateType,
                                           bool developer, std::function<void()> completion, QWidget* parent)
    : QWidget(parent),
      model_(SpectrumTemplateViewModel::make(templateID, lineCatalogID, ionType, archive, canEditDefault,
                                             std::move(updateTemplate), std::move(updateTemplateType), developer)),
      completion_(std::move(completion)), tabs_(new QTabWidget), selection_(new SpectrumTemplateSelectionView(model_)),
      definition_(new SpectrumTemplateDefinitionView(model_)), save_(dialogButton("Save")), close_(dialogButton("Close")) {
    setWindowFlag(Qt::Window);
    auto* undoStack = new QUndoStack(this);
    uiextensions::setUndoStack(this, undoStack);
    const QIcon gear = QIcon::fromTheme("preferences-system");
    tabs_->addTab(selection_, gear, tr("Database"));
    tabs_->addTab(definition_, gear, tr("Template"));
    tabs_->setCurrentIndex(1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(tabs_, 1);
    addDividedButtonRow(*column, save_, close_);
    // The window opens that wide and may grow; its list grows with it.
    setMinimumWidth(windowWidth);
    // Opens at 400 + 100 = 500 high: contentHeight_ starts at 400, and tabHeightChanged() adds the
    // same 100. The tab choice above is made before currentChanged is connected, so it does not
    // resize the window.
    resize(windowWidth, static_cast<int>(contentHeight_) + 100);
    setWindowTitle(QString::fromStdString(model_->windowTitle.value()));

    connect(save_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->saveTemplate(); }); });
    connect(close_, &QPushButton::clicked, this, [this] {
        pendingClose_ = false;
        close();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (QWidget* page = tabs_->widget(tab)) tabHeightChanged(tab, page->sizeHint().height());
    });
    model_->windowTitle.sink([this](const std::string& title) { setWindowTitle(QString::fromStdString(title)); })
        .store(subscriptions_);
    // Without dropFirst() the value already held is delivered on subscribing, which gives Save and
    // Close their starting state.
    model_->catalogDidChange.sink([this](const bool&) { refresh(); }).store(subscriptions_);
    model_->objectWillChange.sink([this](const auto&) { refresh(); }).store(subscriptions_);
    model_->alert.sink([this](const std::optional<platform::Alert>& alert) {
        if (alert) presentAlert();
    }).store(subscriptions_);
}

SpectrumTemplateView::~SpectrumTemplateView() { subscriptions_.clear(); }

// With unsaved changes in a read-only template both buttons are off; a close from the window frame
// still reaches closeEvent(), which asks.
void SpectrumTemplateView::refresh() {
    const bool changed = model_->catalogDidChange.value();
    save_->setEnabled(changed && !model_->isReadOnly());
    close_->setEnabled(!changed);
}

void SpectrumTemplateView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || shownOnce_) return;
    shownOnce_ = true;
    if (!model_->showUpateTemplateDialog.value()) return;
    using Role = platform::ConfirmationButton::Role;
    std::weak_ptr<SpectrumTemplateViewModel> weak = model_;
    uiextensions::presenterFor(this).queue().confirm(
        {"How do you want to proceed?",
         "You can replace the template with a new one that includes only the lines from the frequency statistics, or "
         "you can simply update the probabilities of the template lines."},
        {{"Replace", Role::accept}, {"Update", Role::accept}},
        [weak](std::optional<std::size_t> chosen) {
            const auto model = weak.lock();
            if (!model) return;
            // A question closed without an answer changes nothing and leaves the statistics in the
            // model.
            if (chosen == 0u) model->replaceFromFrequencyStatistics();
            else if (chosen == 1u) model->updateFromFrequencyStatistics();
        },
        statisticsQuestionName);
}

// A report from a hidden tab is dropped, and so is a difference of at most 1, so that rounding to
// whole pixels does not cause further resizing. Starting from 400, a report of 400.6 is ignored,
// while 620 is stored and makes the window 720 high. The second test skips the resize when the
// window already has that height.
void SpectrumTemplateView::tabHeightChanged(int tab, double height) {
    if (tab != tabs_->currentIndex()) return;
    if (std::abs(contentHeight_ - height) <= 1) return;
    contentHeight_ = height;
    if (std::abs(this->height() - (height + 100)) > 1) resize(windowWidth, static_cast<int>(std::lround(height + 100)));
}

void SpectrumTemplateView::presentAlert() { presentModelAlert(*this, model_); }

void SpectrumTemplateView::closeEvent(QCloseEvent* event) {
    if (!model_->catalogDidChange.value() || dropsUnasked(this)) {
        QWidget::closeEvent(event);
        if (event->isAccepted() && completion_) completion_();
        return;
    }
    // Unsaved changes: the window stays, comes to the front and asks.
    event->ignore();
    pendingClose_ = true;
    raise();
    activateWindow();
    askToSave();
}

void SpectrumTemplateView::askToSave() {
    // Further close attempts while the question is open set pendingClose_ again but add no second
    // question.
    if (asked_) return;
    asked_ = true;
    using Role = platform::ConfirmationButton::Role;
    // alive_ is owned by the window alone, so this weak pointer expires with it; the callback
    // tests it before touching the captured this.
    std::weak_ptr<bool> alive = alive_;
    uiextensions::presenterFor(this).queue().confirm(
        {"Would you like to save the template changes?", ""},
        {{"Save", Role::accept}, {"Don\u2019t Save", Role::destructive}, {"Cancel", Role::cancel}},
        [this, alive](std::optional<std::size_t> chosen) {
            if (!alive.lock()) return;
            asked_ = false;
            if (chosen == 0u) {
                writeFrom(this, [this] {
                    model_->saveTemplate();
                    if (pendingClose_) closeAgain();
                });
            } else if (chosen == 1u) {
                if (!pendingClose_) return;
                // Nothing is written or reloaded here: clearing the flag lets the next
                // closeEvent() take its first branch.
                model_->catalogDidChange.send(false);
                closeAgain();
            } else {
                pendingClose_ = false;
            }
        },
        closeQuestionName);
}

// Hands close() to the main queue rather than calling it inside the answer's callback.
// pendingClose_ is cleared first; if changes are still unsaved, closeEvent() sets it again. The
// window may be destroyed before the queue gets to it, hence the second look at alive_.
void SpectrumTemplateView::closeAgain() {
    pendingClose_ = false;
    std::weak_ptr<bool> alive = alive_;
    platform::mainQueue()->execute([this, alive] {
        if (alive.lock()) close();
    });
}

} // namespace chemistryui
