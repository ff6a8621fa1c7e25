#include "SmilesDrawer/Labels/Label.hpp"

#include <algorithm>
#include <cmath>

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

    // Oxo and oxido groups of a heteroatom as a chemist writes them: one group of oxygens with
    // the charge of the whole ion after it, NO₂ (N⁺ and O⁻ cancel), SO₃⁻, SO₄²⁻, ClO₄⁻. A
    // carbon keeps "COO⁻".
    if (!isCarbon(element)) {
        std::int64_t oxygens = 0, oxygenCharge = 0;
        std::size_t kinds = 0;
        bool charged = false;
        for (const auto& [key, group] : pseudoElements)
            if (group.element == "O" && group.hydrogenCount == 0 && group.isotope == 0) {
                ++kinds;
                oxygens += group.count;
                oxygenCharge += group.charge * group.count;
                charged = charged || group.charge != 0;
            }
        if (oxygens > 1 && charged && (kinds > 1 || charge != 0)) {
            platform::OrderedMap<std::string, PseudoElement> merged;
            std::optional<std::string> previous;
            for (const auto& [key, group] : pseudoElements) {
                if (group.element == "O" && group.hydrogenCount == 0 && group.isotope == 0) {
                    if (previous) continue;
                    previous = group.previousElement;
                    merged.insertOrAssign("0O0", PseudoElement{"O", previous, oxygens, 0, 0, 0});
                } else {
                    merged.insertOrAssign(key, group);
                }
            }
            merged.sortByKey();
            pseudoElements = std::move(merged);
            charge += oxygenCharge;
            chargeAfterGroups = true;
        }
        // A charged centre with only halogens condensed is a complex ion: its charge ends it,
        // BF₄⁻, SbCl₆³⁻.
        const auto isHalogen = [](const PseudoElement& group) {
            return (group.element == "F" || group.element == "Cl" || group.element == "Br" || group.element == "I") &&
                   group.hydrogenCount == 0 && group.charge == 0;
        };
        if (charge != 0 && !pseudoElements.empty() &&
            std::all_of(pseudoElements.begin(), pseudoElements.end(), [&](const auto& entry) { return isHalogen(entry.second); }))
            chargeAfterGroups = true;
    }
}

bool Label::leadsFormula(const PseudoElement& group) const {
    return standsAlone && direction == Vertex::Direction::right && group.element == "C" && group.charge == 0;
}

double Label::leadingWidth(const TextMeasurer& measurer) const {
    // The groups that lead a formula to the right, and the mass number, come before the symbol;
    // a label to the left sets them all before it and is anchored at its end.
    if (direction == Vertex::Direction::left || (pseudoElements.empty() && isotope < 1)) return 0;
    std::size_t leading = 0;
    const auto lines = compose(measurer, Theme::dark, &leading);
    double width = 0;
    for (std::size_t i = 0; i < leading && !lines.empty() && i < lines.front().size(); ++i)
        width += measurer.width(lines.front()[i].text, lines.front()[i].font);
    return width;
}

double Label::trailingWidth(const TextMeasurer& measurer) const {
    // Only a label to the left sets anything after its symbol: the atom's own charge.
    if (direction != Vertex::Direction::left || charge == 0 || chargeDirection || chargeAfterGroups) return 0;
    return measurer.width(chargeText(charge), LabelFont::small);
}

std::optional<TextRun> Label::chargeRun(const TextMeasurer& measurer, Theme theme) const {
    if (charge == 0) return std::nullopt;
    return TextRun{chargeText(charge), LabelFont::small, -measurer.width("H", LabelFont::large) / 2,
                   color(theme, element)};
}

bool Label::chargeFollowsSymbol() const {
    if (charge == 0 || chargeAfterGroups) return false;
    switch (direction) {
    case Vertex::Direction::right: return hydrogens < 1 && isotopicHydrogens.empty() && pseudoElements.empty();
    case Vertex::Direction::left:
    case Vertex::Direction::up:
    case Vertex::Direction::down: return true;
    }
    return false;
}

bool Label::chargePlaceIsFree(const Vector2& place) const {
    // The mass number stands raised before the symbol.
    if (isotope >= 1 && place.x < -1e-9 && place.y < -1e-9) return false;
    if (hydrogens < 1 && isotopicHydrogens.empty() && pseudoElements.empty()) return true;
    switch (direction) {
    case Vertex::Direction::left: return place.x > -1e-9;
    case Vertex::Direction::up: return place.y > -1e-9;
    case Vertex::Direction::down: return place.y < 1e-9;
    case Vertex::Direction::right: return place.x < 1e-9;
    }
    return true;
}

