#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stop_token>
#include <string>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Graph/GraphTestSupport.hpp"

namespace {

using smilesdrawer::Graph;
using smilesdrawer::Vector2;
using smilesdrawer::testing::graphOf;
using Ids = std::vector<std::int64_t>;

constexpr double bondLength = 30;

void layout(Graph& graph, const Ids& ids, double threshold = 0.1, std::int64_t iterations = 20000) {
    graph.forceDirectedLayout(ids, {100, 50}, bondLength, threshold, 0.1, iterations, 50, 1e9);
}

TEST(ForceLayoutTest, SubgraphMatrices) {
    const auto graph = graphOf("C1CC1.CC");
    EXPECT_EQ(graph->subgraphAdjacencyMatrix({0, 2, 4}), (Graph::Matrix{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
    const auto d = graph->subgraphDistanceMatrix({0, 1, 2, 4});
    EXPECT_EQ(d[0][1], 1);
    EXPECT_EQ(d[1][2], 1);
    EXPECT_EQ(d[0][0], 2); // the diagonal is left as the search finds it
    EXPECT_EQ(d[0][3], Graph::unlimitedDepth);
    EXPECT_EQ(d[3][3], Graph::unlimitedDepth);
    // Only edges between listed vertices count.
    EXPECT_EQ(graph->subgraphDistanceMatrix({0, 1})[0][1], 1);
    const auto chain = graphOf("CCCC");
    EXPECT_EQ(chain->subgraphDistanceMatrix({0, 3})[0][1], Graph::unlimitedDepth);
    EXPECT_EQ(chain->subgraphDistanceMatrix({0, 1, 2, 3})[0][3], 3);
}

TEST(ForceLayoutTest, StartCircleWhenNoIterationRuns) {
    const Ids ids{0, 1, 2, 3, 4, 5, 6};
    const double radius = 250 / std::sin(std::numbers::pi / 7);
    // By the threshold, by the iterations, and by a stop asked for before the springs start.
    for (const int reason : {0, 1, 2}) {
        auto graph = graphOf("C1CC2CCC1C2");
        if (reason < 2) {
            layout(*graph, ids, reason == 0 ? 2e9 : 0.1, reason == 0 ? 20000 : 0);
        } else {
            std::stop_source stop;
            stop.request_stop();
            graph->layOutBridgedSystem(ids, {}, {100, 50}, bondLength, 0.1, 0.1, 20000,
                                       50, 1e9, stop.get_token());
        }
        for (std::size_t k = 0; k < ids.size(); ++k) {
            // The last id at angle 0, the others backwards at angles growing by 2π/n.
            const double theta = static_cast<double>(ids.size() - 1 - k) * 2 * std::numbers::pi / 7;
            const auto& vertex = *graph->vertices[k];
            EXPECT_NEAR(vertex.position->x, 100 + radius * std::cos(theta), 1e-9) << k;
            EXPECT_NEAR(vertex.position->y, 50 + radius * std::sin(theta), 1e-9) << k;
            EXPECT_TRUE(vertex.isPositioned && vertex.forcePositioned);
        }
    }
}

TEST(ForceLayoutTest, FixedVerticesKeepTheirCoordinatesInNewPoints) {
    auto graph = graphOf("C1CC2CCC1C2");
    auto& fixed = *graph->vertices[2];
    fixed.position = std::make_shared<Vector2>(7, 8);
    fixed.isPositioned = true;
    const auto old = fixed.position;
    layout(*graph, {0, 1, 2, 3, 4, 5, 6});
    EXPECT_NE(fixed.position, old);
    EXPECT_EQ(*fixed.position, Vector2(7, 8));
    EXPECT_TRUE(fixed.forcePositioned);
    EXPECT_NE(*graph->vertices[0]->position, Vector2(7, 8));

    // Every vertex fixed: nothing moves.
    auto all = graphOf("C1CC1");
    for (std::size_t k = 0; k < 3; ++k) {
        all->vertices[k]->position = std::make_shared<Vector2>(static_cast<double>(k), 1);
        all->vertices[k]->isPositioned = true;
    }
    layout(*all, {0, 1, 2});
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(*all->vertices[k]->position, Vector2(static_cast<double>(k), 1));
}

TEST(ForceLayoutTest, SpringsBringBondedAtomsToAboutTheBondLength) {
    // Small cages, and a system larger than those that try several starts (settled all at once,
    // from a start with its bonds twice as long), free or hanging on one atom placed before.
    const auto large = smilesdrawer::testing::bicycloAlkane(30);
    for (const std::string text : {"C1CC2CCC1C2", "C12C3C4C1C5C2C3C45", "C1C2CC3CC1CC(C2)C3", large.c_str()})
        for (const bool anchored : {false, true}) {
            auto graph = graphOf(text);
            Ids ids;
            for (const auto& vertex : graph->vertices) ids.push_back(vertex->id);
            if (anchored) {
                graph->vertices[5]->position = std::make_shared<Vector2>(-40, 70);
                graph->vertices[5]->isPositioned = true;
            }
            layout(*graph, ids);
            if (anchored) {
                EXPECT_EQ(*graph->vertices[5]->position, Vector2(-40, 70));
            }
            for (const auto& edge : graph->edges) {
                const double length =
                    graph->vertices[static_cast<std::size_t>(edge->sourceID)]->position->distance(
                        *graph->vertices[static_cast<std::size_t>(edge->targetID)]->position);
                EXPECT_GT(length, 0.5 * bondLength) << text;
                EXPECT_LT(length, 1.5 * bondLength) << text;
            }
        }
}

TEST(ForceLayoutTest, CagesWhoseJointStepsLetBondsCrossEndAtRest) {
    // The joint steps let bonds of these cages cross that the springs' drawing keeps apart;
    // the springs, going on alone, let them cross as well, and the cage ends at the minimum
    // the joint steps found, not where the springs were stopped.
    for (const std::string text : {"C%18C%13(CC)CC(C%31C%34CCC(C%31)CC%34)C(CC%13)C%18",
                                   "C=C1C(=O)[C@@]23C(=O)[C@@H](O)[C@@H]4C(C)(C)[C@@H]5OC[C@]4(C(=O)/C5=C\\O)[C@@H]2CC[C@@H]1[C@H]3O"}) {
        smilesdrawer::DrawerModel model;
        model.options.explicitHydrogens = false;
        model.buildGraph(text);
        model.setUpRings();
        model.hideHydrogens();
        model.placeAtoms();
        const auto bridged = std::find_if(model.rings.begin(), model.rings.end(), [](const auto& r) { return r->isBridged; });
        ASSERT_NE(bridged, model.rings.end()) << text;
        const Ids& ids = (*bridged)->members;
        const auto d = model.graph->subgraphDistanceMatrix(ids);
        const auto place = [&](std::size_t k) -> const Vector2& {
            return *model.graph->vertices[static_cast<std::size_t>(ids[k])]->position;
        };
        const auto wanted = [&](std::size_t i, std::size_t j) { return bondLength * static_cast<double>(d[i][j]); };
        const auto strength = [&](std::size_t i, std::size_t j) {
            return bondLength / static_cast<double>(d[i][j] * d[i][j]);
        };
        // The drawing is brought to the bond length afterwards: first the scale back to the
        // springs' own, where their energy is least (it is quadratic in the scale).
        double above = 0, below = 0;
        for (std::size_t i = 0; i < ids.size(); ++i)
            for (std::size_t j = i + 1; j < ids.size(); ++j) {
                const double r = place(i).distance(place(j));
                above += strength(i, j) * wanted(i, j) * r;
                below += strength(i, j) * r * r;
            }
        const double scale = above / below;
        double largest = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            double fx = 0, fy = 0;
            for (std::size_t j = 0; j < ids.size(); ++j) {
                if (i == j) continue;
                const Vector2 offset = (place(i) - place(j)) * scale;
                const double c = strength(i, j) * (1 - wanted(i, j) / offset.length());
                fx += c * offset.x;
                fy += c * offset.y;
            }
            largest = std::max(largest, fx * fx + fy * fy);
        }
        EXPECT_LT(largest, 1.0) << text;
    }
}

} // namespace
