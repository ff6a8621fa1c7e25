#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DrawingTestSupport.hpp"
#include "SmilesDrawer/Parsing/ParserError.hpp"

namespace smilesdrawer {
namespace {

// Small texts only: ring perception grows steeply with the size of a fused ring system.
const std::vector<std::string> corpus = {
    "C", "CC", "CCO", "C#CCCCC", "C=C=C", "CC(=O)O", "CCS(=O)(=O)O", "c1ccccc1", "C1=CC=CC=C1",
    "c1ccc2ccccc2c1", "C1CCC2(CC1)CCCC2", "C1CC2CCC1C2", "C12CCC(CC1)CC2",
    "CN1C=NC2=C1C(=O)N(C(=O)N2C)C", "N[C@@H](C)C(=O)O", "F/C=C/F", "[Na+].[Cl-]", "FS(F)(F)(F)(F)F",
    "[nH]1cccc1", "C1CCCC[NH]1", "[2H]C([2H])([2H])O", "O=C(O)C[C@H](N)C(=O)O", "CC(C)(C)C(C)(C)C",
    "C[C@]12CC[C@H]3[C@H]([C@@H]1CC[C@@H]2O)CCC4=CC(=O)CC[C@]34C",
};

bool finite(const Vector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void runThrough(const std::string& text, DrawerOptions options = DrawerOptions(), bool apart = false) {
    DrawerModel model(options);
    try {
        model.buildGraph(text);
    } catch (const ParserError&) {
        EXPECT_TRUE(model.graph->vertices.empty()) << text;
        return;
    }
    model.layOut();
    for (const auto& v : model.graph->vertices)
        EXPECT_TRUE(finite(*v->position)) << text << " vertex " << v->id;
    // No drawn atom hides another: none within a tenth of a bond of one.
    const auto& v = model.graph->vertices;
    for (std::size_t i = 0; apart && i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (v[i]->value->isDrawn && v[j]->value->isDrawn) {
                EXPECT_GE(v[i]->position->distance(*v[j]->position), stackedShare * options.bondLength) << text << ": " << i << " " << j;
            }
    for (const auto& ring : model.rings) EXPECT_TRUE(finite(*ring->center)) << text;
    testing::RecordingCanvas canvas;
    testing::drawInto(model, canvas, 600, 300, true);
    for (const auto& stroke : canvas.strokes)
        for (const auto& p : stroke.points) EXPECT_TRUE(finite(p)) << text;
}

TEST(PipelineCorpusTests, ValidAndMutatedTextsDrawFinitely) {
    const std::string inserts = "()=1[";
    for (const auto& text : corpus) {
        runThrough(text, DrawerOptions(), true);
        for (std::size_t i = 0; i < text.size(); ++i) {
            runThrough(text.substr(0, i) + text.substr(i + 1), DrawerOptions(), true);
            for (const char c : inserts) runThrough(text.substr(0, i) + c + text.substr(i), DrawerOptions(), true);
        }
    }
}

TEST(PipelineCorpusTests, HardTextsPlaceEveryAtomFinitelyAndApart) {
    // Texts whose layout once left an atom at a place that is no number, with hydrogens hidden
    // and shown. The mutated corpus text is cut down until no character can go: its bridged
    // system's springs put three pairs of atoms on one point, two of them joined by a ring bond.
    const char* texts[] = {
        "Oc1Cocc(N2(C3(N)nc3)CC2)c12CoC43CC1Cc(F)c15C2FC3C45",
        // Ring bonds closed after a branch, which pair atoms other than the reverse walk did.
        "C1CC(C1CC1)1", "C1C(C1C1)1", "C1CC(CC11C)1",
        // A cage atom whose ring bonds cancel, with a substituent (found by the fuzzer).
        "CC12CC3CC1CCC(C2)C3",
        "SbbbbbbbbbbbbC=12CC3CC1CCC(C2)C3bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbSC",
        // Both fits of a cage's start onto the atoms placed before measured no error (a place
        // that is no number), which left the start empty.
        "[P](CCCC1C3)([P]1(C(C1CC3)[P](C1)(CC1)2C(C1C2)(C9C%10)%10)(C9(C%99C3)C2C%99)C2)31C3C1C3C(C1CC11C%10)%101",
        // The springs left two atoms of a fused ring's shared bond on one point, whose normals
        // put the next ring's middle, and an atom, at a place that is no number.
        "[P]1CC[P](C1[S]%11(C1C%11[P]1)([P]1)C[P]3C1)C3",
        "C12=CC2CC13cc4c(cCc3ONccN4c(cc3)ccc4c3)cccc4",
        // Outside cages: a steroid oxime's N on C10, a cyclopropane on a cyclobutane's atom.
        "CC(=O)[C@]1(CC[C@@H]2[C@@]1(CC[C@H]3[C@H]2CC=C4[C@@]3(CC[C@@H](C4)O)/C=N\\OCC(=O)O)C)O",
        "CCC1CC2CCCC3(CCCC3C)C12C1(C)CC1",
        // Two ring atoms that the turns freeing the labels bring onto one point (found by the fuzzer).
        "CI#C12(CCC1Cl.B[nH]1c2C1)C2c(cccCCC1)CCCC2ccc2(CCC)#C1CCC2.B[nH]1cCCC2.[nH]11c\\2cc1",
    };
    for (const bool hydrogens : {false, true}) {
        DrawerOptions options;
        options.explicitHydrogens = hydrogens;
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(text) + (hydrogens ? ", hydrogens shown" : ""));
            runThrough(text, options, true);
            // No drawn atom stands on one of a cage once placed.
            DrawerModel model(options);
            model.buildGraph(text);
            model.setUpRings();
            model.hideHydrogens();
            model.placeAtoms();
            const auto& v = model.graph->vertices;
            for (std::size_t i = 0; i < v.size(); ++i)
                for (std::size_t j = i + 1; j < v.size(); ++j)
                    if (v[i]->value->isDrawn && v[j]->value->isDrawn && (v[i]->forcePositioned || v[j]->forcePositioned)) {
                        EXPECT_GT(v[i]->position->distance(*v[j]->position), 1e-3 * options.bondLength) << i << " " << j;
                    }
        }
    }
}

// What a chemist reads wrongly from a drawing: double bonds drawn against their "/" and "\",
// drawn atoms inside a ring they are not in, bonds that cross and bonds through an atom.
struct Misreadings {
    std::int64_t wrongDoubleBonds = 0, atomsInRings = 0, crossings = 0, bondsThroughAtoms = 0;
    // Of atomsInRings those in no ring: a cage drawn flat has its own atoms inside its rings.
    std::int64_t chainAtomsInRings = 0;
};

double crossProduct(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

Misreadings misreadingsOf(const DrawerModel& model) {
    Misreadings found;
    for (const bool right : model.doubleBondsAsWritten()) found.wrongDoubleBonds += !right;
    const auto& v = model.graph->vertices;
    const auto at = [&](std::int64_t id) { return *v[static_cast<std::size_t>(id)]->position; };
    const auto drawn = [&](std::int64_t id) { return v[static_cast<std::size_t>(id)]->value->isDrawn; };
    // Each smallest ring as the polygon of its members in bond order.
    for (const auto& ring : model.rings) {
        std::vector<std::int64_t> cycle{ring->members.front()};
        const auto inRing = [&](std::int64_t id) {
            return std::find(ring->members.begin(), ring->members.end(), id) != ring->members.end();
        };
        while (cycle.size() < ring->members.size()) {
            const auto last = cycle.back();
            std::optional<std::int64_t> next;
            for (const auto n : v[static_cast<std::size_t>(last)]->neighbours)
                if (inRing(n) && std::find(cycle.begin(), cycle.end(), n) == cycle.end() && model.graph->edgeBetween(last, n)) {
                    next = n;
                    break;
                }
            if (!next) break;
            cycle.push_back(*next);
        }
        if (cycle.size() != ring->members.size()) continue;
        for (const auto& atom : v) {
            if (!atom->value->isDrawn || inRing(atom->id)) continue;
            const Vector2 p = *atom->position;
            bool inside = false;
            for (std::size_t k = 0, l = cycle.size() - 1; k < cycle.size(); l = k++) {
                const Vector2 a = at(cycle[k]), b = at(cycle[l]);
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            found.atomsInRings += inside;
            found.chainAtomsInRings += inside && atom->value->rings.empty();
        }
    }
    std::vector<const Edge*> bonds;
    for (const auto& e : model.graph->edges)
        if (e->bondType != Bond::noBond && drawn(e->sourceID) && drawn(e->targetID)) bonds.push_back(e.get());
    const double near = stackedShare * model.options.bondLength;
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        const Vector2 a = at(bonds[k]->sourceID), b = at(bonds[k]->targetID);
        for (const auto& atom : v) {
            if (!atom->value->isDrawn || atom->id == bonds[k]->sourceID || atom->id == bonds[k]->targetID) continue;
            const Vector2 p = *atom->position, ab = b - a;
            const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
            found.bondsThroughAtoms += p.distance(a + ab * t) < near;
        }
        for (std::size_t l = k + 1; l < bonds.size(); ++l) {
            const Vector2 c = at(bonds[l]->sourceID), d = at(bonds[l]->targetID);
            const std::set<std::int64_t> ends{bonds[k]->sourceID, bonds[k]->targetID, bonds[l]->sourceID, bonds[l]->targetID};
            if (ends.size() == 4 && crossProduct(a, b, c) * crossProduct(a, b, d) < 0 &&
                crossProduct(c, d, a) * crossProduct(c, d, b) < 0)
                ++found.crossings;
        }
    }
    return found;
}

// The text laid out with hydrogens hidden and shown, drawn finitely with its atoms apart, and
// handed with what a chemist would misread in it to `check`.
template <typename Check> void inBothHydrogenModes(const std::string& text, const Check& check) {
    for (const bool hydrogens : {false, true}) {
        DrawerOptions options;
        options.explicitHydrogens = hydrogens;
        SCOPED_TRACE(text + (hydrogens ? ", hydrogens shown" : ""));
        runThrough(text, options, true);
        DrawerModel model(options);
        model.buildGraph(text);
        model.layOut();
        check(model, misreadingsOf(model));
    }
}

TEST(PipelineCorpusTests, PartedAtomsKeepWhatTheTextSays) {
    // Texts that once drew two atoms on one point, and the parting of them that followed turned
    // a double bond straight, laid a ring across another, phenyls over each other or an ester O
    // into a ring; and the pyridine complexes of cobalt, whose ligands came to within a tenth of
    // a bond. With hydrogens hidden and shown: every configured double bond drawn as written,
    // no bond through an atom, no atom inside a ring and no more crossings than RDKit's drawing
    // (of the heavy atoms).
    const struct {
        const char* text;
        std::int64_t rdkitCrossings;
    } cases[] = {
        {"CC(=O)[C@]1(CC[C@@H]2[C@@]1(CC[C@H]3[C@H]2CC=C4[C@@]3(CC[C@@H](C4)O)/C=N\\OCC(=O)O)C)O", 0},
        {"CCC1CC2CCCC3(CCCC3C)C12C1(C)CC1", 1},
        {"C1=CC=C(C=C1)P(=O)(CP(C2=CC=CC=C2)(C3=CC=CC=C3)(C4=CC=CC=C4)P(=O)(C5=CC=CC=C5)C6=CC=CC=C6)C7=CC=CC=C7", 15},
        {"CC1=CC=C(C=C1)S(=O)(=O)O[CH]2COCO[CH]2[CH](OS(=O)(=O)C3=CC=C(C)C=C3)[CH]4OCOC[CH]4OS(=O)(=O)C5=CC=C(C)C=C5", 0},
        {"CC1=[N+](C=CC=C1)[Co](SC#N)(SC#N)([N+]2=C(C)C=CC=C2)([N+]3=C(C)C=CC=C3)[N+]4=C(C)C=CC=C4", 4},
        {"N#CS[Co](SC#N)([N+]1=CC=CC=C1)([N+]2=CC=CC=C2)([N+]3=CC=CC=C3)[N+]4=CC=CC=C4", 4},
        {"CC1=CC=[N+](C=C1)[Co](SC#N)(SC#N)([N+]2=CC=C(C)C=C2)([N+]3=CC=C(C)C=C3)[N+]4=CC=C(C)C=C4", 4},
        {"CCC1=CC=[N+](C=C1)[Co](SC#N)(SC#N)([N+]2=CC=C(CC)C=C2)([N+]3=CC=C(CC)C=C3)[N+]4=CC=C(CC)C=C4", 4},
        {"CCCC1=CC=[N+](C=C1)[Co](SC#N)(SC#N)([N+]2=CC=C(CCC)C=C2)([N+]3=CC=C(CCC)C=C3)[N+]4=CC=C(CCC)C=C4", 4},
        {"CCCCCC1=CC=[N+](C=C1)[Co](SC#N)(SC#N)([N+]2=CC=C(CCCCC)C=C2)([N+]3=CC=C(CCCCC)C=C3)[N+]4=CC=C(CCCCC)C=C4", 4},
        {"CCC(CC)C1=CC=[N+](C=C1)[Co](SC#N)(SC#N)([N+]2=CC=C(C=C2)C(CC)CC)([N+]3=CC=C(C=C3)C(CC)CC)[N+]4=CC=C(C=C4)C(CC)CC",
         4},
        // Chains entering a decalin at its fusion atom, which put a ring atom on the chain's,
        // and the parting of them drew the E alkene Z, or a bond through an atom.
        {"C12CCCCC1CCCC2\\C(Cl)=C(C1(C)CC1)/C12CCCCC1CCCC2", 0},
        {"C1(C)CCC1\\C=C/C12CCCCC1CCCC2", 0},
    };
    for (const auto& c : cases)
        inBothHydrogenModes(c.text, [&](const DrawerModel& model, const Misreadings& found) {
            EXPECT_FALSE(model.stereoDoubleBonds.empty() && std::string(c.text).find('/') != std::string::npos);
            EXPECT_EQ(found.wrongDoubleBonds, 0);
            EXPECT_EQ(found.atomsInRings, 0);
            EXPECT_EQ(found.bondsThroughAtoms, 0);
            EXPECT_LE(found.crossings, c.rdkitCrossings);
        });
}

TEST(PipelineCorpusTests, EveryAtomOfTheDrawingCanBeSeen) {
    // Of each kind, with hydrogens hidden and shown: dispiro rings whose spiro atoms are bonded
    // (two rings laid on one point), cages beside an sp2 carbon (a bond through a cage atom, a
    // norbornane's bridge with its substituent on the outline), crowded alkenes on spiro,
    // decalin and hydrindane atoms (the rings over their own C=C), ring systems entered at their
    // fusion atom (the chain inside a ring), free double-bond ends crowded by rings. No drawn
    // atom within a tenth of a bond of another, none within 0.15 of a bond of a bond not its
    // own, none inside a ring it is not in (a flat cage has its own atoms inside its rings: only
    // chain atoms count there), no more crossings than the better of RDKit's drawing of the
    // heavy atoms and the drawer's before its parting of atoms a twentieth to a tenth of a bond
    // apart, every configured double bond as written and every wedge showing the text's hand.
    // Ring ligands round one metal, crowded by nature (RDKit's drawings of them cross), held to
    // all of it too ("clear"). A metal in three chelate rings makes a bridged system, whose
    // envelope holds atoms of its own as a cage's rings do: only chain atoms count there too
    // ("chelate"). Cages drawn flat that once hid an atom in a line are held to every atom seen
    // as a corner too ("seen"). A cage atom amid its system (the one-atom bridge of a bicycle,
    // an atom of three of its rings) has no way out that does not run into one of its rings or
    // across one of its bonds: the chain it carries may lie inside a ring, all else holds, and
    // no hydrogen of a cage atom stands in line with one of its bonds ("amid").
    enum Kind { plain, cage, chelate, seen, amid, clear = plain };
    const struct {
        const char* text;
        std::int64_t rdkitCrossings;
        Kind kind;
    } cases[] = {
        {"C1CCC2(CC1)CCCCC23CCCCC3", 2, plain},
        {"O=C1CCC2(CC1)CCCCC23CCCCC3", 0, plain},
        {"C1CCC2(CC1)CCCC23CCCC3", 1, plain},
        {"C1CCC2(CC1)CCCCC23CCCCCC3", 2, plain},
        {"C1C2CC3CC1CC(C3)C2\\C(O)=N\\C45CCCCC4CCCC5", 1, cage},
        {"C1CC2CCC1C2C(=NN(C)C)CO", 1, cage},
        {"C1C2CC3CC1CC(C3)C2\\C(C(F)(F)F)=C/[C@](C)(C(=O)O)O", 1, cage},
        {"C1CC2CCC1C2/C(C(F)(F)F)=N/CCO", 1, cage},
        {"C1CC2CCC1C2/C=C/C(=O)O", 1, cage},
        {"C1C2CC3CC1CC(C3)C2=NO", 1, cage},
        {"CC(C)(C)/C=C/C12CC3CC(CC(C3)C1)C2", 1, cage},
        {"C(\\[H])(C(C)(C)C)=C(c1ccccc1)/C2(C)CCCC23CCCCC3", 0, plain},
        {"[C@H](C12CCCC1CCC2)(OC)/C=C/[C@H](C34CCCCC3CCCC4)CO", 0, plain},
        {"C(\\C)(CC)=C(C)/C12CCCCC1CCCC2", 0, plain},
        {"C/C(=C\\C1(C)CCCC12CCCC2)c1ccccc1", 0, plain},
        {"C12(CCCC1CCCC2)/C=C/C(C)(C)C", 0, plain},
        {"C12(CCCCC1CCCC2)/C(C3CC4CCC3C4)=N\\O", 0, cage},
        {"C12(CCCCC1CCOC2)/C(C3CC4CCC3C4)=C\\Cl", 0, cage},
        {"C12(CCCCC1CCCC2)/C=N/O", 0, plain},
        {"C12(CCCC1CCCC2)/C(C)=C/C", 0, plain},
        {"C1CCOCC1/C(C2(C)CCCC23CCCCC3)=C(/C(C)(C)c4ccccc4)C#N", 0, plain},
        {"C1CCCCC1/C(C2(C)CCCCC2)=C(/C(C)(C)C)C#N", 0, plain},
        {"[Mn]([N+]1=CC=C(C)C=C1)([N+]1=CC=C(C)C=C1)([N+]1=CC=C(C)C=C1)([N+]1=CC=CC=C1)([N+]1=CC=C(C)C=C1)"
         "[N+]1=CC=C(C=C1)c1ccccc1",
         0, clear},
        {"[Os]([n+]1c(C)cccc1C)([n+]2c(C)cccc2)([n+]3ccccc3)([n+]4ccc(C)cc4)([n+]5cc(C)ccc5)[n+]6ccccc6", 0, clear},
        {"[Cr]%99(P(c1ccccc1)(c1ccccc1)CCP%99(c1ccccc1)c1ccccc1)([n+]2ccccc2)([n+]3cccc4ccccc34)([n+]5cc[nH]c5)"
         "(OC(=O)C)[n+]6cccc7ccccc67",
         12, clear},
        // Rings on bonded spiro atoms whose atoms came 1.5 to 3 px apart, or one on a bond.
        {"C%12%11(CCCC%12)C%13(CCCC%13)CCCCC%11", 0, plain},
        {"C%12%11(CCCCCC%12)C%13(CCCCC%13)CCCC%11", 2, plain},
        {"C%12%11(CCCCCC%12)C%13(CCCCCC%13)CCCCC%11", 2, plain},
        // Rings on spiro atoms whose atoms stood a tenth to 0.15 of a bond apart, one by the
        // end of the other's bond, or on the bond of the ring on the next spiro atom.
        {"C7CCCC%38(CCC%38)C8(CCCCCC8)C7", 0, plain},
        {"CC2CCCC9(CCCC9)C28C(C)CCCC8", 0, plain},
        {"C%30C%23(C%19(CCCC%23)CCCCC%19)CCC%30", 0, plain},
        {"C%22%26(CCC%34(CCC(C)C%34)C%15(C%22)CCCCC%15)CC%26C", 0, plain},
        {"C8CCCC87C5(C9(CCC9)CCC7)CCCCC5", 0, plain},
        {"C%31CC%33(CC%33)CC%14(CCCC%14)C%31%11CCCC(C)C%11C", 0, plain},
        {"C%38CC%20(CC%38)C%17(CCCCC%17)CC%26(CCCCC%26)CC%20", 0, plain},
        {"C1CCCC8(C13CCCCC3)CCCC8", 0, plain},
        {"C6C%19(CCC%19)CC%29(CCC%29)C%14(CCC6)CCCC%14", 0, plain},
        // Fused systems entered at a fusion atom whose chains came a tenth to 0.15 of a bond
        // from a ring's bond.
        {"[C@]%36%13(/C=C\\C)CCCC[C@H]%36C(C(C)(C)C)[C@@H]%22[C@@H](CCCC%22)[C@H]%13CCCC", 0, plain},
        {"[C@@]%27%14(CCCC)CC[C@H]%32[C@@H](C%27CC[C@H]%38CCC[C@]%14%38C(=O)OC)CCCC%32", 1, plain},
        {"C%30%23(C(=O)OC)CCC[C@H]%30CC[C@@H]%30CCCC[C@@]%30%23C(CCCC(C)C)C", 0, plain},
        {"C%194(C(C)CCCC(C)C)[C@@H]%11C(CCC%11)CC[C@H]%19CCC[C@H]4C(C)(C)C", 0, plain},
        {"C81(/C=C\\C)C9CCCC[C@H]9CC[C@H]8C4CCC[C@@H]4C[C@H]1C(C)(C)C", 1, plain},
        // Substituted bicyclo[2.2.1] and [3.2.1] cages with an atom on a cage bond.
        {"C1CC2C(CC)C1CC2", 1, cage},
        {"C1C(CC)C2C(C%91CCCCC%91)C1(CC)CC2", 1, cage},
        {"C1(C(F)(F)F)CC2(/C(C)=C/C)C(C(=O)O)C1CC2", 1, cage},
        {"C1CC2C(C)CC(C)C(C1)C2(CC)", 1, cage},
        // Alkenes and an oxime on a norbornyl, a chain entered at a decalin's fusion atom.
        {"C3CC4CCC3C4/C(C(C)(C)C)=C(C)\\C1CCCC1", 1, cage},
        {"C3CC4CCC3C4\\C(C)=C(CC)/C1CCCC12CCCCC2", 1, cage},
        {"C3CC4CCC3C4/C(C#N)=N/N(C)C", 1, cage},
        {"C12(/C(C%93CC%94CCC%93C%94)=N\\O)CCC(C)CC1CCCC2CC(C)", 1, cage},
        {"C/C(C%93CC%94CCC%93C%94)=N\\OC12CCCCC1CCCC2", 0, cage},
        // A norbornyl on a cage or an imine carbon whose bond ends in the norbornyl's ring, short
        // of its far side.
        {"C1CC2CC(/C(C%21%22CCC(CC%21)C%22)=N/C)CC(C1)C2", 0, cage},
        {"C1CC2(C34CCC(C3)C4)CCC1C2", 0, cage},
        {"C1CC2CCC(C34CCC(CC3)C4)C(C1)C2", 0, cage},
        {"C1CCC(C2CC3CCC(C45CCC(CC4)C5)C(C3)C2)CC1", 0, cage},
        // A substituted bridge atom the springs leave amid its cage (a bicyclo[3.3.1]nonane's C9
        // in the middle of a decalin's shared side, a bicyclo[3.2.1]octane's C8, adamantane's
        // bridge).
        {"C1CC2CCCC(C1)C2(C)", 0, cage},
        {"C1(F)CC2CCCC(C1)C2(F)", 0, cage},
        {"C1CC2CCCC(C1)C2c1ccccc1", 1, cage},
        {"CN(C)C1C2CCCC1CC2", 1, cage},
        {"C1CC2CCC(C1)C2O", 0, cage},
        {"C1CC2C(C)C1C2c1ccccc1", 1, cage},
        {"C1CC2CCC1CC2C(C)C", 0, cage},
        {"CC1C2CC3CC(C2)CC1C3", 0, cage},
        {"C%27CC%25C(C%33%28CC6CC(CC(C%33)C6)C%28)C%27C%25", 0, cage},
        {"C4CC2CCCC(C4)C2/C=C\\C79CC4CC(CC(C4)C7)C9", 1, cage},
        // An adamantane whose substituted atom stands amid a straight line of cage bonds, its
        // carbinol's drawn hydrogen crowding the branch: the substituent ran along its own cage
        // bond, through the bridgehead.
        {"C12C([C@H](O)C%11(C%12CCCCC%12)CCCCC%11)C3CC(F)(C(OC)C(C3)C1)C2", 1, cage},
        // Cages drawn flat with an atom between two of its bonds in one line (the spokes of
        // adamantane drawn as a hexagon, a bridge laid along a chord), alone and on a cage.
        {"C12CC3CC(CC(C3)C1)C2O", 0, seen},
        {"C4%39CCC(CC4)C%39/C(C#N)=C/C%29%27CC8CC(CC(C8)C%29)C%27", 0, seen},
        {"C69(C78CC3CC(CC(C3)C7)C8)CC8CC(C6)CC(C8)C9", 0, seen},
        {"C3(C#N)C5CC3C5", 0, seen},
        // A ring fused on a bridge of a bicycle, which the springs folded back over the other
        // bridges: an anhydride, an imide, a cyclopentane, benzo rings on a bicyclo[2.2.2]octane
        // or octene, rings on two of its bridges, and a diterpenoid lactone bridging a decalin.
        {"O=C1OC(=O)[CH]2[CH]3CC[CH](C=C3)[CH]12", 0, seen},
        {"C12C(=O)OC(=O)C1C1C=CC2CC1", 0, seen},
        {"O=C1NC(=O)C2C3CCC(CC3)C12", 0, seen},
        {"O=C1OC(=O)C2C3C=CC(C=C3)C12", 0, seen},
        {"C1CC2C(C1)C1C=CC2CC1", 0, seen},
        {"C1CC2CCC1c1ccccc12", 0, seen},
        {"C1CC2c3ccccc3C1c1ccccc12", 0, seen},
        {"C1CC2C3CCCC3C1C1CCCC21", 0, seen},
        {"CC(C)C1CCC2(C)C(CCC3C4(C)CCCC23OC4=O)C1", 0, seen},
        // A bicyclo[1.1.1]pentane's bridge atom carrying a cage and a second substituent: the two
        // left it close together, the norbornyl folded back over the pentane, and their rings lay
        // on each other and across the pentane's bonds.
        {"C%169C(C7CCCCC7)(C%32%35CCC(CC%32)C%35)C(C%16)C9", 0, seen},
        {"C7(C6C3CC(CC3)C6)(C(C)C)C5CC7C5", 0, seen},
        // Six-ligand complexes whose ligands came within a tenth of a bond or onto bonds.
        {"[Ru]([n+]%11ccc%12ccccc%12c%11)(c%13ccccc%13)([n+]%15ccc(C(F)(F)F)cc%15)([n+]%17c(C)cccc%17C)"
         "([n+]%19ccccc%19)[n+]%21cc[nH]c%21",
         0, clear},
        {"[Cr+](C%11CCCCC%11)([n+]%13c(C)cccc%13C)([N+]%15=CC=C(/C=C/C)C=C%15)([n+]%17c(C)cccc%17C)"
         "([n+]%19ccc(CC)cc%19)C%21CCCCC%21",
         0, clear},
        {"[Co](SC#N)([n+]%13cccc%14ccccc%14%13)([n+]%15ccc(C(F)(F)F)cc%15)([n+]%17ccccc%17)(C%19CCCCC%19)"
         "[N+]%21=CC=CC=C%21",
         1, clear},
        {"[Pd]([N+]1=CC=C(C=C1)C(C)C)([N+]1=CC=C(C)C=C1)([N+]1=CN(C)C=C1)([N+]1=CC=CC=C1)([N+]1=CC(C)=CC=C1)"
         "[N+]1=CNC=C1",
         4, clear},
        {"[Ru]([N+]1=CC(C)=CC=C1)([N+]1=CNC=C1)([N+]1=CC=CC=C1)([N+]1=CC=C(C=C1)c1ccccc1)([N+]1=CC=CC=C1)"
         "[N+]1=C(C)C=CC=C1",
         0, clear},
        // Ligands that the placement set over their neighbours round the metal: fused rings and
        // substituents beside the donor, an acetylacetonate's chelate ring, two triphenylphosphines.
        {"[Cr+]([n+]%11ccc%12ccccc%12c%11)([n+]%22c(N(C)C)cccc%22)([n+]%20c(C)ccc(C(C)(C)C)c%20)"
         "([n+]%17c(C)ccc(c%19ccccc%19)c%17)([n+]%13ccc%14ccccc%14c%13)[n+]%15cccc%16ccccc%16%15",
         1, clear},
        {"[Cd+]([N+]%15=CC=C(C(C)(C)C)C=C%15)([n+]%19ccc(CC)cc%19)([N+]%21=CC=C(/C=C/C)C=C%21)(C%13CCCCC%13)"
         "(c%17ccccc%17)[n+]%11ccc%12ccccc%12c%11",
         0, clear},
        {"[Ir]9([N+]1=CC=C(C)C=C1)([N+]1=CC=C(C)C=C1)([N+]1=CC=C(C=C1)C(C)C)([N+]1=CC=C(C)C=C1)[O+]=C(C)C=C(C)O9", 0, clear},
        {"[Ru]9([O+]=C(C)C=C(C)O9)([N+]1=CC=C(CC)C=C1)([N+]1=C(C)C=CC=C1)([N+]1=CC(C)=CC=C1)([N+]1=CC=C(CC)C=C1)"
         "([N+]1=CC=CC=C1)(N=C=S)N=C=S",
         1, clear},
        {"[Zn](P(c1ccccc1)(c1ccccc1)c1ccccc1)([N+]1=CC=C(C=C1)C(C)C)(P(c1ccccc1)(c1ccccc1)c1ccccc1)([N+]1=CC(C)=CC=C1)"
         "([N+]1=CC(C)=CC=C1)[N+]1=CC(C)=CC=C1",
         10, clear},
        // Chelates whose donor carries an N-alkyl by the metal, which the ligand pushed off the
        // metal to free the labels brought inside its chelate ring.
        {"C[N+]12CCCC1C3=CC=C[N+](=C3)[Ni++]245([N+]6=CC(=CC=C6)C7CCC[N+]47C)[N+]8=CC(=CC=C8)C9CCC[N+]59C.SC#N", 2,
         chelate},
        {"[Mn++]%10%11%12([N+]1(C(C)C)CCCC1C[NH2+]%10)([NH+](C(C)C)CC[NH+]%11C(C)C)[NH+](CC)Cc1cccc[n+]1%12.[Cl-]", 0,
         chelate},
        // Atoms a tenth to 0.15 of a bond from a bond not their own, which the partings left: a
        // fluoropiperidine's crowded neighbours, camphoric anhydride, a diterpenoid cage, and the
        // drawn hydrogen of a pleuromutilin's middle cage atom, whose every way out lies in a ring
        // or across a bond (its cage, drawn flat, crosses one bond of its own). No drawing of its
        // three rings free of crossings has all the substituted atoms outside them, so two
        // crossings are the fewest, as in RDKit's drawing: a single one is had only with two of
        // its ring bonds across each other (the skeleton drawn twisted), which bends its rings out
        // of shape and crowds the bridgeheads.
        {"FC1(F)CCN(Cc2cc(Cl)ccc2Oc3ccc(cc3C#N)S(=O)(=O)Nc4nccs4)CC1", 0, plain},
        {"CC1(C)[CH]2CC[C]1(C)C(=O)OC2=O", 2, cage},
        {"C=C1C(=O)[C@@]23C(=O)[C@@H](O)[C@@H]4C(C)(C)[C@@H]5OC[C@]4(C(=O)/C5=C\\O)[C@@H]2CC[C@@H]1[C@H]3O", 3, cage},
        {"C=C[C@]1(C)C[C@@H](OC(=O)CSc2nccs2)[C@]2(C)[C@H](C)CC[C@]3(CCC(=O)[C@H]32)[C@@H](C)[C@@H]1O", 2, cage},
        // Bisindole alkaloids: a vobasine-type bicycle on an indole joined by one bond to an
        // ibogamine-type cage fused on the benzene of another. The springs laid the cage's pyrrole
        // over that benzene, the two halves over one another (14 crossings, atoms through bonds).
        // The esters on the vobasine bridge and the ibogamine carbon of three rings lie amid.
        {"c1c2c([nH]c3c2C[C@@H]2N(C)C/C(=C/C)[C@@H](C[C@H]3c3c(OC)cc4c(n5c6c4CCN[C@H]4[C@@]6(C(=O)OC)C[C@H]"
         "(C[C@H]4CC)C5)c3)[C@@]2(C(OC)=O)CO)ccc1",
         4, amid},
        {"N1CCc2c3c(cc([C@H]4c5[nH]c6c(cccc6)c5C[C@H]5[C@@](CO)(C(OC)=O)[C@@H](/C(=C\\C)CN5C)C4)c(OC)c3)n3c2[C@]2"
         "(C(=O)OC)C[C@@H](C3)C[C@@H](CC)[C@H]21",
         6, amid},
        {"C/C=C1/CN(C)[C@H]2Cc3c([nH]c4ccccc34)[C@H](c3cc4c(cc3OC)c3c5n4C[C@H]4C[C@@H](CC)[C@@H](NCC3)[C@@]5"
         "(C(=O)OC)C4)C[C@H]1[C@]2(CO)C(=O)OC",
         5, amid},
        // A steroid epoxide, whose ring-fusion hydrogen stood inside the next ring: its way out
        // lies in the bay beside the angular methyl.
        {"CC12CC[C@H]3[C@@H](CC[C@@]45OC4C(=O)[C@H](C#N)CC35C)[C@@H]1CCC2O", 0, plain},
        // A bromoaryl macrolactone of two rings sharing a path, which was drawn through the
        // middle with its isopropyl, hydrogen and carbonyl oxygens inside the rings: the bare
        // disulfide path runs through the middle now, zigzag, its double bond as written.
        {"CC(C)[C@H]1NC(=O)C[C@@H]2OC(=O)Cc3cc(Br)ccc3CNC(=O)[C@@H](CSSCC\\C=C\\2)NC1=O", 0, cage},
        // An actinomycin, whose amino group a turn that freed its label once took into its own
        // ring.
        {"CC(C)[CH]1NC(=O)[CH](NC(=O)C2=C3N=C4C(=C(C)C(=O)C(=C4C(=O)N[CH]5[CH](C)OC(=O)[CH](C(C)C)N(C)C(=O)CN(C)C(=O)"
         "[CH]6CCCN6C(=O)[CH](NC5=O)C(C)C)N)OC3=C(C)C=C2)[CH](C)OC(=O)[CH](C(C)C)N(C)C(=O)CN(C)C(=O)[CH]7CCCN7C1=O",
         0, plain},
        // A brucine salt (the alkaloid a cage drawn flat) whose atoms both last partings take
        // off bonds, sides turned in several steps, each weighed against the side's clashes
        // before it turns.
        {"CCC(C)OC(=O)C1=C(C=CC=C1)C(O)=O.COC2=CC3=C(C=C2OC)C45CCN6CC7=CCOC8CC(=O)N3C4C8C7C6C5", 0, cage},
    };
    for (const auto& c : cases)
        inBothHydrogenModes(c.text, [&](const DrawerModel& model, const Misreadings& found) {
            EXPECT_EQ(found.bondsThroughAtoms, 0);
            // Nor beside a bond: within 0.15 of a bond an atom reads as lying on it.
            const auto& v = model.graph->vertices;
            for (const auto& e : model.graph->edges) {
                if (e->bondType == Bond::noBond) continue;
                const Vertex &s = *v[static_cast<std::size_t>(e->sourceID)], &t = *v[static_cast<std::size_t>(e->targetID)];
                if (!s.value->isDrawn || !t.value->isDrawn) continue;
                const Vector2 a = *s.position, ab = *t.position - a;
                for (const auto& atom : v) {
                    if (!atom->value->isDrawn || atom->id == s.id || atom->id == t.id) continue;
                    const Vector2 p = *atom->position;
                    const double along = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
                    EXPECT_GE(p.distance(a + ab * along), 0.15 * model.options.bondLength) << atom->id << " by " << s.id << "-" << t.id;
                }
            }
            if (c.kind != amid) {
                EXPECT_EQ(c.kind == cage || c.kind == chelate || c.kind == seen ? found.chainAtomsInRings : found.atomsInRings, 0);
            }
            // Of the atoms amid a bridged system ("amid"): no drawn hydrogen of a cage atom in line
            // with one of that atom's bonds.
            for (const auto& atom : v) {
                const bool cageHydrogen = c.kind == amid && atom->value->effectiveElement() == Element::H && atom->value->isDrawn;
                if (!cageHydrogen) continue;
                for (const auto centre : atom->neighbours) {
                    const Vertex& middle = *v[static_cast<std::size_t>(centre)];
                    if (!middle.value->bridgedRing) continue;
                    const Vector2 h = (*atom->position - *middle.position).normalized();
                    for (const auto other : middle.neighbours) {
                        const Vertex& end = *v[static_cast<std::size_t>(other)];
                        if (other == atom->id || !end.value->isDrawn) continue;
                        const Vector2 way = (*end.position - *middle.position).normalized();
                        EXPECT_GT(h.x * way.x + h.y * way.y, std::cos(170 * std::numbers::pi / 180))
                            << atom->id << " in line with " << centre << "-" << other;
                    }
                }
            }
            // Of the cages drawn flat that once hid an atom in a line ("seen"): no atom with two of
            // its bonds in a straight line (within 10°), where it reads as the middle of one bond.
            // An sp centre (a triple bond, two double bonds) is drawn so.
            for (const auto& atom : v) {
                if (!atom->value->isDrawn || c.kind != seen) continue;
                std::vector<Vector2> ways;
                std::int64_t doubles = 0;
                bool triple = false;
                for (const auto& e : model.graph->edges) {
                    if (e->bondType == Bond::noBond || (e->sourceID != atom->id && e->targetID != atom->id)) continue;
                    const Vertex& other = *v[static_cast<std::size_t>(e->sourceID == atom->id ? e->targetID : e->sourceID)];
                    if (!other.value->isDrawn) continue;
                    doubles += e->bondType == Bond::double_;
                    triple = triple || e->bondType == Bond::triple;
                    ways.push_back((*other.position - *atom->position).normalized());
                }
                if (triple || doubles >= 2) continue;
                for (std::size_t a = 0; a < ways.size(); ++a)
                    for (std::size_t b = a + 1; b < ways.size(); ++b)
                        EXPECT_GT(ways[a].x * ways[b].x + ways[a].y * ways[b].y, std::cos(170 * std::numbers::pi / 180))
                            << atom->id << " in a line";
            }
            EXPECT_LE(found.crossings, c.rdkitCrossings);
            EXPECT_EQ(found.wrongDoubleBonds, 0);
            EXPECT_FALSE(model.stereoDoubleBonds.empty() && std::string(c.text).find('/') != std::string::npos);
            const auto hands = model.wedgedHands();
            std::int64_t wedged = 0;
            for (const auto& atom : v) {
                const auto& bracket = atom->value->bracket;
                if (!bracket || !bracket->chirality || (*bracket->chirality != "@" && *bracket->chirality != "@@")) continue;
                const int hand = hands[static_cast<std::size_t>(atom->id)];
                wedged += hand != 0;
                EXPECT_EQ(hand, *bracket->chirality == "@@" ? 1 : -1) << "centre " << atom->id;
            }
            EXPECT_EQ(wedged > 0, std::string(c.text).find('@') != std::string::npos);
        });
}

// Where a configured double bond a=b is drawn otherwise than written: its neighbours x (of a)
// and y (of b) on the same side when cis, on either side when not, every other neighbour of each
// end across from x or y, and none within 5° of the bond's line, measured at its end. Empty
// when it is drawn as written.
std::string misdrawnDoubleBond(const DrawerModel& model, std::int64_t a, std::int64_t b, std::int64_t x, std::int64_t y,
                               bool cis) {
    const auto& v = model.graph->vertices;
    const auto at = [&](std::int64_t id) { return *v[static_cast<std::size_t>(id)]->position; };
    const Vector2 pa = at(a), pb = at(b);
    const auto sideOf = [&](std::int64_t n) { return crossProduct(pa, pb, at(n)) > 0 ? 1 : -1; };
    const int xSide = sideOf(x);
    std::string found;
    for (const auto& [end, other, reference, side] : {std::tuple{a, b, x, xSide}, std::tuple{b, a, y, cis ? xSide : -xSide}})
        for (const auto n : v[static_cast<std::size_t>(end)]->neighbours) {
            if (n == other || !v[static_cast<std::size_t>(n)]->value->isDrawn) continue;
            const Vector2 pe = at(end), along = at(other) - pe, out = at(n) - pe;
            const double sine = std::abs(crossProduct(pe, at(other), at(n))) / (along.length() * out.length());
            if (sine < std::sin(5 * std::numbers::pi / 180)) found += " " + std::to_string(n) + " in line;";
            else if (sideOf(n) != (n == reference ? side : -side)) found += " " + std::to_string(n) + " on the wrong side;";
        }
    return found;
}

TEST(PipelineCorpusTests, AMacrocycleHoldsNoneOfItsOwnSubstituents) {
    // Rifamycin: the methyls, hydroxyls and hydrogens of its ansa chain were drawn inside the
    // macrocycle, beside those that stood outside, and its core faced the loop with its
    // dimethylaminomethyl. Every atom inside a ring now hangs on the fused core, whose both sides
    // carry substituents, and only the three of its barer side: a methyl and two hydroxyls.
    // Hydrogens hidden and shown; the rest of the drawing as clean as before.
    const std::string text = "CO[C@H]1C=CO[C@@]2(C)Oc3c(C)c(O)c4c(O)c(c(CN(C)C)c(O)c4c3C2=O)NC(=O)C(C)=CC=C[C@H](C)[C@H](O)"
                             "[C@@H](C)[C@@H](O)[C@@H](C)[C@H](OC(C)=O)[C@@H]1C";
    inBothHydrogenModes(text, [&](const DrawerModel& model, const Misreadings& found) {
        std::vector<bool> inside(model.graph->vertices.size(), false);
        model.substituentsInsideRings(&inside);
        EXPECT_EQ(std::count(inside.begin(), inside.end(), true), 3);
        // The core: the atoms of the fused rings, the macrocycle's chain: those of it alone.
        const auto inSmallRing = [&](std::int64_t id) {
            return std::any_of(model.rings.begin(), model.rings.end(), [&](const auto& ring) {
                return ring->members.size() <= 8 &&
                       std::find(ring->members.begin(), ring->members.end(), id) != ring->members.end();
            });
        };
        for (const auto& v : model.graph->vertices) {
            if (!inside[static_cast<std::size_t>(v->id)]) continue;
            // The ring atom the inside atom hangs on, through atoms in no ring.
            std::vector<std::int64_t> pending{v->id};
            std::set<std::int64_t> seen{v->id};
            bool onCore = false, onChain = false;
            while (!pending.empty()) {
                const auto at = pending.back();
                pending.pop_back();
                for (const auto n : model.graph->vertices[static_cast<std::size_t>(at)]->neighbours) {
                    const auto& atom = *model.graph->vertices[static_cast<std::size_t>(n)]->value;
                    if (!seen.insert(n).second) continue;
                    if (atom.rings.empty()) pending.push_back(n);
                    else (inSmallRing(n) ? onCore : onChain) = true;
                }
            }
            EXPECT_TRUE(onCore && !onChain) << v->id << " inside the macrocycle";
        }
        EXPECT_EQ(found.wrongDoubleBonds, 0);
        EXPECT_EQ(found.bondsThroughAtoms, 0);
        EXPECT_EQ(found.crossings, 0);
    });
}

TEST(PipelineCorpusTests, CagesWithAnAtomTheSpringsCannotFreeDrawClean) {
    // A cage hung on another ring system, whose springs pin one of its atoms in place for the
    // rest of their steps, moving it back and forth between the same few places: those moves,
    // played from a record once seen, leave a drawing with no bond crossing and none through
    // an atom.
    for (const std::string text : {"C2CCC9C(C1C8CCC(CC8)C1)C2CC9C#N", "C72C[C@H](C1CC8CCC1C8)C(C7)C[C@H](Cl)C2",
                                   "C%34C%24CC%16CC(C(/C(Cl)=C/C%13%21CC%38CC(CC(C%13)C%38)C%21)C%34C%16)C%24"})
        inBothHydrogenModes(text, [](const DrawerModel&, const Misreadings& found) {
            EXPECT_EQ(found.crossings, 0);
            EXPECT_EQ(found.bondsThroughAtoms, 0);
        });
}

TEST(PipelineCorpusTests, ASubstituentInsideAMacrocycleTurnsOut) {
    // A methyl of a cyclododecane turned into the ring by hand: the turn brings it out, to a way
    // between its ring atom's bonds, with no clash more than before.
    DrawerModel model;
    model.buildGraph("CC1CCCCCCCCCCC1");
    model.layOut();
    ASSERT_EQ(model.substituentsInsideRings(), 0);
    const auto clashes = model.clashScore();
    Vertex& methyl = *model.graph->vertices[0];
    const Vector2 ringAtom = *model.graph->vertices[1]->position;
    methyl.position->rotateAround(ringAtom, std::numbers::pi);
    ASSERT_GT(model.substituentsInsideRings(), 0);
    model.turnSubstituentsOutOfRings();
    EXPECT_EQ(model.substituentsInsideRings(), 0);
    EXPECT_LE(model.clashScore().count, clashes.count);
    EXPECT_NEAR(methyl.position->distance(ringAtom), model.options.bondLength, 1e-6);
}

TEST(PipelineCorpusTests, EveryNeighbourOfAConfiguredDoubleBondLiesOnItsSide) {
    // Ends with two substituents, one of them a chain or a ring (the neighbour pair and its
    // relation as RDKit reads the text); oximes on ring atoms beside spiro atoms and on cages,
    // drawn flat with their ring bonds in line with the C=N; a steroid's 2,3-dioxime. With
    // hydrogens hidden and shown; no atom of a chain comes inside a ring and no bond runs through
    // an atom.
    const struct {
        const char* text;
        std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, bool>> bonds;
    } cases[] = {
        {"C(\\CC)(CF)=C/O", {{0, 5, 3, 6, true}}},
        {"C(=O)OCC(c1ccccc1)(c1ccccc1)\\C=C(C(C(C)(C)C)(C(C)(C)C))\\P(C)(C)=O", {{17, 18, 4, 28, false}}},
        {"CC/C(C1CCCCC1)=C(\\C)CC", {{2, 9, 3, 11, true}}},
        {"C1CCCC1/C(CO)=C(/c1ccccc1)C(C)C", {{5, 8, 6, 9, true}}},
        {"OC(=O)/C(C)=C(\\C#N)c1ccccc1", {{3, 5, 1, 6, true}}},
        {"CC(C)(C)/C(F)=C(/Cl)C1CC1", {{4, 6, 5, 7, true}}},
        {"C/C=C(C)/C(CC)=C/C", {{1, 2, 0, 4, false}, {4, 7, 2, 8, false}}},
        {"C(/c1ccccc1)(c1ccccn1)=N\\O", {{0, 13, 7, 14, true}}},
        {"[H]/C(CC)=C(\\C)CCl", {{1, 4, 2, 6, true}}},
        {"CO/N=C\\C12C(CCCC1)CCCC2Cl", {{2, 3, 1, 4, true}}},
        {"CO/N=C1/CCCC1(C)/C=N\\O", {{2, 3, 1, 7, true}, {9, 10, 7, 11, true}}},
        {"CO/N=C1/CCCC12CCCCC2", {{2, 3, 1, 7, true}}},
        {"C1C2CC3CC1CC(C3)(/C2=N/C)OC", {{9, 10, 7, 11, false}}},
        {"N(\\OC)=C1/C2CC3CC1(CC(C3)C2)Cl", {{0, 3, 1, 8, true}}},
        {"CC12CCC3C(CCC4C/C(=N/O)/C(=N/O)/CC34C)C1CCC2", {{10, 11, 13, 12, true}, {13, 14, 10, 15, false}}},
        // Decalins entered at their fusion atom, whose stacked atoms the parting once moved.
        {"C12CCCCC1CCCC2\\C(Cl)=C(C1(C)CC1)/C12CCCCC1CCCC2", {{10, 12, 11, 17, false}}},
        {"C1(C)CCC1\\C=C/C12CCCCC1CCCC2", {{5, 6, 4, 7, true}}},
    };
    for (const bool hydrogens : {false, true}) {
        DrawerOptions options;
        options.explicitHydrogens = hydrogens;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (hydrogens ? ", hydrogens shown" : ""));
            DrawerModel model(options);
            model.buildGraph(c.text);
            model.layOut();
            for (const auto& [a, b, x, y, cis] : c.bonds) EXPECT_EQ(misdrawnDoubleBond(model, a, b, x, y, cis), "") << a << "=" << b;
            const auto found = misreadingsOf(model);
            EXPECT_EQ(found.chainAtomsInRings, 0);
            EXPECT_EQ(found.bondsThroughAtoms, 0);
        }
    }
}

TEST(PipelineCorpusTests, StackedAtomsThatNoMovePartsHarmlesslyAreStillParted) {
    // Six pyridines round a metal: the relief leaves ortho carbons of two of them on one point,
    // and every move that parts them brings an atom into a ring, stacks others or adds a
    // crossing. The parting then takes the least harmful move: no atom stays hidden on another.
    DrawerModel model;
    model.buildGraph("CC1=CC=[N+](C=C1)[Cr]([N+]1=CC(C)=CC=C1)([N+]1=CC=C(C)C=C1)([N+]1=CC=CC=C1)([N+]1=CC=C(C)C=C1)"
                     "[N+]1=CC=C(C)C=C1");
    model.layOut();
    const auto& v = model.graph->vertices;
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            EXPECT_GE(v[i]->position->distance(*v[j]->position), model.options.bondLength / 20) << i << " " << j;
}

TEST(PipelineCorpusTests, AStepThatLeavesAPlaceNoNumberIsUndoneWhole) {
    DrawerModel model;
    model.buildGraph("CC1CC2CCC1C2");
    model.layOut();
    const auto before = model.places();
    EXPECT_TRUE(model.keepFinitePlaces(before));
    *model.graph->vertices[0]->position += Vector2(5, 5);
    model.graph->vertices[3]->position->y = std::nan("");
    EXPECT_FALSE(model.keepFinitePlaces(before));
    const auto after = model.places();
    EXPECT_EQ(after.atoms, before.atoms);
    EXPECT_EQ(after.centres, before.centres);
}

TEST(PipelineCorpusTests, AnAtomPlacedAtNoNumberStandsABondFromItsNeighbour) {
    // Placement cannot be undone; what it leaves at no number is placed beside a bonded atom,
    // away from that atom's other bonds, and a ring's middle follows its members.
    DrawerModel model;
    model.buildGraph("CC(C)C1CC1");
    model.setUpRings();
    model.placeAtoms();
    const auto& v = model.graph->vertices;
    v[2]->position->x = std::nan("");
    model.rings[0]->center->y = std::nan("");
    model.settleUnplacedAtoms();
    ASSERT_TRUE(finite(*v[2]->position));
    EXPECT_NEAR(v[2]->position->distance(*v[1]->position), DrawerOptions().bondLength, 1e-9);
    EXPECT_GT(v[2]->position->distance(*v[0]->position), DrawerOptions().bondLength);
    EXPECT_TRUE(finite(*model.rings[0]->center));
}

TEST(PipelineCorpusTests, EmptyAndInvalidTextsLeaveAnEmptyGraph) {
    DrawerModel model;
    model.buildGraph("CCO");
    model.layOut();
    model.buildGraph("");
    EXPECT_TRUE(model.graph->vertices.empty());
    EXPECT_TRUE(model.rings.empty());
    model.buildGraph("c1ccccc1");
    model.layOut();
    EXPECT_THROW(model.buildGraph("C(C"), ParserError);
    EXPECT_TRUE(model.graph->vertices.empty());
    EXPECT_TRUE(model.rings.empty());
}

} // namespace
} // namespace smilesdrawer
