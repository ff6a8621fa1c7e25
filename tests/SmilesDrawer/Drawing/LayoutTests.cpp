#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DrawingTestSupport.hpp"

namespace smilesdrawer {
namespace {

using testing::positionOf;
constexpr double pi = std::numbers::pi;
constexpr double L = 30;

std::unique_ptr<DrawerModel> placed(const std::string& text, DrawerOptions options = DrawerOptions()) {
    auto model = std::make_unique<DrawerModel>(options);
    model->buildGraph(text);
    model->setUpRings();
    model->hideHydrogens();
    model->placeAtoms();
    model->restoreOriginalRings();
    return model;
}

void expectBondLengths(const DrawerModel& model, double tolerance = 1e-9) {
    for (const auto& edge : model.graph->edges)
        EXPECT_NEAR(positionOf(model, edge->sourceID).distance(positionOf(model, edge->targetID)), L, tolerance)
            << edge->sourceID << "-" << edge->targetID;
}

double turn(const Vector2& a, const Vector2& b, const Vector2& c) {
    return std::atan2((c - b).y, (c - b).x) - std::atan2((b - a).y, (b - a).x);
}

TEST(AtomPlacementTests, ChainsStartAtTheStartPointAndZigZag) {
    const auto one = placed("C");
    EXPECT_EQ(positionOf(*one, 0), Vector2(L, 0));

    const auto propane = placed("CCC");
    EXPECT_NEAR(*propane->graph->vertices[1]->angle, pi / 3, 1e-15);
    expectBondLengths(*propane);
    // The two bonds turn, so the ends are closer than two bond lengths.
    EXPECT_LT(positionOf(*propane, 0).distance(positionOf(*propane, 2)), 2 * L - 1);

    const auto hexyne = placed("C#CCCCC");
    expectBondLengths(*hexyne);
    for (std::int64_t i = 0; i + 2 < 6; ++i)
        EXPECT_NEAR(std::sin(turn(positionOf(*hexyne, i), positionOf(*hexyne, i + 1), positionOf(*hexyne, i + 2))), 0,
                    1e-12);
    EXPECT_TRUE(hexyne->graph->edgeBetween(0, 1)->center);
}

TEST(AtomPlacementTests, RingsAreRegularPolygons) {
    const auto benzene = placed("c1ccccc1");
    const Vector2 center = *benzene->rings[0]->center;
    for (std::int64_t i = 0; i < 6; ++i) EXPECT_NEAR(positionOf(*benzene, i).distance(center), L, 1e-9);
    expectBondLengths(*benzene);

    const auto naphthalene = placed("c1ccc2ccccc2c1");
    expectBondLengths(*naphthalene);
    const double apothem = std::cos(pi / 6) * L;
    EXPECT_NEAR(naphthalene->rings[0]->center->distance(*naphthalene->rings[1]->center), 2 * apothem, 1e-9);

    // Spiro: the second centre lies on the line from the first through the shared atom.
    const auto spiro = placed("C1CCC2(CC1)CCCC2");
    expectBondLengths(*spiro);
    const Vector2 shared = positionOf(*spiro, 3);
    const Vector2 u = shared - *spiro->rings[0]->center;
    const Vector2 w = *spiro->rings[1]->center - shared;
    EXPECT_NEAR(u.x * w.y - u.y * w.x, 0, 1e-9);
    EXPECT_GT(u.dot(w), 0);
}

TEST(AtomPlacementTests, RingSubstituentsPointAwayFromTheRing) {
    const auto toluene = placed("Cc1ccccc1");
    const Vector2 ringAtom = positionOf(*toluene, 1);
    const Vector2 outward = (ringAtom - *toluene->rings[0]->center).normalized();
    const Vector2 methyl = positionOf(*toluene, 0);
    EXPECT_NEAR(methyl.x, (ringAtom + outward * L).x, 1e-9);
    EXPECT_NEAR(methyl.y, (ringAtom + outward * L).y, 1e-9);
}

TEST(AtomPlacementTests, FiveOrMoreSubstituentsSpreadEvenly) {
    // Sulfur hexafluoride: the five onward fluorines and the first one are 60° apart.
    const auto model = placed("FS(F)(F)(F)(F)F");
    const Vector2 sulfur = positionOf(*model, 1);
    for (std::int64_t i = 0; i < 7; ++i) {
        if (i == 1) continue;
        EXPECT_NEAR(positionOf(*model, i).distance(sulfur), L, 1e-9);
        for (std::int64_t j = i + 1; j < 7; ++j) {
            if (j == 1) continue;
            EXPECT_GT(positionOf(*model, i).distance(positionOf(*model, j)), L - 1e-9) << i << " " << j;
        }
    }
}

TEST(AtomPlacementTests, HydrogensHideOnlyWhenNotExplicit) {
    DrawerOptions options;
    options.explicitHydrogens = false;
    const auto hidden = placed("[H]C([H])C", options);
    EXPECT_FALSE(hidden->graph->vertices[0]->value->isDrawn);
    EXPECT_TRUE(hidden->graph->vertices[1]->value->hasHydrogen);
    const auto shown = placed("[H]C([H])C");
    EXPECT_TRUE(shown->graph->vertices[0]->value->isDrawn);
    EXPECT_FALSE(shown->graph->vertices[1]->value->hasHydrogen);
}

TEST(OverlapResolutionTests, GemDimethylGroupsSpreadFortyDegrees) {
    auto model = placed("CC1(C)CCCCC1");
    model->spreadRingSubstituents();
    const Vector2 ringAtom = positionOf(*model, 1);
    const Vector2 outward = ringAtom - *model->rings[0]->center;
    const double bisector = std::atan2(outward.y, outward.x);
    for (const std::int64_t methyl : {0, 2}) {
        const Vector2 d = positionOf(*model, methyl) - ringAtom;
        EXPECT_NEAR(std::abs(std::remainder(std::atan2(d.y, d.x) - bisector, 2 * pi)), 40 * pi / 180, 1e-9);
    }
    EXPECT_GT(positionOf(*model, 0).distance(positionOf(*model, 2)), L / 2);
}

TEST(OverlapResolutionTests, ScoresAndZeroIterations) {
    // Two atoms closer than a bond length score (L − d)/L each.
    auto model = placed("CC");
    *model->graph->vertices[1]->position = positionOf(*model, 0) + Vector2(L / 4, 0);
    const auto scores = model->overlapScore();
    EXPECT_DOUBLE_EQ(scores.total, 0.75);
    EXPECT_DOUBLE_EQ(scores.scores[0], 0.75);
    EXPECT_DOUBLE_EQ(scores.scores[1], 0.75);

    DrawerOptions options;
    options.overlapResolutionIterations = 0;
    auto crowded = placed("CC(C)(C)CC(C)(C)C", options);
    std::vector<Vector2> before;
    for (const auto& v : crowded->graph->vertices) before.push_back(*v->position);
    crowded->totalOverlapScore = -1;
    const auto result = crowded->resolveSubtreeOverlaps();
    EXPECT_EQ(crowded->totalOverlapScore, result.total);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(*crowded->graph->vertices[i]->position, before[i]);
}

TEST(OverlapResolutionTests, FinalOrientationPutsEthaneOnTheGrid) {
    const auto ethane = testing::laidOut("CC");
    const Vector2 d = positionOf(*ethane, 1) - positionOf(*ethane, 0);
    EXPECT_LT(std::abs(std::sin(std::atan2(d.y, d.x))), 5e-7);
    EXPECT_NEAR(d.length(), L, 1e-9);
}

TEST(OverlapResolutionTests, RotatableBonds) {
    const auto model = placed("CC=CC1CCCCC1CC");
    const auto& edges = model->graph->edges;
    for (const auto& edge : edges) {
        const auto& a = *model->graph->vertices[static_cast<std::size_t>(edge->sourceID)];
        const auto& b = *model->graph->vertices[static_cast<std::size_t>(edge->targetID)];
        const bool inRing = !a.value->rings.empty() && a.value->rings == b.value->rings;
        if (edge->bondType != Bond::single || a.isTerminal() || b.isTerminal() || inRing) {
            EXPECT_FALSE(model->isRotatable(*edge)) << edge->id;
        }
    }
    EXPECT_TRUE(model->isRotatable(*model->graph->edgeBetween(2, 3)));
}

TEST(OverlapResolutionTests, CrowdedCentresAndBiarylsDrawWithoutClashes) {
    // Three rings on one centre, an ortho-substituted biaryl, diphenyl carbinols: each clashed
    // (atoms closer than half a bond, or crossing bonds) as first placed.
    for (const char* text : {"N#CC(Cc1ccccc1)(c1ccccc1)c1ccccc1", "CC(=O)C(Cc1ccccc1)(c1ccccc1)c1ccccc1",
                             "CN1C(=O)CN=C(c2ccccc2F)c2c(Cl)cccc21", "OC(CN1CCCCC1)(C2=CC=CC=C2)C3=CC=CC=C3",
                             "CCCOP(=S)(OCCC)OP(=S)(OCCC)OCCC"}) {
        const auto model = testing::laidOut(text);
        EXPECT_EQ(model->clashScore().count, 0) << text;
    }
}

TEST(OverlapResolutionTests, ClashesAcrossATurningSideAreThoseOfACountOfThemAlone) {
    // Every side of a single bond turned and mirrored as the relief tries it: what the count
    // kept while it turns finds changed across the bond, against two counts across it, before
    // and after. Crowded as placed (ligands stacked on one another round a metal, spiro rings
    // over each other, a flat cage) and as finally drawn.
    for (const char* text :
         {"[Cr+]([n+]1ccc2ccccc2c1)([n+]1c(N(C)C)cccc1)([n+]1c(C)ccc(C(C)(C)C)c1)([n+]1c(C)ccc(c2ccccc2)c1)"
          "([n+]1ccc2ccccc2c1)[n+]1cccc2ccccc21",
          "[Ru]9([N+]1=CC=C(C=C1)c1ccccc1)(P(c1ccccc1)(c1ccccc1)c1ccccc1)([N+]1=CN(C)C=C1)(SC#N)[O+]=C(C)C=C(C)O9",
          "C12(CCCC1)C1(CCCC1)CCCCC2", "C1CC2CC(/C(C34CCC(CC3)C4)=N/C)CC(C1)C2", "CC(C)(C)c1cc(C(C)(C)C)cc(C(C)(C)C)c1"})
        for (const bool drawn : {false, true}) {
            SCOPED_TRACE(std::string(text) + (drawn ? " drawn" : " placed"));
            const auto model = drawn ? testing::laidOut(text) : placed(text);
            auto& graph = *model->graph;
            for (const auto& edge : graph.edges) {
                auto side = model->sideOfBond(edge->sourceID, edge->targetID);
                if (side.empty() || edge->bondType != Bond::single) continue;
                const Vector2 pivot = *graph.vertices[static_cast<std::size_t>(edge->targetID)]->position;
                const Vector2 axis = (*graph.vertices[static_cast<std::size_t>(edge->sourceID)]->position - pivot).normalized();
                const auto acrossBefore = model->clashesAcross(side);
                const auto change = model->clashesWhileTurning(side, DrawerModel::ClashScore());
                for (const double angle : {0.0, pi / 6, -pi / 3, pi / 2, 2 * pi / 3, pi}) {
                    std::vector<std::pair<std::size_t, Vector2>> saved;
                    for (std::size_t i = 0; i < side.size(); ++i)
                        if (side[i]) saved.emplace_back(i, *graph.vertices[i]->position);
                    for (const auto& [i, p] : saved) graph.vertices[i]->position->turnOrMirror(pivot, axis, angle);
                    const auto across = model->clashesAcross(side);
                    const auto changed = change();
                    EXPECT_EQ(changed.count, across.count - acrossBefore.count) << edge->id << " " << angle;
                    EXPECT_EQ(changed.crossings, across.crossings - acrossBefore.crossings) << edge->id << " " << angle;
                    EXPECT_NEAR(changed.depth, across.depth - acrossBefore.depth, 1e-6) << edge->id << " " << angle;
                    for (const auto& [i, p] : saved) *graph.vertices[i]->position = p;
                }
            }
        }
}

TEST(OverlapResolutionTests, ClashesOfOneAtomAreThoseAcrossASideOfItAlone) {
    // The one-atom count against the count across a side of that atom alone, for every drawn
    // atom where it stands, on each atom it is bonded to (stacked), on the middle of a bond not
    // its own (through an atom) and a little off both: the same clashes, with the same depth.
    for (const char* text :
         {"[Ru]9([N+]1=CC=C(C=C1)c1ccccc1)(P(c1ccccc1)(c1ccccc1)c1ccccc1)([N+]1=CN(C)C=C1)(SC#N)[O+]=C(C)C=C(C)O9",
          "C12(CCCC1)C1(CCCC1)CCCCC2", "C1CC2CC(/C(C34CCC(CC3)C4)=N/C)CC(C1)C2", "C1C2CC3CC1CC(C2)C3"})
        for (const bool drawn : {false, true}) {
            SCOPED_TRACE(std::string(text) + (drawn ? " drawn" : " placed"));
            const auto model = drawn ? testing::laidOut(text) : placed(text);
            auto& graph = *model->graph;
            for (const auto& v : graph.vertices) {
                if (!v->value->isDrawn) continue;
                std::vector<bool> alone(graph.vertices.size(), false);
                alone[static_cast<std::size_t>(v->id)] = true;
                const Vector2 kept = *v->position;
                std::vector<Vector2> places{kept, kept + Vector2(0.3 * L, 0.1 * L)};
                for (const auto w : v->neighbours) places.push_back(*graph.vertices[static_cast<std::size_t>(w)]->position);
                for (const auto& e : graph.edges)
                    if (e->sourceID != v->id && e->targetID != v->id) {
                        const Vector2 middle = (*graph.vertices[static_cast<std::size_t>(e->sourceID)]->position +
                                                *graph.vertices[static_cast<std::size_t>(e->targetID)]->position) *
                                               0.5;
                        places.insert(places.end(), {middle, middle + Vector2(0, 0.04 * L)});
                        break;
                    }
                for (const auto& place : places) {
                    *v->position = place;
                    const auto across = model->clashesAcross(alone);
                    const auto one = model->clashesOfAtom(v->id);
                    EXPECT_EQ(one.count, across.count) << v->id;
                    EXPECT_EQ(one.crossings, across.crossings) << v->id;
                    EXPECT_EQ(one.stacked, across.stacked) << v->id;
                    EXPECT_EQ(one.depth, across.depth) << v->id;
                }
                *v->position = kept;
            }
        }
}

TEST(RingPlacementTests, CagesDrawFlatAtTheBondLength) {
    // Springs alone fold these onto themselves; each has a drawing without crossing bonds, and
    // it is drawn with bonds as long as any other molecule's on average, at full size in a frame
    // it fits.
    for (const char* text : {"C12C3C4C1C5C2C3C45", "C1CC2CCC1CC2", "C1CC2CC1C2", "C1C2CC3CC1CC(C2)C3",
                             "C1C2CC3C1CC(C2)C3", "OC(=O)C12CC3CC(CC(C3)C1)C2"}) {
        SCOPED_TRACE(text);
        const auto model = testing::laidOut(text);
        EXPECT_EQ(model->clashScore().count, 0);
        double shortest = 1e9, longest = 0, total = 0;
        for (const auto& edge : model->graph->edges) {
            const double length = positionOf(*model, edge->sourceID).distance(positionOf(*model, edge->targetID));
            shortest = std::min(shortest, length);
            longest = std::max(longest, length);
            total += length;
        }
        const double mean = total / static_cast<double>(model->graph->edges.size());
        EXPECT_GT(shortest, 0.5 * L);
        EXPECT_LT(longest, 1.75 * L);
        EXPECT_NEAR(mean, L, 0.1 * L);

        testing::RecordingCanvas canvas;
        ASSERT_TRUE(model->canvasWrapper.fit(model->drawingBounds(canvas), 250, 250, canvas));
        EXPECT_GE(canvas.scaleFactor * mean, 0.9 * L);
    }
}

TEST(RingPlacementTests, LargeBridgedSystemsDrawWithoutClashes) {
    // A macrocycle of four furans and β-cyclodextrin: systems of 48 and 49 atoms that start on a
    // circle of their own size rather than the wide one of a small cage; the [2.2.2]- and
    // [3.3.3]cryptands, 26 and 35 atoms, whose springs end in crossings from that circle and
    // which are drawn from a start around their largest ring instead.
    for (const char* text :
         {"C1=NCCCN=Cc2ccc(o2)C=NCCCN=Cc2ccc(o2)C=NCCCN=Cc2ccc(o2)C=NCCCN=Cc2ccc1o2",
          "C1COCCOCCN2CCOCCOCCN1CCOCCOCC2", "N12CCOCCOCCOCCN(CCOCCOCCOCC1)CCOCCOCCOCC2",
          "OC[C@H]1O[C@H]2O[C@H]3[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]3[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]3"
          "[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]3[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]3[C@H](O)[C@@H](O)[C@H]"
          "(O[C@@H]3CO)O[C@H]3[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]1[C@H](O)[C@H]2O"}) {
        const auto model = testing::laidOut(text);
        EXPECT_EQ(model->clashScore().count, 0) << text;
    }
}

TEST(OverlapResolutionTests, PartsJoinedByTheDotLieSideBySide) {
    const auto model = testing::laidOut("CC(C)C1CCC(O)CC1.CC(C)C2CCC(O)CC2.[Na+]");
    const auto parts = model->fragments();
    ASSERT_EQ(parts.size(), 3u);
    // Each part lies wholly to the right of the one before, all centred on one line.
    double previousRight = -1e10;
    for (const auto& part : parts) {
        double left = 1e10, right = -1e10, top = 1e10, bottom = -1e10;
        for (const auto id : part) {
            const Vector2 p = testing::positionOf(*model, id);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_GT(left, previousRight + 15);
        EXPECT_NEAR((top + bottom) / 2, 0, 1e-9);
        previousRight = right;
    }
    EXPECT_EQ(model->clashScore().count, 0);
}

} // namespace
} // namespace smilesdrawer
