#pragma once

// The state behind one structure drawing: the molecular graph of the current SMILES text, its
// rings before and after bridged systems are merged, the options and the canvas geometry. Every
// step of the pipeline is an operation on this object, run in this order:
//
//   model.buildGraph(text);            // parse; throws ParserError
//   model.layOut();                    // rings, placement, overlaps, stereo, groups, orientation
//   if (auto bounds = model.drawingBounds(canvas); model.canvasWrapper.fit(bounds, w, h, canvas)) {
//       model.drawEdges(canvas, debug);
//       model.drawVertices(canvas, debug);
//   }
//
// Layout is deterministic and headless; drawing goes through an abstract Canvas. Not thread-safe:
// one thread at a time (the structure widget lays a model out on a worker, then hands it over).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "SmilesDrawer/Drawing/CanvasWrapper.hpp"
#include "SmilesDrawer/Graph/Graph.hpp"
#include "SmilesDrawer/Options/DrawerOptions.hpp"
#include "SmilesDrawer/Parsing/Node.hpp"
#include "SmilesDrawer/Rings/Ring.hpp"
#include "SmilesDrawer/Rings/RingConnection.hpp"

namespace smilesdrawer {

/// Two drawn atoms closer than this share of a bond hide each other, and so does an atom that
/// near a bond not its own: at 30 px a bond, under 3 px reads as one point.
inline constexpr double stackedShare = 0.1;
/// Up to this many pairs of a side's atoms and the rest's, the clashes of a side that turns are
/// counted with the rest filed once (clashesWhileTurning); beyond, a count of the whole drawing,
/// which sorts its atoms, costs less.
inline constexpr std::size_t acrossPairsCounted = 1500;
/// Within this share of a bond an atom reads as lying on it.
inline constexpr double besideBondShare = 0.15;
/// The largest ring no atom of another may be drawn inside; larger rings are macrocycles, which
/// may hold their substituents.
inline constexpr std::size_t largestClosedRing = 8;

/// Per vertex id, how much other atoms crowd it.
using VertexScores = std::vector<double>;
/// (vertex id, score), highest score first, equal scores by ascending id.
using SortedVertexScores = std::vector<std::pair<std::int64_t, double>>;

struct OverlapScores {
    double total = 0;
    SortedVertexScores sorted;
    VertexScores scores;
};

/// Where the neighbours of the two atoms of a double bond lie, by side of the bond.
struct SideInfo {
    std::int64_t totalSideCount[2] = {0, 0};
    std::int64_t sideCount[2] = {0, 0};
    std::int64_t anCount = 0;
    std::int64_t bnCount = 0;
};

/// One neighbour of a stereocentre with its priority levels (level 0: the neighbour itself).
struct NeighbourPriority {
    std::int64_t index = 0;
    std::vector<std::vector<std::int64_t>> levels;
};
/// Whether `a` ranks above `b`: the first differing entry, level by level, decides; a level
/// shorter than the other's reads on as zeros.
bool priorityRanksHigher(const NeighbourPriority& a, const NeighbourPriority& b);

struct WedgeCandidate {
    std::int64_t score = 0;
    std::int64_t vertexId = 0;
};

struct LabelBoard;

class DrawerModel {
public:
    explicit DrawerModel(const DrawerOptions& options = DrawerOptions());

