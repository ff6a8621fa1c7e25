#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DrawingTestSupport.hpp"

namespace smilesdrawer {
namespace {

using testing::drawInto;
using testing::laidOut;
using testing::RecordingCanvas;
using Kind = testing::Stroke::Kind;
constexpr double L = 30;

double lengthOf(const testing::Stroke& s) { return s.points[0].distance(s.points[1]); }
Vector2 middleOf(const testing::Stroke& s) { return (s.points[0] + s.points[1]) / 2; }

TEST(CanvasFitTests, WideTallAndMatchingDrawings) {
    RecordingCanvas canvas;
    CanvasWrapper wrapper(Theme::dark, DrawerOptions());
    ASSERT_TRUE(wrapper.fit({10, 20, 200, 100}, 100, 100, canvas));
    EXPECT_DOUBLE_EQ(canvas.scaleFactor, 0.5);
    EXPECT_EQ(wrapper.offset, Vector2(-10, 100 - 50 - 20)); // centred vertically
    ASSERT_TRUE(wrapper.fit({10, 20, 100, 200}, 100, 100, canvas));
    EXPECT_EQ(wrapper.offset, Vector2(100 - 50 - 10, -20)); // centred horizontally
    // A small drawing is not magnified past its own units, and is centred both ways.
    RecordingCanvas small;
    ASSERT_TRUE(wrapper.fit({10, 20, 20, 20}, 300, 300, small));
    EXPECT_DOUBLE_EQ(small.scaleFactor, 1.0);
    EXPECT_EQ(wrapper.offset, Vector2(150 - 10 - 10, 150 - 10 - 20));
    // Nothing drawn: the bounds have no positive finite size.
    EXPECT_FALSE(wrapper.fit({1e10 - 10, 1e10 - 10, -2e10 + 20, -2e10 + 20}, 500, 500, canvas));
    EXPECT_FALSE(wrapper.fit({0, 0, std::nan(""), 10}, 500, 500, canvas));
}

TEST(BondDrawingTests, KekuleRingsDrawInnerLinesAromaticRingsACircle) {
    const auto kekule = laidOut("C1=CC=CC=C1");
    RecordingCanvas canvas;
    ASSERT_TRUE(drawInto(*kekule, canvas));
    const auto lines = canvas.of(Kind::line);
    ASSERT_EQ(lines.size(), 9u);
    const Vector2 center = *kekule->rings[0]->center + kekule->canvasWrapper.offset;
    std::size_t inner = 0;
    for (const auto& line : lines)
        if (std::abs(lengthOf(line) - L * 0.8) < 1e-9) {
            ++inner;
            EXPECT_LT(middleOf(line).distance(center), std::cos(std::numbers::pi / 6) * L - 1);
            EXPECT_FALSE(line.dashed);
        }
    EXPECT_EQ(inner, 3u);
    EXPECT_TRUE(canvas.of(Kind::circle).empty());

    const auto aromatic = laidOut("c1ccccc1");
    RecordingCanvas aromaticCanvas;
    ASSERT_TRUE(drawInto(*aromatic, aromaticCanvas));
    EXPECT_EQ(aromaticCanvas.of(Kind::line).size(), 6u);
    const auto circles = aromaticCanvas.of(Kind::circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].count, std::lround((std::cos(std::numbers::pi / 6) * L / (2 * 0.5) - 5.1) * 1000));
    // Each line first clears its halo, 4 units shorter, 1.2 wider.
    const auto halos = aromaticCanvas.of(Kind::clearLine);
    ASSERT_EQ(halos.size(), 6u);
    EXPECT_NEAR(lengthOf(halos[0]), L - 4, 1e-9);
    EXPECT_DOUBLE_EQ(halos[0].width, 2.2);
}

TEST(BondDrawingTests, BridgedAromaticBondsAreDashedWithoutCircles) {
    const auto model = laidOut("c1cc2ccc1C2");
    RecordingCanvas canvas;
    ASSERT_TRUE(drawInto(*model, canvas));
    EXPECT_TRUE(model->bridgedRing);
    EXPECT_TRUE(canvas.of(Kind::circle).empty());
    std::size_t dashed = 0;
    for (const auto& line : canvas.of(Kind::line)) dashed += line.dashed;
    EXPECT_GT(dashed, 0u);
}

TEST(BondDrawingTests, ChainMultipleBonds) {
    // A carbonyl on a branching carbon: two lines at half spacing, none through the centres.
    const auto ketone = laidOut("CC(C)=O");
    RecordingCanvas canvas;
    ASSERT_TRUE(drawInto(*ketone, canvas));
    const Vector2 c = testing::positionOf(*ketone, 1) + ketone->canvasWrapper.offset;
    const Vector2 o = testing::positionOf(*ketone, 3) + ketone->canvasWrapper.offset;
    std::size_t parallel = 0;
    for (const auto& line : canvas.of(Kind::line)) {
        const bool alongCO = std::abs(lengthOf(line) - L) < 1e-9 && middleOf(line).distance((c + o) / 2) < 5;
        if (!alongCO) continue;
        ++parallel;
        EXPECT_NEAR(middleOf(line).distance((c + o) / 2), 5.1 / 2, 1e-9);
    }
    EXPECT_EQ(parallel, 2u);

    const auto butyne = laidOut("CC#CC");
    RecordingCanvas triple;
    ASSERT_TRUE(drawInto(*butyne, triple));
    EXPECT_EQ(triple.of(Kind::line).size(), 5u);

    // A ring closure written with "=" draws a double bond although the edge is single.
    const auto closure = laidOut("C1CCCCC=1");
    RecordingCanvas closed;
    ASSERT_TRUE(drawInto(*closure, closed));
    EXPECT_EQ(closed.of(Kind::line).size(), 7u);
}

TEST(BondDrawingTests, WedgesAndHashes) {
    const auto model = laidOut("N[C@@H](C)C(=O)O");
    RecordingCanvas canvas;
    ASSERT_TRUE(drawInto(*model, canvas));
    EXPECT_EQ(canvas.of(Kind::wedge).size() + (canvas.of(Kind::hashes).empty() ? 0 : 1), 1u);

    // A hashed wedge: hashes grow from the stereocentre; zero thickness draws none and returns.
    DrawerOptions options;
    CanvasWrapper wrapper(Theme::dark, options);
    Line line(std::make_shared<Vector2>(0, 0), std::make_shared<Vector2>(30, 0), Element::C, Element::O, true, false);
    RecordingCanvas hashes;
    wrapper.drawDashedWedge(line, hashes);
    const auto segments = hashes.of(Kind::hashes);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].count + segments[1].count, 9u); // t = 0, 1/8, …, 1
    EXPECT_EQ(segments[1].colorA, color(Theme::dark, Element::O));
    EXPECT_NEAR(lengthOf({Kind::line, {segments[1].points.end()[-2], segments[1].points.end()[-1]}}), 3, 1e-9);

    options.bondThickness = 0;
    CanvasWrapper thin(Theme::dark, options);
    RecordingCanvas none;
    thin.drawDashedWedge(line, none);
    thin.drawWedge(line, none);
    EXPECT_TRUE(none.of(Kind::hashes).empty());
    EXPECT_EQ(none.of(Kind::wedge).size(), 1u);

    Line broken(std::make_shared<Vector2>(std::nan(""), 0), std::make_shared<Vector2>(30, 0));
    RecordingCanvas nothing;
    wrapper.drawWedge(broken, nothing);
    wrapper.drawDashedWedge(broken, nothing);
    EXPECT_TRUE(nothing.strokes.empty());
}

