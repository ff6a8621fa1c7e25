// Keeping the labels of one part apart once it has its final orientation: labels are measured
// as the painter sets them; two that run into each other first try the other sides for their
// hydrogens and groups, then a turn of the side chain between them.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Labels/LabelFontMetrics.hpp"
#include "SmilesDrawer/Layout/LabelBoard.hpp"

namespace smilesdrawer {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int maximumRounds = 4;
constexpr std::size_t maximumBondsTried = 8;

bool segmentMeetsBox(Vector2 p, Vector2 q, const DrawingRect& box) {
    // Liang–Barsky clipping of p→q against the box.
    double t0 = 0, t1 = 1;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double edges[4][2] = {{-dx, p.x - box.x}, {dx, box.x + box.width - p.x}, {-dy, p.y - box.y},
                                {dy, box.y + box.height - p.y}};
    for (const auto& [d, r] : edges) {
        if (d == 0) {
            if (r < 0) return false;
            continue;
        }
        const double t = r / d;
        if (d < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace

void DrawerModel::separateLabels(const std::vector<std::int64_t>& part) {
    if (atomVisualization != DrawerOptions::AtomVisualization::default_ || part.size() < 2) return;
    const LabelFontMetrics metrics(options);
    std::vector<std::int64_t> labelled;
    for (const auto id : part)
        if (shownLabel(vertex(id))) labelled.push_back(id);
    if (labelled.size() < 2) return;
    // Other parts still stand where the layout left them: moves within the part count its own
    // clashes.
    std::vector<bool> inPart(graph->vertices.size(), false);
    for (const auto id : part) inPart[static_cast<std::size_t>(id)] = true;

    std::vector<std::pair<std::int64_t, std::int64_t>> bonds;
    for (const auto& e : graph->edges)
        if (e->bondType != Bond::noBond && vertex(e->sourceID).value->isDrawn && vertex(e->targetID).value->isDrawn &&
            std::binary_search(part.begin(), part.end(), e->sourceID))
            bonds.emplace_back(e->sourceID, e->targetID);

    std::vector<DrawingRect> boxes(labelled.size());
    const auto measure = [&](std::size_t i) {
        boxes[i] = labelBounds(vertex(labelled[i]), metrics, false).value_or(DrawingRect{});
    };
    const auto measureAll = [&] {
        for (std::size_t i = 0; i < labelled.size(); ++i) measure(i);
    };
    // A bond starts where the label's cleared disc ends; where the symbol's box reaches beyond
    // the disc, it counts from the box's corner, so that a bond crosses its own label only
    // where it runs through the hydrogens or groups, whatever side they take.
    const auto discOf = [&](std::int64_t id) {
        if (std::find(labelled.begin(), labelled.end(), id) == labelled.end()) return 0.0;
        const Label label(vertex(id), terminalCarbons, Vertex::Direction::right);
        const double symbol = metrics.width(label.elementText(LabelFont::large, theme).text, LabelFont::large);
        const double halfHeight = options.fontSizeLarge / 2 + CanvasWrapper::hydrogenWidth(metrics) / 2;
        return std::max(std::max(symbol, options.fontSizeLarge) / 1.5, std::hypot(symbol / 2, halfHeight));
    };
    std::vector<double> discs(graph->vertices.size(), 0.0);
    for (const auto id : labelled) discs[static_cast<std::size_t>(id)] = discOf(id);
    // The bonds as drawn between the discs, with their bounding boxes; renewed when atoms move.
    struct Segment {
        Vector2 p, q;
        DrawingRect extent;
    };
    std::vector<Segment> segments;
    const auto refreshSegments = [&] {
        segments.clear();
        for (const auto& [s, t] : bonds) {
            Vector2 p = *vertex(s).position, q = *vertex(t).position;
            const double length = p.distance(q);
            const double ds = discs[static_cast<std::size_t>(s)], dt = discs[static_cast<std::size_t>(t)];
            if (!(length > ds + dt)) continue;
            const Vector2 u = (q - p) / length;
            p += u * ds;
            q -= u * dt;
            segments.push_back({p, q, {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)}});
        }
    };
    const auto crossingsOf = [&](std::size_t i) {
        std::int64_t count = 0;
        const DrawingRect& box = boxes[i];
        for (const auto& segment : segments) {
            const auto& e = segment.extent;
            if (e.x > box.x + box.width || box.x > e.x + e.width || e.y > box.y + box.height || box.y > e.y + e.height)
                continue;
            count += segmentMeetsBox(segment.p, segment.q, box);
        }
        return count;
    };
    const auto score = [&] {
        LabelScore total;
        for (std::size_t i = 0; i < labelled.size(); ++i) {
            for (std::size_t j = i + 1; j < labelled.size(); ++j)
                if (meet(boxes[i], boxes[j])) {
                    ++total.overlaps;
                    total.overlapArea += sharedArea(boxes[i], boxes[j]);
                }
            total.crossings += crossingsOf(i);
        }
        return total;
    };
    // What changes with the labels i and j alone: their overlaps and crossings (a pair of the
    // two counted once); the rest of the score stays.
    const auto localScore = [&](std::size_t i, std::size_t j) {
        LabelScore local;
        for (std::size_t k = 0; k < labelled.size(); ++k) {
            const auto add = [&](std::size_t a, std::size_t b) {
                if (!meet(boxes[a], boxes[b])) return;
                ++local.overlaps;
                local.overlapArea += sharedArea(boxes[a], boxes[b]);
            };
            if (k != i) add(i, k);
            if (k != j && k != i && j != i) add(j, k);
        }
        local.crossings = crossingsOf(i) + (j != i ? crossingsOf(j) : 0);
        return local;
    };
    const auto shifted = [](LabelScore total, const LabelScore& from, const LabelScore& to) {
        total.overlaps += to.overlaps - from.overlaps;
        total.crossings += to.crossings - from.crossings;
        total.overlapArea += to.overlapArea - from.overlapArea;
        return total;
    };
    const auto overlapping = [&] {
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (std::size_t i = 0; i < labelled.size(); ++i)
            for (std::size_t j = i + 1; j < labelled.size(); ++j)
                if (meet(boxes[i], boxes[j])) pairs.emplace_back(i, j);
        return pairs;
    };

    measureAll();
    refreshSegments();
    LabelScore current = score();

    // The sides of each label of a pair, the one it has first.
    using Direction = Vertex::Direction;
    const Direction sides[] = {Direction::right, Direction::left, Direction::up, Direction::down};
    const auto trySides = [&](std::size_t i, std::size_t j) {
        Atom& a = *vertex(labelled[i]).value;
        Atom& b = *vertex(labelled[j]).value;
        std::optional<std::uint8_t> bestA = a.labelSide, bestB = b.labelSide;
        const LabelScore base = localScore(i, j);
        LabelScore best = base;
        for (const auto sa : sides) {
            a.labelSide = static_cast<std::uint8_t>(sa);
            measure(i);
            for (const auto sb : sides) {
                if (i == j && sb != sa) continue; // one label alone
                b.labelSide = static_cast<std::uint8_t>(sb);
                measure(j);
                if (const auto s = localScore(i, j); s < best) {
                    best = s;
                    bestA = a.labelSide;
                    bestB = b.labelSide;
                }
            }
        }
        a.labelSide = bestA;
        b.labelSide = bestB;
        measure(i);
        measure(j);
        current = shifted(current, base, best);
        // A charge that stands apart may stand at another corner, or in the text.
        for (const std::size_t k : {i, j}) {
            Atom& atom = *vertex(labelled[k]).value;
            if (!atom.bracket || atom.bracket->charge.value_or(0) == 0) continue;
            auto bestPlace = atom.chargePlace;
            const LabelScore before = localScore(k, k);
            LabelScore fewest = before;
            const auto label = shownLabel(vertex(labelled[k]));
            for (std::uint8_t place = 0; place <= std::size(Label::chargePlaces); ++place) {
                if (place > 0 && label && !label->chargePlaceIsFree(Label::chargePlaces[place - 1])) continue;
                atom.chargePlace = place;
                measure(k);
                if (const auto s = localScore(k, k); s.meetsLessThan(fewest)) {
                    fewest = s;
                    bestPlace = place;
                }
            }
            atom.chargePlace = bestPlace;
            measure(k);
            current = shifted(current, before, fewest);
        }
    };
    // Once no two labels meet, a label that a bond still runs through tries its other sides and
    // its charge other places, on its own.
    const auto clearStruckLabels = [&] {
        if (current.crossings == 0) return;
        for (std::size_t i = 0; i < labelled.size(); ++i)
            if (crossingsOf(i) > 0) trySides(i, i);
    };
    if (current.overlaps == 0 && current.crossings == 0) return;
    for (int round = 0; round < maximumRounds && current.overlaps > 0; ++round) {
        const auto before = current;
        for (const auto& [i, j] : overlapping()) trySides(i, j);
        if (!(current < before)) break;
    }
    if (current.overlaps == 0) return clearStruckLabels();

    // An end atom of a stereocentre (its drawn hydrogen) turns only within the gap its
    // neighbours leave it: the order of the bonds round the centre, which its wedge was read
    // from, stays, and no two neighbours come to stand straight or bent back through the centre
    // (wider than 160°, or than the widest gap before where that was wider), from which the
    // wedges would read the other hand or none.
    const auto widestGap = [&](const Vertex& centre) {
        const Vector2 c = *centre.position;
        std::vector<double> angles;
        for (const auto w : bondedNeighbours(centre))
            if (vertex(w).value->isDrawn) angles.push_back(std::atan2(vertex(w).position->y - c.y, vertex(w).position->x - c.x));
        if (angles.size() < 3) return 0.0;
        std::sort(angles.begin(), angles.end());
        double widest = angles.front() + 2 * pi - angles.back();
        for (std::size_t k = 1; k < angles.size(); ++k) widest = std::max(widest, angles[k] - angles[k - 1]);
        return widest;
    };
    {
        const auto clashes = clashScore(&inPart).count;
        const auto heldDoubleBonds = doubleBondsAsWritten();
        for (const auto& [i, j] : overlapping())
            for (const std::size_t k : {i, j}) {
                if (!meet(boxes[i], boxes[j])) break;
                const Vertex& end = vertex(labelled[k]);
                std::vector<std::int64_t> drawnBonds;
                for (const auto w : bondedNeighbours(end))
                    if (vertex(w).value->isDrawn) drawnBonds.push_back(w);
                if (drawnBonds.size() != 1) continue;
                const Vertex& centre = vertex(drawnBonds.front());
                if (!centre.value->isStereoCenter) continue;
                const Vector2 c = *centre.position;
                const auto angleOf = [&](const Vector2& p) { return std::atan2(p.y - c.y, p.x - c.x); };
                const double own = angleOf(*end.position);
                // The nearest neighbours either way round from the end atom.
                double before = -2 * pi, after = 2 * pi;
                for (const auto w : bondedNeighbours(centre)) {
                    if (w == end.id || !vertex(w).value->isDrawn) continue;
                    double d = std::remainder(angleOf(*vertex(w).position) - own, 2 * pi);
                    if (d > 0) after = std::min(after, d);
                    else before = std::max(before, d);
                }
                if (after - before > 2 * pi) continue;
                const double length = c.distance(*end.position);
                const Vector2 was = *end.position;
                const double widestAllowed = std::max(widestGap(centre), 8 * pi / 9) + 1e-9;
                LabelScore best = current;
                std::optional<Vector2> chosen;
                // At its bond's length first, then on a shorter bond where the gap is tight.
                for (const double shortening : {1.0, 0.8}) {
                    if (chosen) break;
                    for (const double share : {0.5, 0.35, 0.65, 0.25, 0.75}) {
                        const double angle = own + before + share * (after - before);
                        // No nearer a neighbour's bond than 30°.
                        if (angle - (own + before) < pi / 6 || (own + after) - angle < pi / 6) continue;
                        *end.position = c + Vector2(std::cos(angle), std::sin(angle)) * (length * shortening);
                        if (widestGap(centre) > widestAllowed) continue;
                        measure(k);
                        refreshSegments();
                        if (const auto s = score(); s < best && clashScore(&inPart).count <= clashes &&
                                                    keepsDoubleBondsAsWritten(heldDoubleBonds)) {
                            best = s;
                            chosen = *end.position;
                        }
                    }
                }
                *end.position = chosen.value_or(was);
                measure(k);
                refreshSegments();
                current = best;
            }
    }
    if (current.overlaps == 0) return clearStruckLabels();

    {
        LabelBoard board{inPart, labelled, boxes, [&] {
                             measureAll();
                             refreshSegments();
                         },
                         score, current};
        spreadCoordinationSpheres(board);
    }
    for (const auto& [i, j] : overlapping()) trySides(i, j);
    if (current.overlaps == 0) return clearStruckLabels();

    // Turns of a side chain between two labels still in each other's way: about an acyclic
    // single bond of the path between them whose ends are no stereocentres; a mirror image only
    // of a side without stereocentres. Kept when the labels fare better, no atoms come closer
    // and every double bond keeps its geometry.
    const auto heldDoubleBonds = doubleBondsAsWritten();
    const auto clashes = clashScore().count;
    for (int round = 0; round < maximumRounds && current.overlaps > 0; ++round) {
        const auto clashesNow = clashScore();
        const auto pairs = overlapping();
        std::vector<std::int64_t> candidates;
        for (const auto& [i, j] : pairs)
            for (const auto id : pathBonds(labelled[i], labelled[j])) {
                const Edge& e = *graph->edges[static_cast<std::size_t>(id)];
                if (e.bondType != Bond::single || vertex(e.sourceID).value->isStereoCenter ||
                    vertex(e.targetID).value->isStereoCenter)
                    continue;
                if (std::find(candidates.begin(), candidates.end(), id) == candidates.end() &&
                    candidates.size() < maximumBondsTried)
                    candidates.push_back(id);
            }
        struct Move {
            std::vector<bool> side;
            std::int64_t pivot, end;
            double angle;
        };
        std::optional<Move> best;
        LabelScore bestScore = current;
        for (const auto id : candidates) {
            const Edge& e = *graph->edges[static_cast<std::size_t>(id)];
            auto side = sideOfBond(e.sourceID, e.targetID);
            if (side.empty()) continue;
            std::int64_t pivot = e.targetID, end = e.sourceID;
            if (2 * std::count(side.begin(), side.end(), true) > static_cast<std::ptrdiff_t>(part.size())) {
                side = sideOfBond(e.targetID, e.sourceID);
                std::swap(pivot, end);
            }
            bool chiral = false;
            for (std::size_t k = 0; k < side.size(); ++k) chiral = chiral || (side[k] && graph->vertices[k]->value->isStereoCenter);
            const auto clashesAfterTurn = clashesWhileTurning(side, clashesNow);
            // Only the labels that move, and the pivot's, whose side follows its neighbours.
            const auto measureMoved = [&] {
                for (std::size_t i = 0; i < labelled.size(); ++i)
                    if (side[static_cast<std::size_t>(labelled[i])] || labelled[i] == pivot) measure(i);
            };
            // The labels as they stand, for after each trial.
            const auto unmoved = boxes;
            for (const double angle : {pi / 6, -pi / 6, pi / 3, -pi / 3, pi / 2, -pi / 2, 2 * pi / 3, -2 * pi / 3, 0.0}) {
                if (angle == 0 && chiral) continue;
                std::vector<std::pair<std::size_t, Vector2>> saved;
                for (std::size_t k = 0; k < side.size(); ++k)
                    if (side[k]) saved.emplace_back(k, *graph->vertices[k]->position);
                std::vector<Vector2> centres;
                for (const auto& ring : rings) centres.push_back(*ring->center);
                const Vector2 p = *vertex(pivot).position;
                const Vector2 axis = (*vertex(end).position - p).normalized();
                moveSide(side, [&](Vector2& q) { q.turnOrMirror(p, axis, angle); });
                measureMoved();
                refreshSegments();
                const auto s = score();
                if (s < bestScore && clashesAfterTurn().count <= clashes && keepsDoubleBondsAsWritten(heldDoubleBonds)) {
                    bestScore = s;
                    best = Move{side, pivot, end, angle};
                }
                for (const auto& [k, q] : saved) *graph->vertices[k]->position = q;
                for (std::size_t r = 0; r < rings.size(); ++r) *rings[r]->center = centres[r];
                boxes = unmoved;
            }
        }
        if (!best) break;
        const Vector2 p = *vertex(best->pivot).position;
        const Vector2 axis = (*vertex(best->end).position - p).normalized();
        const double angle = best->angle;
        moveSide(best->side, [&](Vector2& q) {
            if (angle != 0) q.rotateAround(p, angle);
            else q.mirrorAcross(p, axis);
        });
        measureAll();
        refreshSegments();
        current = score();
        for (const auto& [i, j] : overlapping()) trySides(i, j);
    }
    clearStruckLabels();
}

} // namespace smilesdrawer