    std::shared_ptr<Node> data;
    std::shared_ptr<Graph> graph;
    std::int64_t doubleBondConfigCount = 0;
    Bond doubleBondConfig = Bond::noBond;
    std::int64_t ringIdCounter = 0;
    std::int64_t ringConnectionIdCounter = 0;
    CanvasWrapper canvasWrapper;
    /// The overlap of the accepted layout; kept from run to run until the next resolution.
    double totalOverlapScore = 0;
    /// Whether the clash relief after the terminal nudge left more crossing bonds than it found
    /// (trading them for atoms on one point): the final orientation then relieves again, with
    /// the atoms parted.
    bool reliefCrossedBonds = false;
    /// The crossing bonds the last clash relief found and those it left; none where it counted
    /// none (a drawing too large for it).
    std::optional<std::pair<std::int64_t, std::int64_t>> reliefCrossings;
    DrawerOptions options;
    Theme theme;
    DrawerOptions::AtomVisualization atomVisualization;
    /// The view's setting: without it, explicit hydrogen atoms are hidden (those that carry the
    /// wedge of a stereocentre in two rings stay).
    bool explicitHydrogens;
    bool terminalCarbons;
    bool highlightAtoms = false;
    std::vector<std::shared_ptr<Ring>> rings;
    bool bridgedRing = false;
    std::vector<std::shared_ptr<RingConnection>> ringConnections;
    std::vector<std::shared_ptr<Ring>> originalRings;
    std::vector<std::shared_ptr<RingConnection>> originalRingConnections;
    bool presentAlert = false;
    std::optional<platform::Alert> smilesAlert;
    /// Requested when a newer text replaces this one while it is laid out: the layout then ends
    /// early, and what it leaves is not to be drawn.
    std::stop_token stop;

    // Parsing.

    /// Resets the ring state and builds the graph of `smiles` (an empty text gives an empty
    /// graph). A ParserError passes through, leaving the new empty graph.
    void buildGraph(std::string_view smiles, bool debug = false);
    /// The layout steps after parsing, in pipeline order with the options' switches: rings,
    /// hydrogens, placement, original rings, overlaps, stereocentres (isomeric), condensed groups
    /// (compact drawing of labels), orientation. Nothing for an empty graph.
    void layOut();

    // Rings.

    void setUpRings();
    /// Adds the ring-closure edges of the collected vertices (in descending id order), joining
    /// the atoms the parser paired.
    void closeRingBonds(const std::vector<std::shared_ptr<Vertex>>& collected);
    /// The ring closure of the vertex's ring bond `index`, made once its partner, the end with
    /// the higher id, has been passed.
    void closeRingBond(std::int64_t index, Vertex& vertex);
    std::int64_t registerRing(const std::shared_ptr<Ring>& ring);
    void saveOriginalRings();
    void resolveBridgedSystems();
    void collectBridgedSystem(std::int64_t ringId, std::vector<std::int64_t>& system);
    std::shared_ptr<Ring> mergeBridgedSystem(const std::vector<std::int64_t>& system);
    void dropRing(std::int64_t ringId);
    std::int64_t lowerRingCount(std::int64_t edgeId) const;
    bool isBridging(const RingConnection& connection) const;

    // Placement.

