// Drawing the atoms: element labels (with hydrogens and condensed groups), balls, points on
// straight force-laid ring atoms, or nothing for skeleton carbons; and the drawing bounds, which
// labels widen.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Labels/LabelFontMetrics.hpp"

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
    // Asked for every atom on every label pass: each reason is tested only while none before
    // it has decided, the cheap ones first.
    const Atom& atom = *v.value;
    if (!atom.isDrawn) return false;
    if (!isCarbon(atom.effectiveElement()) || atom.drawExplicit || atom.hasAttachedPseudoElements) return true;
    if (terminalCarbons && v.isTerminal()) return true;
    // A carbon with an isotope, a charge, hidden deuterium or another valence than 4 (a radical,
    // a carbene) shows them: "13C", "C-", "C²H₃", "CH". The hydrogen atoms added for a
    // stereocentre's bracket count among its bonds already.
    if (!atom.hiddenIsotopicHydrogens.empty()) return true;
    if (atom.bracket &&
        (atom.bracket->isotope || atom.bracket->charge.value_or(0) != 0 ||
         atom.bondCount + atom.aromaticBondSymbols + (atom.isPartOfAromaticRing ? 1 : 0) + atom.impliedHydrogens() != 4))
        return true;
    // So does a carbon without a drawn bond: methane beside a salt, or with its hydrogens hidden.
    for (const auto id : v.neighbours)
        if (const auto edge = graph->edgeBetween(v.id, id);
            edge && edge->bondType != Bond::noBond && vertex(id).value->isDrawn)
            return false;
    return true;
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
            if (atomVisualization == balls) canvasWrapper.drawBall(p.x, p.y, element, canvas);
            else canvasWrapper.drawLabel(p.x, p.y, *shownLabel(*v), canvas);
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

bool DrawerModel::showsLabel(const Vertex& v) const {
    return atomVisualization == DrawerOptions::AtomVisualization::default_ && v.value->isDrawn &&
           (isLabelled(v) || graph->vertices.size() == 1);
}

std::optional<Label> DrawerModel::shownLabel(const Vertex& v) const {
    if (!showsLabel(v)) return std::nullopt;
    Label label(v, terminalCarbons, Vertex::Direction::right);
    settleLabel(v, label);
    return label;
}

void DrawerModel::settleLabel(const Vertex& v, Label& label) const {
    const auto side = v.value->labelSide;
    label.direction = side ? static_cast<Vertex::Direction>(*side) : v.labelDirection(graph->vertices, false);
    label.standsAlone = false;
    label.chargeDirection.reset();
    // Label separation settles labels many times over: the directions go into one buffer. A
    // neutral label asks only whether a bond leaves it.
    const bool charged = label.charge != 0;
    thread_local std::vector<Vector2> bonds;
    bonds.clear();
    for (const auto id : v.neighbours)
        if (const auto edge = graph->edgeBetween(v.id, id); edge && edge->bondType != Bond::noBond)
            if (const Vertex& n = vertex(id); n.value->isDrawn) {
                const Vector2 d = *n.position - *v.position;
                if (d.length() > 0) {
                    bonds.push_back(d.normalized());
                    if (!charged) break;
                }
            }
    // A molecule or ion of one label reads as its formula whichever side the other parts lie:
    // "NH₄⁺", "CH₄", but hydrogen first before oxygen, sulfur and the halogens, "H₂O", "HCl".
    if (bonds.empty()) {
        const auto e = label.element;
        const bool hydrogensFirst = e == Element::O || e == Element::S || e == Element::Se || e == Element::Te ||
                                    e == Element::F || e == Element::Cl || e == Element::Br || e == Element::I;
        label.direction = hydrogensFirst && label.hydrogens > 0 && label.pseudoElements.empty()
                              ? Vertex::Direction::left
                              : Vertex::Direction::right;
        label.standsAlone = true;
    }
    if (!charged) return;
    // The place label separation chose for the charge holds while it stays on no hydrogens or
    // groups of the label and clear of the bonds: a label that has changed sides since, or a
    // bond that has turned, sends it to another.
    const LabelFontMetrics metrics(options);
    std::optional<Label::ChargeWidths> widths;
    const auto measuredWidths = [&]() -> const Label::ChargeWidths& {
        if (!widths) widths = label.chargeWidths(metrics);
        return *widths;
    };
    const auto chosen = v.value->chargePlace;
    const std::optional<Vector2> place =
        chosen && *chosen > 0 ? std::optional(Label::chargePlaces[*chosen - 1]) : std::nullopt;
    if (chosen && label.chargeFollowsSymbol() && (!place || label.chargePlaceIsFree(*place)) &&
        (bonds.empty() || label.chargeFreedom(measuredWidths(), place, bonds, options.fontSizeLarge,
                                              options.fontSizeSmall, options.bondLength) >= 0))
        label.chargeDirection = place;
    else if (label.chargeFollowsSymbol() && !bonds.empty())
        label.placeChargeClearOf(bonds, measuredWidths(), options.fontSizeLarge, options.fontSizeSmall,
                                 options.bondLength);
}

std::optional<DrawingRect> DrawerModel::labelBounds(const Vertex& v, const TextMeasurer& measurer, bool withDisc,
                                                    std::vector<DrawingRect>* parts) const {
    const auto shown = shownLabel(v);
    if (!shown) return std::nullopt;
    const auto geometry = labelGeometry(*shown, measurer);
    if (!geometry) return std::nullopt;
    return placedLabel(*geometry, shown->direction, *v.position, withDisc, parts);
}

