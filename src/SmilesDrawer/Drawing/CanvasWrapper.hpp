#pragma once

// What the structure drawing needs besides the molecule: the theme, a copy of the options, the
// geometry that fits the drawing bounds to the canvas, and the drawing primitives (bond line,
// wedge, hashed wedge, ball, point, aromatic circle, atom label, debug frame and text). Every
// primitive adds `offset` to its model points; the canvas carries the uniform scale.

#include <memory>
#include <string>

#include "SmilesDrawer/Drawing/Canvas.hpp"
#include "SmilesDrawer/Geometry/Line.hpp"
#include "SmilesDrawer/Labels/Label.hpp"
#include "SmilesDrawer/Options/DrawerOptions.hpp"
#include "SmilesDrawer/Rings/Ring.hpp"

namespace smilesdrawer {

/// An axis-aligned rectangle of the drawing: minimum corner and size.
struct DrawingRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct CanvasWrapper {
    CanvasWrapper(Theme theme, const DrawerOptions& options);

    Theme theme;
    DrawerOptions options;
    double drawingWidth = 0;
    double drawingHeight = 0;
    Vector2 drawingOrigin;
    double canvasWidth = 0;
    double canvasHeight = 0;
    Vector2 offset;
    double halfBondThickness;

    /// The largest scale of a fitted drawing: one canvas unit per drawing unit, the scale at which
    /// bonds and labels have their set sizes.
    static constexpr double maximumScale = 1.0;

    /// Fits `bounds` into a canvas of the given size: scales the canvas uniformly, at most by
    /// `maximumScale`, and centres the drawing in both directions. Bounds without a finite positive size (no atom
    /// drawn) fit nothing and answer false: the caller then draws nothing.
    bool fit(const DrawingRect& bounds, double width, double height, Canvas& canvas);

    /// Width of "H" in the large font; half of it separates the lines of a label.
    static double hydrogenWidth(const TextMeasurer& measurer) { return measurer.width("H", LabelFont::large); }

    void drawLine(const Line& line, bool dashed, Canvas& canvas) const;
    void drawWedge(const Line& line, Canvas& canvas) const;
    void drawDashedWedge(const Line& line, Canvas& canvas) const;
    void drawBall(double x, double y, Element element, Canvas& canvas) const;
    void drawPoint(double x, double y, Element element, Canvas& canvas) const;
    void drawAromaticityRing(const Ring& ring, Canvas& canvas) const;
    void drawLabel(double x, double y, const Label& label, Canvas& canvas) const;
    /// The centre (model units, without `offset`) of a charge that stands apart from the symbol
    /// of the label at `atom`: at the symbol's corner or side in the label's charge direction.
    Vector2 apartChargeCentre(const Vector2& atom, const Label& label, const TextMeasurer& measurer) const;
    void drawDebugFrame(Canvas& canvas) const;
    void drawDebugText(const std::string& text, double x, double y, Canvas& canvas) const;
};

} // namespace smilesdrawer
