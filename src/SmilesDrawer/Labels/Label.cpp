#include "SmilesDrawer/Labels/Label.hpp"

#include <algorithm>

namespace smilesdrawer {

namespace {

bool isCarbon(Element e) { return e == Element::C || e == Element::c; }
bool isNitrogen(Element e) { return e == Element::N || e == Element::n; }

// The symbol of a label: aromatic forms in capitals.
std::string symbolText(Element element) {
    switch (element) {
    case Element::b: return "B";
    case Element::c: return "C";
    case Element::n: return "N";
    case Element::o: return "O";
    case Element::p: return "P";
    case Element::s: return "S";
    default: return std::string(description(element));
    }
}

std::string chargeText(std::int64_t charge) {
    switch (charge) {
    case -2: return "2-";
    case -1: return "-";
    case 1: return "+";
    case 2: return "2+";
    default: return ""; // 0 writes nothing; other charges an empty run
    }
}

} // namespace

Label::Label(const Vertex& vertex, bool terminalCarbons, Vertex::Direction direction) : direction(direction) {
    const Atom& atom = *vertex.value;
    element = atom.effectiveElement();
    std::int64_t h = defaultValence(element).value_or(0) - atom.bondCount;
    if (!terminalCarbons && isCarbon(element)) {
        isTerminal = atom.hasAttachedPseudoElements;
    } else {
        isTerminal = vertex.isTerminal();
        if (isNitrogen(element) && atom.isPartOfAromaticRing) h = 0;
    }
    charge = 0;
    isotope = 0;
    if (atom.bracket) {
        h = atom.bracket->hcount.value_or(0);
        charge = atom.bracket->charge.value_or(0);
        isotope = atom.bracket->isotope.value_or(0);
    }
    hydrogens = atom.noBonds ? 0 : h;
    pseudoElements = atom.sortedAttachedPseudoElements();

    // A nitro-like group on N+: two oxygens shown as one group of two, the charge not written.
    // The keys are those of this rule; the drawer files a neutral oxygen under "0O0".
    if (element == Element::N && charge == 1 && pseudoElements.contains("0O") && pseudoElements.contains("0O-1")) {
        pseudoElements.removeAll();
        pseudoElements.insertOrAssign("0O", PseudoElement{"O", "C", 2, 0, 0});
        charge = 0;
    }
}

TextRun Label::elementText(LabelFont font, Theme theme) const {
    return {std::string(description(element)), font, 0, color(theme, element)};
}

std::vector<AttributedText> Label::labelText(const TextMeasurer& measurer, Theme theme) const {
    const double w = measurer.width("H", LabelFont::large) / 2;
    const ThemeColor tint = color(theme, element);
    const auto plain = [&](std::string text) { return TextRun{std::move(text), LabelFont::large, 0, tint}; };
    const auto mark = [&](std::string text) { return TextRun{std::move(text), LabelFont::small, -w, tint}; };
    const auto count = [&](std::string text) { return TextRun{std::move(text), LabelFont::small, w, tint}; };

    AttributedText isotopeRuns, symbolRuns, chargeRuns, hydrogenRuns;
    if (isotope >= 1) isotopeRuns.push_back(mark(std::to_string(isotope)));
    symbolRuns.push_back(plain(symbolText(element)));
    if (charge != 0) chargeRuns.push_back(mark(chargeText(charge)));
    const auto appendHydrogens = [&](AttributedText& runs, std::int64_t number) {
        if (number < 1) return;
        runs.push_back(plain("H"));
        if (number != 1) runs.push_back(count(std::to_string(number)));
    };
    appendHydrogens(hydrogenRuns, hydrogens);

    const auto join = [](std::initializer_list<const AttributedText*> parts) {
        AttributedText line;
        for (const auto* part : parts) line.insert(line.end(), part->begin(), part->end());
        return line;
    };
    switch (direction) {
    case Vertex::Direction::right: {
        AttributedText groups;
        for (const auto& [key, group] : pseudoElements) {
            groups.push_back(plain(group.element));
            appendHydrogens(groups, group.hydrogenCount);
        }
        return {join({&isotopeRuns, &symbolRuns, &chargeRuns, &hydrogenRuns, &groups})};
    }
    case Vertex::Direction::left: {
        AttributedText groups;
        for (auto entry = pseudoElements.end(); entry != pseudoElements.begin();) {
            --entry;
            appendHydrogens(groups, entry->second.hydrogenCount);
            groups.push_back(plain(entry->second.element));
        }
        return {join({&groups, &hydrogenRuns, &isotopeRuns, &symbolRuns, &chargeRuns})};
    }
    case Vertex::Direction::up:
    case Vertex::Direction::down: {
        std::vector<AttributedText> lines{join({&isotopeRuns, &symbolRuns, &chargeRuns})};
        if (!hydrogenRuns.empty()) lines.push_back(hydrogenRuns);
        return lines;
    }
    }
    return {};
}

} // namespace smilesdrawer
