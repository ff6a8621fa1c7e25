#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SmilesDrawer/Graph/GraphTestSupport.hpp"
#include "SmilesDrawer/Rings/RemovingRepeats.hpp"
#include "SmilesDrawer/Rings/SSSR.hpp"

namespace {

using smilesdrawer::Graph;
using smilesdrawer::SSSR;
using smilesdrawer::testing::graphOf;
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
    EXPECT_EQ(SSSR::rings(empty, false), std::nullopt);
    EXPECT_EQ(ringsOf("CCO"), Rings{});
    EXPECT_EQ(ringsOf("C"), Rings{});
}

TEST(SSSRTest, RingSystemsOfKnownMolecules) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {"spiro[3.4]octane", "C12(CCC1)CCCC2", {4, 5}},
        {"naphthalene", "c1ccc2ccccc2c1", {6, 6}},
        {"anthracene", "c1ccc2cc3ccccc3cc2c1", {6, 6, 6}},
        {"cubane", "C12C3C4C1C5C2C3C45", {4, 4, 4, 4, 4, 4}},
        {"bicyclo[2.2.2]octane", "C1CC2CCC1CC2", {6, 6, 6}},
        // The walk stops once the count exceeds the limit of two: the envelope comes along.
        {"norbornane", "C1CC2CCC1C2", {5, 5, 6}},
        {"two separate ring systems", "C1CC1CCC1CCCC1", {3, 5}},
    };
    for (const auto& c : cases) {
        const auto rings = ringsOf(c.text);
        ASSERT_TRUE(rings.has_value()) << c.name;
        EXPECT_EQ(sizes(*rings), c.sizes) << c.name;
    }
}

TEST(SSSRTest, RingsInWalkOrder) {
    // One ring: the component itself, in its depth-first order.
    EXPECT_EQ(ringsOf("c1ccccc1"), (Rings{{0, 1, 2, 3, 4, 5}}));
    const auto naphthalene = *ringsOf("c1ccc2ccccc2c1");
    EXPECT_EQ(sorted(naphthalene[0]), (Ids{0, 1, 2, 3, 8, 9}));
    EXPECT_EQ(sorted(naphthalene[1]), (Ids{3, 4, 5, 6, 7, 8}));
    const auto spiro = *ringsOf("C12(CCC1)CCCC2");
    EXPECT_EQ(sorted(spiro[0]), (Ids{0, 1, 2, 3}));
    EXPECT_EQ(sorted(spiro[1]), (Ids{0, 4, 5, 6, 7}));
}

std::string ringText(const Rings& rings) {
    std::string text;
    for (const auto& ring : rings) {
        if (!text.empty()) text += "|";
        for (std::size_t i = 0; i < ring.size(); ++i) text += (i == 0 ? "" : " ") + std::to_string(ring[i]);
    }
    return text;
}

TEST(SSSRTest, RingsAndTheirVertexOrders) {
    // Taken from the matrices with their full step lists, before the paths kept only their
    // distinct steps; spiro, naphthalene, anthracene, cubane, bicyclo[2.2.2]octane, norbornane,
    // coronene, cholesterol, a phenacene of five rings, adamantane, pentaprismane, C60 and a
    // phenacene of 19 rings.
    const std::pair<const char*, const char*> cases[] = {
        {"C12(CCC1)CCCC2",
         "1 2 0 3|6 5 0 7 4"},
        {"c1ccc2ccccc2c1",
         "1 2 3 0 8 9|4 5 6 3 7 8"},
        {"c1ccc2cc3ccccc3cc2c1",
         "1 2 3 0 12 13|4 5 10 3 11 12|6 7 8 5 9 10"},
        {"C12C3C4C1C5C2C3C45",
         "1 2 0 3|3 4 0 5|1 6 0 5|2 7 1 6|3 4 2 7|5 6 4 7"},
        {"C1CC2CCC1CC2",
         "1 2 3 0 4 5|1 2 7 0 5 6|3 4 5 2 6 7"},
        {"C1CC2CCC1C2",
         "5 6 2 0 1|5 4 2 6 3|0 5 4 1 2 3"},
        {"c1cc2ccc3ccc4ccc5ccc6ccc1c7c2c3c4c5c67",
         "1 2 19 0 17 18|3 4 5 2 19 20|6 7 8 5 20 21|9 10 11 8 21 22|12 13 14 11 22 23"
         "|15 16 17 14 18 23|19 20 21 18 22 23"},
        {"CC(C)CCCC(C)C1CCC2C1(CCC3C2CC=C4C3(CCC(C4)O)C)C",
         "11 10 8 12 9|12 13 14 11 15 16|16 17 18 15 19 20|20 21 22 19 23 24"},
        {"c1ccc2c(c1)ccc1c2ccc2c1ccc1c2cccc1",
         "1 2 3 0 4 5|4 6 7 3 8 9|9 10 11 8 12 13|13 14 15 12 16 17|17 18 19 16 20 21"},
        {"C1CC2CC3CC1CC(C2)C3",
         "3 4 10 2 8 9|5 6 7 4 8 10|4 3 6 5 0 1 2|1 2 9 8 0 6 7"},
        {"C12C3C4C5C1C6C2C3C4C56",
         "4 5 0 6|1 7 0 6|2 8 1 7|3 9 2 8|4 5 3 9|3 2 0 4 1|8 7 5 9 6"},
        {"C12=C3C4=C5C6=C1C7=C8C9=C1C%10=C%11C(=C29)C3=C2C3=C4C4=C5C5=C9C6=C7C6=C7C8=C1C1=C8C%10=C%1"
         "0C%11=C2C2=C3C3=C4C4=C5C5=C%11C%12=C(C6=C95)C7=C1C1=C%12C5=C%11C4=C3C3=C5C(=C81)C%10=C23",
         "1 14 12 0 13|3 19 18 2 17|22 23 6 4 5|26 27 9 7 8|11 32 31 10 30|16 35 34 15 33"
         "|21 45 40 20 39|25 46 43 24 44|29 57 48 28 47|52 38 36 53 37|50 49 41 51 42|58 56 54 59 55"
         "|1 2 3 0 4 5|5 6 7 0 8 13|2 17 16 1 14 15|4 22 21 3 19 20|7 26 25 6 23 24|9 10 11 8 12 13"
         "|10 30 29 9 27 28|12 14 15 11 32 33|17 18 37 16 35 36|19 20 39 18 37 38|22 23 24 21 44 45"
         "|26 27 28 25 46 47|30 31 58 29 56 57|32 33 34 31 58 59|35 36 53 34 54 59|39 40 41 38 51 52"
         "|41 42 43 40 44 45|43 46 47 42 48 49|49 50 55 48 56 57|51 52 53 50 54 55"},
        {"c1ccc2c(c1)ccc1c2ccc2c1ccc1c2ccc2c1ccc1c2ccc2c1ccc1c2ccc2c1ccc1c2ccc2c1ccc1c2ccc2c1ccc1c2c"
         "cc2c1cccc2",
         "1 2 3 0 4 5|4 6 7 3 8 9|9 10 11 8 12 13|13 14 15 12 16 17|17 18 19 16 20 21"
         "|21 22 23 20 24 25|25 26 27 24 28 29|29 30 31 28 32 33|33 34 35 32 36 37|37 38 39 36 40 41"
         "|41 42 43 40 44 45|45 46 47 44 48 49|49 50 51 48 52 53|53 54 55 52 56 57|57 58 59 56 60 61"
         "|61 62 63 60 64 65"},
    };
    for (const auto& [text, rings] : cases) {
        EXPECT_EQ(ringText(*ringsOf(text)), rings) << text;
        EXPECT_EQ(ringText(*ringsOf(text, true)), rings) << text;
    }
}

