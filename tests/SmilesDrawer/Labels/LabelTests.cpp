#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "SmilesDrawer/Graph/GraphTestSupport.hpp"
#include "SmilesDrawer/Labels/Label.hpp"

namespace {

using smilesdrawer::AttributedText;
using smilesdrawer::Element;
using smilesdrawer::Label;
using smilesdrawer::LabelFont;
using smilesdrawer::PseudoElement;
using smilesdrawer::Theme;
using smilesdrawer::Vertex;
using smilesdrawer::testing::graphOf;
using Direction = Vertex::Direction;

class FixedWidths : public smilesdrawer::TextMeasurer {
public:
    double width(std::string_view text, LabelFont font) const override {
        return static_cast<double>(text.size()) * (font == LabelFont::large ? 10.0 : 7.0);
    }
};

// Runs as "text" for the large font, "_text" (offset −w) for marks, "^text" (offset +w) for
// counts; lines separated by " / ".
std::string shape(const std::vector<AttributedText>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += " / ";
        for (const auto& run : line) {
            if (run.font == LabelFont::small) text += run.baselineOffset < 0 ? "_" : "^";
            text += run.text + "|";
        }
    }
    return text;
}

std::string labelOf(const std::string& smiles, std::size_t vertex, Direction direction, bool terminalCarbons = false) {
    const auto graph = graphOf(smiles);
    const Label label(*graph->vertices[vertex], terminalCarbons, direction);
    return shape(label.labelText(FixedWidths(), Theme::dark));
}

TEST(LabelTest, TextRunsByDirection) {
    struct Case {
        const char* smiles;
        std::size_t vertex;
        Direction direction;
        const char* runs;
    };
    const Case cases[] = {
        {"CO", 1, Direction::right, "O|H|"},
        {"CO", 1, Direction::left, "H|O|"},
        {"CO", 1, Direction::up, "O| / H|"},
        {"CN", 1, Direction::right, "N|H|^2|"},
        {"CN", 1, Direction::down, "N| / H|^2|"},
        {"C", 0, Direction::right, "C|H|^4|"},
        {"[13CH3]C", 0, Direction::right, "_13|C|H|^3|"},
        {"[13CH3]C", 0, Direction::left, "H|^3|_13|C|"},
        {"[NH4+]", 0, Direction::right, "N|H|^4|_+|"},
        {"[NH4+]", 0, Direction::left, "H|^4|N|_+|"},
        {"[O-2]", 0, Direction::right, "O|_2-|"},
        {"[O-]", 0, Direction::right, "O|_-|"},
        {"[Fe+2]", 0, Direction::right, "Fe|_2+|"},
        {"[Fe+3]", 0, Direction::right, "Fe|_3+|"},
        {"[P-3]", 0, Direction::right, "P|_3-|"},
        {"[Ti+12]", 0, Direction::right, "Ti|_12+|"},
        {"[Cu+0]", 0, Direction::right, "Cu|"},
        {"[Fe+3]", 0, Direction::up, "Fe|_3+|"},
        {"c1cc[se]c1", 3, Direction::right, "Se|"},
        {"c1cc[as]c1", 3, Direction::left, "As|"},
        // Aromatic forms in capitals; an aromatic nitrogen has no implicit hydrogen.
        {"c1ccncc1", 3, Direction::right, "N|"},
        {"c1cc[nH]c1", 3, Direction::right, "N|H|"},
        {"c1ccsc1", 3, Direction::right, "S|"},
        // No valence and bonds: a negative count writes nothing.
        {"C[Si](C)C", 1, Direction::right, "Si|"},
        {"C[Ge]C", 1, Direction::right, "Ge|"},
        {"C*C", 1, Direction::right, "*|"},
        // An atom beside the dot keeps its hydrogens.
        {"O.O", 0, Direction::right, "O|H|^2|"},
        {"N.N.Cl[Pt]Cl", 1, Direction::right, "N|H|^3|"},
        // The lowest usual valence that the bonds reach: PH in a phosphonite, SH2 and SH in thiols.
        {"CCOP(=O)OCC", 3, Direction::right, "P|H|"},
        {"OP(=O)c1ccccc1", 1, Direction::left, "H|P|"},
        {"CP(C)(C)=C", 1, Direction::right, "P|"},
        {"CS", 1, Direction::right, "S|H|"},
        {"CS(=O)C", 1, Direction::right, "S|"},
        // An aromatic atom counts one bond more: no false H on a ring carbon shown explicitly.
        {"c1ccccc1C", 5, Direction::right, "C|"},
        {"c1ccccc1", 0, Direction::right, "C|H|"},
        {"c1ccoc1", 3, Direction::right, "O|"},
        // Hydrogen itself.
        {"[HH]", 0, Direction::right, "H|^2|"},
        {"[H+]", 0, Direction::right, "H|_+|"},
    };
    for (const auto& c : cases) EXPECT_EQ(labelOf(c.smiles, c.vertex, c.direction), c.runs) << c.smiles;
}

