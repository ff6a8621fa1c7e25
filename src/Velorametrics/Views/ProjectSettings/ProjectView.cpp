/*
 * Builds the dialog that edits a project's copy one pane at a time, and the functions that put it
 * over a window. A table of tabs drives the bar, and selectTab, run at construction and on a tab
 * click, replaces the current pane with a new one over the shared settings model. Edits gather in
 * the sheet state until OK passes that state to the dismissal handler, which presentProjectSheet
 * makes a call to confirm. The overload that follows a flag wraps the same presentation and
 * remembers one request at a time.
 */
#include "Velorametrics/Views/ProjectSettings/ProjectView.hpp"

#include <exception>
#include <utility>

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QIcon>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/Foundation/Alert.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "UIExtensions/ProgressBarView.hpp"
#include "UIExtensions/TabBarView.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectSheetModel.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/ProjectGeneralView.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectInstrumentView.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectLineView.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectReferenceView.hpp"

namespace velorametrics {

namespace {

// One row of the tab bar. The symbol is a name to look up in the icon theme, not a file path.
struct TabInfo {
    ProjectView::Tabs tab;
    const char* label;
    const char* symbol;
};

// A row's position is also the position of its button in tabButtons_. A tab added to the
// enumeration needs a row here for its button and a case in selectTab for its pane.
constexpr TabInfo tabInfos[] = {
    {ProjectView::Tabs::general, "General", "gearshape"},
    {ProjectView::Tabs::instrument, "Instrument", "loupe"},
    {ProjectView::Tabs::massLine, "Mass Line", "waveform.path"},
    {ProjectView::Tabs::reference, "Reference", "books.vertical"},
    {ProjectView::Tabs::setup, "Setup", "paintpalette"},
};

// OK and Cancel share size, corners and font, so they differ only in the fill passed in.
uiextensions::PrimaryButtonStyle buttonStyle(QColor background) {
    uiextensions::PrimaryButtonStyle style;
    style.backgroundColor = background;
    style.textColor = Qt::white;
    style.width = 70;
    style.height = 20;
    style.cornerRadius = 4;
    style.fontSize = 13;
    return style;
}

} // namespace

// Searches the table by value, so it does not depend on the enumeration's numbering; a tab without
// a row gives an empty string.
QString ProjectView::label(Tabs tab) {
    for (const auto& info : tabInfos)
        if (info.tab == tab) return QString::fromUtf8(info.label);
    return {};
}

// sheet_ is declared before model_, so it is already set when model_ is made from it. model_ is an
// aliasing pointer: it points at the settings inside the sheet state but shares ownership of the
// whole state, so a pane that holds it keeps both alive.
ProjectView::ProjectView(std::shared_ptr<ProjectSheetModel> sheet, DismissHandler onDismiss, QWidget* parent)
    : SheetBase(parent), sheet_(std::move(sheet)),
      // The panes share the sheet's model; it lives as long as the sheet state does.
      model_(sheet_, &sheet_->settings()), onDismiss_(std::move(onDismiss)) {
    setWindowTitle(tr("Project Settings"));
    // Has to come before the first selectTab, which shows a pane and with it the undo providers
    // that look for this stack.
    uiextensions::setUndoStack(this, &undo_);
    auto* layout = new QVBoxLayout(this);
    // Ties the dialog to its layout's size hint, so it grows or shrinks when a pane of another
    // size is put in.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* bar = new QWidget;
    // A plain child widget does not paint its background by itself; without this the palette
    // colour set below would not show.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, uiextensions::controlBackgroundColor());
    bar->setPalette(palette);
    auto* shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setColor(QColor(0, 0, 0, 64));
    shadow->setBlurRadius(3);
    shadow->setOffset(0, 1);
    bar->setGraphicsEffect(shadow);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->addStretch();
    for (const auto& info : tabInfos) {
        auto* button = new QToolButton;
        button->setText(QString::fromUtf8(info.label));
        button->setIcon(QIcon::fromTheme(QString::fromUtf8(info.symbol)));
        button->setIconSize(QSize(20, 20));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // A click toggles a checkable button by itself, so clicking the chosen tab would uncheck
        // it; selectTab then sets the state of every button again.
        button->setCheckable(true);
        button->setAutoRaise(true);
        QFont font = button->font();
        font.setPointSizeF(10);
        button->setFont(font);
        connect(button, &QToolButton::clicked, this, [this, tab = info.tab] { selectTab(tab); });
        barLayout->addWidget(button);
        tabButtons_.push_back(button);
    }
    barLayout->addStretch();
    layout->addWidget(bar);

    paneLayout_ = new QVBoxLayout;
    layout->addLayout(paneLayout_);

    // The project's identifier, for the command-line requests that name a project.
    identifier_ = new QLabel(tr("Project UUID: %1").arg(QString::fromStdString(sheet_->copy()->id.uuidString())));
    identifier_->setObjectName("projectIdentifier");
    identifier_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    identifier_->setForegroundRole(QPalette::PlaceholderText);
    identifier_->setAlignment(Qt::AlignCenter);
    layout->addWidget(identifier_);

    ok_ = new uiextensions::PrimaryButton(tr("OK"), buttonStyle(QColor(52, 199, 89)));    // the system's green
    cancel_ = new uiextensions::PrimaryButton(tr("Cancel"), buttonStyle(QColor(142, 142, 147))); // and gray
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The handler runs before the dialog finishes. The result is true whenever there is a handler,
    // even one that caught a failure of its own, so it does not prove that the edit was applied.
    connect(ok_, &QAbstractButton::clicked, this, [this] {
        // Without a handler "OK" is "Cancel": nothing is applied.
        if (onDismiss_) onDismiss_(*sheet_);
        finishWith(onDismiss_ ? std::any(true) : std::any());
    });
    connect(cancel_, &QAbstractButton::clicked, this, &ProjectView::reject);
    setConfirmingButton(ok_);

    // Stays last: selectTab indexes tabButtons_ by table row and adds to paneLayout_, so both have
    // to be filled in by now.
    selectTab(Tabs::general);
}

// Qt deletes child widgets in the base class destructor, after members such as undo_ are gone, so
// the pane is deleted by hand while the stack still exists.
ProjectView::~ProjectView() {
    // The panes' undo providers refer to the stack; they go first.
    delete pane_;
    pane_ = nullptr;
}

// Relies on the constructor having added one button per table row in the same order; a tab without
// a row gives null.
QToolButton* ProjectView::tabButton(Tabs tab) const {
    for (std::size_t i = 0; i < std::size(tabInfos); ++i)
        if (tabInfos[i].tab == tab) return tabButtons_[i];
    return nullptr;
}

void ProjectView::selectTab(Tabs tab) {
    selectedTab_ = tab;
    // Spells a colour with its alpha, which QColor::name() would drop by default; opaque white
    // becomes "rgba(255, 255, 255, 1)".
    const auto css = [](const QColor& colour) {
        return QString("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF());
    };
    for (std::size_t i = 0; i < std::size(tabInfos); ++i) {
        const bool selected = tabInfos[i].tab == tab;
        tabButtons_[i]->setChecked(selected);
        // The chosen tab in the accent colour, the others in the secondary one, all on the bar's fill.
        const QColor text = selected ? palette().color(QPalette::Highlight) : uiextensions::secondaryColor(palette());
        tabButtons_[i]->setStyleSheet(QString("QToolButton { color: %1; background: %2; border: none; }")
                                          .arg(css(text), css(uiextensions::controlBackgroundColor())));
    }
    // The old pane goes before the model reloads, so its fields do not follow the reload. Deleting
    // it at once is possible because the click comes from a button in the bar, not from inside the
    // pane; on the first call the pointer is null and nothing happens.
    delete pane_;
    // The new pane reads every field from the copy again (edits are already in it).
    model_->setup(sheet_->copy());
    switch (tab) {
    case Tabs::general:
        pane_ = new ProjectGeneralView(model_);
        break;
    case Tabs::instrument:
        pane_ = new ProjectInstrumentView(model_, VelorametricsFormatter());
        break;
    case Tabs::massLine:
        // Formatters of the user's locale as it is now.
        pane_ = new ProjectLineView(model_, VelorametricsFormatter());
        break;
    case Tabs::reference:
        pane_ = new ProjectReferenceView(model_);
        break;
    case Tabs::setup:
        pane_ = new ProjectSetupView(model_);
        break;
    }
    // The pane was made without a parent; adding it to the layout makes the dialog its parent.
    paneLayout_->addWidget(pane_);
    // At once, not on the next pass of the event loop: the pane's undo providers take the
    // sheet's stack when they are shown.
    pane_->show();
}

// The factory shares ownership of the sheet state and of the queue, so neither depends on this
// call's locals when the presenter makes the dialog later.
std::uint64_t presentProjectSheet(QWidget& window, const std::shared_ptr<const Project>& project,
                                  std::shared_ptr<ProjectEditHistory> history, std::function<void()> closed) {
    auto& presenter = uiextensions::presenterFor(&window);
    auto sheet = std::make_shared<ProjectSheetModel>(project, std::move(history));
    return presenter.presentSheet(
        "projectSheet",
        [sheet, queue = presenter.sharedQueue()](QWidget* parent) -> QDialog* {
            return new ProjectView(
                sheet,
                [queue](ProjectSheetModel& state) {
                    // An exception must not escape into Qt's signal delivery. Caught here, it
                    // becomes an alert, and the click handler still goes on to finish the dialog.
                    try {
                        state.confirm();
                    } catch (const std::exception& error) {
                        queue->alert({"Failed to change project setup!", platform::alertMessage(error)});
                    }
                },
                parent);
        },
        std::move(closed));
}

// The subscription holds the flag by reference, so the flag has to live until the returned
// Cancellable is cancelled. Cancelling stops the listening but does not close a sheet that is
// already up.
platform::Cancellable presentProjectSheet(QWidget* window, platform::Published<bool>& isPresented,
                                          std::function<std::shared_ptr<const Project>()> project,
                                          std::shared_ptr<ProjectEditHistory> history) {
    QPointer<QWidget> target = window;
    // The request while it is queued or shown; once the subscription ends the flag (which may be
    // gone) is left alone.
    auto request = std::make_shared<std::optional<std::uint64_t>>();
    auto live = std::make_shared<bool>(true);
    auto flag = std::make_shared<platform::Cancellable>(isPresented.sink([=, &isPresented](const bool& present) {
        // Lowering the flag ends here too, so it does not close an open sheet.
        if (!target || !present || *request) return;
        const auto edited = project();
        if (!edited) return;
        *request = std::nullopt;
        // The closing callback may run before this call returns. Storing the id regardless would
        // then leave a request that nothing clears, and later raises of the flag would be ignored.
        const auto id = presentProjectSheet(*target, edited, history, [request, live, &isPresented] {
            *request = std::nullopt;
            if (*live) isPresented.send(false);
        });
        // A sheet that closed at once (it could not be made) has already cleared the request.
        if (isPresented.value()) *request = id;
    }));
    return platform::Cancellable([request, live, flag] {
        *live = false;
        flag->cancel();
    });
}

void connectProjectButton(QAbstractButton& button, std::shared_ptr<VelorametricsViewModel> model,
                          AppIntentService& service) {
    button.setEnabled(true);
    // The weak pointer keeps the button from prolonging the model's life; a click after the model
    // is gone does nothing. The service is held by reference and has to outlive the connection,
    // which ends with the button.
    QObject::connect(&button, &QAbstractButton::clicked, &button, [weak = std::weak_ptr(model), &service] {
        const auto self = weak.lock();
        if (!self) return;
        OpenProjectIntent(self->project()).perform(service);
    });
}

} // namespace velorametrics
