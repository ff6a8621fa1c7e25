// Round a metal the labels of its ligands crowd in one bond away, closer than their glyphs
// allow, the ligands are moved as wholes until the labels stand apart.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Layout/LabelBoard.hpp"

namespace smilesdrawer {

namespace {
constexpr double pi = std::numbers::pi;
} // namespace

// Each ligand, a piece the part falls into without the metal, moves as a whole: first turned
// about the metal so that the ligands stand evenly round it, then pushed out along the line
// from the metal through its donor atoms, in steps; last, where chelate rings crowd a metal
// they share, the chelates are drawn again as regular polygons and the whole part larger about
// the metal. Each step stays only where the labels fare better, no atoms of the part come
// closer and every double bond keeps its geometry. A ligand wrapped round its metal (a
// porphyrin, EDTA) is only drawn larger; a metal at or next to a stereocentre, whose wedges
// were read from the bonds as they are, stays as it is.
void DrawerModel::spreadCoordinationSpheres(LabelBoard& board) {
    const auto& inPart = board.inPart;
    const auto& labelled = board.labelled;
    auto& boxes = board.boxes;
    auto& current = board.current;
    const auto clashesBefore = clashScore(&inPart).count;
    const auto doubleBondsBefore = doubleBondsAsWritten();
    // A ligand pushed off its metal stretches its chelate ring: a substituent by the donor (an
    // N-methyl) may come to stand inside it, read as part of the ring.
    const auto outlines = ringOutlines();
    const auto insideBefore = atomsInsideRings(outlines);
    std::vector<std::size_t> labelIndex(graph->vertices.size(), labelled.size());
    for (std::size_t i = 0; i < labelled.size(); ++i) labelIndex[static_cast<std::size_t>(labelled[i])] = i;
    for (const auto metal : labelled) {
        const Vertex& m = vertex(metal);
        if (!isMetal(m.value->effectiveElement()) || m.value->isStereoCenter) continue;
        std::vector<std::int64_t> donors;
        for (const auto w : m.neighbours)
            if (const auto e = graph->edgeBetween(metal, w); e && e->bondType != Bond::noBond && vertex(w).value->isDrawn)
                donors.push_back(w);
        if (donors.size() < 2 ||
            std::any_of(donors.begin(), donors.end(), [&](auto w) { return vertex(w).value->isStereoCenter; }))
            continue;
        std::vector<bool> crowding(labelled.size(), false);
        crowding[labelIndex[static_cast<std::size_t>(metal)]] = true;
        for (const auto w : donors)
            if (labelIndex[static_cast<std::size_t>(w)] < labelled.size()) crowding[labelIndex[static_cast<std::size_t>(w)]] = true;
        // With a little room to spare: the painter's glyphs are not quite the boxes measured.
        const auto crowdedPairs = [&] {
            constexpr double room = 4;
            const auto grown = [&](DrawingRect box) {
                box.x -= room / 2;
                box.y -= room / 2;
                box.width += room;
                box.height += room;
                return box;
            };
            std::int64_t count = 0;
            for (std::size_t i = 0; i < labelled.size(); ++i)
                for (std::size_t j = i + 1; j < labelled.size(); ++j)
                    count += crowding[i] && crowding[j] && meet(grown(boxes[i]), grown(boxes[j]));
            return count;
        };
        if (crowdedPairs() == 0) continue;

        const Vector2 centre = *m.position;
        struct Ligand {
            std::vector<bool> atoms;
            std::vector<std::int64_t> donors;
        };
        std::vector<Ligand> ligands;
        std::vector<bool> taken(graph->vertices.size(), false);
        taken[static_cast<std::size_t>(metal)] = true;
        for (const auto donor : donors) {
            if (taken[static_cast<std::size_t>(donor)]) continue;
            Ligand ligand{std::vector<bool>(graph->vertices.size(), false), {}};
            std::vector<std::int64_t> stack{donor};
            ligand.atoms[static_cast<std::size_t>(donor)] = taken[static_cast<std::size_t>(donor)] = true;
            while (!stack.empty()) {
                const auto u = stack.back();
                stack.pop_back();
                for (const auto w : vertex(u).neighbours) {
                    const auto e = graph->edgeBetween(u, w);
                    if (!e || e->bondType == Bond::noBond || taken[static_cast<std::size_t>(w)]) continue;
                    ligand.atoms[static_cast<std::size_t>(w)] = taken[static_cast<std::size_t>(w)] = true;
                    stack.push_back(w);
                }
            }
            for (const auto w : donors)
                if (ligand.atoms[static_cast<std::size_t>(w)]) ligand.donors.push_back(w);
            ligands.push_back(std::move(ligand));
        }
        // The way out of a ligand: from the metal through the middle of its donors.
        const auto outwardOf = [&](const Ligand& ligand) -> std::optional<Vector2> {
            Vector2 through;
            for (const auto w : ligand.donors) through += *vertex(w).position;
            const Vector2 out = through / static_cast<double>(ligand.donors.size()) - centre;
            if (out.length() < 0.25 * options.bondLength) return std::nullopt;
            return out.normalized();
        };
        // A ligand wrapped round the metal cannot move off it: the part can only grow about it.
        const bool wrapped =
            std::any_of(ligands.begin(), ligands.end(), [&](const Ligand& ligand) { return !outwardOf(ligand); });

        std::vector<Vector2> base(graph->vertices.size());
        std::vector<Vector2> baseCentres(rings.size());
        const auto keep = [&] {
            for (std::size_t k = 0; k < base.size(); ++k) base[k] = *graph->vertices[k]->position;
            for (std::size_t r = 0; r < rings.size(); ++r) baseCentres[r] = *rings[r]->center;
        };
        const auto restore = [&] {
            for (std::size_t k = 0; k < base.size(); ++k) *graph->vertices[k]->position = base[k];
            for (std::size_t r = 0; r < rings.size(); ++r) *rings[r]->center = baseCentres[r];
        };
        keep();
        // Tries one arrangement from the kept one; true, and kept, where it fares better: fewer
        // labels in each other's way, or as many with more room round the metal.
        const auto attempt = [&](const std::function<void()>& arrange) {
            const auto crowdedBefore = crowdedPairs();
            restore();
            arrange();
            // A chelate ring runs through the metal: its centre follows its atoms.
            for (const auto& ring : rings)
                if (std::find(ring->members.begin(), ring->members.end(), metal) != ring->members.end()) {
                    Vector2 sum;
                    for (const auto member : ring->members) sum += *vertex(member).position;
                    *ring->center = sum / static_cast<double>(ring->members.size());
                }
            board.remeasure();
            const LabelScore s = board.score();
            const bool better = s < current || (!(current < s) && crowdedPairs() < crowdedBefore);
            if (better && clashScore(&inPart).count <= clashesBefore && keepsDoubleBondsAsWritten(doubleBondsBefore) &&
                atomsInsideRings(outlines) <= insideBefore) {
                current = s;
                keep();
                return true;
            }
            restore();
            board.remeasure();
            return false;
        };

        // Evenly round the metal, in the order the ligands stand: the gaps between the angles
        // their donors take up made equal, the ligands turned as little as that allows.
        const auto spreadEvenly = [&] {
            const std::size_t n = ligands.size();
            std::vector<double> middle(n), halfWidth(n);
            for (std::size_t l = 0; l < n; ++l) {
                const Vector2 out = *outwardOf(ligands[l]);
                middle[l] = std::atan2(out.y, out.x);
                for (const auto w : ligands[l].donors) {
                    const Vector2 d = *vertex(w).position - centre;
                    halfWidth[l] = std::max(halfWidth[l], std::abs(std::remainder(std::atan2(d.y, d.x) - middle[l], 2 * pi)));
                }
            }
            double width = 0;
            for (const auto w : halfWidth) width += 2 * w;
            if (n < 2 || width >= 2 * pi) return;
            std::vector<std::size_t> order(n);
            for (std::size_t l = 0; l < n; ++l) order[l] = l;
            std::sort(order.begin(), order.end(), [&](auto a, auto b) { return middle[a] < middle[b]; });
            const double gap = (2 * pi - width) / static_cast<double>(n);
            std::vector<double> turn(n);
            double at = middle[order[0]];
            double sinSum = 0, cosSum = 0;
            for (std::size_t k = 0; k < n; ++k) {
                const auto l = order[k];
                if (k > 0) at += halfWidth[order[k - 1]] + gap + halfWidth[l];
                turn[l] = std::remainder(at - middle[l], 2 * pi);
                sinSum += std::sin(turn[l]);
                cosSum += std::cos(turn[l]);
            }
            const double mean = std::atan2(sinSum, cosSum);
            for (std::size_t l = 0; l < n; ++l) {
                const double angle = std::remainder(turn[l] - mean, 2 * pi);
                if (std::abs(angle) > 1e-9) moveSide(ligands[l].atoms, [&](Vector2& q) { q.rotateAround(centre, angle); });
            }
        };
        if (!wrapped) attempt(spreadEvenly);
        // A chelate ring the layout squeezed between others, drawn again as the regular polygon
        // it is, its bite at the metal the angle the ligands leave it; each substituent turned
        // with its ring atom. Only a ring of its own: none of its atoms in another ring.
        const auto redrawChelate = [&](const Ligand& ligand, double bite) {
            if (ligand.donors.size() != 2) return;
            const auto a = ligand.donors[0], b = ligand.donors[1];
            const Ring* chelate = nullptr;
            for (const auto& ring : rings) {
                const auto& members = ring->members;
                const auto has = [&](std::int64_t id) { return std::find(members.begin(), members.end(), id) != members.end(); };
                if (has(metal) && has(a) && has(b)) chelate = ring.get();
            }
            if (!chelate || chelate->members.size() < 4) return;
            // The ring's atoms from one donor round to the other.
            std::vector<std::int64_t> walk{a};
            std::vector<bool> inRing(graph->vertices.size(), false);
            for (const auto id : chelate->members) inRing[static_cast<std::size_t>(id)] = true;
            while (walk.back() != b && walk.size() < chelate->members.size()) {
                std::optional<std::int64_t> next;
                for (const auto w : vertex(walk.back()).neighbours)
                    if (w != metal && inRing[static_cast<std::size_t>(w)] &&
                        std::find(walk.begin(), walk.end(), w) == walk.end())
                        next = w;
                if (!next) return;
                walk.push_back(*next);
            }
            if (walk.back() != b || walk.size() + 1 != chelate->members.size()) return;
            for (const auto id : walk)
                if (vertex(id).value->rings.size() != 1) return;
            const auto sides = walk.size() + 1;
            const double step = 2 * pi / static_cast<double>(sides);
            // Never wider than the regular polygon's own angle.
            bite = std::min(bite, pi - step);
            const double radius = options.bondLength / (2 * std::sin(pi / static_cast<double>(sides)));
            const Vector2 out = *outwardOf(ligand);
            const Vector2 across(-out.y, out.x);
            // The polygon's centre lies out from the metal as far as the bite asks.
            const double reach = radius * std::cos(step) + radius * std::sin(step) / std::tan(bite / 2);
            const double turning = (*vertex(a).position - centre).dot(across) > (*vertex(b).position - centre).dot(across) ? 1 : -1;
            const auto placed = [&](std::size_t k) {
                const double angle = pi + static_cast<double>(k + 1) * step;
                return centre + out * (reach + radius * std::cos(angle)) + across * (turning * -radius * std::sin(angle));
            };
            const Vector2 polygonCentre = centre + out * reach;
            // Each substituent's turn, from the old place of its ring atom; all of them found
            // before any atom moves, so that a ligand that cannot be drawn so stays whole.
            struct Turn {
                std::vector<bool> side;
                Vector2 from, to;
                double angle;
            };
            std::vector<Turn> turns;
            for (std::size_t k = 0; k < walk.size(); ++k) {
                const Vertex& r = vertex(walk[k]);
                const Vector2 from = *r.position, to = placed(k);
                std::vector<std::int64_t> branches;
                for (const auto w : r.neighbours)
                    if (w != metal && !inRing[static_cast<std::size_t>(w)]) branches.push_back(w);
                if (branches.size() > 2) return;
                const Vector2 radial = (to - polygonCentre).normalized();
                // Two branches fan out either side of the radial line, in the order they stood.
                std::sort(branches.begin(), branches.end(), [&](auto x, auto y) {
                    const Vector2 dx = *vertex(x).position - from, dy = *vertex(y).position - from;
                    return dx.x * dy.y - dx.y * dy.x > 0;
                });
                for (std::size_t i = 0; i < branches.size(); ++i) {
                    auto side = sideOfBond(branches[i], walk[k]);
                    if (side.empty()) return;
                    const Vector2 was = (*vertex(branches[i]).position - from).normalized();
                    Vector2 goal = radial;
                    if (branches.size() == 2) goal.rotateAround(Vector2(), i == 0 ? -pi / 6 : pi / 6);
                    turns.push_back({std::move(side), from, to, std::atan2(was.x * goal.y - was.y * goal.x, was.dot(goal))});
                }
            }
            for (const auto& turn : turns)
                moveSide(turn.side, [&](Vector2& q) {
                    q.rotateAround(turn.from, turn.angle);
                    q += turn.to - turn.from;
                });
            for (std::size_t k = 0; k < walk.size(); ++k) *vertex(walk[k]).position = placed(k);
        };
        // Out along each ligand's line, no further than it takes.
        if (!wrapped) {
            std::vector<Vector2> outwards;
            for (const auto& ligand : ligands) outwards.push_back(*outwardOf(ligand));
            constexpr int steps = 8;
            const double step = 0.15 * options.bondLength;
            double pushed = 0;
            for (int k = 1; k <= steps && crowdedPairs() > 0; ++k)
                if (attempt([&] {
                        for (std::size_t l = 0; l < ligands.size(); ++l) {
                            const Vector2 shift = outwards[l] * (k * step - pushed);
                            moveSide(ligands[l].atoms, [&](Vector2& q) { q += shift; });
                        }
                    }))
                    pushed = k * step;
        }
        // Larger about the metal, where chelate rings crowd it; with the chelates drawn again
        // first, and only then as they are.
        const auto enlarge = [&](double factor) {
            moveSide(inPart, [&](Vector2& q) { q = centre + (q - centre) * factor; });
        };
        constexpr double factors[] = {1.0, 1.15, 1.3, 1.45, 1.6};
        // How much larger the kept drawing already is.
        double grown = 1;
        // The bite each chelate may take: its share of the round less a quarter for the gaps.
        const double bite = 0.75 * 2 * pi / static_cast<double>(ligands.size());
        for (const double factor : factors) {
            if (wrapped || crowdedPairs() == 0) break;
            if (attempt([&] {
                    for (const auto& ligand : ligands) redrawChelate(ligand, bite);
                    spreadEvenly();
                    enlarge(factor);
                })) {
                grown = factor;
                break;
            }
        }
        for (const double factor : factors) {
            if (crowdedPairs() == 0) break;
            if (factor > grown && attempt([&] { enlarge(factor / grown); })) grown = factor;
        }
    }
}

// The placement sets a metal's bonds evenly round it, each ring ligand outward along its bond;
// but rings a bond from the metal take up about a sixth of the round each, so six of them touch
// and ligands with a fused ring or a substituent beside the donor lie over their neighbours.
// Each ligand takes the sector of the round its atoms fill, seen from the metal; the sectors are
// set side by side in the order the ligands stand, with even gaps, and where they fill the round
// the ligands stand further out along their bonds, which narrows their sectors.
void DrawerModel::arrangeLigandsRoundMetals() {
    const double bondLength = options.bondLength;
    for (const auto& mp : graph->vertices) {
        const Vertex& m = *mp;
        const Atom& atom = *m.value;
        if (!isMetal(atom.effectiveElement()) || !atom.isDrawn || atom.isStereoCenter || atom.bridgedRing) continue;
        const auto metal = m.id;
        const Vector2 centre = *m.position;
        struct Ligand {
            std::vector<std::int64_t> donors;
            std::vector<bool> atoms;
            // The sector's edges from the ligand's way out, and the way out: from the metal
            // through the middle of its donors.
            double low = 0, high = 0, angle = 0;
        };
        std::vector<Ligand> ligands;
        // The ligand each atom belongs to.
        std::vector<std::size_t> owner(graph->vertices.size(), std::numeric_limits<std::size_t>::max());
        bool arrangeable = true;
        for (const auto w : bondedNeighbours(m)) {
            const Vertex& donor = vertex(w);
            if (!donor.value->isDrawn) continue;
            if (donor.value->isStereoCenter) arrangeable = false;
            // The second donor of a chelate belongs to the ligand of the first.
            if (const auto l = owner[static_cast<std::size_t>(w)]; l < ligands.size()) {
                ligands[l].donors.push_back(w);
                continue;
            }
            auto atoms = partBeyond(w, metal);
            for (std::size_t k = 0; k < atoms.size(); ++k) {
                if (!atoms[k]) continue;
                // A ligand holding a stereocentre, whose hand its neighbours' places were chosen
                // for, stays as it is.
                if (owner[k] < ligands.size() || graph->vertices[k]->value->isStereoCenter) arrangeable = false;
                owner[k] = ligands.size();
            }
            ligands.push_back({{w}, std::move(atoms)});
        }
        for (auto& ligand : ligands) {
            Vector2 through;
            for (const auto w : ligand.donors) through += *vertex(w).position;
            const Vector2 out = through / static_cast<double>(ligand.donors.size()) - centre;
            // A ligand wrapped round the metal (a porphyrin) has no way out.
            if (ligand.donors.size() > 2 || !(out.length() > 0.25 * bondLength)) arrangeable = false;
            ligand.angle = std::atan2(out.y, out.x);
        }
        const std::size_t n = ligands.size();
        if (!arrangeable || n < 3) continue;
        // Each ligand's sector with its donor `reach` bonds from the metal.
        const auto sectors = [&](double reach) {
            double width = 0;
            for (auto& ligand : ligands) {
                const Vector2 axis(std::cos(ligand.angle), std::sin(ligand.angle));
                // The bonds of a chelate hold its ring: it only turns.
                const Vector2 shift = axis * ((ligand.donors.size() == 1 ? reach - 1 : 0) * bondLength);
                ligand.low = ligand.high = 0;
                for (std::size_t k = 0; k < ligand.atoms.size(); ++k) {
                    if (!ligand.atoms[k] || !graph->vertices[k]->value->isDrawn) continue;
                    const Vector2 d = *graph->vertices[k]->position + shift - centre;
                    const double along = d.dot(axis), across = axis.x * d.y - axis.y * d.x;
                    if (!(d.length() > 1e-6 * bondLength)) continue;
                    const double off = std::atan2(across, along);
                    ligand.low = std::min(ligand.low, off);
                    ligand.high = std::max(ligand.high, off);
                }
                width += ligand.high - ligand.low;
            }
            return width;
        };
        // Room between neighbouring sectors: enough that atoms at their edges stand apart.
        constexpr double least = 10 * pi / 180;
        std::vector<std::size_t> order(n);
        for (std::size_t l = 0; l < n; ++l) order[l] = l;
        std::sort(order.begin(), order.end(), [&](auto a, auto b) { return ligands[a].angle < ligands[b].angle; });
        // Ligands the placement already set apart stay as they are.
        sectors(1);
        bool apart = true;
        for (std::size_t k = 0; k < n; ++k) {
            const auto& a = ligands[order[k]];
            const auto& b = ligands[order[(k + 1) % n]];
            const double between = std::remainder(b.angle - a.angle, 2 * pi);
            const double room = (between < 0 ? between + 2 * pi : between) - a.high + b.low;
            apart = apart && room >= least / 2;
        }
        if (apart) continue;
        constexpr double reaches[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5};
        double reach = 1, width = 0;
        for (const double r : reaches) {
            reach = r;
            width = sectors(r);
            if (width + static_cast<double>(n) * least <= 2 * pi) break;
        }
        const double gap = std::max(0.0, 2 * pi - width) / static_cast<double>(n);
        // The bonds' new directions, the first ligand's kept, then all turned together by the
        // mean of the turns, so that the ligands turn as little as the even gaps allow.
        std::vector<double> turn(n);
        double at = ligands[order[0]].angle, sinSum = 0, cosSum = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const auto l = order[k];
            if (k > 0) at += ligands[order[k - 1]].high + gap - ligands[l].low;
            turn[l] = std::remainder(at - ligands[l].angle, 2 * pi);
            sinSum += std::sin(turn[l]);
            cosSum += std::cos(turn[l]);
        }
        const double mean = std::atan2(sinSum, cosSum);
        for (std::size_t l = 0; l < n; ++l) {
            const double angle = std::remainder(turn[l] - mean, 2 * pi);
            const Vector2 axis(std::cos(ligands[l].angle), std::sin(ligands[l].angle));
            const Vector2 shift = axis * ((ligands[l].donors.size() == 1 ? reach - 1 : 0) * bondLength);
            moveSide(ligands[l].atoms, [&](Vector2& q) {
                q += shift;
                q.rotateAround(centre, angle);
            });
        }
        // A chelate ring runs through the metal: its centre follows its atoms.
        for (const auto& ring : rings)
            if (std::find(ring->members.begin(), ring->members.end(), metal) != ring->members.end()) updateRingCenter(*ring);
    }
}

} // namespace smilesdrawer
