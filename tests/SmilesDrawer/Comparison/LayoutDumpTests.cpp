// The drawings of a list of SMILES texts as lines of JSON, for the comparison with RDKit
// (scripts/compare_smiles_drawings.py). Runs only when VELO_SMILES_CORPUS names the list (one
// text per line) and VELO_SMILES_LAYOUTS the file to write.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"
#include "SmilesDrawer/Parsing/ParserError.hpp"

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

std::string layoutLine(const std::string& smiles) {
    DrawerModel model;
    SmilesEnvironment environment; // the view's settings: hydrogens hidden
    const auto start = std::chrono::steady_clock::now();
    reloadSmiles(model, environment, smiles);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (model.smilesAlert)
        return fmt::format("{{\"ok\":false,\"error\":{},\"seconds\":{}}}", quoted(model.smilesAlert->message.value_or("")),
                           seconds);
    std::string atoms, bonds, rings;
    for (const auto& v : model.graph->vertices) {
        const Atom& atom = *v->value;
        // The hydrogens the graph adds for a bracket's count are no atoms of the text.
        const bool added = atom.element == Element::H && !atom.bracket;
        atoms += fmt::format("{}[{},{},{},{},{}]", atoms.empty() ? "" : ",", quoted(std::string(drawnSymbol(atom.effectiveElement()))),
                             added ? 1 : 0, atom.isDrawn ? 1 : 0, v->position->x, v->position->y);
    }
    for (const auto& e : model.graph->edges)
        bonds += fmt::format("{}[{},{},{},{},{}]", bonds.empty() ? "" : ",", e->sourceID, e->targetID,
                             quoted(std::string(description(e->bondType))), quoted(std::string(rawValue(e->wedge))),
                             e->wedgeCentre);
    for (const auto& ring : model.originalRings) rings += fmt::format("{}{}", rings.empty() ? "" : ",", ring->members.size());
    return fmt::format("{{\"ok\":true,\"seconds\":{},\"atoms\":[{}],\"bonds\":[{}],\"rings\":[{}]}}", seconds, atoms,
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
