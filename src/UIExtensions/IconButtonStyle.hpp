#pragma once

// Small borderless buttons whose label is a symbol (the add/remove bars under lists):
// secondary text colour, or the accent colour with the filled symbol when active; darker (light
// appearance) or brighter (dark appearance) while pressed; half opacity in an inactive window;
// the palette's disabled text colour while disabled.

#include <optional>

#include <QFont>
#include <QSize>
#include <QToolButton>

namespace uiextensions {

struct IconButtonStyle {
    std::optional<bool> isActive;
    std::optional<QFont> font;
    std::optional<QSize> size;

    /// The default font: the system font at 14.5 points, regular weight.
    static QFont defaultFont();
    /// The buttons of the bars under lists: inactive, the system font at 11 points, medium
    /// weight, 24 by 24.
    static IconButtonStyle listBarStyle();
};

/// A button with the symbol `symbol` (an icon-theme name; its text stands in when the theme has
/// none) drawn in `style`.
class IconButton : public QToolButton {
public:
    IconButton(const QString& symbol, const QString& fallbackText, IconButtonStyle style, QWidget* parent = nullptr);

    bool isActive() const noexcept { return active_; }
    /// The brightness change drawn now: 0 unless pressed; pressed +0.5 in a dark appearance,
    /// -0.25 (active) or -0.75 (inactive) in a light one.
    static double pressedBrightness(bool pressed, bool darkAppearance, bool active);
    /// The opacity of the symbol itself (its user may fade it); 1 by default.
    void setImageOpacity(double opacity) {
        imageOpacity_ = opacity;
        update();
    }
    double imageOpacity() const noexcept { return imageOpacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool active_;
    double imageOpacity_ = 1.0;
};

} // namespace uiextensions