Label::ChargeWidths Label::chargeWidths(const TextMeasurer& measurer) const {
    return {measurer.width(drawnSymbol(element), LabelFont::large), measurer.width(chargeText(charge), LabelFont::small),
            measurer.width("H", LabelFont::large)};
}

Vector2 Label::chargeOffset(const TextMeasurer& measurer, double fontSizeLarge, double fontSizeSmall,
                            const std::optional<Vector2>& place) const {
    return chargeOffset(chargeWidths(measurer), fontSizeLarge, fontSizeSmall, place);
}

Vector2 Label::chargeOffset(const ChargeWidths& widths, double fontSizeLarge, double fontSizeSmall,
                            const std::optional<Vector2>& place) const {
    const double symbol = widths.symbol;
    const double mark = widths.mark;
    if (!place) {
        // Where the text sets it: after the symbol, raised by half an "H" above a baseline half a
        // capital below the atom, the sign's middle a third of the small size above that.
        const double hydrogen = widths.hydrogen;
        return {symbol / 2 + mark / 2, fontSizeLarge / 2 - hydrogen / 2 - fontSizeSmall / 3};
    }
    const auto sign = [](double v) { return v > 1e-9 ? 1.0 : (v < -1e-9 ? -1.0 : 0.0); };
    // Beside the symbol as a superscript would be; above or below it clear of its glyphs.
    const double x = sign(place->x) * (symbol / 2 + mark / 2 + 0.5);
    const bool far = place->length() > 1.5;
    const double y = place->x == 0 ? sign(place->y) * (fontSizeLarge / 2 + fontSizeSmall / 2 + 1)
                                   : sign(place->y) * (fontSizeLarge / 2 + fontSizeSmall * (far ? 1.0 : 0.25));
    return {x, y};
}

double Label::chargeFreedom(const std::optional<Vector2>& place, const std::vector<Vector2>& bondDirections,
                            const TextMeasurer& measurer, double fontSizeLarge, double fontSizeSmall,
                            double bondLength) const {
    return chargeFreedom(chargeWidths(measurer), place, bondDirections, fontSizeLarge, fontSizeSmall, bondLength);
}

double Label::chargeFreedom(const ChargeWidths& widths, const std::optional<Vector2>& place,
                            const std::vector<Vector2>& bondDirections, double fontSizeLarge, double fontSizeSmall,
                            double bondLength) const {
    // How near the sign's middle comes to a bond (a ray from the atom of a bond's length), less
    // the room the sign needs.
    const Vector2 c = chargeOffset(widths, fontSizeLarge, fontSizeSmall, place);
    double nearest = 1e9;
    for (const auto& d : bondDirections) {
        const double t = std::clamp(c.x * d.x + c.y * d.y, 0.0, bondLength);
        nearest = std::min(nearest, (c - d * t).length());
    }
    const double clearance = std::max(widths.mark / 2, fontSizeSmall / 3) + 1;
    return nearest - clearance;
}

void Label::placeChargeClearOf(const std::vector<Vector2>& bondDirections, const TextMeasurer& measurer,
                               double fontSizeLarge, double fontSizeSmall, double bondLength) {
    if (!chargeFollowsSymbol() || bondDirections.empty()) return;
    placeChargeClearOf(bondDirections, chargeWidths(measurer), fontSizeLarge, fontSizeSmall, bondLength);
}

void Label::placeChargeClearOf(const std::vector<Vector2>& bondDirections, const ChargeWidths& widths,
                               double fontSizeLarge, double fontSizeSmall, double bondLength) {
    if (!chargeFollowsSymbol() || bondDirections.empty()) return;
    const auto freedom = [&](const std::optional<Vector2>& place) {
        return chargeFreedom(widths, place, bondDirections, fontSizeLarge, fontSizeSmall, bondLength);
    };
    if (freedom(std::nullopt) >= 0) return;
    // The corners first, then above, below and beside; the first clear place wins, else the
    // freest.
    std::optional<Vector2> best;
    double freest = -1e9;
    for (const auto& place : chargePlaces) {
        if (!chargePlaceIsFree(place)) continue;
        const double free = freedom(place);
        if (free >= 0) {
            best = place;
            break;
        }
        if (free > freest + 1e-9) {
            freest = free;
            best = place;
        }
    }
    chargeDirection = best;
}

