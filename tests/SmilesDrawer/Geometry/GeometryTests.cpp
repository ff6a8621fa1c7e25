/*
 * Checks plane geometry for drawing: vector arithmetic, rotation and mirroring, shortening of
 * lines, and the parity of permutations. Many inputs are small integers or 3-4-5 triangles, so the
 * expected values can be worked out by hand; rotated and normalised coordinates are compared with
 * a tolerance. Several tests apply calls in sequence to one object, so an expectation depends on
 * the state the previous call left. Degenerate input is pinned too: coincident points give
 * non-finite coordinates, and a bad permutation ends the process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SmilesDrawer/Geometry/Line.hpp"
#include "SmilesDrawer/Geometry/Permutation.hpp"
#include "SmilesDrawer/Geometry/Vector2.hpp"

namespace {

using smilesdrawer::Line;
using smilesdrawer::Vector2;
constexpr double pi = std::numbers::pi;

void expectNear(const Vector2& actual, double x, double y) {
    EXPECT_NEAR(actual.x, x, 1e-12);
    EXPECT_NEAR(actual.y, y, 1e-12);
}

TEST(Vector2Test, NormalsAndUnitNormals) {
    const auto normals = Vector2::normals({1, 1}, {4, 5}); // d = (3, 4)
    // (-dy, dx) comes first and (dy, -dx) second, both as long as d, which is 5; unitNormals keeps
    // this order and divides by 5.
    EXPECT_EQ(normals[0], Vector2(-4, 3));
    EXPECT_EQ(normals[1], Vector2(4, -3));
    const auto unit = Vector2::unitNormals({1, 1}, {4, 5});
    expectNear(unit[0], -0.8, 0.6);
    expectNear(unit[1], 0.8, -0.6);
    // Coincident points: the drawer's wedges test for the non-finite result.
    const auto degenerate = Vector2::unitNormals({2, 2}, {2, 2});
    EXPECT_FALSE(std::isfinite(degenerate[0].x));
    EXPECT_FALSE(std::isfinite(degenerate[1].y));
}

TEST(Vector2Test, AngleAtMiddlePointIsClampedForStraightAndReversedTurns) {
    // The angle is the turn from a→b to b→c, not the one between the arms at b: (1, 0) then (0, 1)
    // turns by pi / 2, straight on is 0, doubling back is pi.
    EXPECT_DOUBLE_EQ(Vector2::angleAtMiddlePoint({0, 0}, {1, 0}, {1, 1}), pi / 2);
    EXPECT_EQ(Vector2::angleAtMiddlePoint({0, 0}, {1, 0}, {2, 0}), 0.0);
    EXPECT_EQ(Vector2::angleAtMiddlePoint({0, 0}, {1, 0}, {0, 0}), pi);
    // Points whose rounded cosine lands just past ±1.
    const Vector2 a(-0.8, -4.7), b(-2.5, -5.1000000000000005), c(-5.39, -5.78);
    const Vector2 u = b - a, v = c - b;
    // v is 1.7 times u, so the true cosine is 1 and rounding lifts it above. std::acos would give
    // NaN there; without this check the test could pass on points that miss the clamp.
    ASSERT_GT(std::abs(u.dot(v) / (u.length() * v.length())), 1.0) << "the fixture must reach the clamp";
    EXPECT_EQ(Vector2::angleAtMiddlePoint(a, b, c), 0.0);
    EXPECT_EQ(Vector2::angleAtMiddlePoint(a, b, a), pi);
}

TEST(Vector2Test, RotatesInPlaceAboutACentre) {
    Vector2 p(3, 1);
    Vector2& same = p.rotateAround({1, 1}, pi / 2); // y grows downwards: +90° turns east to south
    EXPECT_EQ(&same, &p);
    expectNear(p, 1, 3);
    p.rotateAround({1, 1}, pi);
    expectNear(p, 1, -1);
    p.rotateAround({0, 0}, 0);
    expectNear(p, 1, -1);
    // Mirrored across the horizontal line through (0, 1), then across the diagonal.
    Vector2& mirrored = p.mirrorAcross({0, 1}, {1, 0});
    EXPECT_EQ(&mirrored, &p);
    expectNear(p, 1, 3);
    // The second argument is a unit direction, not a second point on the line. Mirroring across y
    // = x swaps the coordinates.
    p.mirrorAcross({0, 0}, Vector2(1, 1).normalized());
    expectNear(p, 3, 1);
}

TEST(Vector2Test, TurnsAwayFromAPointAndPicksMinusOnATie) {
    // The point (1, 0) about the origin by ±90°: (0, 1) or (0, -1).
    Vector2 p(1, 0);
    // The arguments are the point to avoid, the centre and the angle. (0, 1) is 4 away from (0, 5)
    // and (0, -1) is 6 away, so the farther one wins.
    p.turnAwayFrom({0, 5}, {0, 0}, pi / 2);
    expectNear(p, 0, -1);
    EXPECT_DOUBLE_EQ(Vector2(1, 0).turnAwayAngle({0, 5}, {0, 0}, pi / 2), -pi / 2);

    Vector2 q(1, 0);
    q.turnAwayFrom({0, -5}, {0, 0}, pi / 2);
    expectNear(q, 0, 1);
    const Vector2 r(1, 0);
    EXPECT_DOUBLE_EQ(r.turnAwayAngle({0, -5}, {0, 0}, pi / 2), pi / 2);
    EXPECT_EQ(r, Vector2(1, 0)); // the angle leaves the point alone

    // Equally far both ways: −angle.
    Vector2 tie(1, 0);
    tie.turnAwayFrom({7, 0}, {0, 0}, pi / 3);
    expectNear(tie, std::cos(pi / 3), -std::sin(pi / 3));
    EXPECT_DOUBLE_EQ(Vector2(1, 0).turnAwayAngle({7, 0}, {0, 0}, pi / 3), -pi / 3);

    Vector2 still(2, 3);
    still.turnAwayFrom({0, 0}, {1, 1}, 0);
    expectNear(still, 2, 3);
}

TEST(Vector2Test, DeterminantAndSideOfLine) {
    const Vector2 a(0, 0), b(2, 0);
    // (px - ax)(by - ay) - (py - ay)(bx - ax) = 1 * 0 - 1 * 2. The side is its sign, and 0 holds
    // beyond the segment's end as well.
    EXPECT_DOUBLE_EQ(Vector2(1, 1).determinant(a, b), -2.0);
    EXPECT_EQ(Vector2(1, 1).sideOfLine(a, b), -1);
    EXPECT_EQ(Vector2(1, -1).sideOfLine(a, b), 1);
    EXPECT_EQ(Vector2(5, 0).sideOfLine(a, b), 0);
}

TEST(Vector2Test, Arithmetic) {
    Vector2 v(3, 4);
    EXPECT_EQ(v.length(), 5);
    EXPECT_EQ(v + Vector2(1, 1), Vector2(4, 5));
    EXPECT_EQ(v - Vector2(1, 1), Vector2(2, 3));
    EXPECT_EQ(v * 2, Vector2(6, 8));
    EXPECT_EQ(v.distance({0, 0}), 5);
    expectNear(v.normalized(), 0.6, 0.8);
    v.normalize();
    expectNear(v, 0.6, 0.8);
}

TEST(LineTest, ShortensAlongTheLineInPlace) {
    auto from = std::make_shared<Vector2>(0, 0);
    auto to = std::make_shared<Vector2>(10, 0);
    Line line(from, to, smilesdrawer::Element::C, smilesdrawer::Element::O, true, false);
    // The amount is shared between the ends, 1 each; the one-sided calls below take their full
    // amount from one end.
    line.shortenBothEnds(2);
    EXPECT_EQ(*from, Vector2(1, 0)); // the shared points move
    EXPECT_EQ(*to, Vector2(9, 0));
    line.shortenAtStart(1);
    EXPECT_EQ(*line.from, Vector2(2, 0));
    EXPECT_EQ(*line.to, Vector2(9, 0));
    line.shortenAtEnd(3);
    EXPECT_EQ(*line.from, Vector2(2, 0));
    EXPECT_EQ(*line.to, Vector2(6, 0));

    for (int which = 0; which < 3; ++which) {
        // A fresh line for each round, since shortening leaves non-finite coordinates behind.
        Line point(std::make_shared<Vector2>(1, 1), std::make_shared<Vector2>(1, 1));
        if (which == 0) point.shortenBothEnds(1);
        if (which == 1) point.shortenAtStart(1);
        if (which == 2) point.shortenAtEnd(1);
        EXPECT_FALSE(std::isfinite(which == 1 ? point.from->x : point.to->x)) << which;
    }
}

TEST(LineTest, CloneHasItsOwnPoints) {
    Line line(std::make_shared<Vector2>(0, 0), std::make_shared<Vector2>(1, 2), smilesdrawer::Element::N,
              std::nullopt, false, true);
    const auto copy = line.clone();
    EXPECT_NE(copy->from, line.from);
    EXPECT_EQ(*copy->to, Vector2(1, 2));
    EXPECT_EQ(copy->elementFrom, smilesdrawer::Element::N);
    EXPECT_EQ(copy->elementTo, std::nullopt);
    EXPECT_TRUE(copy->chiralTo);
    EXPECT_FALSE(copy->chiralFrom);
    copy->from->x = 5;
    copy->shortenAtEnd(0.5);
    EXPECT_EQ(*line.from, Vector2(0, 0));
    EXPECT_EQ(*line.to, Vector2(1, 2));
}

TEST(PermutationTest, ParityCountsEvenCycles) {
    // A cycle of even length is an odd number of swaps: {1, 2, 3, 0} is one 4-cycle, hence -1,
    // while {1, 0, 3, 2} has two 2-cycles, which cancel to 1.
    const std::pair<std::vector<std::int64_t>, int> cases[] = {
        {{}, 1},           {{0}, 1},         {{1, 0}, -1},        {{1, 2, 0}, 1},
        {{0, 1, 2}, 1},    {{0, 2, 1}, -1},  {{1, 0, 3, 2}, 1},   {{1, 2, 3, 0}, -1},
        {{3, 0, 1, 2, 4}, -1},
    };
    for (const auto& [permutation, parity] : cases) EXPECT_EQ(smilesdrawer::permutationParity(permutation), parity);
}

TEST(PermutationDeathTest, AnEntryOutOfRangeStops) {
    EXPECT_DEATH(smilesdrawer::permutationParity({0, 2}), "Fatal error: permutationParity");
    EXPECT_DEATH(smilesdrawer::permutationParity({-1}), "Fatal error: permutationParity");
}

} // namespace
