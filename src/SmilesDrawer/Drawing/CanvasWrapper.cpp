/*
 * Turns bonds, atoms and labels in model units into calls on a canvas. A successful `fit` has to
 * come first, because it sets the canvas scale and the `offset` that the drawing methods add to
 * their points. Lines and wedges first have their ends sorted from left to right, so that colours
 * and the narrow end follow the same order. Solid lines, points and labels erase the area beneath
 * them before painting, so the order of calls decides what stays visible: labels belong after the
 * bonds whose ends they cut.
 */
#include "SmilesDrawer/Drawing/CanvasWrapper.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace smilesdrawer {

namespace {

// The desktop's system blue and red, used only by the debug aids.
constexpr ThemeColor systemBlue{0, 122, 255};
constexpr ThemeColor systemRed{255, 59, 48};

// Without an element the theme's default colour is used.
ThemeColor colorOf(Theme theme, const std::optional<Element>& element) {
    return element ? color(theme, *element) : defaultColor(theme);
}

/// The ends of a line from left to right: the smaller x first, the `to` end on equal x, with the
/// chiral flag and element of each.
struct OrderedEnds {
    Vector2 left, right;
    std::optional<Element> leftElement, rightElement;
    // This one flag settles both ends: when it is false the left end is the narrow one, even if
    // neither end is chiral.
    bool rightChiral;
};

// For a vertical line from (3,0) to (3,9) the left end is (3,9). Elements and the flag are swapped
// together with the points, so they stay with their atoms.
OrderedEnds orderedEnds(const Line& line) {
    if (line.from->x < line.to->x)
        return {*line.from, *line.to, line.elementFrom, line.elementTo, line.chiralTo};
    return {*line.to, *line.from, line.elementTo, line.elementFrom, line.chiralFrom};
}

bool hasNaN(const Line& line) {
    return std::isnan(line.from->x) || std::isnan(line.from->y) || std::isnan(line.to->x) || std::isnan(line.to->y);
}

} // namespace

// `halfBondThickness` is worked out once here and does not follow a later change to `options`.
CanvasWrapper::CanvasWrapper(Theme theme, const DrawerOptions& options)
    : theme(theme), options(options), halfBondThickness(options.bondThickness / 2) {}

bool CanvasWrapper::fit(const DrawingRect& bounds, double width, double height, Canvas& canvas) {
    drawingWidth = bounds.width;
    drawingHeight = bounds.height;
    drawingOrigin = {bounds.x, bounds.y};
    canvasWidth = width;
    canvasHeight = height;
    const bool drawable = std::isfinite(bounds.x) && std::isfinite(bounds.y) && std::isfinite(bounds.width) &&
                          std::isfinite(bounds.height) && bounds.width > 0 && bounds.height > 0 && width > 0 &&
                          height > 0;
    // The bounds and canvas size are already stored at this point, but the canvas scale and
    // `offset` are left untouched.
    if (!drawable) return false;
    const double sx = width / drawingWidth;
    const double sy = height / drawingHeight;
    // Fitting alone would blow a lone atom or a small ion up to fill the frame: a drawing is
    // never shown larger than its own units, and is centred both ways.
    const double s = std::min({sx, sy, maximumScale});
    canvas.scale(s);
    // The offset is added before the canvas scales, so the canvas centre is first divided by s.
    // With bounds from x = -20, 100 wide, on a canvas 300 wide at s = 1, it is 150 - 50 + 20 =
    // 120: the drawing then runs from 100 to 200.
    offset = {width / (2 * s) - drawingWidth / 2 - bounds.x, height / (2 * s) - drawingHeight / 2 - bounds.y};
    return true;
}

void CanvasWrapper::drawLine(const Line& line, bool dashed, Canvas& canvas) const {
    // A solid line clears a band 0.6 wider than itself on either side, so a bond drawn later shows
    // a gap where it crosses an earlier one. The band is shortened to spare the bonds that meet at
    // its end atoms. Dashed lines clear nothing.
    if (!dashed) {
        auto halo = line.clone();
        halo->shortenBothEnds(4);
        const auto ends = orderedEnds(*halo);
        canvas.clearLine(ends.left + offset, ends.right + offset, options.bondThickness + 1.2);
    }
    const auto ends = orderedEnds(line);
    canvas.strokeGradientLine(ends.left + offset, ends.right + offset,
                              dashed ? options.bondThickness / 1.5 : options.bondThickness, dashed,
                              colorOf(theme, ends.leftElement), colorOf(theme, ends.rightElement));
}

