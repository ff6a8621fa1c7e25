#pragma once

// The molecule as the structure drawer sees it: vertices (atoms) and edges (bonds) built from the
// parse tree, with the adjacency data, bridges, ring systems and walks that ring perception,
// layout and drawing use. Vertex ids are handed out in depth-first order of the tree: an atom,
// the hydrogens added for it, each branch in full, then the chain continuation. Each atom learns
// the vertices its ring bonds close to (the parser's pairs); the ring-closure edges are added
// afterwards by the drawer (addEdge and Vertex::insertRingClosureChild).
//
// Building, the bridge search and the tree walk recurse once per atom along a path; callers that
// take text from outside bound its length (the structure view: 2,000 characters). Not
// thread-safe.

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "SmilesDrawer/Graph/Edge.hpp"
#include "SmilesDrawer/Graph/Vertex.hpp"
#include "SmilesDrawer/Parsing/Node.hpp"

namespace smilesdrawer {

class Graph {
public:
    using Matrix = std::vector<std::vector<std::int64_t>>;

    explicit Graph(bool isomeric = true) : isomeric(isomeric) {}

    std::vector<std::shared_ptr<Vertex>> vertices;
    std::vector<std::shared_ptr<Edge>> edges;
    /// Per vertex, in vertex order, its atom's index (-1 for an added hydrogen).
    std::vector<std::int64_t> atomIndexToVertexIndex;
    bool isomeric;
    /// Counter of the atom indices handed out while building.
    std::int64_t atomIndex = 0;
    /// Discovery clock of the bridge search.
    std::int64_t time = 0;

    /// Replaces the graph by the one of the parse tree below `root`.
    void build(const Node& root);
    /// The same, taking the atoms' brackets, ring bonds and ring partners out of the tree
    /// instead of copying them: for a tree that is done with.
    void build(Node&& root);
    std::int64_t addVertex(std::shared_ptr<Vertex> vertex);
    /// Appends the edge, files it with both of its vertices, marks it aromatic between aromatic
    /// atoms and adds its weight to the bond counts of its atoms (a no-bond edge sets them to 0
    /// for good).
    std::int64_t addEdge(std::shared_ptr<Edge> edge);

    /// The edge the graph keeps between the two vertices (the latest where there are more);
    /// none where they share none. A plain pointer: the layout asks this in its inner loops.
    Edge* edgeBetween(std::int64_t sourceId, std::int64_t targetId) const;
    /// The edges to the vertex's neighbours, in neighbour order.
    std::vector<std::int64_t> edgeIDsOfVertex(std::int64_t vertexId) const;
    /// The depth of the tree below `vertexId` as seen from `parentVertexId`: 0 for none or the
    /// parent itself, 1 for a leaf.
    std::int64_t branchDepth(std::optional<std::int64_t> vertexId, std::int64_t parentVertexId) const;

    Matrix adjacencyMatrix() const;
    /// Per vertex, in ascending order, the vertices joined to it by an edge.
    std::vector<std::vector<std::int64_t>> adjacencyList() const;
    /// The adjacency list without the bridges: per vertex, ascending, the vertices joined to it
    /// by a bond of a ring system.
    std::vector<std::vector<std::int64_t>> bridgelessAdjacencyList();
    /// The bridges, in the order the depth-first search completes them, each as (vertex nearer
    /// the start, vertex farther).
    std::vector<std::pair<std::int64_t, std::int64_t>> findBridges();
    /// The adjacency matrix without its bridges: the bonds of ring systems.
    Matrix bridgelessAdjacencyMatrix();
    /// The components of at least two vertices, by first vertex, each in depth-first order.
    static std::vector<std::vector<std::int64_t>> connectedComponents(const Matrix& adjacency);
    /// The same components from an adjacency list whose neighbours are in ascending order.
    static std::vector<std::vector<std::int64_t>>
    connectedComponentsOfList(const std::vector<std::vector<std::int64_t>>& neighbours);

    /// Visits the vertices breadth-first from `startId`, neighbours in neighbour order; nothing
    /// for an id past the list.
    void breadthFirstWalk(std::int64_t startId, const std::function<void(Vertex&)>& visit) const;
    static constexpr std::int64_t unlimitedDepth = (std::int64_t(1) << 62) - 1;
    /// Visits the subtree at `vertexId` away from `parentVertexId`, down to `maximumDepth` levels
    /// below it; with `ignoreFirst` the start itself is not visited. `visited` is shared by the
    /// whole walk (one mark per vertex, made on the first call when empty).
    void walkSubtree(std::int64_t vertexId, std::int64_t parentVertexId, const std::function<void(Vertex&)>& visit,
                     std::int64_t maximumDepth = unlimitedDepth, bool ignoreFirst = false, std::int64_t depth = 1,
                     std::vector<bool>* visited = nullptr) const;

