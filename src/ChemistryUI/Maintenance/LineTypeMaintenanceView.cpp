/*
 * Lays out the content of the line type window around one maintenance model and links the two in
 * both directions. Polarity, search text and the update button go to the model; its rows, filter,
 * polarity and change notices come back as one deferred table refresh, while its busy state,
 * delete question, alert and running command act on the widgets and dialogs directly. Writes take
 * the road of writeFrom, or of writeWhenFree when the model asks for them itself. Callbacks that
 * touch the view hold it by QPointer and test it first, since they can run after it has gone.
 */
#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QHeaderView>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/SearchField.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableView.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

using customunits::IonType;

/// The picker's items in their order, with the polarity each stands for.
const std::vector<std::pair<const char*, IonType>>& polarityItems() {
    // An item's place in this list is its index in the picker, and both directions of the polarity
    // link rely on that: index 1 sends cation, and cation selects index 1.
    static const std::vector<std::pair<const char*, IonType>> items{
        {"All", IonType::undefined}, {"Cations", IonType::cation}, {"Anions", IonType::anion}};
    return items;
}

/// A write the model asks for after its command (a slice of Update Types, the loading's main
/// isotopologue decisions), on the window's road. While another write of the window waits its
/// turn, the road would start nothing: this one follows once that one has ended. A command of
/// several steps holds the window's close until it has ended, so its steps find the window.
void writeWhenFree(const QPointer<LineTypeMaintenanceView>& view, std::function<void()> write) {
    if (!view) return;
    if (isWriteWaiting(view)) {
        // The view is the timer's context object, so a view destroyed within the 50 ms takes the
        // waiting write with it. Each run tests again, so one write can be put off several times.
        QTimer::singleShot(50, view, [view, write = std::move(write)]() mutable { writeWhenFree(view, std::move(write)); });
        return;
    }
    writeFrom(view, std::move(write));
}

} // namespace

