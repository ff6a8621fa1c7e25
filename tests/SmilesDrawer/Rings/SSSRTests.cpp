/*
 * Runs the ring search on graphs built from SMILES text and checks the number, sizes and atoms of
 * the rings it returns. Small helpers go from text to rings and from rings to sizes or sorted
 * atoms, so that most checks do not depend on ring order or on the atom a ring starts with. The
 * table test also verifies each result against the graph itself: neighbours in a ring must be
 * bonded, and the rings together must cover the ring bonds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "SmilesDrawer/Graph/GraphTestSupport.hpp"
#include "SmilesDrawer/Rings/SSSR.hpp"

namespace {

using smilesdrawer::Graph;
using smilesdrawer::SSSR;
using smilesdrawer::testing::graphOf;
using smilesdrawer::testing::perhydroAcene;
using Ids = std::vector<std::int64_t>;
using Rings = std::vector<Ids>;

std::optional<Rings> ringsOf(const std::string& text, bool experimental = false) {
    const auto graph = graphOf(text);
    return SSSR::rings(*graph, experimental);
}

std::vector<std::size_t> sizes(const Rings& rings) {
    std::vector<std::size_t> result;
    for (const auto& ring : rings) result.push_back(ring.size());
    return result;
}

Ids sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(SSSRTest, NoVerticesAndNoRings) {
    Graph empty;
    // A graph without vertices gives no value at all, while a molecule without rings gives an
    // empty list; callers have to tell the two apart.
    EXPECT_EQ(SSSR::rings(empty, false), std::nullopt);
    EXPECT_EQ(ringsOf("CCO"), Rings{});
    EXPECT_EQ(ringsOf("C"), Rings{});
}

TEST(SSSRTest, RingSystemsOfKnownMolecules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::size_t> sizes;
    };
    // Sizes are listed in ascending order because the found ones are sorted before comparing. For
    // a connected molecule, bonds minus atoms plus one gives the independent rings: 11 - 10 + 1 =
    // 2 for naphthalene. Norbornane has 8 - 7 + 1 = 2 but lists three rings, the third being the
    // envelope.
    const Case cases[] = {
        {"spiro[3.4]octane", "C12(CCC1)CCCC2", {4, 5}},
        {"naphthalene", "c1ccc2ccccc2c1", {6, 6}},
        {"anthracene", "c1ccc2cc3ccccc3cc2c1", {6, 6, 6}},
        // A pair of atoms that also has a path one bond longer: both rings, written either way.
        {"norcarane", "C2C3C2CCCC3", {3, 6}},
        {"norcarane", "C1CCC2CC2C1", {3, 6}},
        {"bicyclo[2.2.0]hexane", "C1CC2C1CC2", {4, 4}},
        {"bicyclo[3.3.0]octane", "C1CC2CCCC2C1", {5, 5}},
        {"steroid", "C1CCC2C(C1)CCC1C2CCC2CCCC21", {5, 6, 6, 6}},
        // Atoms of three ring bonds each: the ring count is one higher, six faces.
        {"cubane", "C12C3C4C1C5C2C3C45", {4, 4, 4, 4, 4, 4}},
        // Bridged systems keep the envelope beside the smallest rings.
        {"bicyclo[2.2.2]octane", "C1CC2CCC1CC2", {6, 6, 6}},
        {"norbornane", "C1CC2CCC1C2", {5, 5, 6}},
        {"adamantane", "C1C2CC3CC1CC(C2)C3", {6, 6, 6, 6}},
        {"two separate ring systems", "C1CC1CCC1CCCC1", {3, 5}},
        {"perhydro-[80]acene", perhydroAcene(80), std::vector<std::size_t>(80, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto graph = graphOf(c.text);
        const auto rings = SSSR::rings(*graph, false);
        // Leaves the test before the result is dereferenced, so a case without a value also ends
        // the cases after it.
        ASSERT_TRUE(rings.has_value());
        auto found = sizes(*rings);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.sizes);
        // Each ring runs around its atoms, and together they cover every ring bond.
        std::set<std::pair<std::int64_t, std::int64_t>> covered;
        for (const auto& ring : *rings)
            for (std::size_t i = 0; i < ring.size(); ++i) {
                // The modulo closes the ring: with six atoms, the last step pairs index 5 with
                // index 0.
                const auto a = ring[i], b = ring[(i + 1) % ring.size()];
                EXPECT_TRUE(graph->edgeBetween(a, b)) << a << "-" << b;
                // Stores the smaller id first, so 8-3 and 3-8 become one entry and match the
                // lookup below, where a is less than b.
                covered.insert(std::minmax(a, b));
            }
        // Bonds that merely link two ring systems, such as the chain between the three- and
        // five-membered rings, must not be demanded here, since no ring contains them.
        const auto ringBonds = graph->bridgelessAdjacencyMatrix();
        for (std::size_t a = 0; a < ringBonds.size(); ++a)
            for (std::size_t b = a + 1; b < ringBonds.size(); ++b)
                if (ringBonds[a][b]) {
                    EXPECT_TRUE(covered.count({a, b})) << a << "-" << b;
                }
    }
}

TEST(SSSRTest, OneRingIsTheComponentAndFusedRingsTheirAtoms) {
    // For a lone ring the exact atom sequence is expected, without sorting.
    EXPECT_EQ(ringsOf("c1ccccc1"), (Rings{{0, 1, 2, 3, 4, 5}}));
    const auto naphthalene = *ringsOf("c1ccc2ccccc2c1");
    std::set<Ids> atoms{sorted(naphthalene[0]), sorted(naphthalene[1])};
    // Vertex ids follow the order of the atoms in the text. Atoms 3 and 8 carry the ring label 2
    // and belong to both rings; in the spiro case below, the one shared atom is 0.
    EXPECT_EQ(atoms, (std::set<Ids>{{0, 1, 2, 3, 8, 9}, {3, 4, 5, 6, 7, 8}}));
    const auto spiro = *ringsOf("C12(CCC1)CCCC2");
    atoms = {sorted(spiro[0]), sorted(spiro[1])};
    EXPECT_EQ(atoms, (std::set<Ids>{{0, 1, 2, 3}, {0, 4, 5, 6, 7}}));
}

TEST(SSSRTest, ExperimentalKeepsEveryEnvelope) {
    EXPECT_EQ(sizes(*ringsOf("c1ccc2ccccc2c1", true)), (std::vector<std::size_t>{6, 6}));
    const auto norbornane = *ringsOf("C1CC2CCC1C2", true);
    // Sizes are compared unsorted, so the smaller rings must also come first in the result.
    EXPECT_EQ(sizes(norbornane), (std::vector<std::size_t>{5, 5, 6}));
}

} // namespace
