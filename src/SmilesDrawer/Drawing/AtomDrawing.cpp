// Drawing the atoms: element labels (with hydrogens and condensed groups), balls, points on
// straight force-laid ring atoms, or nothing for skeleton carbons; and the drawing bounds, which
// labels widen.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace smilesdrawer {

namespace {

constexpr ThemeColor debugRed{255, 59, 48};

bool isCarbon(Element element) { return element == Element::C || element == Element::c; }

double lineWidth(const AttributedText& line, const TextMeasurer& measurer) {
    double width = 0;
    for (const auto& run : line) width += measurer.width(run.text, run.font);
    return width;
}

} // namespace

bool DrawerModel::isLabelled(const Vertex& v) const {
    const Atom& atom = *v.value;
    const bool carbon = isCarbon(atom.effectiveElement());
    const bool terminal =
        (!terminalCarbons && carbon && !atom.hasAttachedPseudoElements) ? false : v.isTerminal();
    return atom.isDrawn && (!carbon || atom.drawExplicit || terminal || atom.hasAttachedPseudoElements);
}

void DrawerModel::drawVertices(Canvas& canvas, bool debug) const {
    using enum DrawerOptions::AtomVisualization;
    for (const auto& v : graph->vertices) {
        const Atom& atom = *v->value;
        const Element element = atom.effectiveElement();
        const Vector2& p = *v->position;
        if (atomVisualization == allballs) {
            canvasWrapper.drawBall(p.x, p.y, element, canvas);
        } else if (isLabelled(*v) || graph->vertices.size() == 1) {
            if (atomVisualization == balls) {
                canvasWrapper.drawBall(p.x, p.y, element, canvas);
            } else {
                const Label label(*v, terminalCarbons, v->labelDirection(graph->vertices, false));
                canvasWrapper.drawLabel(p.x, p.y, label, canvas);
            }
        } else if (v->neighbourCount == 2 && v->forcePositioned && v->neighbours.size() >= 2) {
            const double angle =
                Vector2::angleAtMiddlePoint(p, *vertex(v->neighbours[0]).position, *vertex(v->neighbours[1]).position);
            if (std::abs(angle - std::numbers::pi) < 0.1) canvasWrapper.drawPoint(p.x, p.y, element, canvas);
        }
        if (debug) {
            std::string ringbonds = "[";
            for (std::size_t i = 0; i < atom.ringbonds.size(); ++i)
                ringbonds += (i ? ", " : "") + atom.ringbonds[i].description();
            ringbonds += "]";
            canvasWrapper.drawDebugText("v: " + std::to_string(v->id) + " " + ringbonds, p.x, p.y, canvas);
        }
    }
    if (!debug) return;
    for (const auto& ring : rings) {
        canvas.fillDisc(*ring->center + canvasWrapper.offset, 2.0, debugRed);
        canvasWrapper.drawDebugText("r: " + std::to_string(ring->id), ring->center->x, ring->center->y, canvas);
    }
}

Vector2 DrawerModel::labelExtent(const Vertex& v, const TextMeasurer& measurer) const {
    if (atomVisualization != DrawerOptions::AtomVisualization::default_ || !v.value->isDrawn || !isLabelled(v))
        return {};
    const Label label(v, terminalCarbons, v.labelDirection(graph->vertices, false));
    const auto lines = label.labelText(measurer, canvasWrapper.theme);
    if (lines.empty()) return {};
    const double width = lineWidth(lines.front(), measurer);
    return {label.direction == Vertex::Direction::left ? -width : width, 0};
}

DrawingRect DrawerModel::drawingBounds(const TextMeasurer& measurer) const {
    double minX = 1e10, minY = 1e10, maxX = -1e10, maxY = -1e10;
    for (const auto& v : graph->vertices) {
        if (!v->value->isDrawn) continue;
        const Vector2 p = *v->position + labelExtent(*v, measurer);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const double padding = options.padding;
    return {minX - padding, minY - padding, (maxX + padding) - (minX - padding), (maxY + padding) - (minY - padding)};
}

} // namespace smilesdrawer
