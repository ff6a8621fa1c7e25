#include <gtest/gtest.h>

#include <cmath>
#include <string>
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
    // No drawn atom hides another: none within a twentieth of a bond of one.
    const auto& v = model.graph->vertices;
    for (std::size_t i = 0; apart && i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (v[i]->value->isDrawn && v[j]->value->isDrawn) {
                EXPECT_GE(v[i]->position->distance(*v[j]->position), options.bondLength / 20) << text << ": " << i << " " << j;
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
