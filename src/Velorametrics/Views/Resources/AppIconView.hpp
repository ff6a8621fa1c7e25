#pragma once

// The application's icon as a square of a given size, with optional effects: a soft glow behind
// it in the dark appearance and, while the pointer is over it, a slight enlargement, a tilt
// towards the pointer and a drop shadow. `AppIconEffects` is the widget's kernel: the effect
// values for a pointer position, tested without drawing.

#include <cstdint>
#include <optional>

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace velorametrics {

/// Which effects the icon shows; the default is the dark-mode glow alone.
struct AppIconOptions {
    static constexpr std::uint8_t darkModeGlow = 1, hoverScale = 2, hoverTilt = 4, hoverShadow = 8;
    std::uint8_t rawValue = darkModeGlow;
    bool contains(std::uint8_t option) const noexcept { return (rawValue & option) == option; }
    bool tracksPointer() const noexcept { return (rawValue & (hoverScale | hoverTilt | hoverShadow)) != 0; }
    friend bool operator==(const AppIconOptions&, const AppIconOptions&) = default;
};

/// The animated values of the icon.
struct AppIconEffects {
    double scale = 1.0;
    /// Radians, about the axis (−y, x) of `axis`.
    double rotationAngle = 0;
    double axisX = 0, axisY = 0;
    double shadowRadius = 0;

    /// The values with the pointer at (px, py) in the icon's coordinates (origin top left):
    /// enlarged to 1.05, tilted by 0.001 rad per point of distance from the centre towards the
    /// pointer, a shadow of radius 8, each as the options ask. At the centre the tilt is 0 and
    /// the axis is kept.
    AppIconEffects moved(double px, double py, double size, AppIconOptions options) const;
    /// The pointer left: everything at rest.
    static AppIconEffects left() { return {}; }
    friend bool operator==(const AppIconEffects&, const AppIconEffects&) = default;
};

/// The shadow's colour: none without `hoverShadow`, none in the dark appearance with the glow,
/// else black at opacity 0.333 (light) or 0.5 (dark).
std::optional<QColor> appIconShadowColor(AppIconOptions options, bool dark);

class AppIconView : public QWidget {
public:
    /// `icon` none: the application's window icon.
    explicit AppIconView(double size, AppIconOptions options = {}, QWidget* parent = nullptr,
                         std::optional<QIcon> icon = std::nullopt);

    const AppIconEffects& effects() const noexcept { return effects_; }
    AppIconOptions options() const noexcept { return options_; }
    /// Whether the palette is a dark one (the window's text lighter than its background).
    bool isDark() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double size_;
    AppIconOptions options_;
    QIcon icon_;
    AppIconEffects effects_;
};

} // namespace velorametrics