// The wedge is bondThickness wide at the narrow end and 3 units wider at the other: with thickness
// 1, it grows from 1 to 4.
void CanvasWrapper::drawWedge(const Line& line, Canvas& canvas) const {
    if (hasNaN(line)) return;
    auto shortened = line.clone();
    shortened->shortenBothEnds(5);
    const auto ends = orderedEnds(*shortened);
    const Vector2 l = ends.left + offset;
    const Vector2 r = ends.right + offset;
    const auto normals = Vector2::unitNormals(l, r);
    const Vector2& narrow = ends.rightChiral ? r : l;
    const Vector2& wide = ends.rightChiral ? l : r;
    const double outer = halfBondThickness + 1.5;
    // The corners run round the outline, out along one normal and back along the other, so the
    // edges do not cross. The gradient is centred on the right end, which is why the right element
    // gives the inner colour.
    canvas.fillRadialGradientPolygon({narrow + normals[0] * halfBondThickness, wide + normals[0] * outer,
                                      wide + normals[1] * outer, narrow + normals[1] * halfBondThickness},
                                     r, options.bondLength, colorOf(theme, ends.rightElement),
                                     colorOf(theme, ends.leftElement));
}

void CanvasWrapper::drawDashedWedge(const Line& line, Canvas& canvas) const {
    if (hasNaN(line)) return;
    const auto ends = orderedEnds(line);
    const Vector2 l = ends.left + offset;
    const Vector2 r = ends.right + offset;
    const Vector2 n0 = Vector2::unitNormals(l, r)[0];
    const Vector2& narrow = ends.rightChiral ? r : l;
    const Vector2& wide = ends.rightChiral ? l : r;
    const double length = (wide - narrow).length();
    const Vector2 u = (wide - narrow) / length;
    // As a fraction of the length, the step puts the hashes 3.75 bond thicknesses apart on any
    // bond. With length 30 and thickness 1 it is 1.25 / 10 = 0.125, which gives nine hashes from t
    // = 0 to t = 1.
    const double step = 1.25 / (length / (3 * options.bondThickness));
    // A zero bond thickness (or coincident ends) gives no usable step: no hashes rather than an
    // endless loop.
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(length)) return;

    std::vector<std::pair<Vector2, Vector2>> hashes;
    ThemeColor stroke = defaultColor(theme);
    bool switched = false;
    for (std::int64_t k = 0;; ++k) {
        // Multiplying k by the step avoids the rounding error that repeated addition would build
        // up.
        const double t = static_cast<double>(k) * step;
        if (t > 1) break;
        if (t > 0.5 && !switched) {
            // A batch is stroked in one colour, so the first half is sent off before the colour
            // changes, and cleared so that it is not stroked twice.
            canvas.strokeSegments(hashes, options.bondThickness, stroke);
            hashes.clear();
            stroke = colorOf(theme, ends.rightElement);
            switched = true;
        }
        const Vector2 p = narrow + u * (length * t);
        // The half-length grows from 0 at the narrow end to 1.5 at the wide end.
        hashes.emplace_back(p - n0 * (1.5 * t), p + n0 * (1.5 * t));
        if (t == 1) break;
    }
    // This strokes what is left since the colour change, or everything if t never passed 0.5, as
    // on a very short bond whose step exceeds 1.
    canvas.strokeSegments(hashes, options.bondThickness, stroke);
}

void CanvasWrapper::drawBall(double x, double y, Element element, Canvas& canvas) const {
    canvas.fillDisc(Vector2(x, y) + offset, options.bondLength / 4.5, color(theme, element));
}

void CanvasWrapper::drawPoint(double x, double y, Element element, Canvas& canvas) const {
    const Vector2 center = Vector2(x, y) + offset;
    // Clearing twice the dot's radius leaves a gap of 0.75 between the dot and the bond ends.
    canvas.clearDisc(center, 1.5);
    canvas.fillDisc(center, 0.75, color(theme, element));
}

void CanvasWrapper::drawAromaticityRing(const Ring& ring, Canvas& canvas) const {
    const double n = static_cast<double>(ring.members.size());
    const double angle = std::numbers::pi / n;
    // This is the distance from the centre to the sides of a regular n-gon with sides of
    // bondLength, less the bond spacing. Six members, bondLength 30 and spacing 5 give about 25.98
    // - 5 = 20.98.
    const double radius = std::cos(angle) * options.bondLength / (2 * std::sin(angle)) - options.bondSpacing;
    canvas.strokeCircle(*ring.center + offset, radius, options.bondThickness, defaultColor(theme));
}