TEST(LabelTest, FieldsAndTerminalCarbons) {
    const auto graph = graphOf("CC(C)O");
    const Label carbon(*graph->vertices[0], false, Direction::right);
    EXPECT_FALSE(carbon.isTerminal);
    EXPECT_EQ(carbon.hydrogens, 3);
    const Label counted(*graph->vertices[0], true, Direction::right);
    EXPECT_TRUE(counted.isTerminal);
    const Label oxygen(*graph->vertices[3], false, Direction::right);
    EXPECT_TRUE(oxygen.isTerminal);
    EXPECT_EQ(oxygen.element, Element::O);
    EXPECT_EQ(oxygen.charge, 0);
    EXPECT_EQ(oxygen.isotope, 0);

    graph->vertices[1]->value->hasAttachedPseudoElements = true;
    EXPECT_TRUE(Label(*graph->vertices[1], false, Direction::right).isTerminal);

    const auto bracket = graphOf("[2H]C");
    const Label deuterium(*bracket->vertices[0], false, Direction::right);
    EXPECT_EQ(deuterium.element, Element::H); // the bracket's element
    EXPECT_EQ(deuterium.isotope, 2);
    EXPECT_EQ(deuterium.hydrogens, 0);
    EXPECT_EQ(deuterium.elementText(LabelFont::small, Theme::dark),
              (smilesdrawer::TextRun{"H", LabelFont::small, 0, smilesdrawer::color(Theme::dark, Element::H)}));
    const auto aromatic = graphOf("c1ccccc1");
    EXPECT_EQ(Label(*aromatic->vertices[0], false, Direction::right).elementText(LabelFont::large, Theme::dark).text, "c");
}

TEST(LabelTest, GroupsForwardAndBackward) {
    auto graph = graphOf("CN(C)C");
    auto& atom = *graph->vertices[1]->value;
    atom.attachedPseudoElements.insertOrAssign("3C0", PseudoElement{"C", "N", 2, 3, 0});
    atom.attachedPseudoElements.insertOrAssign("1O0", PseudoElement{"O", "N", 1, 1, 0});
    atom.attachedPseudoElements.insertOrAssign("0F0", PseudoElement{"F", "N", 1, 0, 0});
    atom.hasAttachedPseudoElements = true;
    const auto text = [&](Direction direction) {
        return shape(Label(*graph->vertices[1], false, direction).labelText(FixedWidths(), Theme::dark));
    };
    // Ordered by key: "0F0", "1O0", "3C0", read outwards from the atom on either side; a
    // counted group with hydrogens goes in parentheses.
    EXPECT_EQ(text(Direction::right), "N|F|O|H|(|C|H|^3|)|^2|");
    EXPECT_EQ(text(Direction::left), "(|H|^3|C|)|^2|H|O|F|N|");
    EXPECT_EQ(text(Direction::down), "N|F|O|H|(|C|H|^3|)|^2|");
    EXPECT_TRUE(Label(*graph->vertices[1], false, Direction::right).isTerminal);

    // The colours and offsets of the runs.
    const auto lines = Label(*graph->vertices[1], false, Direction::right).labelText(FixedWidths(), Theme::github);
    for (const auto& run : lines.front()) EXPECT_EQ(run.color, smilesdrawer::color(Theme::github, Element::N));
    EXPECT_EQ(lines.front().back().baselineOffset, 5.0);
    const auto charged = graphOf("[15NH4+]");
    const auto marks = Label(*charged->vertices[0], false, Direction::right).labelText(FixedWidths(), Theme::dark);
    EXPECT_EQ(marks.front().front().baselineOffset, -5.0);
    EXPECT_EQ(marks.front().front().font, LabelFont::small);
}

