/*
 * Tests lay out a SMILES text with laidOut, pass the model and a canvas to drawInto, then filter
 * the recorded strokes by kind. Paint calls append in call order, so a test can tell what was
 * cleared before what was painted. The text sizes given here also feed the model's bounds and fit,
 * which makes the expected numbers exact. Points are stored as received, with canvasWrapper.offset
 * added but the scale not applied.
 */
#pragma once

// A canvas that records what the drawer paints (fixed text widths: 6 per character in the large
// font, 4 in the small one, glyphs 9 high), and a drawer model run through the layout.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SmilesDrawer/Drawing/Canvas.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace smilesdrawer::testing {

// The kind decides how the fields read: width is the radius for wedge, disc and clearDisc, the
// line width for other shapes, and 0 for texts.
struct Stroke {
    enum class Kind { clearLine, line, wedge, hashes, disc, clearDisc, circle, text, debugText } kind;
    std::vector<Vector2> points = {};
    double width = 0;
    bool dashed = false;
    ThemeColor colorA{};
    ThemeColor colorB{};
    std::string text = {};
    // Segments of a hashes stroke, or a circle's radius in thousandths; 0 for other kinds.
    std::size_t count = 0;
};

class RecordingCanvas : public Canvas {
public:
    std::vector<Stroke> strokes;
    // Product of all scale calls, never reset: two calls of 0.5 leave 0.25, so a test of the scale
    // needs a fresh canvas.
    double scaleFactor = 1;

    // Counts bytes, so a non-ASCII character is wider than one letter.
    double width(std::string_view text, LabelFont font) const override {
        return static_cast<double>(text.size()) * (font == LabelFont::large ? 6.0 : 4.0);
    }
    void scale(double s) override { scaleFactor *= s; }
    void clearLine(const Vector2& a, const Vector2& b, double width) override {
        strokes.push_back({Stroke::Kind::clearLine, {a, b}, width});
    }
    void strokeGradientLine(const Vector2& a, const Vector2& b, double width, bool dashed, ThemeColor colorA,
                            ThemeColor colorB) override {
        strokes.push_back({Stroke::Kind::line, {a, b}, width, dashed, colorA, colorB});
    }
    void fillRadialGradientPolygon(const std::vector<Vector2>& polygon, const Vector2& center, double radius,
                                   ThemeColor inner, ThemeColor outer) override {
        // The centre goes last, after the polygon's corners.
        auto points = polygon;
        points.push_back(center);
        strokes.push_back({Stroke::Kind::wedge, points, radius, false, inner, outer});
    }
    void strokeSegments(const std::vector<std::pair<Vector2, Vector2>>& segments, double width,
                        ThemeColor color) override {
        Stroke stroke{Stroke::Kind::hashes, {}, width, false, color};
        // Segment i lies at points 2i and 2i + 1; nine segments give 18 points.
        for (const auto& [a, b] : segments) stroke.points.insert(stroke.points.end(), {a, b});
        stroke.count = segments.size();
        strokes.push_back(stroke);
    }
    void fillDisc(const Vector2& center, double radius, ThemeColor color) override {
        strokes.push_back({Stroke::Kind::disc, {center}, radius, false, color});
    }
    void clearDisc(const Vector2& center, double radius) override {
        strokes.push_back({Stroke::Kind::clearDisc, {center}, radius});
    }
    void strokeCircle(const Vector2& center, double radius, double width, ThemeColor color) override {
        Stroke stroke{Stroke::Kind::circle, {center}, width, false, color};
        // Rounded to an integer for exact comparison: a radius of 20.8808 becomes 20881.
        stroke.count = static_cast<std::size_t>(std::lround(radius * 1000));
        strokes.push_back(stroke);
    }
    TextSize measure(const AttributedText& line) const override {
        double w = 0;
        for (const auto& run : line) w += width(run.text, run.font);
        return {w, 9};
    }
    void drawText(const AttributedText& line, const Vector2& origin) override {
        // Joining the runs drops their fonts, colours and offsets, so "CH" and a lowered "3" read
        // "CH3".
        std::string text;
        for (const auto& run : line) text += run.text;
        strokes.push_back({Stroke::Kind::text, {origin}, 0, false, {}, {}, text});
    }
    void drawDebugText(const std::string& text, const Vector2& origin, ThemeColor color) override {
        strokes.push_back({Stroke::Kind::debugText, {origin}, 0, false, color, {}, text});
    }

    std::vector<Stroke> of(Stroke::Kind kind) const {
        std::vector<Stroke> result;
        for (const auto& stroke : strokes)
            if (stroke.kind == kind) result.push_back(stroke);
        return result;
    }
};

/// A model with the text parsed and laid out through the whole pipeline.
inline std::unique_ptr<DrawerModel> laidOut(const std::string& text, DrawerOptions options = DrawerOptions()) {
    auto model = std::make_unique<DrawerModel>(options);
    model->buildGraph(text);
    model->layOut();
    return model;
}

/// Bounds, fit and drawing into the recording canvas, as the view's renderer does it.
inline bool drawInto(DrawerModel& model, RecordingCanvas& canvas, double width = 500, double height = 500,
                     bool debug = false) {
    if (model.graph->vertices.empty()) return false;
    // Fitting sets the offset that the drawing calls add, so it must precede them; bounds without
    // a positive finite size end here with nothing painted.
    if (!model.canvasWrapper.fit(model.drawingBounds(canvas), width, height, canvas)) return false;
    if (debug) model.canvasWrapper.drawDebugFrame(canvas);
    model.drawEdges(canvas, debug);
    model.drawVertices(canvas, debug);
    return true;
}

// The id serves as index, unchecked, so it must be below the vertex count. Add
// canvasWrapper.offset before comparing with recorded points.
inline Vector2 positionOf(const DrawerModel& model, std::int64_t id) {
    return *model.graph->vertices[static_cast<std::size_t>(id)]->position;
}

} // namespace smilesdrawer::testing