    /// Hides the hydrogen atoms that the labels of their atoms show.
    void hideHydrogens();
    /// Whether the isotope-labelled hydrogen tells its stereocentre's neighbours apart, so that
    /// it is drawn as an atom of its own.
    bool carriesConfiguration(const Vertex& hydrogen, const Vertex& carrier) const;
    /// The neighbours joined by a bond, not by the dot.
    std::vector<std::int64_t> bondedNeighbours(const Vertex& vertex) const;
    /// Hands `bonded` each neighbour bondedNeighbours lists, in its order, without making the
    /// list: the walks over a drawing's bonds ask for every atom's.
    template <typename Bonded> void forEachBondedNeighbour(const Vertex& vertex, Bonded&& bonded) const {
        for (const auto id : vertex.neighbours)
            if (const auto edge = graph->edgeBetween(vertex.id, id); edge && edge->bondType != Bond::noBond) bonded(id);
    }
    void placeAtoms();
    /// Gives an atom whose place is no number a place beside a bonded atom.
    void settleUnplacedAtoms();
    /// Moves apart drawn atoms that stand within a tenth of a bond of one another, and atoms on
    /// a bond not their own (with `cagesOnly`, only where one of them is an atom of a
    /// force-drawn cage); `finely`, the last parting, tries small turns for an atom on a bond;
    /// `besideBonds` looks for atoms on bonds as far as 0.15 of a bond, and parts them only by a
    /// move that leaves fewer atoms beside bonds or mends crossings or atoms in rings. True where
    /// it moved nothing and found no atom within 0.15 of a bond not its own: the parting
    /// `besideBonds` would then find nothing either.
    bool separateCoincidingAtoms(bool cagesOnly = false, bool finely = false, bool besideBonds = false);
    /// The members of each ring of at most eight atoms outside cages, in the order of their
    /// bonds round it.
    std::vector<std::vector<std::int64_t>> ringOutlines() const;
    /// Whether `p` stands inside the polygon of the atoms of `cycle`, in their order (even-odd rule).
    bool insideOutline(const std::vector<std::int64_t>& cycle, const Vector2& p) const;
    /// Whether the ray from `p` towards +x crosses the bond from `a` to `b`: an odd number of
    /// such crossings puts `p` inside a ring's outline.
    static bool rayCrossesBond(const Vector2& p, const Vector2& a, const Vector2& b) {
        return (a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
    }
    /// How many drawn atoms stand inside the outline of a ring they are not in; with `found`,
    /// each such atom and a member of the ring; with `moving`, only where the atom or a member
    /// of the ring is marked in it.
    std::int64_t atomsInsideRings(const std::vector<std::vector<std::int64_t>>& outlines,
                                  std::vector<std::pair<std::int64_t, std::int64_t>>* found = nullptr,
                                  const std::vector<bool>* moving = nullptr) const;
    /// The places of the atoms and of the rings' middles, to undo a step with.
    struct Places {
        std::vector<Vector2> atoms, centres;
    };
    Places places() const;
    /// As places, into `kept`, whose lists are reused.
    void takePlaces(Places& kept) const;
    /// Puts every place back as `kept` holds it (taken by `places` of this drawing).
    void restorePlaces(const Places& kept);
    /// Whether every place is a number; where one is not, every place is put back as `before`
    /// holds it (a step's moves are kept whole or not at all).
    bool keepFinitePlaces(const Places& before);
    /// Turns the ring system just placed from `v`, entered from `p`, about `v` where one of its
    /// ring bonds stands in line with the entering bond.
    void turnRingSystemOffEntry(const Vertex& v, const Vertex& p);
    void placeVertex(Vertex& vertex, Vertex* previous, bool originShortest, double angle);
    std::pair<Vertex*, Vertex*> orderBranchPair(Vertex& c0, std::int64_t d0, Vertex& c1, std::int64_t d1) const;
    void placeRing(const std::shared_ptr<Ring>& ring, std::optional<Vector2> center, Vertex* start, Vertex* previous);
    void updateRingCenter(Ring& ring);
    /// Mirrors the bridged system `system`, just laid out on the bond `a`–`b` of a ring placed
    /// before it, across that bond where its rings on the bond lie on the side of the ring before
    /// (away from `away`, the centre the system was to take).
    void turnBridgedSystemOffFusedRing(const Ring& system, const Vertex& a, const Vertex& b, const Vector2& away);
    void restoreOriginalRings();
    /// Steps a stereocentre two of whose bonds stand straight through it back from the empty side.
    void bendStraightStereoCentres();
    /// Turns a hydrogen that stands in line with a bond of a bridged-system atom off that line.
    void turnHydrogensOffCageLines();
    /// Turns the substituent of a cage atom that points into the cage out of it.
    void pointCageSubstituentsOutward();
    /// Steps a cage atom that stands between its two bonds in one line aside, so that it shows.
    void showCageAtomsInLines();
    /// Spreads the two substituents of a cage atom that stand close together (one of them an
    /// atom of another cage, which the ring substituents' spread leaves) over its way out.
    void spreadCrowdedCageSubstituents();
    /// Drawn atoms inside the outline of a ring (macrocycles too) not their own nor, for a ring
    /// of a bridged system, their system's; marks them in `found` where it is given. With
    /// `ofTheRing`, only those bonded to an atom of the ring they stand in.
    std::int64_t substituentsInsideRings(std::vector<bool>* found = nullptr, bool ofTheRing = false) const;
    /// Whether any drawn atom may stand inside a ring not its own: false only where none does.
    bool someAtomInsideARing() const;
    /// Turns a side that stands inside a ring about its ring atom to a way out of the rings, where
    /// that brings no clash, crossing, atom beside a bond or double bond against the text.
    void turnSubstituentsOutOfRings();
    /// Of two macrocycles sharing a path, drawn with the path through the middle that carries
    /// more substituents, redraws the barer path along the middle line and that one along the
    /// bare one's, zigzag to the side `zigzag` (1 or -1) first, each atom's sides following it;
    /// true when it did.
    bool drawBarePathThroughTheMiddle(double zigzag);
    /// Of the first macrocycle run through a fused core (its ring meets the core in one run of
    /// atoms), mirrors the core with all it carries across the line of the two atoms the chain
    /// joins; true when it did.
    bool mirrorCoreOfMacrocycle();

    // Overlaps and orientation.

    OverlapScores overlapScore() const;
    double subtreeOverlapScore(std::int64_t vertexId, std::int64_t parentId, const VertexScores& scores) const;
    std::vector<std::shared_ptr<Vertex>> nonRingNeighbours(std::int64_t vertexId) const;
    bool isRotatable(const Edge& edge) const;
    std::shared_ptr<Vertex> closestVertex(const Vertex& vertex) const;
    /// Turns the subtree at `vertexId` (away from `parentId`) about `center`, with the centres of
    /// the rings anchored at its atoms.
    void rotateSubtree(std::int64_t vertexId, std::int64_t parentId, const Vector2& center, double angle);
    void spreadRingSubstituents();
    OverlapScores resolveSubtreeOverlaps();
    /// Turns crowded end atoms away from their closest atom, then relieves the clashes left.
    void nudgeTerminalAtoms(const SortedVertexScores& sorted);

    /// Drawn atoms closer than half a bond and crossing bonds: how many, how deep, and some of
    /// the atom pairs involved. Two atoms on one point (within a twentieth of a bond) or a bond
    /// through an atom count more than all other clashes together.
    struct ClashScore {
        std::int64_t count = 0;
        /// The pairs of bonds that cross (or touch) among them, and (counted by clashScore alone)
        /// the pairs of atoms on one point and bonds through an atom.
        std::int64_t crossings = 0, stacked = 0;
        double depth = 0;
        std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
        /// Some of the crossing bonds, by their first atoms (counted by clashScore alone).
        std::vector<std::pair<std::int64_t, std::int64_t>> crossingPairs;
    };
    /// Among the atoms marked in `within` alone, where it is given.
    ClashScore clashScore(const std::vector<bool>* within = nullptr) const;
    /// The clashes between the atoms and bonds of `side` (a bond with an end on it counts with
    /// it) and those of the rest, as clashScore counts them, without their pairs; among the
    /// atoms marked in `within` alone, where it is given.
    ClashScore clashesAcross(const std::vector<bool>& side, const std::vector<bool>* within = nullptr) const;
    /// clashesAcross of a side of the drawn atom `id` alone, counted without sorting out the rest.
    ClashScore clashesOfAtom(std::int64_t id) const;
    /// The count and depth of the drawing's clashes (not their pairs) while `side` turns or is
    /// mirrored rigidly about a pivot that stays, from `now`, the drawing's score before: only
    /// the clashes across the bond can change, and they alone are counted where that is cheaper.
    /// The function reads `side`, which must outlive it.
    std::function<ClashScore()> clashesWhileTurning(const std::vector<bool>& side, const ClashScore& now) const;
    /// The clashes across, as clashesAcross counts them, while `side` turns rigidly as above: the
    /// rest filed once, at any size of the side. The function reads `side` only as it is made.
    std::function<ClashScore()> clashesAcrossWhileTurning(const std::vector<bool>& side) const;
    /// Turns or mirrors the side of an acyclic single bond between clashing atoms, while that
    /// leaves fewer clashes; where the worst clashes are found, first spreads the sides round a
    /// crowded atom with rings on two of them evenly about it.
    /// With `crossingsFirst`, each move starts from the crossing bonds before the close atoms.
    void relieveClashes(bool crossingsFirst = false);
    std::vector<bool> sideOfBond(std::int64_t from, std::int64_t across) const;
    /// The atoms reached from `from` without crossing to any of `across`; empty when one of them
    /// is reached another way.
    std::vector<bool> sideOfBonds(std::int64_t from, std::initializer_list<std::int64_t> across) const;
    std::vector<std::int64_t> pathBonds(std::int64_t from, std::int64_t to) const;
    void moveSide(const std::vector<bool>& side, const std::function<void(Vector2&)>& move);
    /// The atoms reached from `from` without passing `pivot`.
    std::vector<bool> partBeyond(std::int64_t from, std::int64_t pivot) const;
    /// How far `part` (partBeyond(…, pivot)) may turn about the ring atom `pivot`: 0 not at all,
    /// π/3 where its ring turns against two chains or more on the atom, π/2 where the atom joins
    /// rings on both sides (a spiro atom).
    double ringTurnAbout(const std::vector<bool>& part, std::int64_t pivot) const;
    /// Turns each part of the drawing onto the 30° grid, keeps its labels apart, and sets parts
    /// joined by the dot side by side.
    void orientDrawing();
    /// Labels of the part that run into each other, measured as painted: writes their hydrogens
    /// and groups on other sides, and where that is not enough turns a side chain between them
    /// about a single bond (never at a stereocentre, never against a double bond's geometry).
    void separateLabels(const std::vector<std::int64_t>& part);
    /// Round a metal whose ligands' labels crowd it: turns the ligands evenly round it, pushes
    /// them out, draws its chelate rings as regular polygons and the part larger about it, each
    /// only where the labels fare better.
    void spreadCoordinationSpheres(LabelBoard& board);
    /// Round a metal whose ligands the placement set into one another: turns each ligand (a
    /// chelate as a whole) about the metal so that the ligands' sectors stand apart with even
    /// gaps, and draws the bonds to the metal longer where the sectors would not fit otherwise.
    void arrangeLigandsRoundMetals();
    void orientPart(const std::vector<std::int64_t>& part);
    /// The vertex ids of each part joined to the others only by the dot, in text order.
    std::vector<std::vector<std::int64_t>> fragments() const;
    void placeFragmentsSideBySide(const std::vector<std::vector<std::int64_t>>& parts);

    // Stereochemistry and condensed groups.

    /// A wedge at every tetrahedral stereocentre chosen from the drawn positions so that the drawing has the
    /// text's configuration, then the centres' R or S labels.
    void orientStereoCenters(bool debug = false);
    /// Draws the double bonds with the geometry their "/" and "\\" give; runs before the clashes
    /// are relieved, which keeps what it drew.
    void orientDoubleBonds();
    /// A double bond a=b whose neighbours `left` (of a) and `right` (of b) the text places.
    struct ConfiguredDoubleBond {
        std::int64_t a, b, left, right;
        bool cis;
        bool inRing = false;
    };
    /// The drawn neighbours of a double bond's `end` other than `across`, `reference` first.
    std::vector<std::int64_t> substituentsOfEnd(std::int64_t end, std::int64_t across, std::int64_t reference) const;
    /// The side of the bond end→across on which `reference` lies, measured at `end`; 0 when a
    /// substituent of the end lies near the bond's line or on the reference's side.
    int sideOfEnd(std::int64_t end, std::int64_t across, std::int64_t reference) const;
    /// Where the substituents of `end` show no side: turns them about it (the reference to
    /// `wanted`, where given), or, where rings hold them, the bond with all behind it to a way
    /// between them.
    void settleDoubleBondEnd(std::int64_t end, std::int64_t across, std::int64_t reference, int wanted);
    /// Draws a ring double bond the other way round by reflecting one of its ends.
    void flipRingDoubleBond(const ConfiguredDoubleBond& bond);
    /// Mirrors the marked atoms, and the rings wholly among them, across the line through
    /// `pivot` along `axis`.
    void reflectAtoms(const std::vector<bool>& atoms, const Vector2& pivot, const Vector2& axis);
    std::vector<ConfiguredDoubleBond> configuredDoubleBonds() const;
    /// Per bond of `stereoDoubleBonds`, whether the drawing shows it as written.
    std::vector<bool> doubleBondsAsWritten() const;
    /// How many of `stereoDoubleBonds` the drawing shows as written.
    std::int64_t doubleBondsDrawnAsWritten() const;
    /// Whether every bond drawn as written in `before` (from doubleBondsAsWritten()) still is.
    bool keepsDoubleBondsAsWritten(const std::vector<bool>& before) const;
    std::vector<ConfiguredDoubleBond> stereoDoubleBonds;
    void wedgeStereoCentre(Vertex& centre);
    /// The four neighbours of a tetrahedral centre in text order, `impliedNeighbour` standing
    /// for a lone pair or missing hydrogen; empty for a centre of other than three or four.
    std::vector<std::int64_t> tetrahedralNeighbours(const Vertex& centre) const;
    static constexpr std::int64_t impliedNeighbour = -1;
    /// The signed volume of the centre's neighbour directions (`ordered` as from
    /// tetrahedralNeighbours) with `raised` lifted to `z`; none where two are not drawn.
    std::optional<double> wedgedVolume(const Vertex& centre, const std::vector<std::int64_t>& ordered,
                                       std::int64_t raised, double z) const;
    /// Per atom, the hand (+1, −1) its wedge shows as drawn now; 0 without a wedge.
    std::vector<int> wedgedHands() const;
    /// The neighbours of an atom in the order its SMILES text names them.
    std::vector<std::int64_t> neighboursInTextOrder(const Vertex& centre) const;
    void collectPriorityLevels(std::int64_t vertexId, std::int64_t fromId, std::vector<bool> visited,
                               std::vector<std::vector<std::int64_t>>& levels, std::int64_t maxDepth,
                               std::int64_t depth, std::int64_t parentAtomicNumber) const;
    void condensePseudoElements();

    // Drawing.

    void drawEdges(Canvas& canvas, bool debug) const;
    void drawEdge(std::int64_t edgeId, Canvas& canvas, bool debug) const;
    std::pair<Vector2, Vector2> edgeNormals(const Edge& edge) const;
    SideInfo chooseSide(const Vertex& a, const Vertex& b, const Vector2& side0, const Vector2& side1) const;
    std::shared_ptr<Ring> preferredCommonRing(const Vertex& a, const Vertex& b) const;
    std::optional<Bond> ringbondType(const Vertex& a, const Vertex& b) const;
    void drawVertices(Canvas& canvas, bool debug) const;
    /// The drawn atoms with their whole labels, and the padding around them.
    DrawingRect drawingBounds(const TextMeasurer& measurer) const;
    /// The label drawn for the atom (in the default atom visualisation); none for an atom drawn
    /// without one.
    std::optional<Label> shownLabel(const Vertex& vertex) const;
    /// The box a drawn label covers, all its lines and (`withDisc`) the cleared disc behind its
    /// symbol; none for an atom drawn without a label. With `parts`, also the box of the glyphs
    /// of each of its runs and of a charge set apart, which a bond may pass between.
    std::optional<DrawingRect> labelBounds(const Vertex& vertex, const TextMeasurer& measurer, bool withDisc = true,
                                           std::vector<DrawingRect>* parts = nullptr) const;
    /// Whether the atom is drawn with a label (in the default atom visualisation).
    bool showsLabel(const Vertex& vertex) const;
    /// Gives a label made for the atom (of any direction) the side, formula reading and charge
    /// place it is drawn with now, as shownLabel does: a label kept while atoms move is settled
    /// again instead of being made anew.
    void settleLabel(const Vertex& vertex, Label& label) const;
    /// What a label's box and glyphs follow from, apart from where its atom stands: the widths
    /// of its symbol and lines, the glyphs of each run, and where a charge set apart stands.
    struct LabelGeometry {
        struct Run {
            double width, baselineOffset, size;
        };
        double symbol = 0, halfHydrogen = 0, leading = 0, trailing = 0, first = 0, second = 0;
        std::vector<Run> firstRuns, secondRuns;
        bool twoLines = false;
        std::optional<Vector2> chargeOffset;
        double chargeHalfWidth = 0;
    };
    /// None for a label without lines.
    std::optional<LabelGeometry> labelGeometry(const Label& label, const TextMeasurer& measurer) const;
    /// The box of a label of that geometry and direction at `position`, as labelBounds gives it.
    DrawingRect placedLabel(const LabelGeometry& geometry, Vertex::Direction direction, const Vector2& position,
                            bool withDisc, std::vector<DrawingRect>* parts) const;

    /// Tells observers (the view) that the model is about to change.
    void announceChange() { objectWillChange.send(this); }
    platform::PassthroughSubject<const DrawerModel*> objectWillChange;

private:
    Vertex& vertex(std::int64_t id) const { return *graph->vertices[static_cast<std::size_t>(id)]; }
    std::shared_ptr<Ring> ringWithId(std::int64_t id) const;
    bool isLabelled(const Vertex& vertex) const;
    /// Per vertex, what the priority walk reads of it on every path through it: its atomic
    /// number, the hydrogens its valence leaves, and the weight of the bond to each of its
    /// neighbours (in neighbour order; 0 where the graph has no edge).
    struct PriorityTables {
        std::vector<std::int64_t> numbers, hydrogens;
        /// Every vertex's weights one after another (one list, not one per vertex): those of
        /// vertex `v` from firstWeight[v].
        std::vector<std::int64_t> weights;
        std::vector<std::size_t> firstWeight;
        std::int64_t weight(std::size_t v, std::size_t k) const { return weights[firstWeight[v] + k]; }
    };
    PriorityTables priorityTables() const;
    /// `weight`: that of the bond by which the walk comes to the vertex.
    void collectLevelsAlongPath(const PriorityTables& tables, std::int64_t vertexId, std::int64_t weight,
                                std::vector<std::uint8_t>& visited, std::vector<std::vector<std::int64_t>>& levels,
                                std::int64_t maxDepth, std::int64_t depth, std::int64_t parentAtomicNumber) const;
};

/// The bonds (the dot left out) that part the drawing when cut, found by one depth-first walk
/// over the bonds as they stand: the side behind a bond that lies in a cycle is empty, known
/// without a walk of its own. Places may change after it is made, bonds may not.
class PartingBonds {
public:
    explicit PartingBonds(const DrawerModel& model);
    /// Whether the bond between the bonded atoms `a` and `b` parts the drawing.
    bool parts(std::int64_t a, std::int64_t b) const {
        const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
        return (parent[ib] == a && partsFromParent[ib]) || (parent[ia] == b && partsFromParent[ia]);
    }

private:
    std::vector<std::int64_t> parent;
    std::vector<bool> partsFromParent;
};

/// The layout passes after parsing, in their fixed order and with the options' switches. A
/// model with a stop token (see DrawerModel::stop) skips the passes left once a stop is asked.
template <typename Model> void runPreparationPasses(Model& model) {
    const auto stopped = [&] {
        if constexpr (requires { model.stop.stop_requested(); }) return model.stop.stop_requested();
        else return false;
    };
    // No step after placement keeps a move that leaves a place that is no number. The places
    // before each step are taken into one copy, which every step reuses.
    auto before = [] {
        if constexpr (requires { model.places(); }) return decltype(model.places()){};
        else return 0;
    }();
    const auto finitely = [&](auto&& step) {
        if constexpr (requires { model.keepFinitePlaces(model.places()); }) {
            model.takePlaces(before);
            step();
            model.keepFinitePlaces(before);
        } else {
            step();
        }
    };
    model.setUpRings();
    model.hideHydrogens();
    if (stopped()) return;
    model.placeAtoms();
    model.restoreOriginalRings();
    finitely([&] { model.pointCageSubstituentsOutward(); });
    if (stopped()) return;
    finitely([&] { model.spreadRingSubstituents(); });
    decltype(model.resolveSubtreeOverlaps().sorted) crowded;
    finitely([&] { crowded = model.resolveSubtreeOverlaps().sorted; });
    if (stopped()) return;
    // Double bonds take the text's geometry before the clashes are relieved, which keeps it;
    // the wedges are chosen from the final geometry.
    if (model.options.isomeric) finitely([&] { model.orientDoubleBonds(); });
    finitely([&] { model.nudgeTerminalAtoms(crowded); });
    finitely([&] { model.turnSubstituentsOutOfRings(); });
    if (stopped()) return;
    if (model.options.isomeric) finitely([&] { model.orientStereoCenters(false); });
    if (model.options.compactDrawing && model.atomVisualization == DrawerOptions::AtomVisualization::default_)
        finitely([&] { model.condensePseudoElements(); });
    if (stopped()) return;
    finitely([&] { model.orientDrawing(); });
}

} // namespace smilesdrawer
