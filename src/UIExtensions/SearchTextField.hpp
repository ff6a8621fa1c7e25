#pragma once

// A one-line search box: a rounded field with a magnifying glass, a borderless text field that
// edits the caller's text, and a clear button while the text is not empty. The border shows
// whether the field is being edited. Filtering is the caller's business. Main thread only.

#include <QColor>
#include <QWidget>

#include <string>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

class QLineEdit;
class QToolButton;

namespace uiextensions {

/// The border of the field: its colour (with opacity) and line width.
struct SearchFieldBorder {
    QColor color;
    double lineWidth;
};
/// The accent colour at 0.7 and 3 points while editing; gray at 0.4 and 1 point otherwise.
SearchFieldBorder searchFieldBorder(bool isFocused, const QPalette& palette);

class SearchTextField : public QWidget {
public:
    explicit SearchTextField(Binding<std::string> query, QWidget* parent = nullptr);
    /// A field that shows `placeholder` while empty ("Search..." in the other form).
    SearchTextField(Binding<std::string> query, const QString& placeholder, QWidget* parent = nullptr);

    bool isFocused() const noexcept { return isFocused_; }
    const QString& placeholder() const noexcept { return placeholder_; }
    QLineEdit* textField() const noexcept { return textField_; }
    QToolButton* clearButton() const noexcept { return clearButton_; }
    /// Reads the caller's text again (called by the binding's change reports).
    void refresh();

    QSize sizeHint() const override { return {200, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFocused(bool focused);

    Binding<std::string> query_;
    bool isFocused_ = false;
    const QString placeholder_;
    QLineEdit* textField_;
    QToolButton* clearButton_;
    platform::Cancellable subscription_;
};

} // namespace uiextensions
