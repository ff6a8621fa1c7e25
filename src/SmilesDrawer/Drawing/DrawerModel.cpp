/*
 * Turns SMILES text into a graph and then settles which atoms form which rings before any atom
 * gets a place. Ring closures become edges first, the ring search reads the finished graph, and
 * the pairs of rings that share atoms become connections. A copy of this state is kept, after
 * which rings that cannot be drawn as plain fused ones are merged into one ring per system. The
 * steps share the ring list, the connection list and each atom's list of ring ids, which must stay
 * in agreement; ids come from counters that restart with each text.
 */
#include "SmilesDrawer/Drawing/DrawerModel.hpp"

#include <algorithm>

#include "Platform/Foundation/Logger.hpp"
#include "SmilesDrawer/Drawing/DrawerLog.hpp"
#include "SmilesDrawer/Parsing/Parser.hpp"
#include "SmilesDrawer/Rings/SSSR.hpp"

namespace smilesdrawer {

namespace {

/// Appends the id (from 0) unless `met` marks it, and marks it: a set in the order of insertion
/// for the few small ids of one molecule.
void appendOnce(std::vector<std::int64_t>& list, std::vector<bool>& met, std::int64_t id) {
    // The id must not be negative, since the cast would turn it into a huge index.
    const auto i = static_cast<std::size_t>(id);
    if (i >= met.size()) met.resize(i + 1, false);
    if (met[i]) return;
    met[i] = true;
    list.push_back(id);
}

} // namespace

// The logger is a function-local static, so it is built on the first call, once even with several
// threads, and every caller gets the same object.
const platform::Logger& drawerLog() {
    static const platform::Logger log("SmilesDrawer", "DrawerModel");
    return log;
}

// A graph exists from the start, so layOut can look at its vertices before any text was built. The
// settings beside `options` are copies: a later change to `options` does not reach them, apart
// from the theme, which buildGraph reads again.
DrawerModel::DrawerModel(const DrawerOptions& options)
    : graph(std::make_shared<Graph>(false)), canvasWrapper(options.theme, options), options(options),
      theme(options.theme), atomVisualization(options.atomVisualization),
      explicitHydrogens(options.explicitHydrogens), terminalCarbons(options.terminalCarbons) {}

void DrawerModel::buildGraph(std::string_view smiles, bool debug) {
    // Counters and lists are reset together. Ids start again at 0, so a ring left from the former
    // text would share its id with a new one, and ringWithId would return the older.
    ringIdCounter = 0;
    ringConnectionIdCounter = 0;
    rings.clear();
    ringConnections.clear();
    originalRings.clear();
    originalRingConnections.clear();
    bridgedRing = false;
    doubleBondConfigCount = 0;
    doubleBondConfig = Bond::noBond;
    stereoDoubleBonds.clear();
    highlightAtoms = false;
    theme = options.theme;
    // Replaced before the parse, which may throw: the former text's graph must not remain beside
    // ring lists already cleared.
    graph = std::make_shared<Graph>(options.isomeric);
    const auto root = Parser().parse(smiles, debug);
    if (root) graph->build(std::move(*root));
}

void DrawerModel::layOut() {
    if (graph->vertices.empty()) return;
    runPreparationPasses(*this);
}

// Searches by id because an id is no index into `rings` once dropRing has removed entries. Returns
// null for a dropped ring, even while `originalRings` still holds it.
std::shared_ptr<Ring> DrawerModel::ringWithId(std::int64_t id) const {
    for (const auto& ring : rings)
        if (ring->id == id) return ring;
    return nullptr;
}

// Ring set-up.

void DrawerModel::setUpRings() {
    std::vector<std::shared_ptr<Vertex>> collected;
    // Walking backwards gives the descending id order that closeRingBonds expects, and so fixes
    // the order in which closure edges are added.
    for (auto v = graph->vertices.rbegin(); v != graph->vertices.rend(); ++v)
        if (!(*v)->value->ringbonds.empty()) collected.push_back(*v);
    // The closures must be edges before the ring search, which sees only the graph.
    closeRingBonds(collected);

    auto found = SSSR::rings(*graph, options.experimentalSSSR);
    if (!found) return;
    // Each atom's ring list is made at the size it takes here.
    std::vector<std::size_t> ringsOfVertex(graph->vertices.size(), 0);
    // With rings {0,1,2,3,4,5} and {4,5,6,7,8,9}, atoms 4 and 5 count 2 and the others 1.
    for (const auto& members : *found)
        for (const auto member : members) ++ringsOfVertex[static_cast<std::size_t>(member)];
    for (std::size_t v = 0; v < ringsOfVertex.size(); ++v)
        if (ringsOfVertex[v] > 0) graph->vertices[v]->value->rings.reserve(ringsOfVertex[v]);
    for (auto& members : *found) {
        auto ring = std::make_shared<Ring>(std::move(members));
        // The id is needed before the atoms can list the ring; the members are read from the ring,
        // as the found list was moved into it.
        const auto id = registerRing(ring);
        for (const auto member : ring->members) vertex(member).value->rings.push_back(id);
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (std::size_t j = i + 1; j < rings.size(); ++j) {
            // Most pairs share nothing: only a connection that is kept becomes a shared object.
            RingConnection connection(*rings[i], *rings[j]);
            if (connection.vertices.empty()) continue;
            connection.id = ringConnectionIdCounter++;
            ringConnections.push_back(std::make_shared<RingConnection>(std::move(connection)));
        }
    // Each pair of rings has at most one connection here, so no neighbour is listed twice, and
    // both rings of a pair list each other.
    for (const auto& ring : rings) {
        ring->neighbours.clear();
        for (const auto& connection : ringConnections) {
            if (connection->firstRingId == ring->id) ring->neighbours.push_back(connection->secondRingId);
            else if (connection->secondRingId == ring->id) ring->neighbours.push_back(connection->firstRingId);
        }
    }
    // A ring is anchored at its first member, so that turning a subtree with that atom can take
    // the ring's centre along.
    for (const auto& ring : rings) {
        auto& anchored = vertex(ring->members.front()).value->anchoredRings;
        if (std::find(anchored.begin(), anchored.end(), ring->id) == anchored.end()) anchored.push_back(ring->id);
    }
    // Must come before the merging, which rewrites the atoms' ring lists and drops rings.
    saveOriginalRings();
    resolveBridgedSystems();
}

void DrawerModel::closeRingBonds(const std::vector<std::shared_ptr<Vertex>>& collected) {
    for (const auto& v : collected) {
        // Closing a ring changes no atom's ring bonds, but copy them: the walk must not depend on it.
        const auto ringbonds = v->value->ringbonds;
        for (std::size_t i = 0; i < ringbonds.size(); ++i) closeRingBond(static_cast<std::int64_t>(i), *v);
    }
}

void DrawerModel::closeRingBond(std::int64_t index, Vertex& v) {
    // The pairs are the parser's. Walking the atoms from the last to the first, a ring closure
    // is made at its end with the lower vertex id, the other end having been passed already.
    const Atom& atom = *v.value;
    const auto i = static_cast<std::size_t>(index);
    // `index` counts the atom's ring bonds, and the partner list runs parallel to them; a ring
    // bond without a partner entry makes no edge.
    if (i >= atom.ringClosurePartners.size()) return;
    const std::int64_t partnerId = atom.ringClosurePartners[i];
    // For a ring closed between atoms 0 and 5, the call at 5 finds partner 0 and returns, and the
    // call at 0 makes the edge. A negative partner or the atom itself is turned away by the same
    // test.
    if (partnerId <= v.id || static_cast<std::size_t>(partnerId) >= graph->vertices.size()) return;
    Vertex& partner = vertex(partnerId);
    const Atom& other = *partner.value;
    // The pairing must hold both ways: no edge is made unless the partner names this atom too. A
    // single bond counts as no symbol, so single at atom 5 and double at atom 0 give a double
    // bond.
    std::optional<Bond> storedBond;
    for (std::size_t j = 0; j < other.ringClosurePartners.size() && j < other.ringbonds.size(); ++j)
        if (other.ringClosurePartners[j] == v.id) storedBond = other.ringbonds[j].bond;
    if (!storedBond) return;
    // A symbol at either end decides; the end with the higher vertex id wins when both carry one.
    const Bond bondType = *storedBond != Bond::single ? *storedBond : atom.ringbonds[i].bond;
    graph->addEdge(std::make_shared<Edge>(v.id, partnerId, bondWeight(bondType), bondType));
    v.insertRingClosureChild(partnerId, index);
    v.value->neighbouringElements.push_back(partner.value->effectiveElement());
    partner.insertRingClosureChild(v.id, index);
    partner.value->neighbouringElements.push_back(v.value->effectiveElement());
}

// Appends to `rings`, so it must not be called while that list is being walked. Ids are not reused
// within one text, so the id of a dropped ring never comes to mean another.
std::int64_t DrawerModel::registerRing(const std::shared_ptr<Ring>& ring) {
    ring->id = ringIdCounter++;
    rings.push_back(ring);
    return ring->id;
}

void DrawerModel::saveOriginalRings() {
    // The lists are copied but the rings and connections in them are shared, so marks set on a
    // ring or ids changed in a connection during merging show here too. The atoms' id lists are
    // true copies.
    originalRings = rings;
    originalRingConnections = ringConnections;
    for (const auto& v : graph->vertices) v->value->originalRings = v->value->rings;
}

// Bridged ring systems.

bool DrawerModel::isBridging(const RingConnection& connection) const {
    // Two fused rings share one bond, that is two atoms, and do not bridge. The two five-membered
    // rings of norbornane share three atoms and do.
    if (connection.vertices.size() > 2) return true;
    // Even a pair sharing one bond bridges when one of its atoms lies in a third ring, as the
    // middle atom of three rings fused round it does. This reads the current ring lists, which
    // change with each merge.
    for (const auto id : connection.vertices)
        if (vertex(id).value->rings.size() > 2) return true;
    return false;
}

// An end outside all rings gives 0; ends in two rings and in one give 1.
std::int64_t DrawerModel::lowerRingCount(std::int64_t edgeId) const {
    const Edge& edge = *graph->edges[static_cast<std::size_t>(edgeId)];
    return static_cast<std::int64_t>(
        std::min(vertex(edge.sourceID).value->rings.size(), vertex(edge.targetID).value->rings.size()));
}

void DrawerModel::resolveBridgedSystems() {
    // Each round merges one system and searches afresh, as merging changes rings, connections and
    // atoms. It ends because a round drops at least the candidate and adds only a ring marked
    // `isBridged`, which cannot be a candidate.
    while (!rings.empty()) {
        std::optional<std::int64_t> candidate;
        for (const auto& ring : rings) {
            const bool bridging = std::any_of(ringConnections.begin(), ringConnections.end(), [&](const auto& c) {
                return (c->firstRingId == ring->id || c->secondRingId == ring->id) && isBridging(*c);
            });
            if (bridging && !ring->isBridged) candidate = ring->id;
        }
        if (!candidate) return;
        if (!ringWithId(*candidate)) {
            // Cannot happen with rings read from the list just above; never worth stopping for.
            drawerLog().error("The ring with ID " + std::to_string(*candidate) + " could not be found.");
            return;
        }
        std::vector<std::int64_t> system;
        collectBridgedSystem(*candidate, system);
        std::vector<std::int64_t> unique;
        for (const auto id : system)
            if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
        bridgedRing = true;
        mergeBridgedSystem(unique);
        // Dropped only after the merge, which still looks these rings up by id.
        for (const auto id : unique) dropRing(id);
    }
}

// Walks depth first along bridging connections. `system` is both the result and the record of
// visited rings, so cycles of neighbours end. An already merged ring is not excluded and can be
// absorbed into a later system.
void DrawerModel::collectBridgedSystem(std::int64_t ringId, std::vector<std::int64_t>& system) {
    const auto ring = ringWithId(ringId);
    if (!ring) return;
    system.push_back(ringId);
    for (const auto neighbour : ring->neighbours) {
        if (neighbour == ringId || std::find(system.begin(), system.end(), neighbour) != system.end()) continue;
        const auto connection = std::find_if(ringConnections.begin(), ringConnections.end(), [&](const auto& c) {
            return (c->firstRingId == ringId && c->secondRingId == neighbour) ||
                   (c->firstRingId == neighbour && c->secondRingId == ringId);
        });
        if (connection == ringConnections.end() || !isBridging(**connection)) continue;
        collectBridgedSystem(neighbour, system);
    }
}

// Expects distinct ids. The old rings stay in `rings` for the caller to drop, and the atoms must
// be sorted out before their ring lists are rewritten below.
std::shared_ptr<Ring> DrawerModel::mergeBridgedSystem(const std::vector<std::int64_t>& system) {
    const auto inSystem = [&](std::int64_t id) { return std::find(system.begin(), system.end(), id) != system.end(); };
    // The vertices and the outer neighbour rings each once, in the order first met; a vertex
    // is then either a member of one ring of the system or shared, so the two lists that split
    // them hold each once by themselves.
    std::vector<std::int64_t> systemVertices, outerNeighbours, mergedMembers, sharedVertices;
    std::vector<bool> vertexMet(graph->vertices.size(), false), ringMet(static_cast<std::size_t>(ringIdCounter), false);
    for (const auto id : system) {
        const auto ring = ringWithId(id);
        if (!ring) continue;
        ring->isPartOfBridged = true;
        for (const auto member : ring->members) appendOnce(systemVertices, vertexMet, member);
        for (const auto neighbour : ring->neighbours)
            if (!inSystem(neighbour)) appendOnce(outerNeighbours, ringMet, neighbour);
    }
    for (const auto id : systemVertices) {
        const auto& atomRings = vertex(id).value->rings;
        // Whether the atom's rings in the system are one ring.
        std::optional<std::int64_t> onlyRing;
        bool severalRings = false;
        for (const auto ringId : atomRings) {
            if (!inSystem(ringId)) continue;
            if (!onlyRing) onlyRing = ringId;
            else if (*onlyRing != ringId) severalRings = true;
        }
        // An atom in one ring of the system stays a plain member even if it also lies in a ring
        // outside it.
        if (atomRings.size() == 1 || (onlyRing && !severalRings)) mergedMembers.push_back(id);
        else sharedVertices.push_back(id);
    }
    for (const auto id : sharedVertices) {
        Vertex& v = vertex(id);
        // In norbornane three atoms are shared. Each bridgehead has a bond to an atom in one ring,
        // giving 1, and becomes a node; the one-atom bridge has ring bonds only to the
        // bridgeheads, giving 2, and becomes a bridge. A bond to a chain gives 0 and does not
        // count.
        const bool node = std::any_of(v.edges.begin(), v.edges.end(), [&](auto e) { return lowerRingCount(e) == 1; });
        if (node) v.value->isBridgeNode = true;
        else v.value->isBridge = true;
        mergedMembers.push_back(id);
    }

    // The members are not in order round the ring: atoms of one ring come first, shared ones last.
    auto merged = std::make_shared<Ring>(mergedMembers);
    registerRing(merged);
    merged->isBridged = true;
    merged->neighbours = outerNeighbours;
    for (const auto id : system)
        if (const auto ring = ringWithId(id)) merged->rings.push_back(ring->deepCopy());
    for (const auto member : merged->members) vertex(member).value->bridgedRing = merged->id;
    for (const auto id : mergedMembers) {
        auto& atomRings = vertex(id).value->rings;
        // An atom listing rings 0 and 1 of the system now lists only the merged ring, so later
        // bridging tests count it as one ring.
        std::erase_if(atomRings, inSystem);
        atomRings.push_back(merged->id);
    }

    const auto joins = [](const RingConnection& c, std::int64_t a, std::int64_t b) {
        return (c.firstRingId == a && c.secondRingId == b) || (c.firstRingId == b && c.secondRingId == a);
    };
    // Connections inside the system go, as both their ends are now the same ring.
    for (std::size_t i = 0; i < system.size(); ++i)
        for (std::size_t j = i + 1; j < system.size(); ++j) {
            std::vector<std::int64_t> ids;
            for (const auto& c : ringConnections)
                if (joins(*c, system[i], system[j])) ids.push_back(c->id);
            std::erase_if(ringConnections, [&](const auto& c) {
                return std::find(ids.begin(), ids.end(), c->id) != ids.end();
            });
        }
    for (const auto neighbour : outerNeighbours) {
        std::vector<std::int64_t> ids;
        for (const auto& c : ringConnections)
            for (const auto id : system)
                if (joins(*c, neighbour, id)) ids.push_back(c->id);
        // Redirects the connection's system end to the merged ring: with system {0,1} merged as 4,
        // a connection 0–3 becomes 4–3. This must precede dropRing, which would delete a
        // connection still naming ring 0.
        for (const auto id : ids) {
            const auto c = std::find_if(ringConnections.begin(), ringConnections.end(),
                                        [&](const auto& candidate) { return candidate->id == id; });
            if (c == ringConnections.end()) continue;
            if ((*c)->firstRingId == neighbour) (*c)->secondRingId = merged->id;
            else (*c)->firstRingId = merged->id;
        }
        if (const auto ring = ringWithId(neighbour)) ring->neighbours.push_back(merged->id);
    }
    return merged;
}

// Clears the ring from the current rings, connections and neighbour lists. It leaves the atoms'
// ring lists alone, which mergeBridgedSystem has already rewritten.
void DrawerModel::dropRing(std::int64_t ringId) {
    std::erase_if(rings, [&](const auto& ring) { return ring->id == ringId; });
    std::erase_if(ringConnections,
                  [&](const auto& c) { return c->firstRingId == ringId || c->secondRingId == ringId; });
    for (const auto& ring : rings) std::erase(ring->neighbours, ringId);
}

} // namespace smilesdrawer
