#pragma once

// What the painter sets for each label of a laid-out drawing: the text and the box its glyphs
// cover, measured with the painter's own fonts (model units, the drawing not fitted).

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QtTestSupport.hpp"
#include "SmilesDrawer/Qt/PainterCanvas.hpp"

namespace smilesdrawer::testing {

struct PaintedLabel {
    std::int64_t vertex = -1;
    /// The runs one after the other, the lines of a label without a break.
    std::string text;
    /// The ink of all its runs.
    DrawingRect box;
    /// The ink of each run as set, in order.
    std::vector<std::pair<std::string, DrawingRect>> runs;
    /// The radius of the disc the label clears round its atom: bonds start at its edge.
    double disc = 0;
    /// Every disc the label clears (centre, radius): round its atom, its mass number, a charge
    /// set apart.
    std::vector<std::pair<Vector2, double>> cleared;
};

inline bool overlap(const DrawingRect& a, const DrawingRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/// A painter canvas that notes where the glyphs of the text it sets land.
class InkRecorder final : public PainterCanvas {
public:
    InkRecorder(QPainter& painter, const DrawerOptions& options) : PainterCanvas(painter, options) {}
    std::vector<std::pair<std::string, DrawingRect>> runs;
    std::vector<std::pair<Vector2, double>> cleared;
    void drawText(const AttributedText& line, const Vector2& origin) override {
        double x = origin.x;
        for (const auto& run : line) {
            const QFontMetricsF metrics(font(run.font));
            const QString text = QString::fromStdString(run.text);
            const QRectF ink = metrics.tightBoundingRect(text).translated(x, origin.y + run.baselineOffset);
            runs.emplace_back(run.text, DrawingRect{ink.x(), ink.y(), ink.width(), ink.height()});
            x += metrics.horizontalAdvance(text);
        }
    }
    void clearDisc(const Vector2& centre, double radius) override { cleared.emplace_back(centre, radius); }
};

inline std::vector<PaintedLabel> paintedLabels(const DrawerModel& model) {
    application();
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    InkRecorder recorder(painter, model.options);
    CanvasWrapper wrapper = model.canvasWrapper;
    wrapper.offset = {0, 0};
    std::vector<PaintedLabel> labels;
    for (const auto& v : model.graph->vertices) {
        const auto label = model.shownLabel(*v);
        if (!label) continue;
        recorder.runs.clear();
        recorder.cleared.clear();
        wrapper.drawLabel(v->position->x, v->position->y, *label, recorder);
        if (recorder.runs.empty()) continue;
        const double symbol = recorder.measure({label->elementText(LabelFont::large, wrapper.theme)}).width;
        PaintedLabel painted{v->id, "", recorder.runs.front().second, recorder.runs,
                             std::max(symbol, model.options.fontSizeLarge) / 1.5, recorder.cleared};
        double right = painted.box.x + painted.box.width, bottom = painted.box.y + painted.box.height;
        for (const auto& [text, box] : recorder.runs) {
            painted.text += text;
            painted.box.x = std::min(painted.box.x, box.x);
            painted.box.y = std::min(painted.box.y, box.y);
            right = std::max(right, box.x + box.width);
            bottom = std::max(bottom, box.y + box.height);
        }
        painted.box.width = right - painted.box.x;
        painted.box.height = bottom - painted.box.y;
        labels.push_back(std::move(painted));
    }
    return labels;
}

} // namespace smilesdrawer::testing
