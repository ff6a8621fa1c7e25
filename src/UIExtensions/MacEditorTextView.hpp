#pragma once

// A multi-line plain-text editor bound to a caller's text. The user's edits go into the binding
// as they happen; every update writes the bound text back into the editor and restores the
// selection the user last left (kept inside the new text). Callbacks tell when editing begins,
// when the text changes and when editing ends.
//
//     uiextensions::MacEditorTextView editor({.text = viewModel.notesBinding(), .onCommit = save});
//     layout->addWidget(editor.makeView());
//     editor.updateView();           // after every change of the caller's values
//
// Main thread only.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIExtensions/Binding.hpp"

class QPlainTextEdit;

namespace uiextensions {

/// A character range of a text, counted in UTF-16 code units as the text views count them.
struct TextRange {
    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const TextRange&) const = default;
};

/// The ranges moved inside a text of `textLength` units: a range past the end shrinks to the
/// end. The caller may have shortened its text since the user's last change.
std::vector<TextRange> clampedRanges(const std::vector<TextRange>& ranges, std::int64_t textLength);

class MacEditorTextView {
public:
    /// The editor's values, as its caller gives them.
    struct Value {
        Binding<std::string> text = Binding<std::string>::stored({});
        bool isEditable = true;
        bool scrollToEnd = false;
        std::optional<QFont> font{};
        /// None: the palette's text colour.
        std::optional<QColor> textColor{};
        /// None: the palette's text background colour.
        std::optional<QColor> backgroundColor{};
        std::function<void()> onEditingChanged{};
        std::function<void()> onCommit{};
        std::function<void(const std::string&)> onTextChange{};
    };

    class CustomTextView;

    /// The text view's delegate. Keeps the binding and callbacks of the first value for its
    /// whole life, and the selection of the user's last change.
    class Coordinator {
    public:
        explicit Coordinator(Value parent) : parent(std::move(parent)) {}
        void textDidBeginEditing(QPlainTextEdit* textView);
        void textDidChange(QPlainTextEdit* textView);
        void textDidEndEditing(QPlainTextEdit* textView);

        const Value parent;
        std::vector<TextRange> selectedRanges;
    };

    explicit MacEditorTextView(Value value);

    /// Makes the container; the text reaches it at the first update.
    CustomTextView* makeView(QWidget* parent = nullptr);
    /// Writes the bound text, font, editable flag, colours and saved selection into the view.
    void updateView();
    /// A later value: its fields are used by updates, its binding and callbacks are not.
    void setValue(Value value) { value_ = std::move(value); }

    const std::shared_ptr<Coordinator>& coordinator() const noexcept { return coordinator_; }
    CustomTextView* view() const noexcept { return view_; }

private:
    Value value_;
    std::shared_ptr<Coordinator> coordinator_;
    QPointer<CustomTextView> view_;
};

/// The container: a text view in a scroll view, installed when it first gets a parent.
class MacEditorTextView::CustomTextView : public QWidget {
public:
    CustomTextView(std::string text, bool isEditable, std::optional<QFont> font, QWidget* parent = nullptr);

    void setDelegate(std::weak_ptr<Coordinator> delegate);
    QPlainTextEdit* textView() const noexcept { return textView_; }
    /// Writes the whole text without reporting it as the user's change.
    void setText(const std::string& text);
    const std::string& text() const noexcept { return text_; }
    /// Stores the ranges and, when there is at least one, selects them in the text view.
    void setSelectedRanges(const std::vector<TextRange>& ranges);
    const std::vector<TextRange>& selectedRanges() const noexcept { return selectedRanges_; }
    bool didSetup() const noexcept { return didSetup_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void install();

    bool didSetup_ = false;
    std::weak_ptr<Coordinator> delegate_;
    std::string text_;
    std::vector<TextRange> selectedRanges_;
    QPlainTextEdit* textView_;
    bool applyingUpdate_ = false;
    bool editing_ = false;
};

} // namespace uiextensions
