#include "SmilesDrawer/Graph/Graph.hpp"

#include <algorithm>
#include <deque>
#include <type_traits>

namespace smilesdrawer {

namespace {

std::size_t at(std::int64_t id) { return static_cast<std::size_t>(id); }

/// The vertex with this id, without a copy of its pointer; an id outside the list stops the
/// program, as vertexWithId does.
Vertex& vertexAt(const std::vector<std::shared_ptr<Vertex>>& vertices, std::int64_t id) {
    if (id < 0 || at(id) >= vertices.size()) (void)vertexWithId(id, vertices); // stops
    return *vertices[at(id)];
}

} // namespace

// MARK: Building

void Graph::build(const Node& root) { buildFrom(root); }

void Graph::build(Node&& root) { buildFrom(root); }

template <typename TreeNode> void Graph::buildFrom(TreeNode& root) {
    vertices.clear();
    edges.clear();
    atomIndexToVertexIndex.clear();
    incidence_.clear();
    atomIndex = 0;
    time = 0;
    vertexOfRingAtom_.clear();
    // The lists are made at the size the tree gives them: an atom per node (the hydrogens added
    // at stereocentres aside), a bond per node but the first, and a bond per pair of ring bonds.
    std::size_t atoms = 0, ringBonds = 0;
    std::vector<const Node*> pending{&root};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        ++atoms;
        ringBonds += node->ringbonds.size();
        if (node->next) pending.push_back(node->next.get());
        for (const auto& branch : node->branches) pending.push_back(branch.get());
    }
    vertices.reserve(atoms);
    atomIndexToVertexIndex.reserve(atoms);
    incidence_.reserve(atoms);
    edges.reserve(atoms - 1 + ringBonds / 2);
    addNodeOf(root, std::nullopt, false);
    // The parser's pairs name atoms by their number in the text; the drawer asks for vertices.
    for (const auto& vertex : vertices) {
        Atom& atom = *vertex->value;
        for (auto& partner : atom.ringClosurePartners)
            partner = partner >= 0 && at(partner) < vertexOfRingAtom_.size() ? vertexOfRingAtom_[at(partner)] : -1;
    }
    vertexOfRingAtom_.clear();
}

template <typename TreeNode>
void Graph::addNodeOf(TreeNode& node, std::optional<std::int64_t> parentVertexId, bool isBranch) {
    // A tree handed over whole gives up its atoms' brackets and ring bonds instead of copies.
    constexpr bool handedOver = !std::is_const_v<TreeNode>;
    const std::size_t ringBondCount = node.ringbonds.size();
    auto atom = std::make_shared<Atom>(node.atom, node.bond);
    if constexpr (handedOver) {
        atom->bracket = std::move(node.bracket);
        atom->ringbonds = std::move(node.ringbonds);
    } else {
        atom->bracket = node.bracket;
        atom->ringbonds = node.ringbonds;
    }
    atom->branchBond = node.branchBond;
    atom->isPartOfAromaticRing = isAromatic(atom->effectiveElement());

    if (node.atom != Element::H || (!node.next && !parentVertexId)) atom->index = atomIndex++;

    auto vertex = std::make_shared<Vertex>(atom, 0, 0);
    const std::int64_t id = addVertex(vertex);
    atomIndexToVertexIndex.push_back(atom->index);
    // Only atoms with ring bonds are partners; the hydrogens added below borrow their atom's
    // number and have none.
    if (ringBondCount > 0) {
        if constexpr (handedOver) atom->ringClosurePartners = std::move(node.ringClosurePartners);
        else atom->ringClosurePartners = node.ringClosurePartners;
        atom->ringClosurePartners.resize(ringBondCount, -1);
        if (node.id >= 0) {
            if (at(node.id) >= vertexOfRingAtom_.size()) vertexOfRingAtom_.resize(at(node.id) + 1, -1);
            vertexOfRingAtom_[at(node.id)] = id;
        }
    }

    const bool stereoCentre = atom->bracket && atom->bracket->chirality;
    const std::int64_t hydrogens = stereoCentre ? atom->bracket->hcount.value_or(0) : 0;
    // Every bond of the atom is known here: its lists are made once at their final size.
    const std::size_t treeChildren =
        node.branches.size() + (node.next ? 1 : 0) + static_cast<std::size_t>(std::max<std::int64_t>(0, hydrogens));
    const std::size_t degree = (parentVertexId ? 1 : 0) + treeChildren + ringBondCount;
    vertex->neighbours.reserve(degree);
    vertex->edges.reserve(degree);
    vertex->children.reserve(degree - (parentVertexId ? 1 : 0));
    vertex->spanningTreeChildren.reserve(treeChildren);
    atom->neighbouringElements.reserve(degree);

    if (parentVertexId) {
        Vertex& parent = *vertices[at(*parentVertexId)];
        vertex->attachParent(*parentVertexId);
        atom->neighbouringElements.push_back(parent.value->element);
        parent.addChild(id);
        parent.value->neighbouringElements.push_back(atom->element);
        parent.spanningTreeChildren.push_back(id);
        Bond bond = parent.value->bondType;
        if (isBranch) {
            bond = atom->branchBond.value_or(Bond::single);
            if (bond == Bond::noBond) bond = Bond::single;
        }
        addEdge(std::make_shared<Edge>(*parentVertexId, id, bondWeight(bond), bond));
    }

    if (stereoCentre) {
        atom->isStereoCenter = true;
        atom->addedHydrogens = std::max<std::int64_t>(0, hydrogens);
        for (std::int64_t i = 0; i < hydrogens; ++i) {
            const Node hydrogen(atom->index, Element::H, std::nullopt, Bond::single, nullptr, {}, Bond::noBond, {});
            addNodeOf(hydrogen, id, true);
        }
    }

    for (const auto& branch : node.branches) addNodeOf(static_cast<TreeNode&>(*branch), id, true);
    if (node.next) addNodeOf(static_cast<TreeNode&>(*node.next), id, false);
}