TEST(SSSRTest, ExperimentalWalkRunsThroughAllCandidates) {
    const auto limited = *ringsOf("c1ccc2ccccc2c1");
    const auto experimental = *ringsOf("c1ccc2ccccc2c1", true);
    EXPECT_GE(experimental.size(), limited.size());
    EXPECT_EQ(std::vector(experimental.begin(), experimental.begin() + 2), limited);
    const auto norbornane = *ringsOf("C1CC2CCC1C2", true);
    EXPECT_EQ(sizes(norbornane), (std::vector<std::size_t>{5, 5, 6}));
}

TEST(SSSRTest, Helpers) {
    using Step = SSSR::VertexIndex;
    const SSSR::Path steps{{0, 1}, {1, 2}, {2, 0}};
    EXPECT_EQ(SSSR::ringVertices(steps).elements(), (Ids{2, 0, 1}));
    EXPECT_EQ((Step{3, 4}.description()), "(3, 4)");
    EXPECT_FALSE((Step{3, 4} == Step{4, 3}));

    const SSSR::Matrix triangle{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    EXPECT_EQ(SSSR::bondCount(SSSR::ringVertices(steps), triangle), 3);
    EXPECT_EQ(SSSR::bondCount(platform::OrderedSet<std::int64_t>{0, 1}, triangle), 1);

    const auto matrices = SSSR::pathIncludedMatrices(triangle);
    EXPECT_EQ(matrices.d, (SSSR::Matrix{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}));
    ASSERT_EQ(matrices.pPrime[0][1].size(), 1u); // 0 → 2 → 1 is one bond longer
    const auto candidates = SSSR::ringCandidates(matrices.d, matrices.p, matrices.pPrime);
    ASSERT_EQ(candidates.size(), 6u);
    EXPECT_EQ(candidates.front().size, 3);

    // Distances over a path of three, with INF between unconnected vertices.
    const SSSR::Matrix split{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    const auto apart = SSSR::pathIncludedMatrices(split);
    EXPECT_EQ(apart.d[0][2], SSSR::infinity);
    EXPECT_TRUE(SSSR::ringCandidates(apart.d, apart.p, apart.pPrime).size() == 2);

    // Coverage: a ring containing a chosen ring is covered; an uncovered one raises ring counts.
    std::vector<std::int64_t> ringCounts(4, 0);
    const std::vector<platform::OrderedSet<std::int64_t>> chosen{{0, 1, 2}};
    EXPECT_TRUE(SSSR::isCovered({0, 1, 2, 3}, chosen, {}, {}, {2, 2, 2, 2}, ringCounts));
    EXPECT_EQ(ringCounts, (Ids{0, 0, 0, 0}));
    EXPECT_FALSE(SSSR::isCovered({1, 2, 3}, chosen, {{1, 2}, {2, 3}, {3, 1}}, {{0, 1}}, {2, 2, 2, 2}, ringCounts));
    EXPECT_EQ(ringCounts, (Ids{0, 1, 1, 1}));
    // All steps already chosen (in either direction) and every ring count at its bond count.
    std::vector<std::int64_t> full{2, 2, 2, 2};
    EXPECT_TRUE(SSSR::isCovered({1, 2, 3}, {}, {{1, 2}, {2, 3}}, {{3, 2}, {2, 1}}, {2, 2, 2, 2}, full));
}

TEST(SSSRTest, RemovingRepeatsKeepsFirstOccurrences) {
    const std::vector<int> values{3, 1, 3, 2, 1};
    EXPECT_EQ(smilesdrawer::removingRepeats(values, [](int v) { return v; }), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(smilesdrawer::removingRepeats(values, [](int v) { return v % 2; }), (std::vector<int>{3, 2}));
}

} // namespace
