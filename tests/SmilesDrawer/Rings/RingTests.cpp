/*
 * Checks the starting values, equality and deep copy of a ring, the shared vertices that a
 * connection derives from two rings, and the text form of a ring bond. The equality and copy tests
 * draw on one builder that returns a fresh three-level ring per call, so a test can change its own
 * instance without touching another. The copy test relies on the equality operator to compare
 * whole rings, then on pointer comparison and later changes to show that nothing is shared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SmilesDrawer/Rings/RingBond.hpp"
#include "SmilesDrawer/Rings/Ring.hpp"
#include "SmilesDrawer/Rings/RingConnection.hpp"

namespace {

using smilesdrawer::Ring;
using smilesdrawer::RingConnection;
using smilesdrawer::Vector2;

// Most fields get a value other than their default, so a comparison or copy that skips one of them
// shows up. Ring 9 holds ring 4, which holds a ring with the single member 7, giving recursion two
// levels to descend. The edges stay empty, which the copy test depends on.
std::shared_ptr<Ring> bridgedRing() {
    auto inner = std::make_shared<Ring>(std::vector<std::int64_t>{1, 2, 3});
    inner->id = 4;
    inner->center = std::make_shared<Vector2>(1, 2);
    inner->rings.push_back(std::make_shared<Ring>(std::vector<std::int64_t>{7}));
    auto outer = std::make_shared<Ring>(std::vector<std::int64_t>{0, 1, 2, 3, 4});
    outer->id = 9;
    outer->insiders = {2};
    outer->neighbours = {1, 3};
    outer->isPositioned = true;
    outer->center = std::make_shared<Vector2>(-3, 5);
    outer->rings = {inner};
    outer->isBridged = true;
    outer->isFused = true;
    outer->centralAngle = 1.25;
    outer->canFlip = false;
    return outer;
}

TEST(RingTest, StartsWithTheInitialValues) {
    const Ring ring({});
    EXPECT_EQ(ring.id, -1);
    EXPECT_TRUE(ring.members.empty());
    EXPECT_EQ(*ring.center, Vector2(0, 0));
    EXPECT_TRUE(ring.canFlip);
    EXPECT_FALSE(ring.isPositioned || ring.isBridged || ring.isPartOfBridged || ring.isSpiro || ring.isFused);
    EXPECT_EQ(ring.centralAngle, 0);
    // Each ring has its own centre.
    EXPECT_NE(Ring({}).center, ring.center);
}

TEST(RingTest, EqualityIgnoresIdAndComparesCentresAndNestedRingsByValue) {
    const auto a = bridgedRing();
    const auto b = bridgedRing();
    b->id = 42;
    EXPECT_EQ(*a, *b); // different ids, different centre objects
    // Applies one change to a fresh ring and compares it with a, so each line below isolates a
    // single field.
    const auto differ = [&](auto change) {
        auto c = bridgedRing();
        change(*c);
        return !(*a == *c);
    };
    EXPECT_TRUE(differ([](Ring& r) { r.members = {0, 1, 2, 4, 3}; }));
    EXPECT_TRUE(differ([](Ring& r) { r.edges = {5}; }));
    EXPECT_TRUE(differ([](Ring& r) { r.insiders.clear(); }));
    // The same neighbours in another order already count as a difference.
    EXPECT_TRUE(differ([](Ring& r) { r.neighbours = {3, 1}; }));
    EXPECT_TRUE(differ([](Ring& r) { r.isPositioned = false; }));
    EXPECT_TRUE(differ([](Ring& r) { r.center->y = 5.5; }));
    // Changes 7 to 8 two levels down, which is only noticed if the comparison recurses through the
    // nested rings.
    EXPECT_TRUE(differ([](Ring& r) { r.rings.front()->rings.front()->members = {8}; }));
    EXPECT_TRUE(differ([](Ring& r) { r.rings.push_back(std::make_shared<Ring>(std::vector<std::int64_t>{})); }));
    EXPECT_TRUE(differ([](Ring& r) { r.isPartOfBridged = true; }));
    EXPECT_TRUE(differ([](Ring& r) { r.isSpiro = true; }));
    EXPECT_TRUE(differ([](Ring& r) { r.centralAngle = 1.5; }));
    EXPECT_TRUE(differ([](Ring& r) { r.canFlip = true; }));
    EXPECT_FALSE(differ([](Ring& r) { r.rings.front()->id = 0; })); // nested ids do not count either
}

TEST(RingTest, DeepCopyIsIndependentAtEveryDepthAndLeavesEdgesOut) {
    const auto source = bridgedRing();
    const auto copy = source->deepCopy();
    // Equality ignores ids, so they need checks of their own here and for the nested ring below.
    EXPECT_EQ(copy->id, 9);
    EXPECT_EQ(*copy, *source);
    EXPECT_NE(copy->center, source->center);
    EXPECT_NE(copy->rings.front(), source->rings.front());
    EXPECT_NE(copy->rings.front()->rings.front(), source->rings.front()->rings.front());
    EXPECT_EQ(copy->rings.front()->id, 4);

    // Changes the copy at all three depths; a centre or nested ring shared with the source would
    // alter the values checked next.
    copy->center->x = 100;
    copy->rings.front()->center->y = 100;
    copy->rings.front()->rings.front()->members.push_back(8);
    EXPECT_EQ(*source->center, Vector2(-3, 5));
    EXPECT_EQ(*source->rings.front()->center, Vector2(1, 2));
    EXPECT_EQ(source->rings.front()->rings.front()->members, std::vector<std::int64_t>{7});

    // Edges are set only now: with edges present from the start, the equality check above would
    // have failed, because copies come without them.
    source->edges = {1, 2};
    const auto withoutEdges = source->deepCopy();
    EXPECT_TRUE(withoutEdges->edges.empty());
    EXPECT_FALSE(*withoutEdges == *source);
}

TEST(RingConnectionTest, SharedVerticesOnceInTheFirstRingsOrder) {
    Ring first({5, 3, 8, 3, 1});
    first.id = 2;
    Ring second({1, 3, 9, 5, 5});
    second.id = 7;
    const RingConnection connection(first, second);
    EXPECT_EQ(connection.id, -1);
    EXPECT_EQ(connection.firstRingId, 2);
    EXPECT_EQ(connection.secondRingId, 7);
    // Walking 5, 3, 8, 3, 1: 8 is not in the second ring and the second 3 is a repeat, which
    // leaves 5, 3, 1. The second ring's order would have given 1, 3, 5.
    EXPECT_EQ(connection.vertices, (std::vector<std::int64_t>{5, 3, 1}));

    const RingConnection none(first, Ring({10, 11}));
    EXPECT_TRUE(none.vertices.empty());
    EXPECT_EQ(none.secondRingId, -1);
}

TEST(RingBondTest, TextFormKeepsItsUnmatchedParenthesis) {
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((smilesdrawer::RingBond{1, smilesdrawer::Bond::single}.description()), "ID: 1, ring bond: Single Bond)");
    EXPECT_EQ((smilesdrawer::RingBond{12, smilesdrawer::Bond::aromatic}.description()),
              "ID: 12, ring bond: Aromatic Bond)");
    EXPECT_EQ((smilesdrawer::RingBond{99, smilesdrawer::Bond::noBond}.description()), "ID: 99, ring bond: No Bond)");
}

} // namespace