std::int64_t Graph::addVertex(std::shared_ptr<Vertex> vertex) {
    vertex->id = static_cast<std::int64_t>(vertices.size());
    vertices.push_back(std::move(vertex));
    return vertices.back()->id;
}

std::int64_t Graph::addEdge(std::shared_ptr<Edge> edge) {
    Vertex& source = vertexAt(vertices, edge->sourceID);
    Vertex& target = vertexAt(vertices, edge->targetID);
    const auto id = static_cast<std::int64_t>(edges.size());
    edge->id = id;
    edge->isPartOfAromaticRing = source.value->isPartOfAromaticRing && target.value->isPartOfAromaticRing;
    // The dot joins no bond: it marks both ends and adds nothing to their bond counts, which
    // keep the bonds each atom has on its own side (their hydrogens depend on them).
    for (Atom* atom : {source.value.get(), target.value.get()}) {
        if (edge->bondType == Bond::noBond) atom->noBonds = true;
        else atom->bondCount += edge->weight;
        if (edge->bondType == Bond::aromatic) ++atom->aromaticBondSymbols;
    }
    source.edges.push_back(id);
    target.edges.push_back(id);
    const auto last = at(std::max(edge->sourceID, edge->targetID));
    if (last >= incidence_.size()) incidence_.resize(last + 1);
    fileEdge(edge->sourceID, edge->targetID, id);
    fileEdge(edge->targetID, edge->sourceID, id);
    edges.push_back(std::move(edge));
    return id;
}

void Graph::fileEdge(std::int64_t vertex, std::int64_t end, std::int64_t id) {
    Incidence& incidence = incidence_[at(vertex)];
    // The further edges of an atom with more bonds are read from the vertex's own list.
    if (incidence.count < Incidence::inPlace) {
        incidence.ends[incidence.count] = end;
        incidence.ids[incidence.count] = id;
    }
    ++incidence.count;
}

// MARK: Queries

Edge* Graph::edgeBetween(std::int64_t sourceId, std::int64_t targetId) const {
    // The latest of the source's edges that leads to the target. The slots in place are all
    // looked at and a match kept without a jump, so the lookup runs the same way whichever edge
    // it is and however many the atom has: the layout asks this for every bond of an atom, in
    // its inner loops.
    if (sourceId < 0 || at(sourceId) >= incidence_.size()) return nullptr;
    const Incidence& incidence = incidence_[at(sourceId)];
    std::int64_t found = -1;
    // All ones where the slot leads to the target: the id is taken by masks, not a branch; the
    // four slots are written out, a loop would cost as much again.
    static_assert(Incidence::inPlace == 4);
    const auto take = [&](std::size_t k) {
        const std::int64_t match = -static_cast<std::int64_t>(incidence.ends[k] == targetId);
        found = (incidence.ids[k] & match) | (found & ~match);
    };
    take(0);
    take(1);
    take(2);
    take(3);
    if (incidence.count > Incidence::inPlace) {
        // The vertex's list holds the same edges in the same order, the slots' first.
        const auto& ids = vertices[at(sourceId)]->edges;
        for (std::size_t k = Incidence::inPlace; k < ids.size(); ++k) {
            const Edge& edge = *edges[at(ids[k])];
            if ((edge.sourceID == sourceId ? edge.targetID : edge.sourceID) == targetId) found = ids[k];
        }
    }
    return found < 0 ? nullptr : edges[at(found)].get();
}

