/*
 * Keeps a running log in a plain text editor: makeView wires the editor to the coordinator, and
 * updateView then appends or clears. Both share one flag, so only changes made outside updateView
 * reach the text binding.
 */
#include "UIExtensions/ScrollTextView.hpp"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>

namespace uiextensions {

void ScrollTextView::Coordinator::textDidChange(const QPlainTextEdit* textView) const {
    if (!control.isEditable || !textView) return;
    control.text.set(textView->toPlainText().toStdString());
}

ScrollTextView::ScrollTextView(Value value)
    : value_(std::move(value)), coordinator_(std::make_shared<Coordinator>(Coordinator{value_})) {}

QPlainTextEdit* ScrollTextView::makeView(QWidget* parent) {
    auto* textView = new QPlainTextEdit(parent);
    textView->setReadOnly(!value_.isEditable);
    textView->setUndoRedoEnabled(value_.allowsUndo);
    textView->setVerticalScrollBarPolicy(value_.hasVerticalScroller ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    std::weak_ptr<Coordinator> delegate = coordinator_;
    // The lambda shares ownership of the flag but holds the coordinator weakly, so an editor that
    // outlives this object still reads a valid flag.
    QObject::connect(textView, &QPlainTextEdit::textChanged, textView, [appending = appending_, delegate, textView] {
        if (*appending) return; // the log's own appends are no user edits
        if (auto coordinator = delegate.lock()) coordinator->textDidChange(textView);
    });
    view_ = textView;
    return textView;
}

void ScrollTextView::updateView() {
    if (!view_) return;
    if (value_.reset.get()) {
        *appending_ = true;
        view_->clear();
        *appending_ = false;
        value_.reset.set(false);
        // The update that clears appends nothing, so the log stays empty until the next one.
        return;
    }
    QTextCharFormat format;
    format.setForeground(view_->palette().color(QPalette::Text));
    QTextCursor cursor(view_->document());
    cursor.movePosition(QTextCursor::End);
    *appending_ = true;
    // The newline goes first: "a" and then "b" turn an empty log into a blank line, "a" and "b".
    cursor.insertText(QStringLiteral("\n") + QString::fromStdString(value_.text.get()), format);
    *appending_ = false;
    view_->moveCursor(QTextCursor::End);
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

} // namespace uiextensions
