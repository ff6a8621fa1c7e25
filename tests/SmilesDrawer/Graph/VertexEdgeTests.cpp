/*
 * Builds vertices, edges and atoms by hand, without parsing a molecule, and checks their creation
 * values, neighbour bookkeeping, label sides and text forms. Vertices refer to one another by id,
 * and the lookups take the whole vertex list, so the helpers here keep a vertex's id equal to its
 * index in that list. The ring closure and label side tests run tables of named cases, and the
 * name is printed when a case fails. Angles run from the neighbour to the vertex, with y pointing
 * down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SmilesDrawer/Graph/Edge.hpp"
#include "SmilesDrawer/Graph/Vertex.hpp"

namespace {

using smilesdrawer::Atom;
using smilesdrawer::Bond;
using smilesdrawer::Bracket;
using smilesdrawer::Edge;
using smilesdrawer::Element;
using smilesdrawer::Vertex;
using Direction = Vertex::Direction;
using Ids = std::vector<std::int64_t>;
constexpr double pi = std::numbers::pi;

// The caller picks the id, and it has to match the place the vertex will take in its list, because
// neighbours are stored as ids and resolved against that list.
std::shared_ptr<Vertex> vertexAt(double x, double y, std::int64_t id, bool drawn = true) {
    auto atom = std::make_shared<Atom>(Element::C);
    atom->isDrawn = drawn;
    auto vertex = std::make_shared<Vertex>(atom, x, y);
    vertex->id = id;
    return vertex;
}

TEST(VertexTest, StartsWithTheCreationValues) {
    const Vertex vertex(std::make_shared<Atom>(Element::N), 2, 3);
    EXPECT_EQ(vertex.id, -1);
    EXPECT_EQ(*vertex.position, smilesdrawer::Vector2(2, 3));
    EXPECT_EQ(vertex.previousPosition, nullptr);
    EXPECT_FALSE(vertex.parentVertexId.has_value());
    EXPECT_EQ(vertex.angle, 0.0);
    EXPECT_EQ(vertex.dir, 1.0);
    EXPECT_EQ(vertex.neighbourCount, 0);
    EXPECT_FALSE(vertex.isPositioned || vertex.forcePositioned);
    // A missing parent is printed as -1, although the field itself is an empty optional and not
    // -1.
    EXPECT_EQ(vertex.description(), "ID: -1 SmilesDrawer.Atom edges: [] children: [] parent: -1 position: SmilesDrawer.Vector2");
}

TEST(VertexTest, NeighbourOrderOfRingClosures) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> bracketHydrogens; // none: no bracket
        bool hasBracket;
        std::int64_t vertexId;
        std::size_t neighboursBefore;
        std::int64_t ringbondIndex;
        std::size_t position;
    };
    const std::optional<std::int64_t> none;
    // The last number is the index where the new id 99 must land among the neighbours 10, 11, 12.
    // With a bracket but no hydrogen count and r 0 the list becomes 10, 99, 11, 12, so the index
    // is 1; with a count of zero at vertex 0 it becomes 99, 10, 11, 12. An empty count with a
    // bracket is a different case from having no bracket, where the id is appended.
    const Case cases[] = {
        {"no bracket appends", none, false, 3, 3, 0, 3},
        {"no hydrogen count, r 0", none, true, 3, 3, 0, 1},
        {"no hydrogen count, r 1, n 3", none, true, 3, 3, 1, 2},
        {"no hydrogen count, r 1, n 2", none, true, 3, 2, 1, 1},
        {"no hydrogen count, r 2", none, true, 3, 3, 2, 1},
        {"one hydrogen, r 0", 1, true, 3, 3, 0, 2},
        {"one hydrogen, r 1, n 3", 1, true, 3, 3, 1, 3},
        {"one hydrogen, r 1, n 2", 1, true, 3, 2, 1, 2},
        {"one hydrogen, r 2", 1, true, 3, 3, 2, 1},
        {"no hydrogens at vertex 0", 0, true, 0, 3, 0, 0},
        {"no hydrogens elsewhere", 0, true, 3, 3, 1, 1},
        {"no hydrogens elsewhere, r 5", 0, true, 3, 3, 5, 1},
        {"two hydrogens, r 0", 2, true, 3, 3, 0, 1},
        {"three hydrogens, r 1", 3, true, 3, 3, 1, 1},
        // Past the end of the list: appended.
        {"one hydrogen, r 0, n 1", 1, true, 0, 1, 0, 1},
        {"no hydrogen count, r 0, n 0", none, true, 3, 0, 0, 0},
        {"one hydrogen, r 1, n 1", 1, true, 3, 1, 1, 1},
    };
    for (const auto& c : cases) {
        auto atom = std::make_shared<Atom>(Element::undefined);
        if (c.hasBracket) atom->bracket = Bracket{Element::N, c.bracketHydrogens, {}, {}, {}, {}};
        Vertex vertex(atom, 0, 0);
        vertex.id = c.vertexId;
        // The ids start at 10, so none of them can be mistaken for the closure's 99.
        for (std::size_t i = 0; i < c.neighboursBefore; ++i) vertex.addChild(static_cast<std::int64_t>(10 + i));
        vertex.insertRingClosureChild(99, c.ringbondIndex);
        // An assertion that ends the test, since the next check indexes the list and would read
        // past its end if nothing had been inserted.
        ASSERT_EQ(vertex.neighbours.size(), c.neighboursBefore + 1) << c.name;
        EXPECT_EQ(vertex.neighbours[c.position], 99) << c.name;
        // Only the neighbour order depends on the bracket; among the children the closure comes
        // last in every case.
        EXPECT_EQ(vertex.children.back(), 99) << c.name;
        EXPECT_EQ(vertex.neighbourCount, static_cast<std::int64_t>(c.neighboursBefore + 1)) << c.name;
    }
}

TEST(VertexTest, ParentChildrenAndExclusion) {
    Vertex vertex(std::make_shared<Atom>(Element::C), 0, 0);
    vertex.attachParent(4);
    vertex.addChild(7);
    // Id 4 is already the parent. It is stored a second time, so neighbours may hold duplicates,
    // and excluding 4 has to drop both entries.
    vertex.addChild(4);
    EXPECT_EQ(vertex.parentVertexId, 4);
    EXPECT_EQ(vertex.neighbours, (Ids{4, 7, 4}));
    EXPECT_EQ(vertex.neighboursExcluding(4), (Ids{7}));
    EXPECT_EQ(vertex.neighboursExcluding(), (Ids{4, 7, 4}));
    EXPECT_EQ(vertex.neighboursExcluding(8), (Ids{4, 7, 4}));
}

// Without a parent, one child still leaves a vertex terminal and a second ends that; with a
// parent, the first child is enough to end it.
TEST(VertexTest, TerminalVertices) {
    Vertex root(std::make_shared<Atom>(Element::C), 0, 0);
    root.addChild(1);
    EXPECT_TRUE(root.isTerminal());
    root.addChild(2);
    EXPECT_FALSE(root.isTerminal());

    Vertex inner(std::make_shared<Atom>(Element::C), 0, 0);
    inner.attachParent(0);
    EXPECT_TRUE(inner.isTerminal());
    inner.addChild(3);
    EXPECT_FALSE(inner.isTerminal());
    // The flag sits on the atom and overrides the count: the vertex still has a parent and a
    // child, yet becomes terminal.
    inner.value->hasAttachedPseudoElements = true;
    EXPECT_TRUE(inner.isTerminal());
}

TEST(VertexTest, DirectionAngle) {
    Vertex vertex(std::make_shared<Atom>(Element::C), 1, 1);
    const smilesdrawer::Vector2 left(0, 1), above(1, 0);
    // The angle leads from the given point to the vertex: (1, 1) minus (0, 1) is (1, 0), hence 0,
    // while the point above gives (0, 1), hence 90. The second argument selects degrees; without
    // it the result is in radians.
    EXPECT_EQ(vertex.directionAngle(&left, true), 0);
    EXPECT_DOUBLE_EQ(vertex.directionAngle(&above, true), 90);
    EXPECT_DOUBLE_EQ(vertex.directionAngle(&above), pi / 2);
    vertex.previousPosition = std::make_shared<smilesdrawer::Vector2>(2, 1);
    // A null point falls back to previousPosition: (1, 1) minus (2, 1) is (-1, 0), hence 180.
    EXPECT_DOUBLE_EQ(vertex.directionAngle(nullptr, true), 180);
}

TEST(VertexDeathTest, ProgrammingErrorsStop) {
    Vertex vertex(std::make_shared<Atom>(Element::C), 1, 1);
    // Neither a point nor a previous position exists here, and that stops the process. The death
    // check runs in a child process, so the vertex and the checks below are unaffected.
    EXPECT_DEATH(vertex.directionAngle(), "Fatal error: Previous position is nil");
    const std::vector<std::shared_ptr<Vertex>> two{vertexAt(0, 0, 0), vertexAt(1, 0, 1)};
    EXPECT_DEATH(smilesdrawer::vertexWithId(2, two), "Fatal error: Invalid index 2 for array of 2 vertices");
    // No id is a valid question with a null answer, unlike an id beyond the list, which is fatal.
    EXPECT_EQ(smilesdrawer::vertexWithId(std::nullopt, two), nullptr);
    EXPECT_EQ(smilesdrawer::vertexWithId(1, two), two[1]);
}

// A vertex at the origin with neighbours at the given points; the mean angle points from them
// to the origin.
Direction directionWithNeighbours(std::vector<std::pair<double, double>> points, bool terminal, bool drawn = true,
                                  bool horizontalOnly = false) {
    std::vector<std::shared_ptr<Vertex>> vertices{vertexAt(0, 0, 0)};
    for (const auto& [x, y] : points) {
        // The size before the push is the index the neighbour is about to get, which keeps id and
        // index equal.
        auto neighbour = vertexAt(x, y, static_cast<std::int64_t>(vertices.size()), drawn);
        vertices[0]->addChild(neighbour->id);
        vertices.push_back(neighbour);
    }
    // The filler 99 names no vertex. It goes into children alone, not through addChild, so it
    // never reaches the neighbours that are looked up for the angle.
    if (!terminal) { // two children: a root that is not terminal
        while (vertices[0]->children.size() < 2) vertices[0]->children.push_back(99);
    } else {
        vertices[0]->children.clear();
        // Set directly because attachParent would also append to neighbours, and id 1 is already
        // there from addChild.
        vertices[0]->parentVertexId = 1;
    }
    return vertices[0]->labelDirection(vertices, horizontalOnly);
}

TEST(VertexTest, LabelDirection) {
    const double r = 1;
    const auto from = [&](double angle) { // a neighbour placed so the angle to the vertex is `angle`
        // Negating both parts makes the difference from neighbour to origin come out at the wanted
        // angle: from(pi / 2) lies at about (0, -1), above the vertex, so the label goes down,
        // away from it.
        return std::pair{-r * std::cos(angle), -r * std::sin(angle)};
    };
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> neighbours;
        bool terminal;
        Direction direction;
    };
    // The expected sides agree with rounding the angle over pi/2, halves away from zero: pi/4
    // gives 0.5, then 1, down; 3pi/4 gives 1.5, then 2, left. A terminal vertex chooses only
    // between left and right.
    const Case cases[] = {
        // Neighbours at (-1, -1), (-1, 1), (1, -1): the angles are exactly pi/4, -pi/4, 3pi/4.
        {"pi/4", {{-1, -1}}, false, Direction::down},
        {"-pi/4", {{-1, 1}}, false, Direction::up},
        {"3pi/4", {{1, -1}}, false, Direction::left},
        {"-3pi/4", {{1, 1}}, false, Direction::left},
        {"0", {from(0)}, false, Direction::right},
        {"just below pi/4", {from(pi / 4 - 1e-9)}, false, Direction::right},
        {"mean of two", {from(pi / 2 - 0.3), from(pi / 2 + 0.3)}, false, Direction::down},
        {"terminal, neighbour above", {{0, -1}}, true, Direction::right},
        {"terminal, neighbour below", {{0, 1}}, true, Direction::left},
        {"terminal, neighbour to the left", {{-1, 0}}, true, Direction::right},
        {"terminal, neighbour to the right", {{1, 0}}, true, Direction::left},
    };
    for (const auto& c : cases) EXPECT_EQ(directionWithNeighbours(c.neighbours, c.terminal), c.direction) << c.name;
    // Drawn, both points would give -3pi/4 and so left. Getting down shows that hidden neighbours
    // do not count, and that down is the result when none is drawn.
    EXPECT_EQ(directionWithNeighbours({{1, 1}, {2, 2}}, false, false), Direction::down) << "all neighbours undrawn";
    // Without the flag this angle would give down, as in the case for the mean of two.
    EXPECT_EQ(directionWithNeighbours({from(pi / 2)}, false, true, true), Direction::right) << "horizontal only, 1.57";
    EXPECT_EQ(directionWithNeighbours({from(pi)}, false, true, true), Direction::left) << "horizontal only";
    const std::vector<std::shared_ptr<Vertex>> one{vertexAt(0, 0, 0)};
    // A vertex with no neighbours at all gets right, not the down of one whose neighbours are
    // hidden.
    EXPECT_EQ(one[0]->labelDirection(one), Direction::right);
}

TEST(VertexTest, DirectionRawValues) {
    EXPECT_EQ(smilesdrawer::rawValue(Direction::left), "left");
    EXPECT_EQ(smilesdrawer::directionWithRawValue("up"), Direction::up);
    // Matching is case-sensitive, and unknown text gives an empty optional instead of stopping the
    // program.
    EXPECT_EQ(smilesdrawer::directionWithRawValue("Up"), std::nullopt);
}

TEST(EdgeTest, WeightsTextsAndWedges) {
    // Directional bonds weigh the same as a single bond, and an aromatic bond weighs 0, just like
    // no bond.
    const std::pair<Bond, std::int64_t> weights[] = {
        {Bond::single, 1}, {Bond::double_, 2},         {Bond::triple, 3},           {Bond::quadruple, 4},
        {Bond::aromatic, 0}, {Bond::directionalLeft, 1}, {Bond::directionalRight, 1}, {Bond::noBond, 0},
    };
    for (const auto& [bond, weight] : weights) EXPECT_EQ(smilesdrawer::bondWeight(bond), weight);

    Edge edge(3, 5, 2, Bond::double_);
    EXPECT_EQ(edge.description(), "ID: -1 sourceID: 3 targetID: 5) weight: 2 bondType: Double Bond center: false");
    edge.center = true;
    edge.id = 7;
    EXPECT_EQ(edge.description(), "ID: 7 sourceID: 3 targetID: 5) weight: 2 bondType: Double Bond center: true");
    EXPECT_EQ(edge.wedge, Edge::WedgeDirection::none);
    EXPECT_FALSE(edge.isPartOfAromaticRing);

    EXPECT_EQ(smilesdrawer::rawValue(Edge::WedgeDirection::none), "");
    EXPECT_EQ(smilesdrawer::description(Edge::WedgeDirection::none), "none");
    EXPECT_EQ(smilesdrawer::description(Edge::WedgeDirection::down), "down");
    EXPECT_EQ(smilesdrawer::wedgeDirectionWithRawValue(""), Edge::WedgeDirection::none);
    EXPECT_EQ(smilesdrawer::wedgeDirectionWithRawValue("up"), Edge::WedgeDirection::up);
    // The description of a wedge is not its raw value, so "none" cannot be read back.
    EXPECT_EQ(smilesdrawer::wedgeDirectionWithRawValue("none"), std::nullopt);
}

TEST(AtomTest, CreationValuesAndSortedPseudoElements) {
    Atom atom(Element::N, Bond::double_);
    EXPECT_EQ(atom.index, -1);
    EXPECT_TRUE(atom.isDrawn);
    EXPECT_EQ(atom.subtreeDepth, 1);
    EXPECT_EQ(atom.hydrogenDirection, Edge::WedgeDirection::down);
    EXPECT_EQ(atom.chirality, smilesdrawer::Chirality::undefined);
    EXPECT_EQ(smilesdrawer::description(atom.chirality), "-");
    EXPECT_FALSE(atom.classType.has_value());
    // The key joins hydrogen count, element and charge; how many such groups there are stays out
    // of it. "1O0" below is an oxygen with one hydrogen and no charge, present twice.
    atom.attachedPseudoElements.insertOrAssign("3C0", {"C", "N", 1, 3, 0});
    atom.attachedPseudoElements.insertOrAssign("0O-1", {"O", "N", 1, 0, -1});
    atom.attachedPseudoElements.insertOrAssign("1O0", {"O", "N", 2, 1, 0});
    EXPECT_EQ(atom.sortedAttachedPseudoElements().keys(), (std::vector<std::string>{"0O-1", "1O0", "3C0"}));
    // Sorting returns a separate result: the stored groups keep their insertion order.
    EXPECT_EQ(atom.attachedPseudoElements.keys(), (std::vector<std::string>{"3C0", "0O-1", "1O0"}));
}

} // namespace
