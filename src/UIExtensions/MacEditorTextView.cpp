/*
 * Carries text both ways between a QPlainTextEdit and a caller's binding. An edit raises
 * textChanged in CustomTextView, which reaches the Coordinator through a weak pointer; the
 * Coordinator writes the binding, saves the selection and runs the callbacks. In the other
 * direction updateView pushes the current value into the widget while applyingUpdate_ is raised,
 * so that write is not taken for an edit. makeView must come first, since updateView does nothing
 * without a view.
 */
#include "UIExtensions/MacEditorTextView.hpp"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace uiextensions {

namespace {

std::string toUtf8(const QString& text) { return text.toStdString(); }

// selectionStart is never after selectionEnd, whichever way the user dragged, so the length is not
// negative.
std::vector<TextRange> selectedRangesOf(const QPlainTextEdit& textView) {
    const QTextCursor cursor = textView.textCursor();
    return {TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()}};
}

} // namespace

// With a textLength of 5, {3, 10} becomes {3, 2} and {8, 2} becomes {5, 0}: the range stays in the
// list as an empty one at the end.
std::vector<TextRange> clampedRanges(const std::vector<TextRange>& ranges, std::int64_t textLength) {
    std::vector<TextRange> result;
    result.reserve(ranges.size());
    // A negative length counts as 0, because std::clamp is undefined when its upper bound lies
    // below its lower one.
    const std::int64_t end = std::max<std::int64_t>(textLength, 0);
    for (const TextRange& range : ranges) {
        const std::int64_t location = std::clamp<std::int64_t>(range.location, 0, end);
        const std::int64_t length = std::clamp<std::int64_t>(range.length, 0, end - location);
        result.push_back({location, length});
    }
    return result;
}

void MacEditorTextView::Coordinator::textDidBeginEditing(QPlainTextEdit* textView) {
    if (!textView) return;
    // The binding is written before the callback runs, so a callback that reads it finds the
    // current text.
    parent.text.set(toUtf8(textView->toPlainText()));
    if (parent.onEditingChanged) parent.onEditingChanged();
}

void MacEditorTextView::Coordinator::textDidChange(QPlainTextEdit* textView) {
    if (!textView) return;
    const std::string text = toUtf8(textView->toPlainText());
    parent.text.set(text);
    // Saved only on a text change; moving the cursor alone leaves the earlier ranges in place for
    // the next updateView.
    selectedRanges = selectedRangesOf(*textView);
    if (parent.onTextChange) parent.onTextChange(text);
}

void MacEditorTextView::Coordinator::textDidEndEditing(QPlainTextEdit* textView) {
    if (!textView) return;
    parent.text.set(toUtf8(textView->toPlainText()));
    if (parent.onCommit) parent.onCommit();
}

// The coordinator copies value_, which relies on value_ being declared, and so initialised, before
// coordinator_.
MacEditorTextView::MacEditorTextView(Value value)
    : value_(std::move(value)), coordinator_(std::make_shared<Coordinator>(value_)) {}

MacEditorTextView::CustomTextView* MacEditorTextView::makeView(QWidget* parent) {
    auto* view = new CustomTextView(value_.text.get(), value_.isEditable, value_.font);
    view->setDelegate(coordinator_);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); // hugs its content loosely
    // The view was built without a parent, so this call raises ParentChange, and event() then runs
    // install().
    if (parent) view->setParent(parent);
    view_ = view;
    return view;
}

void MacEditorTextView::updateView() {
    if (!view_) return;
    QPlainTextEdit* textView = view_->textView();
    // The text goes in before the selection: setPlainText resets the cursor, and the ranges are
    // clamped to the new document's length.
    view_->setText(value_.text.get());
    textView->setFont(value_.font.value_or(QFont()));
    textView->setReadOnly(!value_.isEditable);
    // The fallbacks are applied again at every update, so they follow the palette.
    QPalette palette = textView->palette();
    // The fallback comes from the container, as the text view's own palette still holds the colour
    // set by the last update.
    palette.setColor(QPalette::Text, value_.textColor.value_or(view_->palette().color(QPalette::Text)));
    palette.setColor(QPalette::Base, value_.backgroundColor.value_or(view_->palette().color(QPalette::Base)));
    textView->setPalette(palette);
    view_->setSelectedRanges(coordinator_->selectedRanges);
    // Comes last because it replaces the selection just restored with a cursor at the end.
    if (value_.scrollToEnd) {
        textView->moveCursor(QTextCursor::End);
        textView->verticalScrollBar()->setValue(textView->verticalScrollBar()->maximum());
    }
}

MacEditorTextView::CustomTextView::CustomTextView(std::string text, bool isEditable, std::optional<QFont> font,
                                                  QWidget* parent)
    : QWidget(parent), text_(std::move(text)), textView_(new QPlainTextEdit(this)) {
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textView_->setUndoRedoEnabled(true);
    textView_->setReadOnly(!isEditable);
    if (font) textView_->setFont(*font);
    textView_->installEventFilter(this);
    // The first change after editing ended opens a new session, so textDidBeginEditing already
    // sees the changed text. Focus alone opens none.
    QObject::connect(textView_, &QPlainTextEdit::textChanged, this, [this] {
        if (applyingUpdate_) return;
        auto delegate = delegate_.lock();
        if (!delegate) return;
        if (!editing_) {
            editing_ = true;
            delegate->textDidBeginEditing(textView_);
        }
        delegate->textDidChange(textView_);
    });
    // A parent given to the QWidget constructor is set before this class's event() can be reached,
    // so the layout is installed here.
    if (parent) install();
}

void MacEditorTextView::CustomTextView::setDelegate(std::weak_ptr<Coordinator> delegate) {
    delegate_ = std::move(delegate);
}

void MacEditorTextView::CustomTextView::install() {
    if (didSetup_) return;
    didSetup_ = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textView_);
}

void MacEditorTextView::CustomTextView::setText(const std::string& text) {
    text_ = text;
    // setPlainText emits textChanged before it returns, so the flag has to enclose the call.
    applyingUpdate_ = true;
    textView_->setPlainText(QString::fromStdString(text));
    applyingUpdate_ = false;
}

void MacEditorTextView::CustomTextView::setSelectedRanges(const std::vector<TextRange>& ranges) {
    selectedRanges_ = ranges;
    if (ranges.empty()) return;
    // characterCount includes the closing paragraph separator: "abc" counts 4 but its last cursor
    // position is 3.
    const auto clamped = clampedRanges(ranges, textView_->document()->characterCount() - 1);
    QTextCursor cursor = textView_->textCursor();
    // Only the first range is selected. For {2, 3} the anchor goes to 2 and the cursor to 5.
    cursor.setPosition(static_cast<int>(clamped.front().location));
    cursor.setPosition(static_cast<int>(clamped.front().location + clamped.front().length), QTextCursor::KeepAnchor);
    textView_->setTextCursor(cursor);
}

bool MacEditorTextView::CustomTextView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Installed on the first move into a parent; later moves add nothing.
    if (event->type() == QEvent::ParentChange && parentWidget()) install();
    return handled;
}

bool MacEditorTextView::CustomTextView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textView_ && event->type() == QEvent::FocusOut && editing_) {
        // Cleared before the callback, so a further focus loss during it does not report the end
        // twice. Without an edit, losing focus reports nothing.
        editing_ = false;
        if (auto delegate = delegate_.lock()) delegate->textDidEndEditing(textView_);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace uiextensions
