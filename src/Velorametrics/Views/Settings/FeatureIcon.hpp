#pragma once

// The settings window's page badges: a rounded square (corner radius size/4) holding a symbol,
// a text or an image, on the gradient of a colour (the accent colour when none) or, for an
// image, on the window's backdrop, with a soft shadow below.

#include <optional>
#include <variant>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

namespace velorametrics {

class FeatureIcon : public QWidget {
public:
    /// A symbol: an icon-theme name, else the program's own "icons/<name>.svg".
    struct Symbol {
        QString name;
    };
    /// A text, shown as it is, in `textColor` (the palette's text colour when none).
    struct Text {
        QString text;
        std::optional<QColor> textColor;
    };
    struct Image {
        QImage image;
    };
    using Content = std::variant<Symbol, Text, Image>;

    /// The measures of a badge of edge `size` (20: radius 5, inset 2.5, text 13, shadow 0.5).
    struct Geometry {
        double cornerRadius;
        double symbolInset;
        double textSize;
        double shadowRadius;
        double shadowOffset;
        double shadowOpacity;
    };
    static Geometry geometry(double size) noexcept;

    FeatureIcon(Content content, std::optional<QColor> color, int size, QWidget* parent = nullptr);

    /// The badge as an icon (for list rows).
    static QIcon icon(const Content& content, const std::optional<QColor>& color, int size,
                      const QPalette& palette);
    /// Paints the badge into the square (size × size) at the origin.
    static void paint(QPainter& painter, const Content& content, const std::optional<QColor>& color, int size,
                      const QPalette& palette);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content content_;
    std::optional<QColor> color_;
    int size_;
};

/// A backdrop in the palette's window colour, shown fully or not at all (no animation). The
/// material and the blending mode may change later; the emphasis stays as it was made.
class EffectView : public QWidget {
public:
    enum class Material { menu, windowBackground, sidebar };
    enum class BlendingMode { behindWindow, withinWindow };

    EffectView(Material material, BlendingMode blendingMode, bool emphasized, QWidget* parent = nullptr);

    void updateEffect(Material material, BlendingMode blendingMode) {
        material_ = material;
        blendingMode_ = blendingMode;
    }
    Material material() const noexcept { return material_; }
    BlendingMode blendingMode() const noexcept { return blendingMode_; }
    bool emphasized() const noexcept { return emphasized_; }

    /// Opacity 1 or 0; the backdrop keeps its place either way.
    void setBackdropVisible(bool visible);
    bool isBackdropVisible() const noexcept { return backdropVisible_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Material material_;
    BlendingMode blendingMode_;
    bool emphasized_;
    bool backdropVisible_ = true;
};

} // namespace velorametrics
