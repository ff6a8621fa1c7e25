/*
 * Drives reloadSmiles and renderSmiles with a fake model that logs its passes by name, so the
 * tests can compare the order of the work with plain lists of strings. A reload logs the
 * announcement and the parse first, and afterParse drops these two before the layout passes are
 * compared. A derived model asks for a stop inside a chosen pass, to show where the reload breaks
 * off. Other tests follow the settings, the stored alert, the length limit, and the scale and
 * offset of a rendering. The last one sends the real DrawerModel through the same two functions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "DrawingTestSupport.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"
#include "SmilesDrawer/Parsing/Parser.hpp"

namespace smilesdrawer {
namespace {

/// Records the calls of the view; parses with the real parser into a graph of one vertex per
/// parsed text (none for the empty text).
struct FakeModel {
    std::vector<std::string> calls;
    DrawerOptions options;
    // The starting values from here to highlightAtoms differ from what the first reload test
    // expects afterwards, so a setting that the reload does not write shows up as a failure.
    DrawerOptions::AtomVisualization atomVisualization = DrawerOptions::AtomVisualization::balls;
    bool explicitHydrogens = true;
    bool terminalCarbons = true;
    Theme theme = Theme::dark;
    bool highlightAtoms = true;
    bool presentAlert = false;
    std::optional<platform::Alert> smilesAlert;
    std::shared_ptr<Graph> graph = std::make_shared<Graph>();
    CanvasWrapper canvasWrapper{Theme::dark, DrawerOptions()};
    DrawingRect bounds{0, 0, 100, 50};
    // Empty until setUpRings runs, which tells a pass that was not reached from one that saw the
    // option switched off.
    std::optional<bool> experimentalAtRingSetUp;

    void announceChange() { calls.push_back("announce"); }
    // Logs the text and replaces the graph before parsing, so a text the parser throws on still
    // appears in the log and leaves an empty graph behind.
    void buildGraph(std::string_view text) {
        calls.push_back("parse " + std::string(text));
        graph = std::make_shared<Graph>();
        if (Parser().parse(text)) graph->vertices.push_back(std::make_shared<Vertex>(std::make_shared<Atom>(Element::C), 0, 0));
    }
    // Notes the option at the moment of ring perception; a value copied into the options any later
    // would not be seen.
    void setUpRings() {
        calls.push_back("rings");
        experimentalAtRingSetUp = options.experimentalSSSR;
    }
    void hideHydrogens() { calls.push_back("hydrogens"); }
    void placeAtoms() { calls.push_back("place"); }
    void restoreOriginalRings() { calls.push_back("restore"); }
    void pointCageSubstituentsOutward() { calls.push_back("cages"); }
    void spreadRingSubstituents() { calls.push_back("spread"); }
    // Returns one scored vertex, 7 with a score of 2.0. The log entry "nudge 7" therefore proves
    // that these scores reach nudgeTerminalAtoms, although the double bonds are oriented in
    // between.
    OverlapScores resolveSubtreeOverlaps() {
        calls.push_back("overlaps");
        return {1, {{7, 2.0}}, {}};
    }
    // Uses at(), so an empty score list throws here instead of being read out of range.
    void nudgeTerminalAtoms(const SortedVertexScores& sorted) {
        calls.push_back("nudge " + std::to_string(sorted.at(0).first));
    }
    void turnSubstituentsOutOfRings() { calls.push_back("out of rings"); }
    void orientDoubleBonds() { calls.push_back("double bonds"); }
    void orientStereoCenters(bool debug) { calls.push_back(debug ? "stereo debug" : "stereo"); }
    void condensePseudoElements() { calls.push_back("groups"); }
    void orientDrawing() { calls.push_back("orient"); }
    // Not logged, so the lists expected after a rendering hold the two drawing passes alone.
    DrawingRect drawingBounds(const TextMeasurer&) const { return bounds; }
    void drawEdges(Canvas&, bool debug) { calls.push_back(debug ? "edges debug" : "edges"); }
    void drawVertices(Canvas&, bool debug) { calls.push_back(debug ? "vertices debug" : "vertices"); }
};

// The passes in the order they run under the environment's default settings, with both switchable
// ones, "stereo" and "groups", included.
const std::vector<std::string> allPasses{"rings",   "hydrogens",    "place",   "restore", "cages", "spread", "overlaps",
                                         "double bonds", "nudge 7", "out of rings", "stereo", "groups", "orient"};

// Needs a log of at least two entries, the announcement and the parse; with fewer, the range would
// start past its end.
std::vector<std::string> afterParse(const FakeModel& model) {
    return {model.calls.begin() + 2, model.calls.end()};
}

TEST(SmilesViewTests, ReloadCopiesTheSettingsThenParsesAndRunsThePasses) {
    FakeModel model;
    SmilesEnvironment environment;
    environment.drawerOptions.bondLength = 42;
    environment.drawerTheme = Theme::matrix;
    environment.atomVisualization = DrawerOptions::AtomVisualization::default_;
    environment.terminalCarbons = false;
    environment.explicitHydrogens = false;
    reloadSmiles(model, environment, "CCO");
    EXPECT_EQ(model.calls.at(0), "announce");
    EXPECT_EQ(model.calls.at(1), "parse CCO");
    EXPECT_EQ(afterParse(model), allPasses);
    EXPECT_EQ(model.options.bondLength, 42);
    EXPECT_EQ(model.theme, Theme::matrix);
    EXPECT_EQ(model.atomVisualization, DrawerOptions::AtomVisualization::default_);
    EXPECT_FALSE(model.terminalCarbons);
    EXPECT_FALSE(model.explicitHydrogens);
    // The environment is given no value for this one, yet the model's initial true is gone after
    // the reload.
    EXPECT_FALSE(model.highlightAtoms);
    EXPECT_FALSE(model.presentAlert);
}

TEST(SmilesViewTests, IsomericAndCompactSwitches) {
    struct Case {
        bool isomeric;
        bool compact;
        DrawerOptions::AtomVisualization visualization;
        bool stereo;
        bool groups;
    };
    using enum DrawerOptions::AtomVisualization;
    // Groups are condensed only when compact drawing is on and atoms are drawn the default way:
    // both ball styles turn the pass off even with compact set. The stereo pass depends on
    // isomeric alone.
    for (const auto& c : {Case{false, true, default_, false, true}, Case{true, false, default_, true, false},
                          Case{true, true, balls, true, false}, Case{true, true, allballs, true, false}}) {
        FakeModel model;
        SmilesEnvironment environment;
        environment.drawerOptions.isomeric = c.isomeric;
        environment.drawerOptions.compactDrawing = c.compact;
        environment.atomVisualization = c.visualization;
        reloadSmiles(model, environment, "CC");
        const auto calls = afterParse(model);
        // The bool compares as 0 or 1, so a pass that runs twice fails as well as one that is
        // missing.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "stereo"), c.stereo);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "groups"), c.groups);
        EXPECT_EQ(calls.back(), "orient");
    }
}

/// A model whose layout is stopped, as a newer text stops it, after the pass named.
struct StoppedModel : FakeModel {
    std::string after;
    std::stop_source source;
    // Must stay declared after source, since members are initialised in order of declaration and
    // the token comes from the source.
    std::stop_token stop = source.get_token();
    // Hides the base method, which is not virtual. It takes effect because reloadSmiles works on
    // the concrete type of the model it is given.
    void hideHydrogens() {
        FakeModel::hideHydrogens();
        if (after == "hydrogens") source.request_stop();
    }
    // The stop is requested while the pass is still under way; the pass finishes, logs itself and
    // returns its scores all the same.
    OverlapScores resolveSubtreeOverlaps() {
        if (after == "overlaps") source.request_stop();
        return FakeModel::resolveSubtreeOverlaps();
    }
    void orientStereoCenters(bool debug) {
        FakeModel::orientStereoCenters(debug);
        if (after == "stereo") source.request_stop();
    }
};

TEST(SmilesViewTests, AStoppedLayoutSkipsThePassesLeft) {
    // A stop takes effect at the next check, not necessarily before the next pass: requested
    // during "stereo", it still lets "groups" run, and only "orient" is dropped.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"hydrogens", {"rings", "hydrogens"}},
        {"overlaps", {"rings", "hydrogens", "place", "restore", "cages", "spread", "overlaps"}},
        {"stereo", {"rings", "hydrogens", "place", "restore", "cages", "spread", "overlaps", "double bonds", "nudge 7",
                    "out of rings", "stereo", "groups"}},
    };
    for (const auto& [after, passes] : cases) {
        StoppedModel model;
        model.after = after;
        reloadSmiles(model, SmilesEnvironment(), "CC");
        EXPECT_EQ(afterParse(model), passes) << after;
    }
}

TEST(SmilesViewTests, EmptyAndInvalidTexts) {
    FakeModel model;
    reloadSmiles(model, SmilesEnvironment(), "");
    // An empty text is no error: it is parsed, gives no vertices, and the layout passes are left
    // out without an alert.
    EXPECT_EQ(model.calls, (std::vector<std::string>{"announce", "parse "}));
    EXPECT_FALSE(model.presentAlert);
    EXPECT_FALSE(model.smilesAlert);

    model.calls.clear();
    reloadSmiles(model, SmilesEnvironment(), "C(C");
    EXPECT_EQ(model.calls, (std::vector<std::string>{"announce", "parse C(C"}));
    ASSERT_TRUE(model.smilesAlert);
    EXPECT_EQ(model.smilesAlert->title, "Failed to parse SMILES");
    EXPECT_EQ(model.smilesAlert->message,
              "The number of opening parentheses does not match the number of closing parentheses.");
    EXPECT_TRUE(model.presentAlert);

    // The alert stays stored until a later failure replaces it.
    const auto first = model.smilesAlert->id;
    model.presentAlert = false;
    reloadSmiles(model, SmilesEnvironment(), "CC");
    EXPECT_EQ(model.smilesAlert->id, first);
    reloadSmiles(model, SmilesEnvironment(), "C)");
    // Compares ids, so a new alert counts as new whatever its wording.
    EXPECT_NE(model.smilesAlert->id, first);
}

TEST(SmilesViewTests, TextsLongerThanTwoThousandCharactersAreNotParsed) {
    FakeModel model;
    reloadSmiles(model, SmilesEnvironment(), std::string(2000, 'C'));
    EXPECT_FALSE(model.presentAlert);
    // The limit is inclusive: 2000 characters run the full layout, two calls plus the thirteen
    // passes.
    EXPECT_EQ(model.calls.size(), 2 + allPasses.size());

    model.calls.clear();
    reloadSmiles(model, SmilesEnvironment(), std::string(2001, 'C'));
    // A text over the limit is replaced by the empty one, which still goes through the parse and
    // so clears the graph left by the run before.
    EXPECT_EQ(model.calls, (std::vector<std::string>{"announce", "parse "}));
    EXPECT_TRUE(model.graph->vertices.empty());
    ASSERT_TRUE(model.presentAlert);
    EXPECT_EQ(model.smilesAlert->title, "Failed to parse SMILES");
    EXPECT_EQ(model.smilesAlert->message, "The SMILES text is longer than 2000 characters.");

    // Characters as the parser counts them: a letter with a combining mark is one.
    FakeModel accented;
    std::string text;
    // Each round adds three bytes, giving 6000 bytes but 2000 characters; a limit counted in bytes
    // would refuse this text.
    for (int i = 0; i < 2000; ++i) text += "C\xCC\x81";
    reloadSmiles(accented, SmilesEnvironment(), text);
    // Rules out the length message only, as the parser may still reject the text for another
    // reason.
    EXPECT_NE(accented.smilesAlert.value_or(platform::Alert("")).message,
              std::optional<std::string>("The SMILES text is longer than 2000 characters."));
}

TEST(SmilesViewTests, OptionsReachRingPerceptionAtTheNextReloadOnly) {
    FakeModel model;
    SmilesEnvironment environment;
    reloadSmiles(model, environment, "C1CC1");
    EXPECT_EQ(model.experimentalAtRingSetUp, false);
    environment.drawerOptions.experimentalSSSR = true;
    // Changing the environment alone leaves the model's options as the last reload set them.
    EXPECT_FALSE(model.options.experimentalSSSR);
    reloadSmiles(model, environment, "C1CCC1");
    EXPECT_EQ(model.experimentalAtRingSetUp, true);
}

TEST(SmilesViewTests, RenderScalesAndCentres) {
    struct Case {
        DrawingRect bounds;
        double scale;
        // Offsets are in drawing units, before scaling. For the wide case the scale is 100 / 200 =
        // 0.5, so the canvas spans 200 units each way; the middle is at 100, less half the height
        // of 50, less the top at 20, which gives 30. The small case would fit at 2 but is held at
        // 1.
        Vector2 offset;
    };
    // A square canvas of 100: wide drawings centre vertically, tall ones horizontally, and a
    // small one keeps its own size, centred both ways.
    for (const auto& c : {Case{{10, 20, 200, 100}, 0.5, {-10, 100 - 50 - 20}},
                          Case{{10, 20, 100, 200}, 0.5, {100 - 50 - 10, -20}},
                          Case{{10, 20, 50, 50}, 1.0, {50 - 25 - 10, 50 - 25 - 20}}}) {
        FakeModel model;
        reloadSmiles(model, SmilesEnvironment(), "CC");
        model.bounds = c.bounds;
        // Drops the entries of the reload, so the check below also shows that rendering neither
        // parses nor lays out again.
        model.calls.clear();
        testing::RecordingCanvas canvas;
        SmilesEnvironment environment;
        environment.drawerTheme = Theme::github;
        renderSmiles(model, environment, canvas, 100, 100);
        EXPECT_DOUBLE_EQ(canvas.scaleFactor, c.scale);
        EXPECT_EQ(model.canvasWrapper.offset, c.offset);
        EXPECT_EQ(model.theme, Theme::github);
        EXPECT_EQ(model.canvasWrapper.theme, Theme::github);
        EXPECT_EQ(model.calls, (std::vector<std::string>{"edges", "vertices"}));
    }
    FakeModel empty;
    reloadSmiles(empty, SmilesEnvironment(), "");
    empty.calls.clear();
    testing::RecordingCanvas canvas;
    SmilesEnvironment debug;
    debug.drawerDebug = true;
    // With no vertices nothing is drawn, not even with debugging switched on.
    renderSmiles(empty, debug, canvas, 300, 300);
    EXPECT_TRUE(empty.calls.empty());
    EXPECT_TRUE(canvas.strokes.empty());
}

TEST(SmilesViewTests, TheRealModelRunsThroughTheView) {
    DrawerModel model;
    reloadSmiles(model, SmilesEnvironment(), "CC(=O)O");
    // Vertex 1 is the carboxyl carbon; its attached groups show that the reload got as far as
    // condensing them.
    EXPECT_TRUE(model.graph->vertices[1]->value->hasAttachedPseudoElements);
    // The view's own hydrogen setting reaches only the model's field; the options keep theirs.
    EXPECT_FALSE(model.explicitHydrogens);
    EXPECT_TRUE(model.options.explicitHydrogens);
    // Parsing takes the options' theme; each drawing pass writes the view's.
    EXPECT_EQ(model.theme, Theme::dark);
    testing::RecordingCanvas canvas;
    SmilesEnvironment environment;
    environment.drawerDebug = true;
    renderSmiles(model, environment, canvas, 600, 300);
    // No theme was set in this environment, so this is its default replacing the dark one.
    EXPECT_EQ(model.theme, Theme::gruvbox);
    EXPECT_FALSE(canvas.of(testing::Stroke::Kind::debugText).empty());
}

} // namespace
} // namespace smilesdrawer
