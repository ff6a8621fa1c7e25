#include <gtest/gtest.h>

#include "DrawingTestSupport.hpp"

namespace smilesdrawer {
namespace {

using testing::laidOut;

const Atom& atomOf(const DrawerModel& model, std::int64_t id) {
    return *model.graph->vertices[static_cast<std::size_t>(id)]->value;
}

std::vector<Edge::WedgeDirection> wedgesAt(const DrawerModel& model, std::int64_t id) {
    std::vector<Edge::WedgeDirection> result;
    for (const auto& edge : model.graph->edges)
        if ((edge->sourceID == id || edge->targetID == id) && edge->wedge != Edge::WedgeDirection::none)
            result.push_back(edge->wedge);
    return result;
}

TEST(StereochemistryTests, ConfigurationsOfKnownMolecules) {
    struct Case {
        const char* text;
        std::int64_t centre;
        Chirality chirality;
    };
    for (const auto& c : {Case{"N[C@@H](C)C(=O)O", 1, Chirality::S},  // L-alanine
                          Case{"N[C@H](C)C(=O)O", 1, Chirality::R},   // D-alanine
                          Case{"C[C@@H](O)CC", 1, Chirality::R},      // (R)-butan-2-ol
                          Case{"C[C@H](O)CC", 1, Chirality::S},
                          // Extended marks count as "@@"; only "@" turns the other way.
                          Case{"N[C@TH2H](C)C(=O)O", 1, Chirality::S}}) {
        const auto model = laidOut(c.text);
        EXPECT_EQ(atomOf(*model, c.centre).chirality, c.chirality) << c.text;
        EXPECT_EQ(wedgesAt(*model, c.centre).size(), 1u) << c.text;
    }
}

TEST(StereochemistryTests, NeighboursEqualEverywhereRankByVertexId) {
    NeighbourPriority first{0, {{6}, {6001, 6001, 6001}, {1}}};
    NeighbourPriority second{1, {{6}, {6001, 6001, 6001}, {4}}};
    EXPECT_TRUE(priorityRanksHigher(second, first));
    EXPECT_FALSE(priorityRanksHigher(first, second));
    EXPECT_FALSE(priorityRanksHigher(first, first));
    // A double bond counts its atom twice.
    DrawerModel model;
    model.buildGraph("C=O");
    std::vector<std::vector<std::int64_t>> levels;
    model.collectPriorityLevels(1, 0, std::vector<bool>(2, false), levels, 10, 0, 6);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0], (std::vector<std::int64_t>{6008, 6008}));
}

TEST(StereochemistryTests, WedgeGoesToTheBestCandidate) {
    // The nitrogen of alanine: no stereocentre, no shared ring, a hetero atom, shallow.
    const auto model = laidOut("N[C@@H](C)C(=O)O");
    const auto edge = model->graph->edgeBetween(0, 1);
    EXPECT_NE(edge->wedge, Edge::WedgeDirection::none);
    // Drawn as the opposite wedge for the mirror image.
    const auto mirror = laidOut("N[C@H](C)C(=O)O");
    EXPECT_NE(mirror->graph->edgeBetween(0, 1)->wedge, Edge::WedgeDirection::none);
    EXPECT_NE(mirror->graph->edgeBetween(0, 1)->wedge, edge->wedge);
}

TEST(StereochemistryTests, CentresThatCannotBeOrientedAreSkipped) {
    // No neighbour, one neighbour, and neighbours reached only by bonds of weight 0 with no
    // hydrogens to count.
    for (const char* text : {"[C@]", "[C@]C", "[Na]:[C@]:[Na]"}) {
        const auto model = laidOut(text);
        for (const auto& v : model->graph->vertices) {
            EXPECT_EQ(v->value->chirality, Chirality::undefined) << text;
        }
        for (const auto& e : model->graph->edges) EXPECT_EQ(e->wedge, Edge::WedgeDirection::none) << text;
    }
    DrawerOptions options;
    options.isomeric = false;
    const auto flat = laidOut("N[C@@H](C)C(=O)O", options);
    EXPECT_TRUE(wedgesAt(*flat, 1).empty());
    EXPECT_EQ(atomOf(*flat, 1).chirality, Chirality::undefined);
}

TEST(PseudoElementTests, AceticAcidCondensesIntoItsCarbon) {
    const auto model = laidOut("CC(=O)O");
    const Atom& carbon = atomOf(*model, 1);
    EXPECT_TRUE(carbon.hasAttachedPseudoElements);
    EXPECT_EQ(carbon.attachedPseudoElements.keys(), (std::vector<std::string>{"3C0", "0O0", "1O0"}));
    EXPECT_EQ(carbon.sortedAttachedPseudoElements().keys(), (std::vector<std::string>{"0O0", "1O0", "3C0"}));
    for (const auto& [key, group] : carbon.attachedPseudoElements) {
        EXPECT_EQ(group.previousElement, "");
        EXPECT_EQ(group.count, 1);
    }
    for (const std::int64_t id : {0, 2, 3}) EXPECT_FALSE(atomOf(*model, id).isDrawn);
}

TEST(PseudoElementTests, EthanesulfonicAcidKeepsItsChain) {
    const auto model = laidOut("CCS(=O)(=O)O");
    const Atom& sulfur = atomOf(*model, 2);
    ASSERT_EQ(sulfur.attachedPseudoElements.keys(), (std::vector<std::string>{"0O0", "1O0"}));
    EXPECT_EQ(sulfur.attachedPseudoElements.find("0O0")->count, 2);
    EXPECT_EQ(sulfur.attachedPseudoElements.find("0O0")->previousElement, "C");
    EXPECT_TRUE(atomOf(*model, 1).isDrawn);
}

TEST(PseudoElementTests, CentresThatStayAsTheyAre) {
    struct Case {
        const char* text;
        std::int64_t centre;
    };
    for (const auto& c : {Case{"CP(=O)(O)O", 1}, Case{"NC(N)=N", 1}, Case{"CC(C)=O", 1}, Case{"OC1(O)CCCC1", 1}}) {
        const auto model = laidOut(c.text);
        EXPECT_FALSE(atomOf(*model, c.centre).hasAttachedPseudoElements) << c.text;
    }
    const auto charged = laidOut("CC(=O)[O-]");
    EXPECT_TRUE(atomOf(*charged, 1).attachedPseudoElements.contains("0O-1"));
    // Not in compact drawing, and not when atoms are drawn as balls.
    DrawerOptions options;
    options.compactDrawing = false;
    EXPECT_FALSE(atomOf(*laidOut("CC(=O)O", options), 1).hasAttachedPseudoElements);
    options = DrawerOptions();
    options.atomVisualization = DrawerOptions::AtomVisualization::balls;
    EXPECT_FALSE(atomOf(*laidOut("CC(=O)O", options), 1).hasAttachedPseudoElements);
}

} // namespace
} // namespace smilesdrawer
