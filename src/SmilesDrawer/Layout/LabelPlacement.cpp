// Keeping the labels of one part apart once it has its final orientation: labels are measured
// as the painter sets them; two that run into each other first try the other sides for their
// hydrogens and groups, then a turn of the side chain between them.

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Labels/LabelFontMetrics.hpp"
#include "SmilesDrawer/Layout/LabelBoard.hpp"

namespace smilesdrawer {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int maximumRounds = 4;
constexpr std::size_t maximumBondsTried = 8;
constexpr std::ptrdiff_t largestStruckSide = 16;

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

/// A print of a label's side, charge place and places to tell measurements apart by; equal
/// states give equal prints (a zero of either sign counts as one).
std::uint64_t fingerprint(std::optional<std::uint8_t> side, std::optional<std::uint8_t> chargePlace,
                          const std::vector<Vector2>& places) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const auto mix = [&](std::uint64_t word) {
        h ^= word;
        h *= 0x100000001b3ULL;
        h ^= h >> 29;
    };
    mix((side ? 0x100u + *side : 0u) | (chargePlace ? 0x100u + *chargePlace : 0u) << 12);
    for (const auto& p : places) {
        mix(std::bit_cast<std::uint64_t>(p.x + 0.0));
        mix(std::bit_cast<std::uint64_t>(p.y + 0.0));
    }
    return h;
}

/// How far along p→q (0 to 1) the segment leaves the box it starts in; 0 when p lies outside.
double segmentExit(Vector2 p, Vector2 q, const DrawingRect& box) {
    if (p.x < box.x || p.x > box.x + box.width || p.y < box.y || p.y > box.y + box.height) return 0;
    double t = 1;
    const double dx = q.x - p.x, dy = q.y - p.y;
    if (dx > 0) t = std::min(t, (box.x + box.width - p.x) / dx);
    if (dx < 0) t = std::min(t, (box.x - p.x) / dx);
    if (dy > 0) t = std::min(t, (box.y + box.height - p.y) / dy);
    if (dy < 0) t = std::min(t, (box.y - p.y) / dy);
    return t;
}

/// Whether a turn takes no substituent into its own ring: the count after it against the count
/// as the drawing stood, made once and only where the turn leaves one inside, with the places of
/// `stood` put back for it.
bool takesNoneIn(DrawerModel& model, std::optional<std::int64_t>& stoodCount,
                 const std::vector<std::pair<std::size_t, Vector2>>& stood) {
    const auto inside = model.substituentsInsideRings(nullptr, true);
    if (inside == 0) return true;
    if (!stoodCount) {
        auto& vertices = model.graph->vertices;
        std::vector<std::pair<std::size_t, Vector2>> turned;
        for (const auto& [k, q] : stood) turned.emplace_back(k, *vertices[k]->position);
        for (const auto& [k, q] : stood) *vertices[k]->position = q;
        stoodCount = model.substituentsInsideRings(nullptr, true);
        for (const auto& [k, q] : turned) *vertices[k]->position = q;
    }
    return inside <= *stoodCount;
}

} // namespace

