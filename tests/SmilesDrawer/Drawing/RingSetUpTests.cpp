#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Parsing/ParserError.hpp"

namespace smilesdrawer {
namespace {

std::unique_ptr<DrawerModel> withRings(const std::string& text) {
    auto model = std::make_unique<DrawerModel>();
    model->buildGraph(text);
    model->setUpRings();
    return model;
}

std::set<std::int64_t> asSet(const std::vector<std::int64_t>& ids) { return {ids.begin(), ids.end()}; }

TEST(RingSetUpTests, CyclohexaneHasOneRingAnchoredAtItsFirstMember) {
    const auto model = withRings("C1CCCCC1");
    const auto& closure = *model->graph->edges.back();
    EXPECT_EQ(closure.sourceID, 0);
    EXPECT_EQ(closure.targetID, 5);
    EXPECT_EQ(closure.bondType, Bond::single);
    EXPECT_EQ(closure.weight, 1);
    ASSERT_EQ(model->rings.size(), 1u);
    EXPECT_EQ(model->rings[0]->id, 0);
    EXPECT_EQ(model->rings[0]->members.size(), 6u);
    EXPECT_TRUE(model->ringConnections.empty());
    EXPECT_EQ(model->originalRings[0], model->rings[0]);
    const auto first = model->rings[0]->members.front();
    EXPECT_EQ(model->graph->vertices[static_cast<std::size_t>(first)]->value->anchoredRings,
              std::vector<std::int64_t>{0});
    for (const auto& v : model->graph->vertices) {
        EXPECT_EQ(v->value->rings, std::vector<std::int64_t>{0});
        EXPECT_EQ(v->value->originalRings, std::vector<std::int64_t>{0});
    }
}

TEST(RingSetUpTests, RingClosureBondSymbols) {
    struct Case {
        const char* text;
        Bond bond;
        std::int64_t weight;
    };
    for (const auto& c : {Case{"C=1CCCCC1", Bond::double_, 2}, Case{"C1CCCCC=1", Bond::double_, 2},
                          Case{"C#1CCCCC1", Bond::triple, 3}, Case{"C1CCCCC#1", Bond::triple, 3},
                          // Both ends written alike; "/" and "\\" are single bonds from either end.
                          Case{"C=1CCCCC=1", Bond::double_, 2}, Case{"C-1CCCCC/1", Bond::directionalRight, 1}}) {
        const auto model = withRings(c.text);
        EXPECT_EQ(model->graph->edges.back()->bondType, c.bond) << c.text;
        EXPECT_EQ(model->graph->edges.back()->weight, c.weight) << c.text;
    }
}

TEST(RingSetUpTests, RingClosuresJoinTheAtomsTheTextPairs) {
    // The bonds RDKit reads in each text (atom indices in text order, as the vertex ids here).
    // A digit closes the latest ring bond opened with it, in text order; a digit after a
    // branch's ")" stands at the atom before the branch but is read after the branch's atoms.
    // A text with a bond that is not there is refused, with what is wrong in words: RDKit
    // refuses the dotted ones too, and reads a ring bond written with two different symbols by
    // its first (single in "C-1CC=1"), which the drawer will not guess.
    using Bonds = std::set<std::pair<std::int64_t, std::int64_t>>;
    const struct {
        const char* text;
        Bonds bonds;
        const char* refusal = nullptr;
    } cases[] = {
        // Ring digits on one atom before and after a branch, or after two branches.
        {"C1(C)2CC1C2", {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {2, 3}, {3, 4}}},
        {"P1(C)=2CC1C2", {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {2, 3}, {3, 4}}},
        {"P(C)1(C)2CC1C2", {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {3, 4}, {4, 5}}},
        {"C(.N)C", {}, "A branch begins with \".\", which bonds it to nothing."},
        {"CC(.N)O", {}, "A branch begins with \".\", which bonds it to nothing."},
        {"C.1CCCCC1", {}, "The ring bond 1 is written with \".\", which is no bond."},
        {"C-1CC=1", {}, "The ring bond 1 is written \"-\" at one end and \"=\" at the other."},
        {"C#1CC=1", {}, "The ring bond 1 is written \"#\" at one end and \"=\" at the other."},
        {"C=1CCCCC#1", {}, "The ring bond 1 is written \"=\" at one end and \"#\" at the other."},
        {"C1CCCCC1", {{0, 1}, {0, 5}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"C1CC1C1CC1", {{0, 1}, {0, 2}, {1, 2}, {2, 3}, {3, 4}, {3, 5}, {4, 5}}},
        {"CC(C)1CCCC1", {{0, 1}, {1, 2}, {1, 3}, {1, 6}, {3, 4}, {4, 5}, {5, 6}}},
        // Bicyclo[2.2.0]hexane, not bicyclopropyl.
        {"C1CC(C1CC1)1", {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {2, 5}, {3, 4}, {4, 5}}},
        {"C%10CC(C%10CC%10)%10", {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {2, 5}, {3, 4}, {4, 5}}},
        // Bicyclobutane, no bond doubled.
        {"C1C(C1C1)1", {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}},
        // CC12CCC1C2, no atom bonded to itself.
        {"C1CC(CC11C)1", {{0, 1}, {0, 4}, {1, 2}, {2, 3}, {2, 4}, {3, 4}, {4, 5}}},
        {"C(C1CC1)1CC1", {{0, 1}, {0, 4}, {0, 5}, {1, 2}, {1, 3}, {2, 3}, {4, 5}}},
        {"C1CCC(CC1)2CCCC2", {{0, 1}, {0, 5}, {1, 2}, {2, 3}, {3, 4}, {3, 6}, {3, 9}, {4, 5}, {6, 7}, {7, 8}, {8, 9}}},
        {"OC1CC(C1)(C)2CC2", {{0, 1}, {1, 2}, {1, 4}, {2, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {6, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.refusal) {
            DrawerModel model;
            try {
                model.buildGraph(c.text);
                ADD_FAILURE() << "read";
            } catch (const ParserError& error) {
                EXPECT_EQ(error.message(), c.refusal);
            }
            EXPECT_TRUE(model.graph->vertices.empty());
            continue;
        }
        const auto model = withRings(c.text);
        Bonds drawn;
        for (const auto& edge : model->graph->edges) {
            EXPECT_NE(edge->sourceID, edge->targetID);
            EXPECT_TRUE(drawn.insert(std::minmax(edge->sourceID, edge->targetID)).second) << "doubled";
        }
        EXPECT_EQ(drawn, c.bonds);
        // Each end names the other as the partner of one of its ring bonds.
        for (const auto& v : model->graph->vertices) {
            const auto& partners = v->value->ringClosurePartners;
            ASSERT_EQ(partners.size(), v->value->ringbonds.size());
            for (const auto partner : partners) {
                const auto& back = model->graph->vertices[static_cast<std::size_t>(partner)]->value->ringClosurePartners;
                EXPECT_EQ(std::count(back.begin(), back.end(), v->id), 1);
            }
        }
    }
}

TEST(RingSetUpTests, ARingClosureLendsItsBondToItsOwnAtomsOnly) {
    // RDKit: the "=1" closes 3=5; the chain bond 2-3 beside it, between two atoms that carry
    // a "1" each, stays single.
    const auto model = withRings("C1CC1C=1CC1");
    const auto& v = model->graph->vertices;
    EXPECT_EQ(model->ringbondType(*v[3], *v[5]), Bond::double_);
    EXPECT_EQ(model->graph->edgeBetween(3, 5)->bondType, Bond::double_);
    EXPECT_EQ(model->ringbondType(*v[2], *v[3]), std::nullopt);
    EXPECT_EQ(model->ringbondType(*v[0], *v[2]), Bond::single);
}

TEST(RingSetUpTests, ReusedNumbersOpenRings) {
    const auto twice = withRings("C1CC1C1CC1");
    EXPECT_EQ(twice->rings.size(), 2u);
    EXPECT_TRUE(twice->ringConnections.empty());

    const auto chain = withRings("CCO");
    EXPECT_TRUE(chain->rings.empty());
    EXPECT_TRUE(chain->originalRings.empty());
    EXPECT_EQ(chain->ringIdCounter, 0);
}

TEST(RingSetUpTests, FusedAndSpiroConnections) {
    const auto naphthalene = withRings("c1ccc2ccccc2c1");
    ASSERT_EQ(naphthalene->rings.size(), 2u);
    ASSERT_EQ(naphthalene->ringConnections.size(), 1u);
    EXPECT_EQ(naphthalene->ringConnections[0]->id, 0);
    EXPECT_EQ(naphthalene->ringConnections[0]->vertices.size(), 2u);
    EXPECT_EQ(naphthalene->rings[0]->neighbours, std::vector<std::int64_t>{1});
    EXPECT_EQ(naphthalene->rings[1]->neighbours, std::vector<std::int64_t>{0});
    EXPECT_FALSE(naphthalene->bridgedRing);

    const auto spiro = withRings("C1CCC2(CC1)CCCC2");
    ASSERT_EQ(spiro->ringConnections.size(), 1u);
    EXPECT_EQ(spiro->ringConnections[0]->vertices.size(), 1u);
    EXPECT_FALSE(spiro->bridgedRing);
}

TEST(RingSetUpTests, BracketAtomsWithOneHydrogenCloseTheirRings) {
    for (const char* text : {"[nH]1cccc1", "C1CCCC[NH]1"}) {
        const auto model = withRings(text);
        ASSERT_EQ(model->rings.size(), 1u) << text;
        EXPECT_EQ(model->rings[0]->members.size(), text[0] == '[' ? 5u : 6u) << text;
    }
}

TEST(RingSetUpTests, RunsStartTheirIdsAfresh) {
    auto model = std::make_unique<DrawerModel>();
    model->buildGraph("c1ccc2ccccc2c1");
    model->setUpRings();
    model->buildGraph("c1ccc2ccccc2c1");
    model->setUpRings();
    EXPECT_EQ(model->rings[0]->id, 0);
    EXPECT_EQ(model->rings[1]->id, 1);
    EXPECT_EQ(model->ringConnections[0]->id, 0);
}

TEST(BridgedRingTests, NorbornaneMergesIntoOneRingOfAllItsAtoms) {
    // Ring perception also returns the six-membered envelope here: all three rings merge, and
    // every atom lies in two of them.
    const auto model = withRings("C1CC2CCC1C2");
    EXPECT_TRUE(model->bridgedRing);
    ASSERT_EQ(model->rings.size(), 1u);
    const auto& merged = *model->rings[0];
    EXPECT_TRUE(merged.isBridged);
    EXPECT_EQ(asSet(merged.members), (std::set<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(merged.rings.size(), model->originalRings.size());
    EXPECT_TRUE(model->ringConnections.empty());
    for (const auto& v : model->graph->vertices) {
        EXPECT_EQ(v->value->rings, std::vector<std::int64_t>{merged.id});
        EXPECT_EQ(v->value->bridgedRing, merged.id);
    }
    for (const auto& ring : model->originalRings) EXPECT_TRUE(ring->isPartOfBridged);
}

TEST(BridgedRingTests, BridgeheadsAndBridgeOfTwoFiveMemberedRings) {
    // The two five-membered rings of norbornane alone, registered as the set-up does.
    DrawerModel model;
    model.buildGraph("C1CC2CCC1C2");
    std::vector<std::shared_ptr<Vertex>> collected(model.graph->vertices.rbegin(), model.graph->vertices.rend());
    model.closeRingBonds(collected);
    for (const auto& members : {std::vector<std::int64_t>{0, 1, 2, 6, 5}, std::vector<std::int64_t>{2, 3, 4, 5, 6}}) {
        const auto id = model.registerRing(std::make_shared<Ring>(members));
        for (const auto m : members) model.graph->vertices[static_cast<std::size_t>(m)]->value->rings.push_back(id);
    }
    auto connection = std::make_shared<RingConnection>(*model.rings[0], *model.rings[1]);
    connection->id = model.ringConnectionIdCounter++;
    model.ringConnections.push_back(connection);
    model.rings[0]->neighbours = {1};
    model.rings[1]->neighbours = {0};
    model.saveOriginalRings();
    model.resolveBridgedSystems();

    ASSERT_EQ(model.rings.size(), 1u);
    EXPECT_EQ(model.rings[0]->id, 2);
    EXPECT_EQ(model.rings[0]->members.size(), 7u);
    const auto& v = model.graph->vertices;
    EXPECT_TRUE(v[2]->value->isBridgeNode);
    EXPECT_TRUE(v[5]->value->isBridgeNode);
    EXPECT_TRUE(v[6]->value->isBridge);
    for (const auto id : {0, 1, 3, 4}) EXPECT_FALSE(v[static_cast<std::size_t>(id)]->value->isBridge || v[static_cast<std::size_t>(id)]->value->isBridgeNode);
    EXPECT_TRUE(model.ringConnections.empty());
}

TEST(BridgedRingTests, TwoSeparateSystems) {
    const auto two = withRings("C1CC2CCC1C2CCC1CC2CCC1C2");
    EXPECT_EQ(std::count_if(two->rings.begin(), two->rings.end(), [](const auto& r) { return r->isBridged; }), 2);
    EXPECT_EQ(two->rings.size(), 2u);

    // Both systems are merged and nothing else is left: each merged ring holds its cage.
    for (const auto& ring : two->rings) EXPECT_EQ(ring->members.size(), 7u);
    EXPECT_TRUE(two->ringConnections.empty());
}

TEST(BridgedRingTests, ThreeRingsAroundOneAtomMerge) {
    // Adamantane-like cages and three rings sharing an atom are bridging systems.
    const auto model = withRings("C12CCC(CC1)CC2");
    EXPECT_TRUE(model->bridgedRing);
}

} // namespace
} // namespace smilesdrawer
