#pragma once

// The chemical content of one vertex of the drawer's molecular graph, made by the graph builder
// from a parse-tree node and annotated by the drawer's later passes (rings, layout,
// stereochemistry, condensed groups). Distinct from the chemistry model's atom. A shared object:
// the vertex and every pass see the same atom.

#include <any>
#include <map>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Collections/OrderedMap.hpp"
#include "SmilesDrawer/Graph/Edge.hpp"
#include "SmilesDrawer/Rings/PseudoElement.hpp"
#include "SmilesDrawer/Rings/RingBond.hpp"
#include "SmilesDrawer/Vocabulary/Bond.hpp"
#include "SmilesDrawer/Vocabulary/Bracket.hpp"
#include "SmilesDrawer/Vocabulary/Element.hpp"

namespace smilesdrawer {

/// The CIP label of a stereocentre; texts "-", "S", "R".
enum class Chirality : std::uint8_t { undefined, S, R };
std::string_view description(Chirality chirality) noexcept;

class Atom {
public:
    explicit Atom(Element element, Bond bondType = Bond::single) : element(element), bondType(bondType) {}

    /// Position in input order, from the graph's running atom index; -1 for some hydrogens.
    std::int64_t index = -1;
    /// As written; lower-case cases mark aromatic atoms.
    Element element;
    /// Where present, its element is the one that counts for drawing and colours.
    std::optional<Bracket> bracket;
    bool drawExplicit = false;
    std::vector<RingBond> ringbonds;
    /// The vertex each ring bond closes to, by ring bond index, as the parser paired them.
    std::vector<std::int64_t> ringClosurePartners;
    /// The bond written after the "(" of the side chain this atom opens.
    std::optional<Bond> branchBond;
    /// Ids of the rings the atom belongs to.
    std::vector<std::int64_t> rings;
    /// The bond towards the chain successor.
    Bond bondType;
    bool isBridge = false;
    bool isBridgeNode = false;
    std::vector<std::int64_t> originalRings;
    std::optional<std::int64_t> bridgedRing;
    /// Ids of the rings anchored at this atom, as positions in the drawer's ring list.
    std::vector<std::int64_t> anchoredRings;
    std::int64_t plane = 0;
    /// Neighbours condensed into the label, by the key hydrogen count, symbol and charge.
    platform::OrderedMap<std::string, PseudoElement> attachedPseudoElements;
    bool hasAttachedPseudoElements = false;
    /// Hidden atoms (implicit hydrogens, condensed neighbours) are not drawn.
    bool isDrawn = true;
    bool isConnectedToRing = false;
    /// The elements of the neighbours, in order of attachment.
    std::vector<Element> neighbouringElements;
    bool isPartOfAromaticRing = false;
    /// Sum of the weights of the atom's bonds (the dot counts for nothing).
    std::int64_t bondCount = 0;
    /// Bonds written ":", which weigh nothing in `bondCount` but one bond each for hydrogens.
    std::int64_t aromaticBondSymbols = 0;
    /// The atom is an end of a no-bond edge (the dot).
    bool noBonds = false;
    Chirality chirality = Chirality::undefined;
    bool isStereoCenter = false;
    std::int64_t priority = 0;
    bool mainChain = false;
    Edge::WedgeDirection hydrogenDirection = Edge::WedgeDirection::down;
    std::int64_t subtreeDepth = 1;
    bool hasHydrogen = false;
    /// Hydrogen atoms the graph added for the bracket's count (at a stereocentre): vertices of
    /// their own, so the count's hydrogens are drawn once, as those atoms or in the label.
    std::int64_t addedHydrogens = 0;
    /// Hydrogen atoms of the text bonded to this atom and hidden, which its label shows: those
    /// without a mass number, and the others by mass number ("[2H]").
    std::int64_t hiddenHydrogens = 0;
    std::map<std::int64_t, std::int64_t> hiddenIsotopicHydrogens;
    std::any classType;
    /// The side the layout chose for the label's hydrogens and groups where the side away from
    /// the neighbours ran it into another label or a bond; none: that side.
    std::optional<std::uint8_t> labelSide;
    /// Where the layout set the label's charge when the place clear of the bonds ran into another
    /// label: 0 in the text, k the (k − 1)th of Label::chargePlaces; none: the place clear of bonds.
    std::optional<std::uint8_t> chargePlace;

    /// The hydrogens the atom carries without atoms of their own: the bracket's count less the
    /// hydrogen atoms added for it, or for an
    /// atom outside brackets the lowest of its element's usual valences (B 3; C 4; N 3, 5; O 2;
    /// P 3, 5; S 2, 4, 6; halogens 1) that its bonds reach, less the bonds; an aromatic atom
    /// counts one bond more and only its lowest valence. Never below 0.
    std::int64_t impliedHydrogens() const noexcept;
    /// The bracket's element where there is a bracket, else `element`.
    Element effectiveElement() const noexcept { return bracket ? bracket->element : element; }
    /// Whether the two atoms lie in a ring together.
    bool sharesRingWith(const Atom& other) const noexcept;
    /// A copy of the condensed neighbours ordered by ascending key; the atom is unchanged.
    platform::OrderedMap<std::string, PseudoElement> sortedAttachedPseudoElements() const;
    /// Counts one more condensed neighbour under the key hydrogen count, symbol and charge
    /// ("3C0", "0O-1"), led by the isotope and "/" when one is written ("18/0O0"); a new key
    /// starts at count 1 with these values.
    void addPseudoElement(const std::string& element, const std::string& previousElement,
                          std::int64_t hydrogenCount, std::int64_t charge, std::int64_t isotope = 0);
};

} // namespace smilesdrawer