void DrawerModel::separateLabels(const std::vector<std::int64_t>& part) {
    if (atomVisualization != DrawerOptions::AtomVisualization::default_ || part.size() < 2) return;
    const LabelFontMetrics metrics(options);
    std::vector<std::int64_t> labelled;
    for (const auto id : part)
        if (showsLabel(vertex(id))) labelled.push_back(id);
    if (labelled.empty()) return;
    std::vector<std::ptrdiff_t> labelIndex(graph->vertices.size(), -1);
    for (std::size_t i = 0; i < labelled.size(); ++i) labelIndex[static_cast<std::size_t>(labelled[i])] = static_cast<std::ptrdiff_t>(i);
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
    // Each label's lines and charge apart: a bond through the label strikes one of them.
    std::vector<std::vector<DrawingRect>> pieces(labelled.size());
    // A box follows from the label's side and charge place and from where its atom and the
    // atom's neighbours stand, nothing else that changes here; the passes below try the same
    // few again and again, so each is measured once while those stay.
    struct Measured {
        std::uint64_t print; // of the side, the charge place and the places, to pass over the others fast
        std::optional<std::uint8_t> side, chargePlace;
        // Where in the stores below its places (the atom's, then its neighbours') and its pieces are.
        std::size_t places, pieces, pieceCount;
        DrawingRect box;
    };
    // The places and pieces of every measurement, one after the other.
    std::vector<Vector2> placeStore;
    std::vector<DrawingRect> pieceStore;
    constexpr std::size_t measuredKept = 32;
    // Each label made once from its atom and settled again as its side and neighbours change;
    // its geometry kept for each reading it takes (side, formula reading, charge place), which
    // with where the atom stands is all its box follows from.
    std::vector<Label> labels;
    labels.reserve(labelled.size());
    for (const auto id : labelled) labels.emplace_back(vertex(id), terminalCarbons, Vertex::Direction::right);
    struct Reading {
        Vertex::Direction direction;
        bool standsAlone;
        std::optional<Vector2> charge;
        std::optional<LabelGeometry> geometry;
    };
    std::vector<std::vector<Reading>> readings(labelled.size());
    // The readings of labels without groups or isotopic hydrogens, which their element, mass
    // number, charge and hydrogens settle, shared by all labels alike.
    struct PlainReading {
        Element element;
        std::int64_t isotope, charge, hydrogens;
        bool chargeAfterGroups;
        Reading reading;
    };
    std::vector<PlainReading> plainReadings;
    std::vector<std::vector<Measured>> measured(labelled.size());
    // The slot of each label's kept measurements that the next one takes once all are taken.
    std::vector<std::size_t> nextKept(labelled.size(), 0);
    std::vector<Vector2> places;
    const auto measure = [&](std::size_t i) {
        const Vertex& v = vertex(labelled[i]);
        const auto side = v.value->labelSide, chargePlace = v.value->chargePlace;
        places.clear();
        places.push_back(*v.position);
        for (const auto id : v.neighbours) places.push_back(*vertex(id).position);
        const std::uint64_t print = fingerprint(side, chargePlace, places);
        auto& kept = measured[i];
        // No two kept stand alike, so the first found is the only one.
        for (const auto& m : kept)
            if (m.print == print && m.side == side && m.chargePlace == chargePlace &&
                std::equal(places.begin(), places.end(), placeStore.begin() + static_cast<std::ptrdiff_t>(m.places))) {
                boxes[i] = m.box;
                const auto first = pieceStore.begin() + static_cast<std::ptrdiff_t>(m.pieces);
                pieces[i].assign(first, first + static_cast<std::ptrdiff_t>(m.pieceCount));
                return;
            }
        Label& label = labels[i];
        settleLabel(v, label);
        auto& known = readings[i];
        auto reading = std::find_if(known.begin(), known.end(), [&](const Reading& r) {
            return r.direction == label.direction && r.standsAlone == label.standsAlone && r.charge == label.chargeDirection;
        });
        if (reading == known.end()) {
            // Another place of a charge set apart moves the charge alone: the text stays.
            const auto sameText = std::find_if(known.begin(), known.end(), [&](const Reading& r) {
                return r.direction == label.direction && r.standsAlone == label.standsAlone && r.charge &&
                       label.chargeDirection && r.geometry && r.geometry->chargeOffset;
            });
            std::optional<LabelGeometry> geometry;
            if (sameText != known.end()) {
                geometry = sameText->geometry;
                geometry->chargeOffset = canvasWrapper.apartChargeCentre(Vector2(), label, metrics);
            } else if (label.pseudoElements.empty() && label.isotopicHydrogens.empty()) {
                // Labels of one kind (the O⁺ round a metal) read alike on the same side.
                const auto alike = std::find_if(plainReadings.begin(), plainReadings.end(), [&](const PlainReading& r) {
                    return r.element == label.element && r.isotope == label.isotope && r.charge == label.charge &&
                           r.hydrogens == label.hydrogens && r.chargeAfterGroups == label.chargeAfterGroups &&
                           r.reading.direction == label.direction && r.reading.standsAlone == label.standsAlone &&
                           r.reading.charge == label.chargeDirection;
                });
                if (alike != plainReadings.end()) {
                    geometry = alike->reading.geometry;
                } else {
                    geometry = labelGeometry(label, metrics);
                    plainReadings.push_back({label.element, label.isotope, label.charge, label.hydrogens,
                                             label.chargeAfterGroups,
                                             {label.direction, label.standsAlone, label.chargeDirection, geometry}});
                }
            } else {
                geometry = labelGeometry(label, metrics);
            }
            reading = known.insert(known.end(), {label.direction, label.standsAlone, label.chargeDirection, std::move(geometry)});
        }
        boxes[i] = reading->geometry ? placedLabel(*reading->geometry, label.direction, *v.position, false, &pieces[i])
                                     : DrawingRect{};
        // Once all slots are taken the oldest gives way.
        const Measured m{print, side, chargePlace, placeStore.size(), pieceStore.size(), pieces[i].size(), boxes[i]};
        placeStore.insert(placeStore.end(), places.begin(), places.end());
        pieceStore.insert(pieceStore.end(), pieces[i].begin(), pieces[i].end());
        if (kept.size() < measuredKept) {
            if (kept.empty()) kept.reserve(measuredKept);
            kept.push_back(m);
        } else {
            kept[nextKept[i]] = m;
            nextKept[i] = (nextKept[i] + 1) % measuredKept;
        }
    };
    const auto measureAll = [&] {
        for (std::size_t i = 0; i < labelled.size(); ++i) measure(i);
    };
    // A bond starts where the label's cleared disc ends, as painted. Its own label it strikes
    // only beyond the symbol's box (the hydrogens, groups or a charge), whatever side they take.
    std::vector<double> symbolWidths(graph->vertices.size(), 0.0), discs(graph->vertices.size(), 0.0);
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        // The symbol follows from the element alone, which settling a label leaves.
        const auto id = labelled[i];
        const double symbol = metrics.width(labels[i].elementText(LabelFont::large, theme).text, LabelFont::large);
        symbolWidths[static_cast<std::size_t>(id)] = symbol;
        discs[static_cast<std::size_t>(id)] = std::max(symbol, options.fontSizeLarge) / 1.5;
    }
    const double symbolHalfHeight = options.fontSizeLarge / 2 + CanvasWrapper::hydrogenWidth(metrics) / 2;
    const auto symbolBoxOf = [&](std::int64_t id) {
        const double symbol = symbolWidths[static_cast<std::size_t>(id)];
        const Vector2 p = *vertex(id).position;
        return DrawingRect{p.x - symbol / 2, p.y - symbolHalfHeight, symbol, 2 * symbolHalfHeight};
    };
    // The bonds as drawn between the discs, with their bounding boxes; renewed when atoms move.
    struct Segment {
        std::int64_t s, t;
        Vector2 p, q;
        DrawingRect extent;
    };
    std::vector<Segment> segments;
    // The bonds through each label found since the segments were last renewed: the sides tried
    // come back to the same boxes many times over.
    struct Crossed {
        DrawingRect box;
        Vector2 at;
        bool piecewise;
        std::int64_t count;
    };
    std::vector<std::vector<Crossed>> crossed(labelled.size());
    const auto refreshSegments = [&] {
        for (auto& found : crossed) found.clear();
        segments.clear();
        for (const auto& [s, t] : bonds) {
            Vector2 p = *vertex(s).position, q = *vertex(t).position;
            const double length = p.distance(q);
            const double ds = discs[static_cast<std::size_t>(s)], dt = discs[static_cast<std::size_t>(t)];
            if (!(length > ds + dt)) continue;
            const Vector2 u = (q - p) / length;
            p += u * ds;
            q -= u * dt;
            segments.push_back({s, t, p, q, {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)}});
        }
    };
    // A bond that grazes a label's edge (half a unit in) does not strike it. While labels are
    // parted it counts against the whole box of a label; once they stand apart, against its
    // lines and charge alone, between which it may pass.
    bool piecewise = false;
    const auto strikes = [&](const Segment& segment, std::size_t i) {
        const auto id = labelled[i];
        Vector2 from = segment.p, to = segment.q;
        if (segment.s == id || segment.t == id) {
            // From the label's atom outwards: the part beyond the symbol's box.
            if (segment.t == id) std::swap(from, to);
            const double exit = segmentExit(from, to, symbolBoxOf(id));
            if (exit >= 1) return false;
            from += (to - from) * exit;
        }
        const auto meets = [&](const DrawingRect& b) {
            return segmentMeetsBox(from, to, {b.x + 0.5, b.y + 0.5, b.width - 1, b.height - 1});
        };
        return piecewise ? std::any_of(pieces[i].begin(), pieces[i].end(), meets) : meets(boxes[i]);
    };
    const auto crossingsOf = [&](std::size_t i) {
        const DrawingRect& box = boxes[i];
        const Vector2 at = *vertex(labelled[i]).position;
        auto& found = crossed[i];
        for (const auto& seen : found)
            if (seen.piecewise == piecewise && seen.at == at && seen.box.x == box.x && seen.box.y == box.y &&
                seen.box.width == box.width && seen.box.height == box.height)
                return seen.count;
        std::int64_t count = 0;
        for (const auto& segment : segments) {
            const auto& e = segment.extent;
            if (e.x > box.x + box.width || box.x > e.x + e.width || e.y > box.y + box.height || box.y > e.y + e.height)
                continue;
            count += strikes(segment, i);
        }
        if (found.size() == measuredKept) found.clear();
        found.push_back({box, at, piecewise, count});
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
    // The part of the score that changes when the marked atoms move (and their labels are
    // measured again): the overlaps of their labels, the crossings of their labels by any bond
    // and of any label by a bond with a marked end. A trial move compares this part alone.
    // Its working lists, kept from call to call.
    std::vector<std::size_t> movedLabels;
    std::vector<bool> labelMoved;
    std::vector<const Segment*> movedSegments;
    const auto movedScore = [&](const std::vector<bool>& moved) {
        LabelScore total;
        const auto isMoved = [&](std::int64_t id) { return moved[static_cast<std::size_t>(id)]; };
        movedLabels.clear();
        labelMoved.assign(labelled.size(), false);
        for (std::size_t i = 0; i < labelled.size(); ++i)
            if (isMoved(labelled[i])) {
                movedLabels.push_back(i);
                labelMoved[i] = true;
            }
        movedSegments.clear();
        for (const auto& segment : segments)
            if (isMoved(segment.s) || isMoved(segment.t)) movedSegments.push_back(&segment);
        const auto crossing = [&](const Segment& segment, std::size_t i) {
            const auto& e = segment.extent;
            const DrawingRect& box = boxes[i];
            if (e.x > box.x + box.width || box.x > e.x + e.width || e.y > box.y + box.height || box.y > e.y + e.height)
                return false;
            return strikes(segment, i);
        };
        for (const auto i : movedLabels) {
            for (std::size_t j = 0; j < labelled.size(); ++j)
                if (j != i && !(labelMoved[j] && j < i) && meet(boxes[i], boxes[j])) {
                    ++total.overlaps;
                    total.overlapArea += sharedArea(boxes[i], boxes[j]);
                }
            for (const auto& segment : segments) total.crossings += crossing(segment, i);
        }
        for (std::size_t i = 0; i < labelled.size(); ++i)
            if (!labelMoved[i])
                for (const auto* segment : movedSegments) total.crossings += crossing(*segment, i);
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

    // Each place of label k's charge that its hydrogens and groups leave free, as its side
    // stands, measured and given to `tried`; the place the atom had is not put back.
    const auto tryChargePlaces = [&](std::size_t k, const auto& tried) {
        Atom& atom = *vertex(labelled[k]).value;
        settleLabel(vertex(labelled[k]), labels[k]);
        for (std::uint8_t place = 0; place <= std::size(Label::chargePlaces); ++place) {
            if (place > 0 && !labels[k].chargePlaceIsFree(Label::chargePlaces[place - 1])) continue;
            atom.chargePlace = place;
            measure(k);
            tried(place);
        }
    };

    // The sides of each label of a pair, the one it has first.
    using Direction = Vertex::Direction;
    const Direction sides[] = {Direction::right, Direction::left, Direction::up, Direction::down};
    const auto trySides = [&](std::size_t i, std::size_t j) {
        Atom& a = *vertex(labelled[i]).value;
        Atom& b = *vertex(labelled[j]).value;
        std::optional<std::uint8_t> bestA = a.labelSide, bestB = b.labelSide, bestCharge = a.chargePlace;
        const LabelScore base = localScore(i, j);
        LabelScore best = base;
        // A label alone tries the places of its charge with each side: the side a bond leaves
        // free may be one where the charge must stand apart.
        const bool charged = i == j && a.bracket && a.bracket->charge.value_or(0) != 0;
        const auto chargeWas = a.chargePlace;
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
                    bestCharge = a.chargePlace;
                }
                if (!charged) continue;
                tryChargePlaces(i, [&](std::uint8_t place) {
                    if (const auto s = localScore(i, i); s < best) {
                        best = s;
                        bestA = bestB = a.labelSide;
                        bestCharge = place;
                    }
                });
                a.chargePlace = chargeWas;
                measure(i);
            }
        }
        a.labelSide = bestA;
        b.labelSide = bestB;
        a.chargePlace = bestCharge;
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
            tryChargePlaces(k, [&](std::uint8_t place) {
                if (const auto s = localScore(k, k); s.meetsLessThan(fewest)) {
                    fewest = s;
                    bestPlace = place;
                }
            });
            atom.chargePlace = bestPlace;
            measure(k);
            current = shifted(current, before, fewest);
        }
    };
    // An end atom turns only within the gap its neighbours leave it, no nearer a neighbour's
    // bond than 30°, so the order of the bonds round its centre stays. At a stereocentre, whose
    // wedges were read from that order, no two neighbours may come to stand straight or bent
    // back through the centre either (wider than 160°, or than the widest gap before where that
    // was wider), from which the wedges would read the other hand or none. Kept when the labels
    // fare better, no atoms come closer and every double bond keeps its geometry.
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
    // At every place the end atom tries, its label tries each of its sides (a turned COOH may
    // have to read HOOC), or with `centreSides` the label of the centre does: the turn may free a
    // side of it.
    const auto turnEndAtom = [&](std::size_t k, std::optional<std::size_t> centreSides = std::nullopt) {
        const std::size_t sidesOf = centreSides.value_or(k);
        const Vertex& end = vertex(labelled[k]);
        std::vector<std::int64_t> drawnBonds;
        for (const auto w : bondedNeighbours(end))
            if (vertex(w).value->isDrawn) drawnBonds.push_back(w);
        if (drawnBonds.size() != 1) return;
        const Vertex& centre = vertex(drawnBonds.front());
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
        if (after - before > 2 * pi) return;
        const bool stereo = centre.value->isStereoCenter;
        // Only the end atom moves: of the part's clashes only those with it and its bond can
        // change, and they alone are counted where every atom of the part has a place.
        const bool placed = std::all_of(part.begin(), part.end(), [&](std::int64_t id) {
            const Vector2& p = *vertex(id).position;
            return std::isfinite(p.x) && std::isfinite(p.y);
        });
        std::vector<bool> endAlone(graph->vertices.size(), false);
        endAlone[static_cast<std::size_t>(end.id)] = true;
        const auto clashesNow = [&] {
            return placed ? clashesAcross(endAlone, &inPart).count : clashScore(&inPart).count;
        };
        const auto clashes = clashesNow();
        const auto heldDoubleBonds = doubleBondsAsWritten();
        const double length = c.distance(*end.position);
        const Vector2 was = *end.position;
        // No turn takes the end atom into its own ring; the count as it stood is made only when
        // a turn leaves one inside.
        std::optional<std::int64_t> insideRings;
        const double widestAllowed = std::max(widestGap(centre), 8 * pi / 9) + 1e-9;
        std::vector<bool> moved(graph->vertices.size(), false);
        moved[static_cast<std::size_t>(end.id)] = true;
        moved[static_cast<std::size_t>(labelled[sidesOf])] = true;
        Atom& sided = *vertex(labelled[sidesOf]).value;
        const auto sideWas = sided.labelSide;
        auto sideChosen = sideWas;
        refreshSegments();
        const LabelScore from = movedScore(moved);
        LabelScore best = current;
        std::optional<Vector2> chosen;
        // At its bond's length first, then on a shorter bond where the gap is tight.
        for (const double shortening : {1.0, 0.8}) {
            if (chosen) break;
            for (const double share : {0.5, 0.35, 0.65, 0.25, 0.75}) {
                const double angle = own + before + share * (after - before);
                if (angle - (own + before) < pi / 6 || (own + after) - angle < pi / 6) continue;
                *end.position = c + Vector2(std::cos(angle), std::sin(angle)) * (length * shortening);
                if (stereo && widestGap(centre) > widestAllowed) continue;
                measure(k);
                refreshSegments();
                std::optional<LabelScore> found;
                std::optional<std::uint8_t> foundSide = sideWas;
                const auto consider = [&] {
                    if (const auto s = shifted(current, from, movedScore(moved)); (!found || s < *found) && s < best) {
                        found = s;
                        foundSide = sided.labelSide;
                    }
                };
                for (const auto side : sides) {
                    sided.labelSide = static_cast<std::uint8_t>(side);
                    measure(sidesOf);
                    consider();
                }
                if (found && clashesNow() <= clashes && keepsDoubleBondsAsWritten(heldDoubleBonds) &&
                    takesNoneIn(*this, insideRings, {{static_cast<std::size_t>(end.id), was}})) {
                    best = *found;
                    chosen = *end.position;
                    sideChosen = foundSide;
                }
            }
        }
        *end.position = chosen.value_or(was);
        sided.labelSide = chosen ? sideChosen : sideWas;
        measure(sidesOf);
        measure(k);
        refreshSegments();
        current = best;
    };

    // Turns of a side chain about an acyclic single bond (one written "/" or "\" as well) on the
    // paths between the atoms of each pair: no end of it a stereocentre; a mirror image only of
    // a side without stereocentres. Kept when the labels fare better, no atoms come closer and
    // every double bond keeps its geometry. For a label a bond runs through the mirror image is
    // tried first: it keeps the angles the layout gave, where a turn that parts two labels may
    // have to bend them.
    const auto turnSideChains = [&](const std::vector<std::pair<std::int64_t, std::int64_t>>& between, bool mirrorFirst) {
        const auto heldDoubleBonds = doubleBondsAsWritten();
        const auto clashes = clashScore().count;
        const auto clashesNow = clashScore();
        // No turn takes a substituent into its own ring; the count as the drawing stood is made
        // only when a turn leaves one inside.
        std::optional<std::int64_t> insideRings;
        std::vector<std::int64_t> candidates;
        for (const auto& [from, to] : between)
            for (const auto id : pathBonds(from, to)) {
                const Edge& e = *graph->edges[static_cast<std::size_t>(id)];
                if (!isSingleBond(e.bondType) || vertex(e.sourceID).value->isStereoCenter ||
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
            // A bond through a label is worth a turn of a small side chain alone (a group, a
            // ring with its substituents), not of half the drawing.
            if (mirrorFirst && std::count(side.begin(), side.end(), true) > largestStruckSide) continue;
            bool chiral = false;
            for (std::size_t k = 0; k < side.size(); ++k) chiral = chiral || (side[k] && graph->vertices[k]->value->isStereoCenter);
            const auto clashesAfterTurn = clashesWhileTurning(side, clashesNow);
            // Only the labels that move, and the pivot's, whose side follows its neighbours.
            auto moved = side;
            moved[static_cast<std::size_t>(pivot)] = true;
            const auto measureMoved = [&] {
                for (std::size_t i = 0; i < labelled.size(); ++i)
                    if (moved[static_cast<std::size_t>(labelled[i])]) measure(i);
            };
            refreshSegments();
            const LabelScore from = movedScore(moved);
            // The labels as they stand, for after each trial.
            const auto unmoved = boxes;
            const auto unmovedPieces = pieces;
            for (const double turn : {pi / 6, -pi / 6, pi / 3, -pi / 3, pi / 2, -pi / 2, 2 * pi / 3, -2 * pi / 3, 0.0}) {
                const double angle = !mirrorFirst ? turn : turn == 0 ? pi / 6 : turn == pi / 6 ? 0.0 : turn;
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
                const auto s = shifted(current, from, movedScore(moved));
                if (s < bestScore && clashesAfterTurn().count <= clashes && keepsDoubleBondsAsWritten(heldDoubleBonds) &&
                    takesNoneIn(*this, insideRings, saved)) {
                    bestScore = s;
                    best = Move{side, pivot, end, angle};
                }
                for (const auto& [k, q] : saved) *graph->vertices[k]->position = q;
                for (std::size_t r = 0; r < rings.size(); ++r) *rings[r]->center = centres[r];
                boxes = unmoved;
                pieces = unmovedPieces;
            }
        }
        refreshSegments();
        if (!best) return false;
        const Vector2 p = *vertex(best->pivot).position;
        const Vector2 axis = (*vertex(best->end).position - p).normalized();
        const double angle = best->angle;
        moveSide(best->side, [&](Vector2& q) { q.turnOrMirror(p, axis, angle); });
        measureAll();
        refreshSegments();
        current = score();
        return true;
    };

    // Once no two labels meet, a label that a bond still runs through tries its other sides and
    // its charge other places on its own, then a turn of its end atom, then of a side chain
    // between it and the bond.
    const auto clearStruckLabels = [&] {
        piecewise = true;
        refreshSegments();
        current = score();
        if (current.crossings == 0) return;
        for (std::size_t i = 0; i < labelled.size(); ++i)
            if (crossingsOf(i) > 0) trySides(i, i);
        for (int round = 0; round < 2 && current.crossings > 0; ++round) {
            const auto before = current;
            for (std::size_t i = 0; i < labelled.size(); ++i) {
                if (crossingsOf(i) == 0) continue;
                turnEndAtom(i);
                // Or a labelled end atom of its own, which may leave a side of it free.
                for (const auto w : bondedNeighbours(vertex(labelled[i])))
                    if (const auto k = labelIndex[static_cast<std::size_t>(w)]; k >= 0 && crossingsOf(i) > 0) {
                        turnEndAtom(static_cast<std::size_t>(k), i);
                    }
                if (crossingsOf(i) == 0) continue;
                std::vector<std::pair<std::int64_t, std::int64_t>> between;
                for (const auto& segment : segments)
                    if (strikes(segment, i))
                        for (const auto id : {segment.s, segment.t}) between.emplace_back(labelled[i], id);
                if (turnSideChains(between, true))
                    for (std::size_t k = 0; k < labelled.size(); ++k)
                        if (crossingsOf(k) > 0) trySides(k, k);
            }
            if (!(current < before)) break;
        }
    };
    if (current.overlaps == 0 && current.crossings == 0) return;
    for (int round = 0; round < maximumRounds && current.overlaps > 0; ++round) {
        const auto before = current;
        for (const auto& [i, j] : overlapping()) trySides(i, j);
        if (!(current < before)) break;
    }
    if (current.overlaps == 0) return clearStruckLabels();

    for (const auto& [i, j] : overlapping())
        for (const std::size_t k : {i, j}) {
            if (!meet(boxes[i], boxes[j])) break;
            turnEndAtom(k);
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

    // Side chains between two labels still in each other's way.
    for (int round = 0; round < maximumRounds && current.overlaps > 0; ++round) {
        std::vector<std::pair<std::int64_t, std::int64_t>> between;
        for (const auto& [i, j] : overlapping()) between.emplace_back(labelled[i], labelled[j]);
        if (!turnSideChains(between, false)) break;
        for (const auto& [i, j] : overlapping()) trySides(i, j);
    }
    clearStruckLabels();
}

} // namespace smilesdrawer