// The widgets are filled before anything is connected: the first item added to the picker becomes
// current, and a connection made earlier would send that to the model as a choice. The table
// shares the model made here. Loading waits for showEvent.
LineTypeMaintenanceView::LineTypeMaintenanceView(std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase,
                                                 QWidget* parent, std::optional<uiextensions::TableLayoutStore> layout)
    : QWidget(parent), model_(LineTypeMaintenanceViewModel::make(std::move(appDatabase))) {
    auto* outer = new QVBoxLayout(this);
    // Everything that takes input sits under this one widget, so showProcessing can disable it in
    // a single call. The busy bar is its sibling, not its child, and so stays enabled.
    content_ = new QWidget(this);
    outer->addWidget(content_);
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("Polarity"), content_);
    polarity_ = new QComboBox(content_);
    polarity_->setObjectName("polarityPicker");
    for (const auto& [text, ionType] : polarityItems()) polarity_->addItem(tr(text), int(ionType));
    polarity_->setFixedWidth(150);
    label->setBuddy(polarity_);
    top->addWidget(label);
    top->addWidget(polarity_);
    top->addStretch();
    stack->addLayout(top);

    table_ = new LineTypeMaintenanceTableView(model_, std::move(layout), content_);
    auto* tableFrame = new QVBoxLayout;
    tableFrame->setContentsMargins(5, 5, 5, 0); // leading, top, trailing; none at the bottom
    tableFrame->addWidget(table_);
    stack->addLayout(tableFrame, 1);

    // Over the table, not in the layout: it shows only while the model is busy.
    busy_ = new QProgressBar(this);
    busy_->setObjectName("busyIndicator");
    // An equal minimum and maximum make Qt draw a moving bar without a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedWidth(160);
    busy_->hide();

    auto* divider = new QFrame(content_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);

    auto* bottom = new QHBoxLayout;
    search_ = new SearchField(filter_, tr("Search..."), content_);
    search_->setObjectName("searchField");
    search_->setFixedSize(200, 24);
    bottom->addWidget(search_);
    bottom->addStretch();
    update_ = new QToolButton(content_);
    update_->setObjectName("updateButton");
    update_->setProperty("systemSymbol", "arrow.triangle.2.circlepath.circle");
    update_->setIcon(QIcon::fromTheme("view-refresh", style()->standardIcon(QStyle::SP_BrowserReload)));
    update_->setAutoRaise(true);
    update_->setFixedSize(24, 24);
    update_->setIconSize(QSize(20, 20));
    update_->setToolTip(QString());
    bottom->addWidget(update_);
    stack->addLayout(bottom);

    QPointer<LineTypeMaintenanceView> self(this);
    const auto model = model_;
    // The model knows no window, so it hands its later writes to this hook. Once the view has
    // gone, writeWhenFree drops them.
    model_->writeLater = [self](std::function<void()> write) { writeWhenFree(self, std::move(write)); };
    // Qt reports -1 when no item is current; the test for it comes before the cast, which would
    // turn it into a huge index.
    connect(polarity_, qOverload<int>(&QComboBox::currentIndexChanged), this, [model](int index) {
        if (index >= 0 && std::size_t(index) < polarityItems().size())
            model->ionType.send(polarityItems()[std::size_t(index)].second);
    });
    connect(update_, &QToolButton::clicked, this, [self, model] {
        // Started on the main queue; the button does not wait for it.
        platform::mainQueue()->execute([self, model] {
            if (self) writeFrom(self, [model] { model->updateTypes(); });
        });
    });
    // The first value delivered is skipped, so only later changes of the text reach setFilter.
    if (const auto& changes = filter_.changes())
        subscriptions_.push_back(changes->dropFirst().sink([model](const std::string& text) { model->setFilter(text); }));

    // The index is set only when it differs, which ends the echo between picker and model. When
    // the model publishes anion, the picker moves to index 2, its handler sends anion back, and
    // this sink then finds index 2 already current.
    subscriptions_.push_back(model_->ionType.sink([self](const IonType& ionType) {
        if (!self) return;
        for (std::size_t i = 0; i < polarityItems().size(); ++i)
            if (polarityItems()[i].second == ionType && self->polarity_->currentIndex() != int(i))
                self->polarity_->setCurrentIndex(int(i));
        self->scheduleRefresh();
    }));
    subscriptions_.push_back(model_->isProcessing.sink([self](bool processing) {
        if (self) self->showProcessing(processing);
    }));
    subscriptions_.push_back(model_->rows.sink([self](const auto&) {
        if (self) self->scheduleRefresh();
    }));
    subscriptions_.push_back(model_->filter.sink([self](const auto&) {
        if (self) self->scheduleRefresh();
    }));
    subscriptions_.push_back(model_->objectWillChange.sink([self](const auto&) {
        if (self) self->scheduleRefresh();
    }));
    subscriptions_.push_back(model_->commandUnderWay.sink([self, model](const std::optional<std::string>& name) {
        if (!self) return;
        // The old holder goes before the name is looked at, so an empty name just ends the command
        // and a new name never leaves two holders side by side.
        self->command_.reset();
        if (!name) return;
        std::weak_ptr<LineTypeMaintenanceViewModel> weak = model;
        self->command_ = std::make_unique<CommandUnderWay>(
            self, CommandUnderWay::Steps{*name,
                                         [weak] {
                                             const auto model = weak.lock();
                                             return model ? model->commandLeft() : std::string();
                                         },
                                         [weak](bool sayOnScreen) {
                                             if (const auto model = weak.lock()) model->stopCommand(sayOnScreen);
                                         }});
    }));
    subscriptions_.push_back(model_->deleteQuestion.sink([self](const auto& question) {
        if (self && question) self->askToDelete(*question);
    }));
    // The model sets its record, then the flag; each record shows once.
    subscriptions_.push_back(model_->presentAlert.sink([self, model](bool present) {
        const auto alert = model->alert.value();
        if (!self || !present || !alert || alert->id == self->presentedAlert_) return;
        self->presentedAlert_ = alert->id;
        presentModelAlert(*self, model, "lineTypeMaintenanceAlert");
    }));
}

