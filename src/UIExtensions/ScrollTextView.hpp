#pragma once

// A scrolling log: every update appends the bound text as a new line and scrolls to the end; an
// update that finds the bound reset flag raised empties the log instead and lowers the flag.
// Main thread only.

#include <QPlainTextEdit>
#include <QPointer>

#include <memory>
#include <string>

#include "UIExtensions/Binding.hpp"

namespace uiextensions {

class ScrollTextView {
public:
    struct Value {
        Binding<std::string> text = Binding<std::string>::stored({});
        Binding<bool> reset = Binding<bool>::stored(false);
        bool isEditable = false;
        bool hasVerticalScroller = true;
        bool allowsUndo = false;
    };

    /// The text view's delegate; keeps the value it was made with.
    struct Coordinator {
        Value control;
        /// With an editable log, writes the whole text of `textView` into the binding.
        void textDidChange(const QPlainTextEdit* textView) const;
    };

    explicit ScrollTextView(Value value);

    /// Makes the text view in its scroll area; the editable, scroller and undo settings are
    /// applied here only.
    QPlainTextEdit* makeView(QWidget* parent = nullptr);
    void updateView();
    QPlainTextEdit* view() const noexcept { return view_; }
    const std::shared_ptr<Coordinator>& coordinator() const noexcept { return coordinator_; }

private:
    Value value_;
    std::shared_ptr<Coordinator> coordinator_;
    QPointer<QPlainTextEdit> view_;
    std::shared_ptr<bool> appending_ = std::make_shared<bool>(false);
};

} // namespace uiextensions
