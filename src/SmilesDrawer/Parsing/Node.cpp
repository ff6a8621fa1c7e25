#include "SmilesDrawer/Parsing/Node.hpp"

#include <fmt/format.h>

namespace smilesdrawer {

Node::Node(std::int64_t id, Element atom, std::optional<Bracket> bracket, Bond bond, std::shared_ptr<Node> next,
           std::vector<std::shared_ptr<Node>> branches, Bond branchBond, std::vector<RingBond> ringbonds)
    : id(id), atom(atom), bracket(std::move(bracket)), bond(bond), next(std::move(next)),
      branches(std::move(branches)), branchBond(branchBond), ringbonds(std::move(ringbonds)) {}

Node::~Node() {
    // Detach the successor before it goes; while nobody else holds it, detach its successor in
    // turn, so that each node is released with no successor left to release recursively.
    std::shared_ptr<Node> following = std::move(next);
    while (following && following.use_count() == 1) following = std::move(following->next);
}

std::string Node::description() const {
    std::string text;
    const Node* node = this;
    while (true) {
        text += fmt::format("{{N{}: ", node->id);
        if (node->bracket) text += node->bracket->description();
        else {
            text += smilesdrawer::description(node->atom);
            text += displaySymbol(node->bond);
        }
        for (const auto& branch : node->branches) {
            text += " (";
            text += branch->description();
            text += ")";
            text += displaySymbol(branch->branchBond);
        }
        for (const auto& ringbond : node->ringbonds)
            text += fmt::format(" \u274D{}{}", ringbond.id, displaySymbol(ringbond.bond));
        if (!node->next) return text + "}";
        text += "} -> ";
        node = node->next.get();
    }
}

} // namespace smilesdrawer