TEST(AtomDrawingTests, HiddenAtomsByVisualisation) {
    const auto compact = laidOut("CC(=O)O");
    RecordingCanvas canvas;
    ASSERT_TRUE(drawInto(*compact, canvas));
    EXPECT_TRUE(canvas.of(Kind::line).empty()); // every bond leads to a condensed atom
    ASSERT_EQ(canvas.of(Kind::text).size(), 1u);

    DrawerOptions options;
    options.atomVisualization = DrawerOptions::AtomVisualization::allballs;
    auto balls = std::make_unique<DrawerModel>(options);
    balls->buildGraph("CC(=O)O");
    balls->layOut();
    RecordingCanvas ballCanvas;
    ASSERT_TRUE(drawInto(*balls, ballCanvas));
    EXPECT_EQ(ballCanvas.of(Kind::disc).size(), 4u);
    EXPECT_EQ(ballCanvas.of(Kind::line).size(), 4u); // two single bonds and a symmetric double bond
}

TEST(AtomDrawingTests, LabelsAndBounds) {
    const auto methane = laidOut("C");
    RecordingCanvas canvas;
    ASSERT_TRUE(drawInto(*methane, canvas));
    ASSERT_EQ(canvas.of(Kind::text).size(), 1u);
    // A lone label counts whole: "CH4" is 6 + 6 + 4 wide from the symbol's left edge, and
    // the cleared disc reaches 13 / 1.5 to either side of the atom.
    const auto bounds = methane->drawingBounds(canvas);
    EXPECT_DOUBLE_EQ(bounds.width, 13 / 1.5 + (16 - 3) + 20);

    const auto ethanol = laidOut("CCO");
    const auto& oxygen = *ethanol->graph->vertices[2];
    const auto box = ethanol->labelBounds(oxygen, canvas);
    ASSERT_TRUE(box);
    EXPECT_GE(box->width, 12); // "OH": two characters of the large font
    EXPECT_GE(box->height, 13);
    const auto chain = laidOut("CCC");
    EXPECT_FALSE(chain->labelBounds(*chain->graph->vertices[0], canvas));
    // A carbon inside a chain is labelled where it carries an isotope or a charge.
    const auto marked = laidOut("C[13CH2]C[CH-]C");
    EXPECT_TRUE(marked->labelBounds(*marked->graph->vertices[1], canvas));
    EXPECT_TRUE(marked->labelBounds(*marked->graph->vertices[3], canvas));
    EXPECT_FALSE(marked->labelBounds(*marked->graph->vertices[2], canvas));

    // A label clears at least fontSizeLarge / 1.5 around its atom.
    RecordingCanvas labels;
    ASSERT_TRUE(drawInto(*ethanol, labels));
    const auto discs = labels.of(Kind::clearDisc);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_DOUBLE_EQ(discs[0].width, 13 / 1.5);
}

