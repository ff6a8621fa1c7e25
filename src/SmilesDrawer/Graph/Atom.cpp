/*
 * Works out what an atom's label needs: the hydrogens implied by its bracket or its bonds, and the
 * tally of neighbours condensed into it. Also tests for a common ring and names the chirality
 * labels.
 */
#include "SmilesDrawer/Graph/Atom.hpp"

#include <algorithm>
#include <span>

namespace smilesdrawer {

std::string_view description(Chirality chirality) noexcept {
    switch (chirality) {
    case Chirality::undefined: return "-";
    case Chirality::S: return "S";
    case Chirality::R: return "R";
    }
    return "-";
}

bool Atom::sharesRingWith(const Atom& other) const noexcept {
    return std::any_of(rings.begin(), rings.end(),
                       [&](auto id) { return std::find(other.rings.begin(), other.rings.end(), id) != other.rings.end(); });
}

std::int64_t Atom::impliedHydrogens() const noexcept {
    // A bracket's count is final and valences play no part: a count of 3 with 1 hydrogen already
    // added leaves 2, and no count means 0.
    if (bracket) return std::max<std::int64_t>(0, bracket->hcount.value_or(0) - addedHydrogens);
    static constexpr std::int64_t none[] = {0};
    const auto valences = [](Element e) -> std::span<const std::int64_t> {
        // Static, since the returned span must outlive the lambda's call; each list ascends, which
        // the search below relies on.
        static constexpr std::int64_t boron[] = {3}, carbon[] = {4}, nitrogen[] = {3, 5}, oxygen[] = {2},
                                      phosphorus[] = {3, 5}, sulfur[] = {2, 4, 6}, halogen[] = {1};
        switch (e) {
        case Element::B: case Element::b: return boron;
        case Element::C: case Element::c: return carbon;
        case Element::N: case Element::n: return nitrogen;
        case Element::O: case Element::o: return oxygen;
        case Element::P: case Element::p: return phosphorus;
        case Element::S: case Element::s: return sulfur;
        case Element::F: case Element::Cl: case Element::Br: case Element::I: return halogen;
        default: return none;
        }
    }(element);
    // `none` is recognised by its address, marking elements that have no usual valences here.
    if (valences.data() == none) return 0;
    const std::int64_t bonds = bondCount + aromaticBondSymbols;
    // An aromatic carbon with a bond count of 2 gets 4 − 2 − 1 = 1 hydrogen, one with 3 gets 0.
    if (isPartOfAromaticRing) return std::max<std::int64_t>(0, valences.front() - bonds - 1);
    // The first valence that is large enough wins: sulfur with 3 bonds skips 2, takes 4 and gets 1
    // hydrogen. Beyond the highest valence the result is 0.
    for (const auto valence : valences)
        if (valence >= bonds) return valence - bonds;
    return 0;
}

platform::OrderedMap<std::string, PseudoElement> Atom::sortedAttachedPseudoElements() const {
    auto sorted = attachedPseudoElements;
    sorted.sortByKey();
    return sorted;
}

void Atom::addPseudoElement(const std::string& element, const std::string& previousElement,
                            std::int64_t hydrogenCount, std::int64_t charge, std::int64_t isotope) {
    // An isotope leads the key, so that "18O" is never counted with "O".
    const auto key = (isotope > 0 ? std::to_string(isotope) + "/" : std::string()) + std::to_string(hydrogenCount) +
                     element + std::to_string(charge);
    // `previousElement` is not part of the key, so a repeat raises the count and the entry keeps
    // the first one's value.
    if (auto* entry = attachedPseudoElements.find(key)) ++entry->count;
    else
        attachedPseudoElements.insertOrAssign(
            key, PseudoElement{element, previousElement, 1, hydrogenCount, charge, isotope});
    hasAttachedPseudoElements = true;
}

} // namespace smilesdrawer
