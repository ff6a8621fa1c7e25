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

platform::OrderedMap<std::string, PseudoElement> Atom::sortedPseudoElements() const {
    auto sorted = attachedPseudoElements;
    sorted.sortByKey();
    return sorted;
}

} // namespace smilesdrawer