TEST(AtomDrawingTests, CondensedGroupsKeepEveryAtomCountIsotopeAndCharge) {
    // The drawn texts of each molecule must hold one of the spellings, either side of the atom.
    const struct {
        const char* text;
        std::vector<std::string> spellings;
    } cases[] = {
        {"FC(F)(F)c1ccccc1", {"CF3", "F3C"}},
        {"OS(=O)(=O)c1ccccc1", {"SO2OH", "HOO2S"}},
        {"[NH3+]CC([O-])=O", {"COO-", "-OOC"}},
        {"[Fe+3]", {"Fe3+"}},
        {"[13C](=[18O])O", {"13C"}},
        // Every end atom of the acid folds in, the methyl too, which leads the formula.
        {"CC(=[18O])O", {"CH3C18OOH"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto model = laidOut(c.text);
        RecordingCanvas canvas;
        ASSERT_TRUE(drawInto(*model, canvas));
        std::string texts;
        for (const auto& stroke : canvas.of(Kind::text)) texts += stroke.text + "|";
        EXPECT_TRUE(std::any_of(c.spellings.begin(), c.spellings.end(),
                                [&](const std::string& s) { return texts.find(s + "|") != std::string::npos; }))
            << texts;
    }
}

TEST(AtomDrawingTests, NoDrawnAtomDrawsNothing) {
    auto model = laidOut("CC");
    for (const auto& v : model->graph->vertices) v->value->isDrawn = false;
    RecordingCanvas canvas;
    const auto bounds = model->drawingBounds(canvas);
    EXPECT_DOUBLE_EQ(bounds.x, 1e10 - 10);
    EXPECT_LT(bounds.width, 0);
    EXPECT_FALSE(drawInto(*model, canvas));
    EXPECT_TRUE(canvas.strokes.empty());
}

TEST(AtomDrawingTests, DebugTexts) {
    const auto model = laidOut("C1CC1");
    RecordingCanvas canvas;
    ASSERT_TRUE(drawInto(*model, canvas, 500, 500, true));
    std::vector<std::string> texts;
    for (const auto& s : canvas.of(Kind::debugText)) texts.push_back(s.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "e: 0"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "v: 0 [ID: 1, ring bond: Single Bond)]"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "r: 0"), texts.end());
    // The ring marker sits on the ring centre.
    const auto discs = canvas.of(Kind::disc);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0].points[0], *model->rings[0]->center + model->canvasWrapper.offset);
}

} // namespace
} // namespace smilesdrawer