TextRun Label::elementText(LabelFont font, Theme theme) const {
    return {std::string(description(element)), font, 0, color(theme, element)};
}

std::vector<AttributedText> Label::labelText(const TextMeasurer& measurer, Theme theme) const {
    return compose(measurer, theme, nullptr);
}

std::vector<AttributedText> Label::labelText(const TextMeasurer& measurer, Theme theme, double& leading) const {
    std::size_t leadingRuns = 0;
    auto lines = compose(measurer, theme, &leadingRuns);
    leading = 0;
    if (direction == Vertex::Direction::left || (pseudoElements.empty() && isotope < 1)) return lines;
    for (std::size_t i = 0; i < leadingRuns && !lines.empty() && i < lines.front().size(); ++i)
        leading += measurer.width(lines.front()[i].text, lines.front()[i].font);
    return lines;
}

std::vector<AttributedText> Label::compose(const TextMeasurer& measurer, Theme theme, std::size_t* leadingRuns) const {
    const double w = measurer.width("H", LabelFont::large) / 2;
    const ThemeColor tint = color(theme, element);
    const auto plain = [&](std::string text) { return TextRun{std::move(text), LabelFont::large, 0, tint}; };
    const auto mark = [&](std::string text) { return TextRun{std::move(text), LabelFont::small, -w, tint}; };
    const auto count = [&](std::string text) { return TextRun{std::move(text), LabelFont::small, w, tint}; };

    AttributedText isotopeRuns, symbolRuns, chargeRuns, hydrogenRuns;
    if (isotope >= 1) isotopeRuns.push_back(mark(std::to_string(isotope)));
    symbolRuns.push_back(plain(std::string(drawnSymbol(element))));
    if (charge != 0 && !chargeDirection) chargeRuns.push_back(mark(chargeText(charge)));
    // The charge of the ion as a whole ends the label; on its own it belongs to the symbol.
    AttributedText ownCharge, ionCharge;
    (chargeAfterGroups ? ionCharge : ownCharge) = std::move(chargeRuns);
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

    // The lines are made in place: a braced list of them would copy each once more.
    const auto join = [](std::initializer_list<const AttributedText*> parts) {
        std::size_t runs = 0;
        for (const auto* part : parts) runs += part->size();
        std::vector<AttributedText> lines(1);
        lines.front().reserve(runs);
        for (const auto* part : parts) lines.front().insert(lines.front().end(), part->begin(), part->end());
        return lines;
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
    // A molecule that is all one label is written as its formula: its alkyl groups lead, "CH₃COO⁻".
    AttributedText leading, groups, mirroredGroups;
    for (const bool charged : {false, true})
        for (const auto& [key, group] : pseudoElements) {
            if ((group.charge != 0) != charged) continue;
            const auto unit = groupUnit(group, false);
            if (leadsFormula(group)) leading.insert(leading.end(), unit.begin(), unit.end());
            else groups.insert(groups.end(), unit.begin(), unit.end());
            const auto mirroredUnit = groupUnit(group, true);
            mirroredGroups.insert(mirroredGroups.begin(), mirroredUnit.begin(), mirroredUnit.end());
        }

    // A charge follows the atom's hydrogens, which belong to the symbol: "NH₄⁺".
    switch (direction) {
    case Vertex::Direction::right:
        if (leadingRuns) *leadingRuns = leading.size() + isotopeRuns.size();
        return join({&leading, &isotopeRuns, &symbolRuns, &hydrogenRuns, &ownCharge, &groups, &ionCharge});
    case Vertex::Direction::left:
        return join({&ionCharge, &mirroredGroups, &hydrogenRuns, &isotopeRuns, &symbolRuns, &ownCharge});
    case Vertex::Direction::up:
    case Vertex::Direction::down: {
        if (leadingRuns) *leadingRuns = isotopeRuns.size();
        auto lines = join({&isotopeRuns, &symbolRuns, &ownCharge, &groups, &ionCharge});
        if (!hydrogenRuns.empty()) lines.push_back(std::move(hydrogenRuns));
        return lines;
    }
    }
    return {};
}

} // namespace smilesdrawer