TEST(LabelTest, OxoAndOxidoGroupsOfAHeteroatomFormOneIon) {
    const auto text = [](const char* smiles, std::size_t centre,
                         std::initializer_list<std::pair<const char*, PseudoElement>> groups, Direction direction) {
        auto graph = graphOf(smiles);
        auto& atom = *graph->vertices[centre]->value;
        for (const auto& [key, group] : groups) atom.attachedPseudoElements.insertOrAssign(key, group);
        atom.hasAttachedPseudoElements = true;
        return shape(Label(*graph->vertices[centre], false, direction).labelText(FixedWidths(), Theme::dark));
    };
    const PseudoElement oxo{"O", "C", 1, 0, 0}, oxido{"O", "C", 1, 0, -1};
    auto two = [](PseudoElement group) {
        group.count = 2;
        return group;
    };
    // Under the keys the drawer files: the charges of N+ and O- cancel in the nitro group.
    EXPECT_EQ(text("C[N+](O)O", 1, {{"0O0", oxo}, {"0O-1", oxido}}, Direction::right), "N|O|^2|");
    EXPECT_EQ(text("C[N+](O)O", 1, {{"0O0", oxo}, {"0O-1", oxido}}, Direction::left), "O|^2|N|");
    EXPECT_EQ(text("CS(O)(O)O", 1, {{"0O0", two(oxo)}, {"0O-1", oxido}}, Direction::right), "S|O|^3|_-|");
    EXPECT_EQ(text("CS(O)(O)O", 1, {{"0O0", two(oxo)}, {"0O-1", oxido}}, Direction::left), "_-|O|^3|S|");
    EXPECT_EQ(text("CS(O)(O)O", 1, {{"0O0", two(oxo)}, {"0O-1", oxido}}, Direction::up), "S|O|^3|_-|");
    // Oxygens with hydrogens, and those of a carbon, stay groups of their own.
    EXPECT_EQ(text("CS(O)(O)O", 1, {{"0O0", two(oxo)}, {"1O0", PseudoElement{"O", "C", 1, 1, 0}}}, Direction::right),
              "S|O|^2|O|H|");
    EXPECT_EQ(text("CC(=O)O", 1, {{"0O0", oxo}, {"0O-1", oxido}}, Direction::right), "C|O|O|_-|");
    // A charged centre of halogens alone is a complex ion, its charge at the end: BF₄⁻, SbCl₆³⁻.
    EXPECT_EQ(text("F[B-](F)(F)F", 1, {{"0F0", PseudoElement{"F", "B", 4, 0, 0}}}, Direction::right), "B|F|^4|_-|");
    EXPECT_EQ(text("Cl[Sb-3](Cl)(Cl)(Cl)(Cl)Cl", 1, {{"0Cl0", PseudoElement{"Cl", "Sb", 6, 0, 0}}}, Direction::right),
              "Sb|Cl|^6|_3-|");
    EXPECT_EQ(text("F[B-](F)(F)F", 1, {{"0F0", PseudoElement{"F", "B", 4, 0, 0}}}, Direction::left), "_-|F|^4|B|");
    // Other groups keep the charge on the symbol.
    EXPECT_EQ(text("C[N+](C)(C)C", 1, {{"0C0", PseudoElement{"C", "N", 3, 3, 0}}}, Direction::right), "N|_+|(|C|H|^3|)|^3|");
}

TEST(LabelTest, ALabelIsAnchoredAtItsSymbolNotItsMassNumber) {
    // What stands before the symbol on the first line: the mass number, on every side but the
    // left (whose label ends with the symbol).
    const auto graph = graphOf("[13CH3]C");
    const FixedWidths widths;
    for (const auto direction : {Direction::right, Direction::up, Direction::down})
        EXPECT_EQ(Label(*graph->vertices[0], false, direction).leadingWidth(widths), 14.0);
    EXPECT_EQ(Label(*graph->vertices[0], false, Direction::left).leadingWidth(widths), 0.0);
    EXPECT_EQ(Label(*graphOf("[CH3]C")->vertices[0], false, Direction::right).leadingWidth(widths), 0.0);
    // A charge set apart never stands where the mass number is, above the symbol's left.
    const Label isotope(*graphOf("C[15N+]#[C-]")->vertices[1], false, Direction::right);
    EXPECT_FALSE(isotope.chargePlaceIsFree(Label::chargePlaces[1]));
    EXPECT_TRUE(isotope.chargePlaceIsFree(Label::chargePlaces[0]));
}