std::optional<DrawerModel::LabelGeometry> DrawerModel::labelGeometry(const Label& label, const TextMeasurer& measurer) const {
    double leading = 0;
    const auto lines = label.labelText(measurer, canvasWrapper.theme, leading);
    if (lines.empty()) return std::nullopt;
    LabelGeometry g;
    g.symbol = measurer.width(label.elementText(LabelFont::large, canvasWrapper.theme).text, LabelFont::large);
    g.halfHydrogen = CanvasWrapper::hydrogenWidth(measurer) / 2;
    g.first = lineWidth(lines.front(), measurer);
    if (label.direction == Vertex::Direction::left) g.trailing = label.trailingWidth(measurer);
    else g.leading = leading;
    // A run's glyphs stand on its line's baseline, moved by its offset, as tall as its font.
    const auto runsOf = [&](const AttributedText& line) {
        std::vector<LabelGeometry::Run> runs;
        runs.reserve(line.size());
        for (const auto& run : line)
            runs.push_back({measurer.width(run.text, run.font), run.baselineOffset,
                            run.font == LabelFont::large ? options.fontSizeLarge : options.fontSizeSmall});
        return runs;
    };
    g.firstRuns = runsOf(lines.front());
    if (lines.size() > 1) {
        g.twoLines = true;
        g.second = lineWidth(lines[1], measurer);
        g.secondRuns = runsOf(lines[1]);
    }
    if (label.chargeDirection)
        if (const auto run = label.chargeRun(measurer, canvasWrapper.theme)) {
            g.chargeOffset = canvasWrapper.apartChargeCentre(Vector2(), label, measurer);
            // The sign's glyphs: its advance wide.
            g.chargeHalfWidth = measurer.width(run->text, LabelFont::small) / 2;
        }
    return g;
}

DrawingRect DrawerModel::placedLabel(const LabelGeometry& g, Vertex::Direction direction, const Vector2& position,
                                     bool withDisc, std::vector<DrawingRect>* parts) const {
    // The label as the canvas wrapper sets it: the symbol centred on the atom, raised marks and
    // lowered counts half an "H" off the baseline, a second line of hydrogens above or below,
    // and the cleared disc behind the symbol. The font size stands in for the glyph height.
    const double p = position.x, q = position.y;
    const double symbol = g.symbol;
    const double half = g.halfHydrogen;
    const double height = options.fontSizeLarge;
    const double first = g.first;
    double left = direction == Vertex::Direction::left ? p - first + symbol / 2 + g.trailing : p - symbol / 2 - g.leading;
    double right = left + first;
    double top = q - height / 2 - half;
    double bottom = q + height / 2 + half;
    // The glyphs of each run, for the bonds that may pass between them.
    const auto addRuns = [&](const std::vector<LabelGeometry::Run>& runs, double x, double baseline) {
        for (const auto& run : runs) {
            if (run.width > 0) parts->push_back({x, baseline + run.baselineOffset - run.size, run.width, run.size});
            x += run.width;
        }
    };
    if (parts) {
        parts->clear();
        addRuns(g.firstRuns, left, q + height / 2);
    }
    if (g.twoLines) {
        const double shift = height + half;
        right = std::max(right, p - symbol / 2 + g.second);
        if (parts) addRuns(g.secondRuns, p - symbol / 2, q + height / 2 + (direction == Vertex::Direction::up ? -shift : shift));
        if (direction == Vertex::Direction::up) top -= shift;
        else bottom += shift;
    }
    const double disc = withDisc ? std::max(symbol, options.fontSizeLarge) / 1.5 : 0;
    left = std::min(left, p - disc);
    right = std::max(right, p + disc);
    top = std::min(top, q - disc);
    bottom = std::max(bottom, q + disc);
    if (g.chargeOffset) {
        const Vector2 centre = position + *g.chargeOffset;
        // About a third of the small size either way.
        const double halfWidth = g.chargeHalfWidth;
        const double halfHeight = options.fontSizeSmall / 3;
        if (parts) parts->push_back({centre.x - halfWidth, centre.y - halfHeight, 2 * halfWidth, 2 * halfHeight});
        left = std::min(left, centre.x - halfWidth);
        right = std::max(right, centre.x + halfWidth);
        top = std::min(top, centre.y - halfHeight);
        bottom = std::max(bottom, centre.y + halfHeight);
    }
    return DrawingRect{left, top, right - left, bottom - top};
}

DrawingRect DrawerModel::drawingBounds(const TextMeasurer& measurer) const {
    double minX = 1e10, minY = 1e10, maxX = -1e10, maxY = -1e10;
    const auto include = [&](double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    for (const auto& v : graph->vertices) {
        if (!v->value->isDrawn) continue;
        include(v->position->x, v->position->y);
        if (const auto box = labelBounds(*v, measurer)) {
            include(box->x, box->y);
            include(box->x + box->width, box->y + box->height);
        }
    }
    const double padding = options.padding;
    return {minX - padding, minY - padding, (maxX + padding) - (minX - padding), (maxY + padding) - (minY - padding)};
}

} // namespace smilesdrawer
