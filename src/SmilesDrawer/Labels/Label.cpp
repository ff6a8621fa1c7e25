#include "SmilesDrawer/Labels/Label.hpp"

#include <algorithm>

namespace smilesdrawer {

namespace {

bool isCarbon(Element e) { return e == Element::C || e == Element::c; }

// "+", "-", then "2+", "3-" ...: a charge of any size, its magnitude before the sign.
std::string chargeText(std::int64_t charge) {
    if (charge == 0) return "";
    const std::string sign = charge > 0 ? "+" : "-";
    const std::int64_t magnitude = charge > 0 ? charge : -charge;
    return magnitude == 1 ? sign : std::to_string(magnitude) + sign;
}

} // namespace

Label::Label(const Vertex& vertex, bool terminalCarbons, Vertex::Direction direction) : direction(direction) {
    const Atom& atom = *vertex.value;
    element = atom.effectiveElement();
    isTerminal = !terminalCarbons && isCarbon(element) ? atom.hasAttachedPseudoElements : vertex.isTerminal();
    charge = atom.bracket ? atom.bracket->charge.value_or(0) : 0;
    isotope = atom.bracket ? atom.bracket->isotope.value_or(0) : 0;
    // The atom's own hydrogens and the hydrogen atoms of the text hidden beside it.
    hydrogens = atom.impliedHydrogens() + atom.hiddenHydrogens;
    isotopicHydrogens = atom.hiddenIsotopicHydrogens;
    pseudoElements = atom.sortedAttachedPseudoElements();

    // A nitro-like group on N+: two oxygens shown as one group of two, the charge not written.
    // The keys are those of this rule; the drawer files a neutral oxygen under "0O0".
    if (element == Element::N && charge == 1 && pseudoElements.contains("0O") && pseudoElements.contains("0O-1")) {
        pseudoElements.removeAll();
        pseudoElements.insertOrAssign("0O", PseudoElement{"O", "C", 2, 0, 0, 0});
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
    symbolRuns.push_back(plain(std::string(drawnSymbol(element))));
    if (charge != 0) chargeRuns.push_back(mark(chargeText(charge)));
    const auto appendHydrogens = [&](AttributedText& runs, std::int64_t number) {
        if (number < 1) return;
        runs.push_back(plain("H"));
        if (number != 1) runs.push_back(count(std::to_string(number)));
    };
    // Hydrogen itself: "H2" for [HH], not "HH".
    if (element == Element::H && isotope < 1 && hydrogens >= 1) symbolRuns.push_back(count(std::to_string(hydrogens + 1)));
    else appendHydrogens(hydrogenRuns, hydrogens);
    for (const auto& [massNumber, number] : isotopicHydrogens) {
        hydrogenRuns.push_back(mark(std::to_string(massNumber)));
        appendHydrogens(hydrogenRuns, number);
    }

    const auto join = [](std::initializer_list<const AttributedText*> parts) {
        AttributedText line;
        for (const auto* part : parts) line.insert(line.end(), part->begin(), part->end());
        return line;
    };
    // Each condensed group as a unit that keeps its isotope, hydrogens, charge and count:
    // "CF3", "COOH", "COO-", "C(OH)2", "C[18O]", read from the atom outwards on either side.
    const auto groupUnit = [&](const PseudoElement& group, bool mirrored) {
        AttributedText core;
        if (group.isotope >= 1) core.push_back(mark(std::to_string(group.isotope)));
        core.push_back(plain(group.element));
        AttributedText hydrogensOfGroup;
        appendHydrogens(hydrogensOfGroup, group.hydrogenCount);
        if (mirrored) core.insert(core.begin(), hydrogensOfGroup.begin(), hydrogensOfGroup.end());
        else core.insert(core.end(), hydrogensOfGroup.begin(), hydrogensOfGroup.end());
        AttributedText unit;
        if (group.count > 1 && group.hydrogenCount >= 1) {
            unit.push_back(plain("("));
            unit.insert(unit.end(), core.begin(), core.end());
            unit.push_back(plain(")"));
        } else {
            unit = core;
        }
        if (group.count > 1) unit.push_back(count(std::to_string(group.count)));
        if (group.charge != 0) {
            // The charge of all the group's atoms together: "SO2(2-)" for two O-, not one sign.
            const auto sign = mark(chargeText(group.charge * std::max<std::int64_t>(1, group.count)));
            if (mirrored) unit.insert(unit.begin(), sign);
            else unit.push_back(sign);
        }
        return unit;
    };
    // Charged groups go outermost, where their sign ends the label: "COO-", "-OOC".
    AttributedText groups, mirroredGroups;
    for (const bool charged : {false, true})
        for (const auto& [key, group] : pseudoElements) {
            if ((group.charge != 0) != charged) continue;
            const auto unit = groupUnit(group, false);
            groups.insert(groups.end(), unit.begin(), unit.end());
            const auto mirroredUnit = groupUnit(group, true);
            mirroredGroups.insert(mirroredGroups.begin(), mirroredUnit.begin(), mirroredUnit.end());
        }

    switch (direction) {
    case Vertex::Direction::right: return {join({&isotopeRuns, &symbolRuns, &chargeRuns, &hydrogenRuns, &groups})};
    case Vertex::Direction::left:
        return {join({&mirroredGroups, &hydrogenRuns, &isotopeRuns, &symbolRuns, &chargeRuns})};
    case Vertex::Direction::up:
    case Vertex::Direction::down: {
        std::vector<AttributedText> lines{join({&isotopeRuns, &symbolRuns, &chargeRuns, &groups})};
        if (!hydrogenRuns.empty()) lines.push_back(hydrogenRuns);
        return lines;
    }
    }
    return {};
}

} // namespace smilesdrawer
