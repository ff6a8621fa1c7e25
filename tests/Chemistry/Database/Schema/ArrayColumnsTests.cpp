/*
 * Round-trips lists of doubles and UUIDs through the blobs stored in database columns. A blob is
 * nested: a keyed archive whose root is a data object, whose bytes are in turn a binary property
 * list with the list under "array" or "uuids". innerPlist peels off both layers so that the tests
 * can check the stored form separately from fromColumnValue. Reading has three outcomes: a list
 * that may be empty, an absent value, or a platform::Error.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/Error.hpp"

using namespace chemistry;

namespace {

/// The property list inside a column blob, checking the keyed-archive layering on the way.
platform::PlistValue innerPlist(const platform::Data& blob) {
    const auto outer = platform::PlistValue::fromBytes(blob);
    // EXPECT rather than ASSERT, because the fatal gtest macros need a function that returns void.
    EXPECT_EQ(outer.find("$archiver")->asString(), "NSKeyedArchiver");
    EXPECT_EQ(outer.find("$version")->asInteger(), 100000);
    const auto root = platform::KeyedUnarchiver::unarchivedObject(blob, {"NSData"});
    EXPECT_NE(root.data(), nullptr);
    const std::string inner(root.data()->begin(), root.data()->end());
    EXPECT_EQ(inner.substr(0, 8), "bplist00");
    return platform::PlistValue::fromBytes(*root.data());
}

TEST(DoubleArrayColumn, ReadsBackBitForBitInOrder) {
    const std::vector<double> values{-0.0, 0.0, -1.5, std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::denorm_min(), -1e-300, 3.2};
    const auto blob = DoubleArray(values).columnValue();
    const auto plist = innerPlist(blob);
    ASSERT_EQ(plist.asDictionary().size(), 1u);
    const auto& stored = plist.find("array")->asArray();
    ASSERT_EQ(stored.size(), values.size());
    // Entry 1 is 0.0, a whole number that must still be stored as a real and not as an integer.
    EXPECT_TRUE(stored[1].isReal());
    const auto back = DoubleArray::fromColumnValue(blob);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->array().size(), values.size());
    // Bits are compared because == treats -0.0 and 0.0 as equal, so a lost sign in entry 0 would
    // pass unnoticed.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back->array()[i]), std::bit_cast<std::uint64_t>(values[i])) << i;
}

TEST(ArrayColumns, EmptyListsAreStoredAndReadBackAsEmptyNotAbsent) {
    const auto doubles = DoubleArray(std::vector<double>{}).columnValue();
    EXPECT_TRUE(innerPlist(doubles).find("array")->asArray().empty());
    ASSERT_TRUE(DoubleArray::fromColumnValue(doubles));
    EXPECT_TRUE(DoubleArray::fromColumnValue(doubles)->array().empty());

    const auto uuids = UUIDArray(std::vector<platform::UUID>{}).columnValue();
    EXPECT_TRUE(innerPlist(uuids).find("uuids")->asArray().empty());
    ASSERT_TRUE(UUIDArray::fromColumnValue(uuids));
    EXPECT_TRUE(UUIDArray::fromColumnValue(uuids)->uuids().empty());
}

TEST(UUIDArrayColumn, StoresUpperCaseTextsInOrderWithRepeats) {
    const platform::UUID a, b;
    // Two distinct ids give three entries: a reader or writer that removed duplicates or sorted
    // them would break the comparisons below.
    const std::vector<platform::UUID> list{b, a, b};
    const auto blob = UUIDArray(list).columnValue();
    const auto plist = innerPlist(blob);
    const auto& stored = plist.find("uuids")->asArray();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].asString(), b.uuidString());
    EXPECT_EQ(stored[1].asString(), a.uuidString());
    EXPECT_EQ(UUIDArray::fromColumnValue(blob)->uuids(), list);
}

TEST(ArrayColumns, UnreadableBlobsAreErrorsAndANilRootIsAbsent) {
    // Each record's blob read as the other fails on the missing key.
    EXPECT_THROW(UUIDArray::fromColumnValue(DoubleArray({1.0}).columnValue()), platform::Error);
    EXPECT_THROW(DoubleArray::fromColumnValue(UUIDArray({platform::UUID()}).columnValue()), platform::Error);
    // Plain text is no archive, and neither is the empty blob two lines down; an empty blob is an
    // error, not an empty list.
    const platform::Data garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
    EXPECT_THROW(UUIDArray::fromColumnValue(garbage), platform::Error);
    EXPECT_THROW(DoubleArray::fromColumnValue({}), platform::Error);
    // An archive whose root is a string, not a data object.
    EXPECT_THROW(UUIDArray::fromColumnValue(platform::KeyedArchiver::archivedData(platform::ArchiveValue("x"))),
                 platform::Error);
    // A data object holding no property list.
    EXPECT_THROW(UUIDArray::fromColumnValue(platform::KeyedArchiver::archivedData(platform::ArchiveValue(garbage))),
                 platform::Error);
    // This archive is well formed and only its root is nil, so the result is an empty optional and
    // nothing is thrown.
    EXPECT_FALSE(UUIDArray::fromColumnValue(platform::KeyedArchiver::archivedData(platform::ArchiveValue(nullptr))));
}

} // namespace
