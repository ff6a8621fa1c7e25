/*
 * Checks the text form, the release and the shared ownership of parse tree nodes, which are linked
 * by hand here so that no parser is involved. Chains are built from the tail, as a node takes its
 * successor on construction.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SmilesDrawer/Parsing/Node.hpp"

namespace {

using smilesdrawer::Bond;
using smilesdrawer::Element;
using smilesdrawer::Node;

// Gives a node without bracket, branches or ring bonds; tests set those fields afterwards.
std::shared_ptr<Node> atom(std::int64_t id, Element element, Bond bond = Bond::single,
                           std::shared_ptr<Node> next = nullptr) {
    return std::make_shared<Node>(id, element, std::nullopt, bond, std::move(next),
                                  std::vector<std::shared_ptr<Node>>{}, Bond::noBond,
                                  std::vector<smilesdrawer::RingBond>{});
}

TEST(NodeTest, TextFormOfNodesBuiltDirectly) {
    auto branch = atom(3, Element::O);
    branch->branchBond = Bond::triple;
    branch->ringbonds = {{12, Bond::aromatic}, {3, Bond::single}};
    auto middle = atom(2, Element::c, Bond::quadruple, atom(4, Element::wildcard, Bond::noBond));
    middle->branches = {branch};
    const auto root = atom(1, Element::Cl, Bond::double_, middle);
    EXPECT_EQ(root->description(),
              "{N1: Cl=} -> {N2: c\u2263 ({N3: O- \u274D12\u2B21 \u274D3-})\u2261} -> {N4: *.}");
}

TEST(NodeTest, ReleasesALongChainWithoutRecursion) {
    std::shared_ptr<Node> root;
    // Each new node takes over the chain so far, so id 1 ends up as the root. Releasing such a
    // chain through nested destructors would go 100000 calls deep.
    for (std::int64_t id = 100000; id >= 1; --id) root = atom(id, Element::C, Bond::single, std::move(root));
    std::weak_ptr<Node> last = root;
    while (last.lock()->next) last = last.lock()->next;
    root.reset();
    EXPECT_TRUE(last.expired());
}

TEST(NodeTest, APartOfTheChainHeldElsewhereOutlivesTheRoot) {
    const auto tail = atom(3, Element::O);
    auto root = atom(1, Element::C, Bond::single, atom(2, Element::N, Bond::single, tail));
    // A weak pointer watches the middle node without keeping it alive.
    std::weak_ptr<Node> second = root->next;
    root.reset();
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(tail->description(), "{N3: O-}");
}

} // namespace