std::vector<std::int64_t> Graph::edgeIDsOfVertex(std::int64_t vertexId) const {
    std::vector<std::int64_t> ids;
    for (const auto neighbour : vertexWithId(vertexId, vertices)->neighbours)
        if (const Edge* edge = edgeBetween(vertexId, neighbour)) ids.push_back(edge->id);
    return ids;
}

std::int64_t Graph::branchDepth(std::optional<std::int64_t> vertexId, std::int64_t parentVertexId) const {
    if (!vertexId || *vertexId == parentVertexId) return 0;
    const Vertex& vertex = vertexAt(vertices, *vertexId);
    std::int64_t deepest = 0;
    for (const auto child : vertex.spanningTreeChildren)
        if (child != parentVertexId) deepest = std::max(deepest, branchDepth(child, *vertexId));
    if (vertex.parentVertexId && *vertex.parentVertexId != parentVertexId)
        deepest = std::max(deepest, branchDepth(*vertex.parentVertexId, *vertexId));
    return 1 + deepest;
}

Graph::Matrix Graph::adjacencyMatrix() const {
    Matrix matrix(vertices.size(), std::vector<std::int64_t>(vertices.size(), 0));
    for (const auto& edge : edges) {
        matrix[at(edge->sourceID)][at(edge->targetID)] = 1;
        matrix[at(edge->targetID)][at(edge->sourceID)] = 1;
    }
    return matrix;
}

std::vector<std::vector<std::int64_t>> Graph::adjacencyList() const {
    // From the edges rather than by probing every pair: linear instead of quadratic in the atoms.
    std::vector<std::vector<std::int64_t>> list(vertices.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) list[v].reserve(vertices[v]->edges.size());
    for (const auto& edge : edges) {
        if (edge->sourceID == edge->targetID) continue;
        list[at(edge->sourceID)].push_back(edge->targetID);
        list[at(edge->targetID)].push_back(edge->sourceID);
    }
    for (auto& neighbours : list) {
        std::sort(neighbours.begin(), neighbours.end());
        neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
    }
    return list;
}

std::vector<std::pair<std::int64_t, std::int64_t>> Graph::findBridges() { return bridgesOf(adjacencyList()); }

std::vector<std::pair<std::int64_t, std::int64_t>>
Graph::bridgesOf(const std::vector<std::vector<std::int64_t>>& adjacency) {
    const std::size_t n = vertices.size();
    std::vector<bool> visited(n, false);
    std::vector<std::int64_t> discovery(n, 0), low(n, 0), parent(n, -1);
    std::vector<std::pair<std::int64_t, std::int64_t>> bridges;
    time = 0;
    for (std::size_t u = 0; u < n; ++u) {
        if (visited[u]) continue;
        searchBridges(static_cast<std::int64_t>(u), adjacency, visited, discovery, low, parent, bridges);
    }
    return bridges;
}

void Graph::searchBridges(std::int64_t u, const std::vector<std::vector<std::int64_t>>& adjacency,
                          std::vector<bool>& visited, std::vector<std::int64_t>& discovery,
                          std::vector<std::int64_t>& low, std::vector<std::int64_t>& parent,
                          std::vector<std::pair<std::int64_t, std::int64_t>>& bridges) {
    visited[at(u)] = true;
    ++time;
    discovery[at(u)] = low[at(u)] = time;
    for (const auto v : adjacency[at(u)]) {
        if (visited[at(v)]) {
            if (v != parent[at(u)]) low[at(u)] = std::min(low[at(u)], discovery[at(v)]);
            continue;
        }
        parent[at(v)] = u;
        searchBridges(v, adjacency, visited, discovery, low, parent, bridges);
        low[at(u)] = std::min(low[at(u)], low[at(v)]);
        if (discovery[at(u)] < low[at(v)]) bridges.emplace_back(u, v);
    }
}

