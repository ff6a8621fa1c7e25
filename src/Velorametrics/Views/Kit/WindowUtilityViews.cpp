/*
 * Holds small helpers shared by windows and sheets: a progress bar view, a link button, a symbol
 * setter with a text fallback, an alert queue without repeats and the undo setup of a sheet. They
 * work largely on their own, though the link button gets its arrow from the symbol setter.
 */
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QIcon>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/ProgressBarView.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace velorametrics {

ProcessingProgressView::ProcessingProgressView(uiextensions::Binding<bool> showProgress,
                                               uiextensions::Binding<double> value, std::function<void()> dismiss,
                                               QWidget* parent)
    : QWidget(parent) {
    setFixedSize(250, 40);
    auto* layout = new QVBoxLayout(this);
    QColor track = palette().color(QPalette::PlaceholderText);
    track.setAlphaF(0.3f);
    bar_ = new uiextensions::ProgressBarView(std::move(value), palette().color(QPalette::Highlight), track, true, this);
    bar_->setFixedHeight(7);
    layout->addWidget(bar_);
    // A binding may offer no change publisher; dismiss is then not called from here.
    if (const auto changes = showProgress.changes()) {
        // Kept on the heap because the handler is a const lambda and must still change it; copies
        // of the handler share the one flag.
        auto first = std::make_shared<bool>(true);
        subscription_ = changes->sink([first, dismiss = std::move(dismiss)](const bool& shown) {
            if (std::exchange(*first, false)) return; // the current value is no change
            // If the binding starts as true, that first value is skipped; a later true calls
            // dismiss, and a later false does nothing.
            if (shown && dismiss) dismiss();
        });
    }
}

ProcessingProgressView::~ProcessingProgressView() = default;

LinkButton::LinkButton(const std::string& url, QWidget* parent) : QToolButton(parent) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    // A relative address such as "docs/page" can be valid and still lack a scheme. The button then
    // stays hidden and disabled, with no click connected.
    if (url.empty() || !address.isValid() || address.scheme().isEmpty()) {
        hide();
        setEnabled(false);
        return;
    }
    // The circled forward arrow; a text arrow where the icon theme has none.
    setBarSymbol(this, "go-next", QString::fromUtf8("\u279C"));
    setAutoRaise(true);
    setToolTip(QString::fromStdString(url));
    setAccessibleName(tr("Jump to URL", "accessibility label for link button"));
    connect(this, &QToolButton::clicked, this, [address] { QDesktopServices::openUrl(address); });
}

void setBarSymbol(QAbstractButton* button, const char* themeName, const QString& fallback) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!icon.isNull()) {
        button->setIcon(icon);
        // Icon and text replace each other, so a second call on the same button leaves nothing of
        // the first symbol.
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(fallback);
    }
}

void queueWindowAlert(QWidget* widget, const std::optional<platform::Alert>& alert, const std::string& name,
                      std::function<void()> dismissed) {
    auto& queue = uiextensions::presenterFor(widget).queue();
    const auto text = userAlert(alert);
    // A request repeats another when kind, name and text all match. The new one is then dropped
    // along with its dismissed callback, while the same text under another name is still queued.
    for (const auto& request : queue.requests())
        if (request.kind == platform::PresentationRequest::Kind::alert && request.name == name && request.text == text)
            return;
    queue.alert(text, std::move(dismissed), name);
}

QUndoStack* installSheetUndoStack(QWidget* sheet, QUndoStack* given) {
    // A given stack stays the caller's; a new one is a child of the sheet and is deleted with it.
    QUndoStack* stack = given ? given : new QUndoStack(sheet);
    uiextensions::setUndoStack(sheet, stack);
    QAction* undo = stack->createUndoAction(sheet);
    undo->setShortcut(QKeySequence::Undo);
    // Adding the action to the sheet is what makes its shortcut work there, with no menu needed.
    sheet->addAction(undo);
    QAction* redo = stack->createRedoAction(sheet);
    redo->setShortcut(QKeySequence::Redo);
    sheet->addAction(redo);
    return stack;
}

} // namespace velorametrics