// The side of a label's hydrogens as the rule gives it: the mean of the directions from the
// drawn neighbours, by quarters of the round (a terminal atom's by halves, 1.57 taken lower).
Direction sideByAngles(const Vertex& v, const std::vector<std::shared_ptr<Vertex>>& vertices) {
    constexpr double pi = std::numbers::pi;
    double sines = 0, cosines = 0, count = 0;
    for (const auto id : v.neighbours) {
        const Vertex& n = *vertices[static_cast<std::size_t>(id)];
        if (!n.value->isDrawn) continue;
        const double angle = std::atan2(v.position->y - n.position->y, v.position->x - n.position->x);
        sines += std::sin(angle);
        cosines += std::cos(angle);
        ++count;
    }
    double a = std::atan2(sines / count, cosines / count);
    if (!v.isTerminal()) {
        const double q = std::round(a / (pi / 2));
        return q == 1 ? Direction::down : q == -1 ? Direction::up : q == 0 ? Direction::right : Direction::left;
    }
    if (std::round(a * 100) / 100 == 1.57) a -= 0.2;
    return std::round(a / pi) == 0 ? Direction::right : Direction::left;
}

TEST(LabelTest, TheSideFollowsTheNeighboursAsTheyMove) {
    // N with a carbon below it and another below and to the right: asked again after each
    // change (y points down).
    auto graph = graphOf("C(N)C");
    auto& vertices = graph->vertices;
    Vertex& n = *vertices[1];
    n.children.assign(2, 99); // not terminal: the side turns by quarters
    n.addChild(2);
    vertices[2]->attachParent(1);
    const auto place = [&](std::size_t id, double x, double y) { *vertices[id]->position = {x, y}; };
    place(1, 0, 0);
    place(0, 0, 1);
    place(2, 0.3, 1);
    EXPECT_EQ(n.labelDirection(vertices), Direction::up);
    place(2, 0.3, -1);
    EXPECT_EQ(n.labelDirection(vertices), Direction::left) << "a neighbour moved";
    vertices[2]->value->isDrawn = false;
    EXPECT_EQ(n.labelDirection(vertices), Direction::up) << "a neighbour hidden";
    place(1, 0, 2);
    EXPECT_EQ(n.labelDirection(vertices), Direction::down) << "the atom moved";
    vertices[2]->value->isDrawn = true;
    n.children.clear();
    n.parentVertexId = 0;
    place(1, 0, 0);
    place(2, 0, -1);
    EXPECT_EQ(n.labelDirection(vertices), sideByAngles(n, vertices)) << "terminal now";

    // Round the circle, and close either side of each quarter and of 1.57, the side is the
    // one the angles give.
    for (const bool terminal : {false, true}) {
        n.children.assign(terminal ? 0 : 2, 99);
        for (int step = -720; step <= 720; ++step) {
            for (const double nudge : {0.0, 1e-12, -1e-12, 1e-7, -1e-7}) {
                const double a = step * std::numbers::pi / 720 + nudge;
                place(0, -std::cos(a - 0.2), -std::sin(a - 0.2));
                place(2, -std::cos(a + 0.2), -std::sin(a + 0.2));
                EXPECT_EQ(n.labelDirection(vertices), sideByAngles(n, vertices)) << a << (terminal ? " terminal" : "");
            }
        }
        for (const double a : {1.565, 1.575, 1.365, 1.375}) {
            for (const double nudge : {0.0, 1e-12, -1e-12}) {
                place(0, -std::cos(a + nudge - 0.2), -std::sin(a + nudge - 0.2));
                place(2, -std::cos(a + nudge + 0.2), -std::sin(a + nudge + 0.2));
                EXPECT_EQ(n.labelDirection(vertices), sideByAngles(n, vertices)) << a << (terminal ? " terminal" : "");
            }
        }
    }
    // Two neighbours straight across: a mean of almost nothing, read from the angles.
    place(0, -1, 0);
    place(2, 1, 0);
    EXPECT_EQ(n.labelDirection(vertices), sideByAngles(n, vertices));
}

} // namespace