LineTypeMaintenanceView::~LineTypeMaintenanceView() {
    // Cancelled first, because stopCommand below publishes the busy state and the end of the
    // command, and those sinks would otherwise act on a view that is being destroyed. For the same
    // reason command_ is reset by hand at the end.
    subscriptions_.clear();
    // Gone without its close (the program ends): a command still under way stops here, and the
    // log says what it left.
    if (model_->commandUnderWay.value()) {
        LineTypeMaintenanceViewModel::log().notice("{} was stopped: its window went; {}", *model_->commandUnderWay.value(),
                                                   model_->commandLeft());
        model_->stopCommand(false);
    }
    command_.reset();
}

// Either answer clears the model's question; the subscription ignores an empty question, so
// clearing opens nothing. The answers hold the model themselves, and the deletion starts only if
// the view still exists to carry the write.
void LineTypeMaintenanceView::askToDelete(const LineTypeMaintenanceViewModel::DeleteQuestion& question) {
    const auto model = model_;
    QPointer<LineTypeMaintenanceView> self(this);
    presentConfirmation(*this, Confirmation{.name = "deleteLineTypesConfirmation",
                                            .title = question.title,
                                            .message = question.message,
                                            .actionTitle = "Delete",
                                            .destructive = true,
                                            .action =
                                                [self, model] {
                                                    model->deleteQuestion.send(std::nullopt);
                                                    if (self) writeFrom(self, [model] { model->deleteTypes(); });
                                                },
                                            .cancelled = [model] { model->deleteQuestion.send(std::nullopt); }});
}

// Swaps the table's own height hint for one of twenty rows and widens to the full header length.
// If the layout asks for 300 in height, 192 of it for the table, and twenty rows with header and
// frame need 510, the result is 300 - 192 + 510 = 618.
QSize LineTypeMaintenanceView::sizeHint() const {
    const QSize around = QWidget::sizeHint(); // the rows above and below the table, the margins
    const int tableWidth = table_->horizontalHeader()->length() + table_->verticalScrollBar()->sizeHint().width() +
                           2 * table_->frameWidth() + 10; // the table's frame of 5 on each side
    const int tableHeight = table_->horizontalHeader()->sizeHint().height() +
                            20 * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth();
    QSize wanted(std::max(around.width(), tableWidth + 2 * layout()->contentsMargins().left()),
                 around.height() - table_->sizeHint().height() + tableHeight);
    if (const QScreen* screen = this->screen()) {
        // At most nine tenths of the free screen area: 1920 by 1080 allows 1728 by 972.
        const QSize room = screen->availableSize() * 0.9;
        wanted = wanted.boundedTo(room);
    }
    return wanted;
}

void LineTypeMaintenanceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeBusyIndicator();
    if (loaded_) return;
    // Set before the call, so showing the window again, even while load() is running, does not
    // start a second loading.
    loaded_ = true;
    model_->load();
}

void LineTypeMaintenanceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBusyIndicator();
}

void LineTypeMaintenanceView::showProcessing(bool processing) {
    content_->setEnabled(!processing);
    busy_->setVisible(processing);
    if (processing) {
        placeBusyIndicator();
        busy_->raise();
    }
}

// The table lies inside content_ while the bar is a child of the view, so the table's corner is
// mapped to the view's coordinates first. A table at x 10, 600 wide, has its centre at 309, and a
// bar 160 wide then starts at 229. Showing, resizing and turning busy each call this, as no layout
// moves the bar.
void LineTypeMaintenanceView::placeBusyIndicator() {
    const QRect area(table_->mapTo(this, QPoint(0, 0)), table_->size());
    busy_->adjustSize();
    busy_->move(area.center() - QPoint(busy_->width() / 2, busy_->height() / 2));
}

void LineTypeMaintenanceView::scheduleRefresh() {
    // The model announces before its rows are in place; one refresh per turn of the event loop.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QPointer<LineTypeMaintenanceView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // Cleared before the refresh, so a change announced during it queues another one instead
        // of being lost. Rows, filter and a change notice arriving in the same turn still cost a
        // single refresh.
        self->refreshQueued_ = false;
        self->table_->refresh();
    });
}

} // namespace chemistryui
