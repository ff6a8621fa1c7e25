#include "SmilesDrawer/Graph/Atom.hpp"

namespace smilesdrawer {

std::string_view description(Chirality chirality) noexcept {
    switch (chirality) {
    case Chirality::undefined: return "-";
    case Chirality::S: return "S";
    case Chirality::R: return "R";
    }
    return "-";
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
    if (auto* entry = attachedPseudoElements.find(key)) ++entry->count;
    else
        attachedPseudoElements.insertOrAssign(
            key, PseudoElement{element, previousElement, 1, hydrogenCount, charge, isotope});
    hasAttachedPseudoElements = true;
}

} // namespace smilesdrawer
