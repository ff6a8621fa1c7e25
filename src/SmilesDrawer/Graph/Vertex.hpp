#pragma once

// A vertex of the drawer's molecular graph: an atom with its position, its place in the parse
// tree and its neighbours in the order the stereochemistry reads them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SmilesDrawer/Geometry/Vector2.hpp"
#include "SmilesDrawer/Graph/Atom.hpp"

namespace smilesdrawer {

class Vertex {
public:
    /// The side on which a label writes its hydrogens; raw values are the case names.
    enum class Direction : std::uint8_t { down, up, right, left };

    Vertex(std::shared_ptr<Atom> value, double x, double y);

    /// Index in the graph's vertex list; -1 until the graph adds the vertex.
    std::int64_t id = -1;
    std::shared_ptr<Atom> value;
    std::shared_ptr<Vector2> position;
    /// The reference point of directionAngle(); set by the drawer.
    std::shared_ptr<Vector2> previousPosition;
    /// The vertex this one was reached from in the parse tree; none for the first atom.
    std::optional<std::int64_t> parentVertexId;
    /// Parse-tree children and ring-closure partners, in order of attachment.
    std::vector<std::int64_t> children;
    /// Parse-tree children only (successor, branches, added hydrogens).
    std::vector<std::int64_t> spanningTreeChildren;
    /// Incident edge ids in order of addition.
    std::vector<std::int64_t> edges;
    bool isPositioned = false;
    std::optional<double> angle = 0.0;
    double dir = 1.0;
    std::int64_t neighbourCount = 0;
    /// Neighbour ids in neighbour order: the parent first, then children as attached, ring-closure
    /// partners at the positions of insertRingClosureChild().
    std::vector<std::int64_t> neighbours;
    /// Not filled by the graph (the atom keeps the elements of its neighbours).
    std::vector<Element> neighbouringElements;
    /// The force layout fixed the position.
    bool forcePositioned = false;

    void attachParent(std::int64_t vertexId);
    void addChild(std::int64_t vertexId);
    /// Adds the partner of the ring closure with index `ringbondIndex` among this atom's ring
    /// bonds: at the end for an atom without brackets, else where its hydrogen count puts it so
    /// the neighbour order matches the written order. A position past the end appends (an atom
    /// whose ring bond comes before enough neighbours are attached, as in "[nH]1cccc1").
    void insertRingClosureChild(std::int64_t vertexId, std::int64_t ringbondIndex);
    /// The neighbours without every occurrence of `excluded`; all of them without it.
    std::vector<std::int64_t> neighboursExcluding(std::optional<std::int64_t> excluded = std::nullopt) const;
    /// A label with condensed neighbours; otherwise no children below a parent, or fewer than two
    /// children at the root.
    bool isTerminal() const;
    /// atan2 of position − reference (previousPosition when none is given), in radians or degrees.
    /// Without either point the program stops: a drawer step ran out of order.
    double directionAngle(const Vector2* reference = nullptr, bool inDegrees = false) const;
    /// The side for the label's hydrogens, away from the drawn neighbours (right or left only
    /// when `horizontalOnly` or the vertex is terminal). Remembered until the vertex or one of
    /// its neighbours moves, is hidden or shown, or the vertex's terminal state changes.
    Direction labelDirection(const std::vector<std::shared_ptr<Vertex>>& vertices, bool horizontalOnly = false) const;

    /// "ID: 0 SmilesDrawer.Atom edges: [0] children: [1] parent: -1 position: SmilesDrawer.Vector2".
    std::string description() const;

private:
    // Label separation settles a label many times over while its atom and the atom's
    // neighbours stand still; each settling asks for the direction again.
    struct DirectionMemo {
        const std::vector<std::shared_ptr<Vertex>>* vertices = nullptr;
        std::size_t vertexCount = 0;
        bool horizontalOnly = false;
        bool terminal = false;
        Vector2 position;
        /// Per neighbour, in order: where it stood and whether it was drawn.
        std::vector<std::pair<Vector2, bool>> neighbours;
        Direction direction = Direction::right;
    };
    mutable std::optional<DirectionMemo> directionMemo_;
    bool memoHolds(const std::vector<std::shared_ptr<Vertex>>& vertices, bool horizontalOnly, bool terminal) const;
    std::optional<Direction> plainDirection(const std::vector<std::shared_ptr<Vertex>>& vertices, bool horizontalOnly,
                                            bool terminal) const;
    Direction workedOutDirection(const std::vector<std::shared_ptr<Vertex>>& vertices, bool horizontalOnly,
                                 bool terminal) const;
};

std::string_view rawValue(Vertex::Direction direction) noexcept;
/// The direction with this raw value, none for any other text.
std::optional<Vertex::Direction> directionWithRawValue(std::string_view raw) noexcept;

/// The vertex with this id: none for no id; an id outside the list stops the program (ids come
/// from the graph that made them).
std::shared_ptr<Vertex> vertexWithId(std::optional<std::int64_t> id, const std::vector<std::shared_ptr<Vertex>>& vertices);

} // namespace smilesdrawer
