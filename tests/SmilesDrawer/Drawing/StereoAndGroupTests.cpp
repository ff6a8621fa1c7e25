/*
 * Lays out SMILES texts with the real model and checks what the late layout passes leave in the
 * graph. The stereochemistry tests read the R or S of a centre, the wedge on one of its bonds, and
 * the side of a double bond on which its neighbours lie. The pseudo-element tests read which small
 * groups were folded into a centre and which atoms are then no longer drawn. The tables name atoms
 * by vertex id, counted from 0 in text order. Several tests pair a text with its mirror image,
 * which differs only in its chirality mark, so that ids and edges correspond.
 */
#include <gtest/gtest.h>

#include "DrawingTestSupport.hpp"

namespace smilesdrawer {
namespace {

using testing::laidOut;

// The reference points into the model's graph and is good only while the model lives; a call on a
// temporary layout must be used within the same expression.
const Atom& atomOf(const DrawerModel& model, std::int64_t id) {
    return *model.graph->vertices[static_cast<std::size_t>(id)]->value;
}

// Counts a wedge at either end of the edge, whichever end is its narrow one.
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
    // In the first text the ranking is N, carboxyl carbon, methyl, H. Seen from N, "@@" runs H,
    // methyl, carboxyl clockwise. Swapping the first two and the last two keeps the sense, so from
    // H the run N, carboxyl, methyl is clockwise, and from the side away from H it is
    // anticlockwise: S.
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

TEST(StereochemistryTests, ChainsThatDifferOnlyFarOutRankByTheirFarAtoms) {
    // Two chains alike for several atoms, the one with the oxygen written first: the oxygen
    // decides as far as the tenth atom out; one further, the chains tie and the later one, with
    // the larger ids, ranks higher.
    struct Case {
        const char* text;
        Chirality chirality;
    };
    // The tied pair comes out as R like the second text, because the chain written later wins in
    // both: there by its oxygen, here by its ids.
    for (const auto& c : {Case{"C[C@H](CCCCCCO)CCCCCCC", Chirality::S},   // the oxygen seventh out
                          Case{"C[C@H](CCCCCCC)CCCCCCO", Chirality::R},   // the same, chains swapped
                          Case{"C[C@H](CCCCCCCCCO)CCCCCCCCCC", Chirality::S}, // tenth out: the last level
                          Case{"C[C@H](CCCCCCCCCCO)CCCCCCCCCCC", Chirality::R}}) { // eleventh: a tie
        EXPECT_EQ(atomOf(*laidOut(c.text), 1).chirality, c.chirality) << c.text;
    }
}

TEST(StereochemistryTests, NeighboursEqualEverywhereRankByVertexId) {
    // The two differ only in the last level, which holds the vertex id, so 4 beats 1 once the
    // levels before it have tied.
    NeighbourPriority first{0, {{6}, {6001, 6001, 6001}, {1}}};
    NeighbourPriority second{1, {{6}, {6001, 6001, 6001}, {4}}};
    EXPECT_TRUE(priorityRanksHigher(second, first));
    EXPECT_FALSE(priorityRanksHigher(first, second));
    // An entry does not rank above itself, as a strict ordering requires.
    EXPECT_FALSE(priorityRanksHigher(first, first));
    // A shorter level reads on as zeros: one more entry ranks higher, a trailing zero does not.
    const NeighbourPriority fewer{0, {{6}, {6001}}}, more{1, {{6}, {6001, 1}}}, zero{2, {{6}, {6001, 0}}};
    EXPECT_TRUE(priorityRanksHigher(more, fewer));
    EXPECT_FALSE(priorityRanksHigher(fewer, more));
    // Neither of these two ranks above the other, in this check and the next, so they count as
    // equal.
    EXPECT_FALSE(priorityRanksHigher(zero, fewer));
    EXPECT_FALSE(priorityRanksHigher(fewer, zero));
    // A double bond counts its atom twice.
    DrawerModel model;
    model.buildGraph("C=O");
    std::vector<std::vector<std::int64_t>> levels;
    // Starts at the oxygen, vertex 1, coming from the carbon, vertex 0. The flags need one entry
    // for each vertex, here two.
    model.collectPriorityLevels(1, 0, std::vector<bool>(2, false), levels, 10, 0, 6);
    ASSERT_FALSE(levels.empty());
    // Carbon's 6 times 1000 plus oxygen's 8 gives 6008, listed twice for the double bond.
    EXPECT_EQ(levels[0], (std::vector<std::int64_t>{6008, 6008}));
}

TEST(StereochemistryTests, MirrorImagesGetOppositeWedgesWithTheNarrowEndAtTheCentre) {
    // The pairs cover a centre with a hydrogen, one with four written neighbours, one in a ring,
    // and one that opens its text and so has no atom before it.
    for (const auto& [text, mirrorText] :
         {std::pair{"N[C@@H](C)C(=O)O", "N[C@H](C)C(=O)O"}, std::pair{"C[C@](F)(Cl)Br", "C[C@@](F)(Cl)Br"},
          std::pair{"C1CC[C@H](O)CC1C", "C1CC[C@@H](O)CC1C"}, std::pair{"[C@@H](F)(Cl)Br", "[C@H](F)(Cl)Br"}}) {
        SCOPED_TRACE(text);
        const auto model = laidOut(text);
        const auto mirror = laidOut(mirrorText);
        std::size_t wedges = 0;
        for (std::size_t e = 0; e < model->graph->edges.size(); ++e) {
            const Edge& edge = *model->graph->edges[e];
            if (edge.wedge == Edge::WedgeDirection::none) continue;
            ++wedges;
            EXPECT_TRUE(model->graph->vertices[static_cast<std::size_t>(edge.wedgeCentre)]->value->isStereoCenter);
            EXPECT_TRUE(edge.wedgeCentre == edge.sourceID || edge.wedgeCentre == edge.targetID);
            // The same index names the same bond in both graphs, since the two texts differ only
            // in the mark.
            const Edge& mirrored = *mirror->graph->edges[e];
            // Checked besides the inequality below, because a missing wedge would also differ from
            // the one in the first graph.
            EXPECT_NE(mirrored.wedge, Edge::WedgeDirection::none);
            EXPECT_NE(mirrored.wedge, edge.wedge);
        }
        EXPECT_EQ(wedges, 1u);
    }
}

TEST(StereochemistryTests, TheHydrogenSwitchHidesTheHydrogenAndTheWedgeStays) {
    DrawerOptions options;
    options.explicitHydrogens = false;
    const auto hidden = laidOut("N[C@@H](C)C(=O)O", options);
    const auto shown = laidOut("N[C@@H](C)C(=O)O");
    std::size_t hiddenHydrogens = 0;
    // The hydrogen of the bracket is a vertex of its own even when hidden, so it can be found here
    // and counted as not drawn.
    for (const auto& v : hidden->graph->vertices)
        if (v->value->effectiveElement() == Element::H) hiddenHydrogens += !v->value->isDrawn;
    EXPECT_EQ(hiddenHydrogens, 1u);
    // Reads as an implication: if a vertex is a hydrogen, it is drawn.
    for (const auto& v : shown->graph->vertices) EXPECT_TRUE(v->value->isDrawn || v->value->effectiveElement() != Element::H);
    EXPECT_EQ(wedgesAt(*hidden, 1).size(), 1u);
    EXPECT_EQ(wedgesAt(*shown, 1).size(), 1u);
}

TEST(StereochemistryTests, AnIsotopeOfHydrogenThatCarriesTheConfigurationIsDrawn) {
    // CHD: hidden into the label beside the H, the deuterium would leave nothing to wedge.
    DrawerOptions options;
    options.explicitHydrogens = false;
    for (const auto& [text, mirrorText] : {std::pair{"[2H][C@@H](C)O", "[2H][C@H](C)O"},
                                           std::pair{"C[C@H]([2H])O", "C[C@@H]([2H])O"}}) {
        SCOPED_TRACE(text);
        const auto model = laidOut(text, options);
        const auto mirror = laidOut(mirrorText, options);
        std::int64_t deuterium = -1, centre = -1;
        for (const auto& v : model->graph->vertices) {
            if (v->value->isStereoCenter) centre = v->id;
            // Found by its isotope number, as the deuterium stands at a different place in the two
            // pairs of texts.
            if (v->value->bracket && v->value->bracket->isotope == 2) deuterium = v->id;
        }
        ASSERT_GE(deuterium, 0);
        EXPECT_TRUE(atomOf(*model, deuterium).isDrawn);
        // A deuterium that is drawn as an atom must not be counted in the centre's label too.
        EXPECT_TRUE(atomOf(*model, centre).hiddenIsotopicHydrogens.empty());
        // The wedge has to lie on this very bond, not just somewhere at the centre.
        const auto wedge = model->graph->edgeBetween(centre, deuterium);
        ASSERT_NE(wedge->wedge, Edge::WedgeDirection::none);
        EXPECT_NE(mirror->graph->edgeBetween(centre, deuterium)->wedge, wedge->wedge);
    }
    // Two deuteria tell nothing apart: both fold into the label.
    const auto twice = laidOut("[2H]C([2H])(C)O", options);
    // The first 2 is the isotope used as the key, the second the number of atoms folded in.
    EXPECT_EQ(atomOf(*twice, 1).hiddenIsotopicHydrogens.at(2), 2);
}

TEST(StereochemistryTests, DoubleBondsTakeTheGeometryOfTheirSlashes) {
    // (text, the two atoms across the bond, cis)
    const struct {
        const char* text;
        // a and b are the ends of the double bond; x is the neighbour of a, and y the neighbour of
        // b, whose sides are compared.
        std::int64_t a, b, x, y;
        // True when x and y lie on the same side. "F/C=C/F" puts the first F below its carbon and
        // the second above, so it is trans; in "C(/F)=C/F" the slash is read outward from the
        // carbon, which puts both above: cis.
        bool cis;
    } cases[] = {
        {"F/C=C/F", 1, 2, 0, 3, false},
        {"F/C=C\\F", 1, 2, 0, 3, true},
        {"F\\C=C/F", 1, 2, 0, 3, true},
        {"C(/F)=C/F", 0, 2, 1, 3, true},
        {"CC/C=C\\CC", 2, 3, 1, 4, true},
        {"CC/C=C/CC", 2, 3, 1, 4, false},
        {"OC(=O)/C=C\\C(=O)O", 3, 4, 1, 5, true}, // maleic acid
        {"OC(=O)/C=C/C(=O)O", 3, 4, 1, 5, false},   // fumaric acid
        // In rings of eight and more, the mark on a ring closure read from the atom that carries it.
        {"C1CCCCCC/C=C/1", 7, 8, 6, 0, false},
        {"C1CCCCCC/C=C\\1", 7, 8, 6, 0, true},
        {"C/1=C/CCCCCC1", 0, 1, 7, 2, true},
        {"C1CCC/C=C/CC1", 4, 5, 3, 6, false},
        {"C1CCC/C=C\\CC1", 4, 5, 3, 6, true},
        {"C1CCCC/C=C/C=C/CCCC1", 5, 6, 4, 7, false},
        {"C1CCCC/C=C/C=C/CCCC1", 7, 8, 6, 9, false},
        {"C1CCCC/C=C/C=C\\CCCC1", 7, 8, 6, 9, true},
        {"O=C1CCCCCCC/C=C/CCCCCCO1", 9, 10, 8, 11, false},
        // A conjugated ring polyene: mending its trans bond must not turn the cis neighbour.
        {"C1CCCCCCCCCC/C=C/C=C\\C=C/C=C\\CCCC1", 11, 12, 10, 13, false},
        {"C1CCCCCCCCCC/C=C/C=C\\C=C/C=C\\CCCC1", 13, 14, 12, 15, true},
        {"C1CCCCCCCCCC/C=C/C=C\\C=C/C=C\\CCCC1", 15, 16, 14, 17, true},
        {"C1CCCCCCCCCC/C=C/C=C\\C=C/C=C\\CCCC1", 17, 18, 16, 19, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto model = laidOut(c.text);
        const auto at = [&](std::int64_t id) { return testing::positionOf(*model, id); };
        const int sideX = at(c.x).sideOfLine(at(c.a), at(c.b));
        const int sideY = at(c.y).sideOfLine(at(c.a), at(c.b));
        // Zero would mean that x lies on the line through the bond, where it has no side to
        // compare.
        ASSERT_NE(sideX, 0);
        EXPECT_EQ(sideX == sideY, c.cis);
        // Mirroring a side or reflecting a ring atom keeps every bond's length.
        for (const auto& edge : model->graph->edges)
            EXPECT_NEAR(at(edge->sourceID).distance(at(edge->targetID)), 30, 1e-6);
    }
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
    // The same text gives S and one wedge with the switch on; off, its mark leaves no trace in the
    // layout.
    options.isomeric = false;
    const auto flat = laidOut("N[C@@H](C)C(=O)O", options);
    EXPECT_TRUE(wedgesAt(*flat, 1).empty());
    EXPECT_EQ(atomOf(*flat, 1).chirality, Chirality::undefined);
}

TEST(PseudoElementTests, AceticAcidCondensesIntoItsCarbon) {
    const auto model = laidOut("CC(=O)O");
    const Atom& carbon = atomOf(*model, 1);
    EXPECT_TRUE(carbon.hasAttachedPseudoElements);
    // A key reads hydrogens, element, charge: "3C0" is the methyl, "0O0" the double-bonded oxygen,
    // "1O0" the hydroxyl. These keys stand in the order of the text, whereas the sorted copy
    // orders them as strings.
    EXPECT_EQ(carbon.attachedPseudoElements.keys(), (std::vector<std::string>{"3C0", "0O0", "1O0"}));
    EXPECT_EQ(carbon.sortedAttachedPseudoElements().keys(), (std::vector<std::string>{"0O0", "1O0", "3C0"}));
    for (const auto& [key, group] : carbon.attachedPseudoElements) {
        EXPECT_EQ(group.previousElement, "");
        EXPECT_EQ(group.count, 1);
    }
    // The folded atoms stay in the graph and are only marked as not drawn, so their ids remain
    // valid.
    for (const std::int64_t id : {0, 2, 3}) EXPECT_FALSE(atomOf(*model, id).isDrawn);
}

TEST(PseudoElementTests, EthanesulfonicAcidKeepsItsChain) {
    const auto model = laidOut("CCS(=O)(=O)O");
    const Atom& sulfur = atomOf(*model, 2);
    ASSERT_EQ(sulfur.attachedPseudoElements.keys(), (std::vector<std::string>{"0O0", "1O0"}));
    // Both double-bonded oxygens share one key, so they make a single entry with a count of 2
    // instead of two entries.
    EXPECT_EQ(sulfur.attachedPseudoElements.find("0O0")->count, 2);
    EXPECT_EQ(sulfur.attachedPseudoElements.find("0O0")->previousElement, "C");
    // The carbon next to the sulfur leads on to another carbon, so it is not folded in and the
    // chain stays visible.
    EXPECT_TRUE(atomOf(*model, 1).isDrawn);
}

TEST(PseudoElementTests, CentresThatStayAsTheyAre) {
    struct Case {
        const char* text;
        std::int64_t centre;
    };
    // Each of these centres has at least two end atoms beside it that might be folded in, and
    // still keeps them as atoms.
    for (const auto& c : {Case{"CP(=O)(O)O", 1}, Case{"NC(N)=N", 1}, Case{"CC(C)=O", 1}, Case{"OC1(O)CCCC1", 1}}) {
        const auto model = laidOut(c.text);
        EXPECT_FALSE(atomOf(*model, c.centre).hasAttachedPseudoElements) << c.text;
    }
    const auto charged = laidOut("CC(=O)[O-]");
    // The charge is part of the key, so the charged oxygen, with no hydrogen and a charge of -1,
    // is kept apart from a neutral one.
    EXPECT_TRUE(atomOf(*charged, 1).attachedPseudoElements.contains("0O-1"));
    // Not in compact drawing, and not when atoms are drawn as balls.
    DrawerOptions options;
    options.compactDrawing = false;
    EXPECT_FALSE(atomOf(*laidOut("CC(=O)O", options), 1).hasAttachedPseudoElements);
    // Back to the defaults, so that the ball style alone accounts for the result below and not the
    // compact switch.
    options = DrawerOptions();
    options.atomVisualization = DrawerOptions::AtomVisualization::balls;
    EXPECT_FALSE(atomOf(*laidOut("CC(=O)O", options), 1).hasAttachedPseudoElements);
}

} // namespace
} // namespace smilesdrawer
