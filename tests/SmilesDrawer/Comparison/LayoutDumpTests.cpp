// The drawings of a list of SMILES texts as lines of JSON, for the comparison with RDKit
// (scripts/compare_smiles_drawings.py; every hydrogen atom drawn with VELO_SMILES_HYDROGENS), with the box each label's glyphs
// and each of its runs cover as the painter sets them, and the disc it clears round its atom. Runs only when VELO_SMILES_CORPUS names the list (one
// text per line) and VELO_SMILES_LAYOUTS the file to write.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"
#include "SmilesDrawer/Parsing/ParserError.hpp"
#include "SmilesDrawer/Qt/PaintedLabels.hpp"

namespace smilesdrawer {
namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) out += fmt::format("\\u{:04x}", c);
        else out += c;
    }
    return out + "\"";
}

/// A JSON number; null where the layout gave none (NaN or infinity are no JSON).
std::string number(double value) { return std::isfinite(value) ? fmt::format("{}", value) : "null"; }

/// The label as drawn: its lines, each a list of runs [text, kind], the kind "p" for plain
/// text, "m" for a raised mark (isotope, charge), "c" for a lowered count; null without one.
std::string labelJson(const DrawerModel& model, const Vertex& v) {
    const auto label = model.shownLabel(v);
    if (!label) return "null";
    struct Widths final : TextMeasurer {
        double width(std::string_view text, LabelFont) const override { return static_cast<double>(text.size()); }
    };
    std::string lines;
    auto text = label->labelText(Widths(), Theme::dark);
    // A charge set apart from the text, as a line of its own.
    if (label->chargeDirection)
        if (const auto charge = label->chargeRun(Widths(), Theme::dark)) text.push_back({*charge});
    for (const auto& line : text) {
        std::string runs;
        for (const auto& run : line)
            runs += fmt::format("{}[{},\"{}\"]", runs.empty() ? "" : ",", quoted(run.text),
                                run.baselineOffset < 0 ? "m" : (run.baselineOffset > 0 ? "c" : "p"));
        lines += fmt::format("{}[{}]", lines.empty() ? "" : ",", runs);
    }
    return fmt::format("{{\"direction\":\"{}\",\"lines\":[{}]}}", rawValue(label->direction), lines);
}

std::string layoutLine(const std::string& smiles) {
    DrawerModel model;
    SmilesEnvironment environment; // the view's settings: hydrogens hidden, unless asked to show them
    environment.explicitHydrogens = std::getenv("VELO_SMILES_HYDROGENS") != nullptr;
    const auto start = std::chrono::steady_clock::now();
    reloadSmiles(model, environment, smiles);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (model.smilesAlert)
        return fmt::format("{{\"ok\":false,\"error\":{},\"seconds\":{}}}", quoted(model.smilesAlert->message.value_or("")),
                           number(seconds));
    std::string atoms, bonds, rings;
    std::vector<std::string> painted(model.graph->vertices.size(), "null");
    for (const auto& label : testing::paintedLabels(model)) {
        std::string runs;
        for (const auto& [text, box] : label.runs)
            runs += fmt::format("{}[{},{},{},{},{}]", runs.empty() ? "" : ",", quoted(text), number(box.x), number(box.y),
                                number(box.width), number(box.height));
        std::string cleared;
        for (const auto& [centre, radius] : label.cleared)
            cleared += fmt::format("{}[{},{},{}]", cleared.empty() ? "" : ",", number(centre.x), number(centre.y),
                                   number(radius));
        painted[static_cast<std::size_t>(label.vertex)] = fmt::format(
            "{{\"text\":{},\"box\":[{},{},{},{}],\"runs\":[{}],\"disc\":{},\"cleared\":[{}]}}", quoted(label.text),
            number(label.box.x), number(label.box.y), number(label.box.width), number(label.box.height), runs,
            number(label.disc), cleared);
    }
    for (const auto& v : model.graph->vertices) {
        const Atom& atom = *v->value;
        // The hydrogens the graph adds for a bracket's count are no atoms of the text.
        const bool added = atom.element == Element::H && !atom.bracket;
        // [symbol, added by the graph, drawn, x, y, label, painted label]
        atoms += fmt::format("{}[{},{},{},{},{},{},{}]", atoms.empty() ? "" : ",",
                             quoted(std::string(drawnSymbol(atom.effectiveElement()))), added ? 1 : 0,
                             atom.isDrawn ? 1 : 0, number(v->position->x), number(v->position->y),
                             labelJson(model, *v), painted[static_cast<std::size_t>(v->id)]);
    }
    for (const auto& e : model.graph->edges)
        bonds += fmt::format("{}[{},{},{},{},{}]", bonds.empty() ? "" : ",", e->sourceID, e->targetID,
                             quoted(std::string(description(e->bondType))), quoted(std::string(rawValue(e->wedge))),
                             e->wedgeCentre);
    for (const auto& ring : model.originalRings) rings += fmt::format("{}{}", rings.empty() ? "" : ",", ring->members.size());
    return fmt::format("{{\"ok\":true,\"seconds\":{},\"atoms\":[{}],\"bonds\":[{}],\"rings\":[{}]}}", number(seconds), atoms,
                       bonds, rings);
}

TEST(SmilesLayoutDump, WritesTheDrawingsOfTheCorpus) {
    const char* corpus = std::getenv("VELO_SMILES_CORPUS");
    const char* layouts = std::getenv("VELO_SMILES_LAYOUTS");
    if (!corpus || !layouts) GTEST_SKIP() << "VELO_SMILES_CORPUS and VELO_SMILES_LAYOUTS name no files";
    std::ifstream in(corpus);
    std::ofstream out(layouts);
    ASSERT_TRUE(in && out);
    for (std::string line; std::getline(in, line);) out << layoutLine(line) << '\n';
}

} // namespace
} // namespace smilesdrawer
