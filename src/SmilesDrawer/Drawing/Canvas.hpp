#pragma once

// The surface the structure drawer paints on. The drawer works out every stroke in model units
// plus the fitted offset; a canvas only fills, strokes and clears what it is handed, inside the
// uniform scale set by scale(). The program paints with QPainter on an ARGB image (clearing
// needs alpha); tests record the calls and measure text with fixed widths.

#include <string>
#include <vector>

#include "SmilesDrawer/Geometry/Vector2.hpp"
#include "SmilesDrawer/Labels/Label.hpp"
#include "SmilesDrawer/Options/Theme.hpp"

namespace smilesdrawer {

/// The size of set text: the width it advances and the height of its glyphs.
struct TextSize {
    double width = 0;
    double height = 0;
};

class Canvas : public TextMeasurer {
public:
    /// Scales everything drawn afterwards by s in both directions.
    virtual void scale(double s) = 0;
    /// Erases a round-capped band of the given width along a→b (clear blend mode).
    virtual void clearLine(const Vector2& a, const Vector2& b, double width) = 0;
    /// Strokes a→b with round caps, coloured by a linear gradient from `colorA` (up to 40 % of the
    /// way) to `colorB` (from 60 %); a dashed line uses 1.0 on, 1.5 off.
    virtual void strokeGradientLine(const Vector2& a, const Vector2& b, double width, bool dashed, ThemeColor colorA,
                                    ThemeColor colorB) = 0;
    /// Fills the polygon with a radial gradient around `center`: `inner` within 0.4·radius,
    /// `outer` beyond 0.6·radius and outside the circle.
    virtual void fillRadialGradientPolygon(const std::vector<Vector2>& polygon, const Vector2& center, double radius,
                                           ThemeColor inner, ThemeColor outer) = 0;
    /// Strokes separate segments with round caps in one colour.
    virtual void strokeSegments(const std::vector<std::pair<Vector2, Vector2>>& segments, double width,
                                ThemeColor color) = 0;
    virtual void fillDisc(const Vector2& center, double radius, ThemeColor color) = 0;
    /// Erases a disc (clear blend mode).
    virtual void clearDisc(const Vector2& center, double radius) = 0;
    virtual void strokeCircle(const Vector2& center, double radius, double width, ThemeColor color) = 0;
    /// The image bounds of the set line.
    virtual TextSize measure(const AttributedText& line) const = 0;
    /// Sets the line with its baseline origin at `origin` (y down).
    virtual void drawText(const AttributedText& line, const Vector2& origin) = 0;
    /// Debug text in a 5-point font at `origin`.
    virtual void drawDebugText(const std::string& text, const Vector2& origin, ThemeColor color) = 0;
};

} // namespace smilesdrawer