    // Force-directed layout of bridged ring systems (springs between every pair of ring atoms,
    // rest length proportional to their graph distance, vertices moved one at a time by
    // Newton–Raphson steps, then all at once by damped Newton steps near the minimum; systems of
    // more than 48 atoms by stress majorization, all at once from the start).

    /// 1 where two of the listed vertices (by position in the list) share an edge, else 0.
    Matrix subgraphAdjacencyMatrix(const std::vector<std::int64_t>& vertexIds) const;
    /// Shortest path lengths over edges between listed vertices; unlimitedDepth (2^62 − 1) for
    /// pairs without a path. The diagonal is left as the search finds it (2 next to a neighbour).
    Matrix subgraphDistanceMatrix(const std::vector<std::int64_t>& vertexIds) const;
    /// Lays out the listed vertices around `center`: free vertices start on a circle, vertices
    /// placed before stay fixed; every listed vertex ends with a new position object and is
    /// marked positioned by the force layout.
    void forceDirectedLayout(const std::vector<std::int64_t>& vertexIds, const Vector2& center, double bondLength,
                             double threshold, double innerThreshold, std::int64_t maximumIterations,
                             std::int64_t maximumInnerIterations, double maximumEnergy);
    /// The same, and where springs from the circle leave bonds crossing, also from a drawing
    /// around each of `outlines` (rings of the system, each in its order around the ring);
    /// the layout that ends with the fewest crossings and crowded atoms is kept. Once `stop` is
    /// requested the springs stop where they are: the vertices are placed, but not settled.
    /// Vertices of `outward` (those that carry a substituent) are wanted on the outside of the
    /// drawing: where one ends amid the system, a drawing around an outline through it is kept
    /// if it has no more crossings and crowded atoms and fewer of them inside.
    void layOutBridgedSystem(const std::vector<std::int64_t>& vertexIds,
                             const std::vector<std::vector<std::int64_t>>& outlines, const Vector2& center,
                             double bondLength, double threshold, double innerThreshold,
                             std::int64_t maximumIterations, std::int64_t maximumInnerIterations,
                             double maximumEnergy, std::stop_token stop = {},
                             const std::vector<std::int64_t>& outward = {});

private:
    template <typename TreeNode> void buildFrom(TreeNode& root);
    /// Adds the atom of `node`, its stereo hydrogens, its branches and its successor, moving out
    /// of the tree where `TreeNode` is not const.
    template <typename TreeNode>
    void addNodeOf(TreeNode& node, std::optional<std::int64_t> parentVertexId, bool isBranch);
    /// While building: by its number in the text, the vertex of each atom with ring bonds (-1
    /// for the other numbers).
    std::vector<std::int64_t> vertexOfRingAtom_;
    /// Per vertex, the far ends and ids of its first edges in the order they were added, so
    /// that edgeBetween reads one small block and compares a fixed number of slots.
    struct Incidence {
        static constexpr std::size_t inPlace = 4;
        /// A free slot's end, which no vertex id is; its id is -1.
        static constexpr std::int64_t noEnd = INT64_MIN;
        std::array<std::int64_t, inPlace> ends{noEnd, noEnd, noEnd, noEnd};
        std::array<std::int64_t, inPlace> ids{-1, -1, -1, -1};
        std::size_t count = 0;
    };
    std::vector<Incidence> incidence_;
    void fileEdge(std::int64_t vertex, std::int64_t end, std::int64_t id);
    std::vector<std::pair<std::int64_t, std::int64_t>> bridgesOf(const std::vector<std::vector<std::int64_t>>& adjacency);
    void searchBridges(std::int64_t u, const std::vector<std::vector<std::int64_t>>& adjacency,
                       std::vector<bool>& visited, std::vector<std::int64_t>& discovery,
                       std::vector<std::int64_t>& low, std::vector<std::int64_t>& parent,
                       std::vector<std::pair<std::int64_t, std::int64_t>>& bridges);
};

} // namespace smilesdrawer