void CanvasWrapper::drawLabel(double x, double y, const Label& label, Canvas& canvas) const {
    const Vector2 c = Vector2(x, y) + offset;
    const TextSize symbol = canvas.measure({label.elementText(LabelFont::large, theme)});
    // The font size is a lower limit, so a narrow symbol such as "I" still clears enough room.
    canvas.clearDisc(c, std::max(symbol.width, options.fontSizeLarge) / 1.5);

    if (label.chargeDirection)
        if (auto run = label.chargeRun(canvas, theme)) {
            // Set apart from the symbol, the charge clears the bond ends around it as well.
            run->baselineOffset = 0;
            const TextSize size = canvas.measure({*run});
            // The atom is passed without `offset`, which is added once, to the result.
            const Vector2 centre = apartChargeCentre({x, y}, label, canvas) + offset;
            canvas.clearDisc(centre, std::max(size.width, size.height) / 2 + 1);
            canvas.drawText({*run}, {centre.x - size.width / 2, centre.y + size.height / 2});
        }
    const auto lines = label.labelText(canvas, theme);
    // A charge set apart has already been drawn by now, even if there is no other text.
    if (lines.empty()) return;
    const double halfHydrogenWidth = hydrogenWidth(canvas) / 2;
    if (label.isotope >= 1) {
        // The mass number, raised before the symbol, clears the ends of the bonds beneath it as
        // the symbol does: a bond from that side stops at the label, not under the "13".
        const TextSize mass = canvas.measure({TextRun{std::to_string(label.isotope), LabelFont::small, 0, {}}});
        // The mass number ends where the symbol begins. Its height is taken as 0.7 of the small
        // font size, hence 0.35 to reach its middle from the raised baseline.
        const Vector2 centre{c.x - symbol.width / 2 - mass.width / 2,
                             c.y + symbol.height / 2 - halfHydrogenWidth - 0.35 * options.fontSizeSmall};
        canvas.clearDisc(centre, std::max(mass.width, 0.7 * options.fontSizeSmall) / 2 + 1);
    }
    switch (label.direction) {
    case Vertex::Direction::down:
    case Vertex::Direction::up: {
        // Moving left by the leading width keeps the symbol itself, not the whole line, centred on
        // the atom.
        canvas.drawText(lines[0], {c.x - symbol.width / 2 - label.leadingWidth(canvas), c.y + symbol.height / 2});
        if (lines.size() > 1) {
            // With y pointing down, +1 places the second line below the symbol and -1 above it.
            const double sign = label.direction == Vertex::Direction::down ? 1 : -1;
            canvas.drawText(lines[1], {c.x - symbol.width / 2,
                                       c.y + sign * (symbol.height + halfHydrogenWidth) + symbol.height / 2});
        }
        break;
    }
    case Vertex::Direction::right:
        canvas.drawText(lines[0], {c.x - symbol.width / 2 - label.leadingWidth(canvas), c.y + symbol.height / 2});
        break;
    case Vertex::Direction::left: {
        // The line is set to end just past the symbol: with a line width of 20, symbol width of 8
        // and nothing trailing, it starts at c.x - 16 and the symbol spans c.x - 4 to c.x + 4.
        const TextSize first = canvas.measure(lines[0]);
        // The symbol on the atom, what follows it (a charge) beyond.
        canvas.drawText(lines[0], {c.x - first.width + symbol.width / 2 + label.trailingWidth(canvas),
                                   c.y + first.height / 2});
        break;
    }
    }
}

Vector2 CanvasWrapper::apartChargeCentre(const Vector2& atom, const Label& label, const TextMeasurer& measurer) const {
    return atom + label.chargeOffset(measurer, options.fontSizeLarge, options.fontSizeSmall, label.chargeDirection);
}

void CanvasWrapper::drawDebugFrame(Canvas& canvas) const {
    // The frame uses the bounds stored by the last `fit`, so it shows the fitted area, not the
    // edge of the canvas.
    const Vector2 a = drawingOrigin + offset;
    const Vector2 b = a + Vector2(drawingWidth, 0);
    const Vector2 c = a + Vector2(drawingWidth, drawingHeight);
    const Vector2 d = a + Vector2(0, drawingHeight);
    canvas.strokeSegments({{a, b}, {b, c}, {c, d}, {d, a}}, options.bondThickness, systemBlue);
}

void CanvasWrapper::drawDebugText(const std::string& text, double x, double y, Canvas& canvas) const {
    canvas.drawDebugText(text, Vector2(x, y) + offset, systemRed);
}

} // namespace smilesdrawer