Graph::Matrix Graph::bridgelessAdjacencyMatrix() {
    Matrix matrix = adjacencyMatrix();
    for (const auto& [a, b] : findBridges()) {
        matrix[at(a)][at(b)] = 0;
        matrix[at(b)][at(a)] = 0;
    }
    return matrix;
}

std::vector<std::vector<std::int64_t>> Graph::bridgelessAdjacencyList() {
    auto list = adjacencyList();
    for (const auto& [a, b] : bridgesOf(list)) {
        std::erase(list[at(a)], b);
        std::erase(list[at(b)], a);
    }
    return list;
}

std::vector<std::vector<std::int64_t>>
Graph::connectedComponentsOfList(const std::vector<std::vector<std::int64_t>>& neighbours) {
    // The walk of connectedComponents, with an explicit stack: per vertex on it, the position of
    // the next neighbour to look at.
    const std::size_t n = neighbours.size();
    std::vector<bool> marked(n, false);
    std::vector<std::vector<std::int64_t>> components;
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    for (std::size_t i = 0; i < n; ++i) {
        if (marked[i]) continue;
        marked[i] = true;
        // A vertex with no neighbour but itself is a component of one, which is not kept: most
        // atoms, for the bonds of rings.
        const auto alone = [&](std::int64_t j) { return at(j) == i; };
        if (std::all_of(neighbours[i].begin(), neighbours[i].end(), alone)) continue;
        std::vector<std::int64_t> component{static_cast<std::int64_t>(i)};
        stack.assign({{i, 0}});
        while (!stack.empty()) {
            auto& [a, next] = stack.back();
            if (next == neighbours[a].size()) {
                stack.pop_back();
                continue;
            }
            const auto j = at(neighbours[a][next++]);
            if (j == a || marked[j]) continue;
            marked[j] = true;
            component.push_back(static_cast<std::int64_t>(j));
            stack.emplace_back(j, 0);
        }
        if (component.size() >= 2) components.push_back(std::move(component));
    }
    return components;
}

std::vector<std::vector<std::int64_t>> Graph::connectedComponents(const Matrix& adjacency) {
    const std::size_t n = adjacency.size();
    std::vector<bool> marked(n, false);
    std::vector<std::vector<std::int64_t>> components;
    const std::function<void(std::size_t, std::vector<std::int64_t>&)> extend = [&](std::size_t a,
                                                                                    std::vector<std::int64_t>& component) {
        for (std::size_t j = 0; j < adjacency[a].size(); ++j) {
            if (adjacency[a][j] == 0 || j == a || marked[j]) continue;
            marked[j] = true;
            component.push_back(static_cast<std::int64_t>(j));
            extend(j, component);
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (marked[i]) continue;
        marked[i] = true;
        std::vector<std::int64_t> component{static_cast<std::int64_t>(i)};
        extend(i, component);
        if (component.size() >= 2) components.push_back(std::move(component));
    }
    return components;
}

// MARK: Walks

void Graph::breadthFirstWalk(std::int64_t startId, const std::function<void(Vertex&)>& visit) const {
    if (startId < 0 || at(startId) >= vertices.size()) return;
    std::vector<bool> visited(vertices.size(), false);
    std::deque<std::int64_t> queue{startId};
    visited[at(startId)] = true;
    while (!queue.empty()) {
        const std::int64_t id = queue.front();
        queue.pop_front();
        Vertex& vertex = *vertices[at(id)];
        visit(vertex);
        for (const auto neighbour : vertex.neighbours) {
            if (visited[at(neighbour)]) continue;
            visited[at(neighbour)] = true;
            queue.push_back(neighbour);
        }
    }
}

void Graph::walkSubtree(std::int64_t vertexId, std::int64_t parentVertexId, const std::function<void(Vertex&)>& visit,
                        std::int64_t maximumDepth, bool ignoreFirst, std::int64_t depth,
                        std::vector<bool>* visited) const {
    std::vector<bool> marks;
    if (!visited) visited = &marks;
    if (visited->empty()) visited->assign(vertices.size(), false);
    // maximumDepth + 1 would overflow for the unlimited depth.
    if (depth - 1 > maximumDepth) return;
    Vertex& vertex = vertexAt(vertices, vertexId);
    if ((*visited)[at(vertexId)]) return;
    (*visited)[at(vertexId)] = true;
    if (!(ignoreFirst && depth == 1)) visit(vertex);
    for (const auto next : vertex.neighbours)
        if (next != parentVertexId) walkSubtree(next, vertexId, visit, maximumDepth, ignoreFirst, depth + 1, visited);
}

} // namespace smilesdrawer
