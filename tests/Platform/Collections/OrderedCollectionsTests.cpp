#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Collections/OrderedMap.hpp"
#include "Platform/Collections/OrderedSet.hpp"
#include "Platform/Collections/PartedIndex.hpp"

namespace {

TEST(OrderedSetTest, KeepsFirstInsertionOrderThroughReinsertionAndRemoval) {
    platform::OrderedSet<int> set;
    EXPECT_EQ(set.append(4), std::make_pair(true, std::size_t(0)));
    EXPECT_EQ(set.append(2), std::make_pair(true, std::size_t(1)));
    EXPECT_EQ(set.append(9), std::make_pair(true, std::size_t(2)));
    // Inserting again changes nothing and reports the old position.
    EXPECT_EQ(set.append(4), std::make_pair(false, std::size_t(0)));
    EXPECT_EQ(set.elements(), (std::vector<int>{4, 2, 9}));

    EXPECT_TRUE(set.remove(4));
    EXPECT_FALSE(set.remove(4));
    EXPECT_EQ(set.elements(), (std::vector<int>{2, 9}));
    // Positions after the removed element move up; a re-inserted element goes to the end.
    EXPECT_EQ(set.indexOf(9), std::size_t(1));
    set.append(4);
    EXPECT_EQ(set.elements(), (std::vector<int>{2, 9, 4}));
    EXPECT_TRUE(set.contains(4));
    EXPECT_FALSE(set.indexOf(7).has_value());

    EXPECT_EQ(set, (platform::OrderedSet<int>{2, 9, 4}));
    EXPECT_FALSE(set == (platform::OrderedSet<int>{4, 2, 9})); // same elements, other order
    set.removeAll();
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(2));
}

TEST(OrderedMapTest, KeepsEntriesInKeyInsertionOrder) {
    platform::OrderedMap<std::string, int> map;
    EXPECT_TRUE(map.insertOrAssign("1H0", 1));
    EXPECT_TRUE(map.insertOrAssign("0O-1", 2));
    EXPECT_TRUE(map.insertOrAssign("3C0", 3));
    // Assigning to a present key replaces the value in place.
    EXPECT_FALSE(map.insertOrAssign("1H0", 10));
    map["0O-1"] += 5;
    map["2N0"];
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"1H0", "0O-1", "3C0", "2N0"}));
    EXPECT_EQ(*map.find("1H0"), 10);
    EXPECT_EQ(*map.find("0O-1"), 7);
    EXPECT_EQ(*map.find("2N0"), 0);
    EXPECT_EQ(map.find("9X0"), nullptr);

    EXPECT_EQ(map.remove("0O-1"), 7);
    EXPECT_FALSE(map.remove("0O-1").has_value());
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"1H0", "3C0", "2N0"}));
    EXPECT_EQ(map.indexOf("2N0"), std::size_t(2 - 0));
    map.insertOrAssign("0O-1", 1);
    EXPECT_EQ(map.entry(3).first, "0O-1");

    // A sorted copy is ordered by key; look-ups follow the new positions.
    auto sorted = map;
    sorted.sortByKey();
    EXPECT_EQ(sorted.keys(), (std::vector<std::string>{"0O-1", "1H0", "2N0", "3C0"}));
    EXPECT_EQ(sorted.indexOf("3C0"), std::size_t(3));
    EXPECT_EQ(*sorted.find("1H0"), 10);
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"1H0", "3C0", "2N0", "0O-1"}));
    EXPECT_FALSE(sorted == map);
}

TEST(PartedIndexTest, FindsEveryKeyAcrossPartsByItsFirstValue) {
    platform::PartedIndex<int, int> index(3);
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find(1), nullptr);
    for (int key = 0; key < 10; ++key) index.add(key, key * 10);
    index.add(4, 99); // in a later part than its first
    index.add(9, 98); // in the same part as its first
    for (int key = 0; key < 10; ++key) {
        ASSERT_NE(index.find(key), nullptr) << key;
        EXPECT_EQ(*index.find(key), key * 10) << key;
    }
    EXPECT_EQ(index.find(10), nullptr);
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find(4), nullptr);
}

} // namespace
