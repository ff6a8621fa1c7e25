#pragma once

// The button style of the application's small dialogs: the label in a fixed-size coloured box
// with rounded corners, grown by a tenth (animated, ease-out, 0.2 s) while pressed.

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include "UIExtensions/ValueAnimation.hpp"

class QFormLayout;

namespace uiextensions {

struct PrimaryButtonStyle {
    QColor backgroundColor;
    QColor textColor;
    double width = 0;
    double height = 0;
    double cornerRadius = 0;
    double fontSize = 13;
    /// Fills the box gray; the button still acts.
    bool disabled = false;
    double textSidePadding = 0;
    QFont::Weight weight = QFont::Normal;

    /// The fill of the box.
    QColor fillColor() const;
    /// The scale of the whole button: 1.1 while pressed.
    static double scale(bool pressed) { return pressed ? 1.1 : 1.0; }
    /// Length of the animation of a change of the pressed state.
    static constexpr int pressAnimationMilliseconds = 200;
};

/// A button drawn with a `PrimaryButtonStyle`.
class PrimaryButton : public QAbstractButton {
public:
    PrimaryButton(const QString& title, PrimaryButtonStyle style, QWidget* parent = nullptr);

    const PrimaryButtonStyle& style() const noexcept { return style_; }
    /// The scale drawn now (between 1.0 and 1.1 while the press animates).
    double currentScale() const noexcept { return scale_.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animateTo(double scale);

    PrimaryButtonStyle style_;
    ValueAnimation scale_;
};

/// The grouped form appearance of settings forms (labels right-aligned beside their fields).
void groupedFormStyle(QFormLayout& form);

} // namespace uiextensions
