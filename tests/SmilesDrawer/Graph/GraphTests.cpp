/*
 * Parses short SMILES texts into graphs and checks vertex and edge numbering, atom data, neighbour
 * order, lookups, bridges, walks and rebuilding. The texts pass through graphOf, which by default
 * also adds the ring closure edges after the tree is built; passing false leaves the tree alone,
 * to test what build does by itself. Expected values are written as vertex ids, which follow the
 * order of the text, with stereo hydrogens taking ids of their own. Changing that numbering would
 * therefore shift expectations throughout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SmilesDrawer/Graph/GraphTestSupport.hpp"
#include "SmilesDrawer/Graph/Graph.hpp"

namespace {

using smilesdrawer::Bond;
using smilesdrawer::Element;
using smilesdrawer::Graph;
using smilesdrawer::Vertex;
using smilesdrawer::testing::graphOf;
using Ids = std::vector<std::int64_t>;
using Pairs = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Reads the effective element because a bracket atom keeps undefined in its own element field; the
// plain field would lose the names of such atoms.
std::string elementsOf(const Graph& graph) {
    std::string text;
    for (const auto& vertex : graph.vertices) {
        if (!text.empty()) text += " ";
        text += smilesdrawer::description(vertex->value->effectiveElement());
    }
    return text;
}

TEST(GraphTest, VertexOrderAtomIndicesAndEdges) {
    struct Case {
        const char* text;
        const char* elements;
        // One entry for each vertex, holding the index of its atom in the text, or -1 for an added
        // hydrogen. The same list is compared with the graph's table and with the index stored in
        // each atom.
        Ids atomIndices;
        std::vector<std::tuple<std::int64_t, std::int64_t, Bond, std::int64_t>> edges; // source, target, kind, weight
    };
    const Case cases[] = {
        {"C", "C", {0}, {}},
        {"CCO", "C C O", {0, 1, 2}, {{0, 1, Bond::single, 1}, {1, 2, Bond::single, 1}}},
        {"C=C#N", "C C N", {0, 1, 2}, {{0, 1, Bond::double_, 2}, {1, 2, Bond::triple, 3}}},
        // An atom, its branches in full, then the chain; a branch takes its own bond.
        {"CC(=O)(C)N", "C C O C N", {0, 1, 2, 3, 4},
         {{0, 1, Bond::single, 1}, {1, 2, Bond::double_, 2}, {1, 3, Bond::single, 1}, {1, 4, Bond::single, 1}}},
        {"C$C:c", "C C c", {0, 1, 2}, {{0, 1, Bond::quadruple, 4}, {1, 2, Bond::aromatic, 0}}},
        {"C.C", "C C", {0, 1}, {{0, 1, Bond::noBond, 0}}},
        // The stereo hydrogen follows its atom, with index -1 and no gap after it.
        {"C[C@@H](O)N", "C C H O N", {0, 1, -1, 2, 3},
         {{0, 1, Bond::single, 1}, {1, 2, Bond::single, 1}, {1, 3, Bond::single, 1}, {1, 4, Bond::single, 1}}},
        {"[C@H2]C", "C H H C", {0, -1, -1, 1}, {{0, 1, Bond::single, 1}, {0, 2, Bond::single, 1}, {0, 3, Bond::single, 1}}},
        // Without chirality a bracket's hydrogens stay in the label.
        {"[CH4]", "C", {0}, {}},
        {"C1CC1", "C C C", {0, 1, 2}, {{0, 1, Bond::single, 1}, {1, 2, Bond::single, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Ring closures are left out, so C1CC1 has two edges here instead of three.
        const auto graph = graphOf(c.text, false);
        EXPECT_EQ(elementsOf(*graph), c.elements);
        EXPECT_EQ(graph->atomIndexToVertexIndex, c.atomIndices);
        // Stops this test on a wrong count, since the loop below indexes the graph's edges by the
        // expected ones.
        ASSERT_EQ(graph->edges.size(), c.edges.size());
        for (std::size_t i = 0; i < c.edges.size(); ++i) {
            const auto& [source, target, kind, weight] = c.edges[i];
            const auto& edge = *graph->edges[i];
            EXPECT_EQ(edge.id, static_cast<std::int64_t>(i));
            EXPECT_EQ(edge.sourceID, source);
            EXPECT_EQ(edge.targetID, target);
            EXPECT_EQ(edge.bondType, kind);
            EXPECT_EQ(edge.weight, weight);
        }
        for (std::size_t i = 0; i < graph->vertices.size(); ++i) {
            EXPECT_EQ(graph->vertices[i]->id, static_cast<std::int64_t>(i));
            EXPECT_EQ(graph->vertices[i]->value->index, c.atomIndices[i]);
        }
    }
}

TEST(GraphTest, AtomFieldsFromTheTree) {
    const auto graph = graphOf("C[C@@H](O)c1ccccc1.[Na+]", false);
    // The hydrogen takes vertex 2, so the oxygen is 3 and the aromatic ring starts at 4. Each
    // vertex after the first brings one edge to its parent, so edge k ends at vertex k + 1: edge 3
    // joins 1 to 4, edge 4 joins 4 to 5.
    const auto& atoms = graph->vertices;
    EXPECT_TRUE(atoms[1]->value->isStereoCenter);
    EXPECT_FALSE(atoms[0]->value->isStereoCenter);
    EXPECT_EQ(atoms[1]->value->element, Element::undefined); // a bracket atom's node
    EXPECT_EQ(atoms[1]->value->bracket->chirality, "@@");
    EXPECT_EQ(atoms[3]->value->branchBond, Bond::single);
    EXPECT_EQ(atoms[0]->value->branchBond, Bond::noBond);
    EXPECT_TRUE(atoms[4]->value->isPartOfAromaticRing);
    // The ring number is recorded on the atom even though no closing edge has been added.
    EXPECT_EQ(atoms[4]->value->ringbonds.size(), 1u);
    EXPECT_TRUE(graph->edges[4]->isPartOfAromaticRing); // c–c
    EXPECT_FALSE(graph->edges[3]->isPartOfAromaticRing); // C–c
    // Neighbouring elements in order of attachment: parent first, then children.
    EXPECT_EQ(atoms[1]->value->neighbouringElements, (std::vector{Element::C, Element::H, Element::O, Element::c}));
    // The hydrogen's parent is a bracket atom, and the entry made for it is the undefined of its
    // element field, not C.
    EXPECT_EQ(atoms[2]->value->neighbouringElements, std::vector{Element::undefined});

    // The dot marks both atoms and adds no bond: each keeps the bonds of its own side.
    const auto dotted = graphOf("C=C.C=C", false);
    const Ids counts{2, 2, 2, 2};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(dotted->vertices[i]->value->bondCount, counts[i]) << i;
    EXPECT_TRUE(dotted->vertices[1]->value->noBonds && dotted->vertices[2]->value->noBonds);
    EXPECT_FALSE(dotted->vertices[3]->value->noBonds);
    const auto chain = graphOf("C=CC#N", false);
    // Bond orders are summed over both sides: 2 + 1 for the second atom, 1 + 3 for the third.
    EXPECT_EQ(chain->vertices[1]->value->bondCount, 3);
    EXPECT_EQ(chain->vertices[2]->value->bondCount, 4);
}

TEST(GraphTest, NeighbourOrderWithRingClosures) {
    // Root [nH] with one neighbour when its ring bond asks for position 2: the partner goes last.
    const auto pyrrole = graphOf("[nH]1cccc1");
    EXPECT_EQ(pyrrole->vertices[0]->neighbours, (Ids{1, 4}));
    const auto last = graphOf("C1CCCC[NH]1");
    EXPECT_EQ(last->vertices[5]->neighbours, (Ids{4, 0}));
    // [C@@H] with its ring bond: parent, the hydrogen... the partner at position 2 (one hydrogen, r 0).
    const auto chiral = graphOf("C[C@@H]1CCC1");
    // Vertex 2 is the hydrogen and 5 the ring partner, which goes in before the chain atom 3. This
    // is the order in which the text names them, and a chirality mark is read against that order.
    EXPECT_EQ(chiral->vertices[1]->neighbours, (Ids{0, 2, 5, 3}));
    const auto plain = graphOf("C1CC(C)C1");
    // An atom without a bracket gets its partner at the end, although the ring digit stands before
    // the chain in the text.
    EXPECT_EQ(plain->vertices[0]->neighbours, (Ids{1, 4}));
    EXPECT_EQ(plain->vertices[4]->neighbours, (Ids{2, 0}));
}

TEST(GraphTest, LookupsAndAdjacency) {
    const auto graph = graphOf("C1CC(O)C1");
    // Compares pointers: the lookup hands out the graph's own edge, whichever end is named first.
    EXPECT_EQ(graph->edgeBetween(0, 1), graph->edges[0].get());
    EXPECT_EQ(graph->edgeBetween(1, 0), graph->edges[0].get());
    EXPECT_EQ(graph->edgeBetween(0, 4)->id, 4); // the ring closure, added last
    EXPECT_EQ(graph->edgeBetween(0, 2), nullptr);
    EXPECT_EQ(graph->edgeIDsOfVertex(2), (Ids{1, 2, 3}));
    EXPECT_EQ(graph->edgeIDsOfVertex(0), (Ids{0, 4}));
    // Rows are in ascending id order, not order of attachment: vertex 4 was joined to 2 first and
    // to 0 last, yet its row reads 0, 2.
    EXPECT_EQ(graph->adjacencyList(), (std::vector<Ids>{{1, 4}, {0, 2}, {1, 3, 4}, {2}, {0, 2}}));
    const Graph::Matrix expected{{0, 1, 0, 0, 1}, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 1}, {0, 0, 1, 0, 0}, {1, 0, 1, 0, 0}};
    EXPECT_EQ(graph->adjacencyMatrix(), expected);
    EXPECT_EQ(graph->edgeBetween(2, 3)->id, 2);
    EXPECT_EQ(graph->edgeBetween(3, 2)->id, 2);
    // A later edge between the same two vertices is the one found, from either end.
    graph->addEdge(std::make_shared<smilesdrawer::Edge>(1, 0, 2, Bond::double_));
    EXPECT_EQ(graph->edgeBetween(0, 1)->id, 5);
    EXPECT_EQ(graph->edgeBetween(1, 0)->id, 5);
    EXPECT_EQ(graph->edgeBetween(0, 4)->id, 4);
    // An atom of many bonds: each of its edges from either end, none to an atom two bonds away.
    const auto iron = graphOf("C[Fe](N)(O)(S)(P)CCl");
    for (const std::int64_t neighbour : {0, 2, 3, 4, 5, 6}) {
        // Checked first because two null results would pass the equality below, and the edge is
        // dereferenced after it.
        ASSERT_NE(iron->edgeBetween(1, neighbour), nullptr) << neighbour;
        EXPECT_EQ(iron->edgeBetween(1, neighbour), iron->edgeBetween(neighbour, 1)) << neighbour;
        const auto* edge = iron->edgeBetween(1, neighbour);
        // The sum of the two ids identifies the ends without asking which one is the source.
        EXPECT_EQ(edge->sourceID + edge->targetID, 1 + neighbour) << neighbour;
    }
    EXPECT_EQ(iron->edgeBetween(1, 7), nullptr);
    EXPECT_EQ(iron->edgeBetween(1, 1), nullptr);
    // The ids run from 0 to 7, so -1 and 8 lie just outside on either side; both must give null.
    EXPECT_EQ(iron->edgeBetween(1, -1), nullptr);
    EXPECT_EQ(iron->edgeBetween(8, 1), nullptr);
}

TEST(GraphTest, BridgesAndComponents) {
    const auto single = graphOf("C");
    EXPECT_TRUE(single->findBridges().empty());
    // A vertex without any remaining edge forms no component, so a lone atom gives an empty list
    // and not a list of one.
    EXPECT_TRUE(Graph::connectedComponents(single->bridgelessAdjacencyMatrix()).empty());

    const auto ethanol = graphOf("CCO");
    // A bridge is listed once the search beyond it is finished, so the deepest comes first.
    EXPECT_EQ(ethanol->findBridges(), (Pairs{{1, 2}, {0, 1}}));
    EXPECT_EQ(ethanol->bridgelessAdjacencyMatrix(), Graph::Matrix(3, Ids(3, 0)));
    EXPECT_TRUE(Graph::connectedComponents(ethanol->bridgelessAdjacencyMatrix()).empty());

    const auto ring = graphOf("C1CCCCC1");
    EXPECT_TRUE(ring->findBridges().empty());
    EXPECT_EQ(ring->bridgelessAdjacencyMatrix(), ring->adjacencyMatrix());
    EXPECT_EQ(Graph::connectedComponents(ring->bridgelessAdjacencyMatrix()), (std::vector<Ids>{{0, 1, 2, 3, 4, 5}}));

    // Two rings joined by a chain, and a part joined by the dot: bridges deepest first.
    const auto joined = graphOf("C1CC1CCC2CC2.C1CC1");
    // The edge made by the dot, 7 to 8, counts as a bridge although its weight is 0. With the
    // bridges gone the chain atoms 3 and 4 have no edges left and appear in no component.
    EXPECT_EQ(joined->findBridges(), (Pairs{{7, 8}, {4, 5}, {3, 4}, {2, 3}}));
    EXPECT_EQ(Graph::connectedComponents(joined->bridgelessAdjacencyMatrix()),
              (std::vector<Ids>{{0, 1, 2}, {5, 6, 7}, {8, 9, 10}}));
    // Depth-first discovery order inside a component.
    EXPECT_EQ(Graph::connectedComponents({{0, 0, 1, 1}, {0, 0, 0, 1}, {1, 0, 0, 0}, {1, 1, 0, 0}}),
              (std::vector<Ids>{{0, 2, 3, 1}}));
    // The same graph as the matrix above, as lists. From 0 the search enters 2, which leads only
    // back, then 3, and reaches 1 through it.
    EXPECT_EQ(Graph::connectedComponentsOfList({{2, 3}, {3}, {0}, {0, 1}}), (std::vector<Ids>{{0, 2, 3, 1}}));

    // The list forms hold what the matrix forms hold.
    for (const char* text : {"C", "CCO", "C1CCCCC1", "C1CC1CCC2CC2.C1CC1", "C12C3C4C1C5C2C3C45", "c1ccc2ccccc2c1OC1CC1"}) {
        const auto graph = graphOf(text);
        const auto list = graph->bridgelessAdjacencyList();
        const auto matrix = graph->bridgelessAdjacencyMatrix();
        ASSERT_EQ(list.size(), matrix.size()) << text;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Ids row;
            for (std::size_t j = 0; j < matrix[i].size(); ++j)
                if (matrix[i][j]) row.push_back(static_cast<std::int64_t>(j));
            // The row was gathered by rising column, so this also requires each list to be sorted;
            // the component order, which follows the order of neighbours, relies on it.
            EXPECT_EQ(list[i], row) << text << " " << i;
        }
        EXPECT_EQ(Graph::connectedComponentsOfList(list), Graph::connectedComponents(matrix)) << text;
    }
}

TEST(GraphTest, WalksAndBranchDepth) {
    const auto graph = graphOf("CC(O)(CN)C");
    std::vector<std::int64_t> order;
    graph->breadthFirstWalk(0, [&](Vertex& v) { order.push_back(v.id); });
    // Level by level: 2, 3 and 5 hang on vertex 1, and 4, a child of 3, comes after all of them.
    EXPECT_EQ(order, (Ids{0, 1, 2, 3, 5, 4}));
    order.clear();
    // 6 is one past the last id; the walk must end without calling back.
    graph->breadthFirstWalk(6, [&](Vertex& v) { order.push_back(v.id); });
    EXPECT_TRUE(order.empty());

    // The parent is the neighbour the walk must not go back to, which confines it to one side of
    // the start vertex.
    const auto walk = [&](std::int64_t start, std::int64_t parent, std::int64_t maximumDepth, bool ignoreFirst) {
        Ids visited;
        graph->walkSubtree(start, parent, [&](Vertex& v) { visited.push_back(v.id); }, maximumDepth, ignoreFirst);
        return visited;
    };
    EXPECT_EQ(walk(1, 0, 0, false), (Ids{1}));
    EXPECT_EQ(walk(1, 0, 1, false), (Ids{1, 2, 3, 5}));
    // This walk goes depth first, so 4 follows its parent 3 and precedes 5, unlike in the
    // breadth-first order above.
    EXPECT_EQ(walk(1, 0, Graph::unlimitedDepth, false), (Ids{1, 2, 3, 4, 5}));
    // Ignoring the first skips the callback for the start vertex, but the walk still goes on from
    // it.
    EXPECT_EQ(walk(1, 0, Graph::unlimitedDepth, true), (Ids{2, 3, 4, 5}));
    // No vertex has the id -1, so nothing is held back and 0 is visited as well.
    EXPECT_EQ(walk(1, -1, 1, false), (Ids{1, 0, 2, 3, 5}));

    // The depth counts the vertices on the longest path leading away from the parent, the start
    // included: from 1 away from 0 it is 1, 3, 4, hence 3. A missing vertex, or one equal to its
    // parent, gives 0.
    EXPECT_EQ(graph->branchDepth(4, 3), 1);
    EXPECT_EQ(graph->branchDepth(3, 1), 2);
    EXPECT_EQ(graph->branchDepth(1, 0), 3);
    EXPECT_EQ(graph->branchDepth(std::nullopt, 0), 0);
    EXPECT_EQ(graph->branchDepth(1, 1), 0);
    const auto chain = graphOf("CCC");
    EXPECT_EQ(chain->branchDepth(0, -1), 3);
    // Seen from below, the parent counts as a branch.
    EXPECT_EQ(graph->branchDepth(1, 3), 2);
    // From 3 away from 4 the path climbs to 1 and ends at one of its other neighbours, three
    // vertices in all.
    EXPECT_EQ(graph->branchDepth(3, 4), 3);
}

TEST(GraphTest, BuildFromAHandedOverTreeMatchesACopy) {
    for (const char* text : {"C1CC[C@@H]2CCCC[N+]12", "[13CH3]c1ccc2cc%10ccc2c1.C%10", "[Co+3]12(N)(N)NCCN1.N2",
                             "C(C)(C)C(=O)[O-]"}) {
        const auto copied = graphOf(text, false);
        Graph handedOver(true);
        const auto root = smilesdrawer::Parser().parse(text);
        // The tree goes in as an rvalue here, whereas graphOf passes an lvalue. Both ways must
        // fill the atoms alike, brackets and ring data included.
        handedOver.build(std::move(*root));
        ASSERT_EQ(handedOver.vertices.size(), copied->vertices.size()) << text;
        EXPECT_EQ(handedOver.edges.size(), copied->edges.size()) << text;
        EXPECT_EQ(handedOver.atomIndexToVertexIndex, copied->atomIndexToVertexIndex) << text;
        for (std::size_t v = 0; v < copied->vertices.size(); ++v) {
            const auto& a = *handedOver.vertices[v];
            const auto& b = *copied->vertices[v];
            EXPECT_EQ(a.neighbours, b.neighbours) << text << " " << v;
            EXPECT_EQ(a.value->element, b.value->element) << text << " " << v;
            EXPECT_EQ(a.value->bracket, b.value->bracket) << text << " " << v;
            EXPECT_EQ(a.value->ringbonds, b.value->ringbonds) << text << " " << v;
            EXPECT_EQ(a.value->ringClosurePartners, b.value->ringClosurePartners) << text << " " << v;
            EXPECT_EQ(a.value->addedHydrogens, b.value->addedHydrogens) << text << " " << v;
        }
    }
}

TEST(GraphTest, BuildReplacesTheGraph) {
    auto graph = graphOf("CCO");
    // The bridge search runs before the second build so that any state it leaves must be gone
    // afterwards, time included.
    graph->findBridges();
    const auto root = smilesdrawer::Parser().parse("N");
    graph->build(*root);
    EXPECT_EQ(graph->vertices.size(), 1u);
    EXPECT_TRUE(graph->edges.empty());
    // Vertices 0 and 1 were bonded in the first graph; a lookup that outlived the rebuild would
    // still find that edge.
    EXPECT_EQ(graph->edgeBetween(0, 1), nullptr);
    EXPECT_EQ(graph->atomIndexToVertexIndex, Ids{0});
    EXPECT_EQ(graph->atomIndex, 1);
    EXPECT_EQ(graph->time, 0);
}

} // namespace
