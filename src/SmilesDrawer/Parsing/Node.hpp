#pragma once

// The parse tree of a SMILES text: one node per atom, in the shape of the text. The main chain
// is linked through `next`, side chains hang from `branches`, ring closures are kept as numbers
// (`ringbonds`) with the number of the atom each one pairs with, so the tree has no cycles.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SmilesDrawer/Rings/RingBond.hpp"
#include "SmilesDrawer/Vocabulary/Bond.hpp"
#include "SmilesDrawer/Vocabulary/Bracket.hpp"
#include "SmilesDrawer/Vocabulary/Element.hpp"

namespace smilesdrawer {

class Node {
public:
    Node(std::int64_t id, Element atom, std::optional<Bracket> bracket, Bond bond, std::shared_ptr<Node> next,
         std::vector<std::shared_ptr<Node>> branches, Bond branchBond, std::vector<RingBond> ringbonds);
    /// Releases a chain in a loop along `next`, so chains of any length do not grow the stack.
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// The atom's number in reading order, from 1 per parse.
    const std::int64_t id;
    /// The element of an atom written without brackets; `undefined` for a bracket atom.
    Element atom;
    std::optional<Bracket> bracket;
    /// The bond to `next` (also when there is none: a trailing bond symbol); `single` if none is
    /// written.
    Bond bond;
    std::shared_ptr<Node> next;
    /// The first nodes of the side chains opened at this atom, in text order.
    std::vector<std::shared_ptr<Node>> branches;
    /// For the first node of a side chain the bond after its "(" (`single` if none); `noBond`
    /// for every other node.
    Bond branchBond;
    std::vector<RingBond> ringbonds;
    /// By ring bond, the `id` of the atom at its other end. The parser pairs the numbers once, in
    /// text order, where the tree no longer can: a digit after a branch ("C(CC1)1") is written
    /// after the branch's atoms, though it stands at the atom before the branch.
    std::vector<std::int64_t> ringClosurePartners;

    /// "{N1: C-} -> {N2: C- ({N3: O-})=} -> {N4: O-}": per node its number, the symbol and bond
    /// (a bracket atom: the bracket's text, no bond), its branches, its ring closures ("❍1-"),
    /// then the nodes that follow through `next`. For diagnostics.
    std::string description() const;
};

} // namespace smilesdrawer
