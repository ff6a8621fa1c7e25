/*
 * Checks the value type ClusterIon and the column codec that stores it in a database. The ion
 * refers to its cluster type by UUID alone, and these tests fix what happens when that UUID or the
 * ion's own is absent. Coding, comparison and array access are tested on plain values; the column
 * tests then wrap the encoded ion in a keyed archive and read it back. Malformed JSON throws,
 * whereas an unreadable column blob gives no ion and a log message.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../../LogCapture.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Clusters/ClusterIon.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"

using namespace chemistry;
using platform::UUID;
namespace ct = chemistry::testing;

TEST(ClusterIon, NewIonHasLengthOneAndNoClusterType) {
    const ClusterIon ion;
    EXPECT_TRUE(ion.uuid);
    EXPECT_EQ(ion.length, 1);
    EXPECT_FALSE(ion.clusterTypeUUID);
    EXPECT_EQ(ion.clusterType(), std::nullopt);
    EXPECT_EQ(ion.clusterName(), "");
    EXPECT_EQ(ion.description(), "(unknown) length: 1");
    EXPECT_TRUE(ClusterIon::migrateClusterIon());

    ClusterIon unnamed(std::nullopt, std::nullopt, 4);
    // Passing no UUID to the constructor still yields one; an ion without it arises only by
    // resetting the field, as the next step does.
    EXPECT_TRUE(unnamed.uuid);
    unnamed.uuid.reset();
    // Without a UUID, id() makes up a new value on every call, so it cannot serve as a stable key
    // for such an ion.
    EXPECT_NE(unnamed.id(), unnamed.id());
    const ClusterType type;
    EXPECT_EQ(ClusterIon(type, 2).clusterTypeUUID, type.uuid);
    // The typed empty optional selects the constructor that takes a cluster type, and the ion then
    // has no type UUID.
    EXPECT_FALSE(ClusterIon(std::optional<ClusterType>(), 2).clusterTypeUUID);
}

TEST(ClusterIon, CodingWritesNullsAndReadsTheirDefaults) {
    ClusterIon ion(std::nullopt, std::nullopt, 3);
    ion.uuid.reset();
    const auto json = nlohmann::json::parse(platform::JSONEncoder().encode(ion));
    // Absent values are written as explicit nulls rather than left out. Comparing parsed JSON
    // keeps the order of the keys out of the test.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"uuid": null, "clusterTypeUUID": null, "length": 3})"));
    const auto decoded = ct::plistRoundTrip(ion);
    // The two nulls are read differently: a missing identifier is replaced by a new one, a missing
    // cluster type stays missing.
    EXPECT_TRUE(decoded.uuid);
    EXPECT_FALSE(decoded.clusterTypeUUID);
    EXPECT_EQ(decoded.length, 3);

    // A negative length passes through both formats unchanged; coding does no range check.
    const ClusterIon full(UUID::random(), UUID::random(), -5);
    for (const auto& copy : {ct::plistRoundTrip(full), ct::jsonRoundTrip(full)}) {
        EXPECT_EQ(copy.uuid, full.uuid);
        EXPECT_EQ(copy.clusterTypeUUID, full.clusterTypeUUID);
        EXPECT_EQ(copy.length, -5);
    }

    const auto typeText = UUID::random().uuidString();
    const auto onlyOldKey = platform::JSONDecoder().decode<ClusterIon>(
        std::string(R"({"clusterType": ")") + typeText + R"(", "length": 2})");
    // The key "clusterType" is ignored, so data that has nothing else loses the link to its type
    // but still decodes.
    EXPECT_FALSE(onlyOldKey.clusterTypeUUID);
    // The length is required and must be a whole number, and a malformed UUID is an error instead
    // of counting as absent.
    EXPECT_THROW(platform::JSONDecoder().decode<ClusterIon>(std::string(R"({"uuid": null})")), platform::DecodingError);
    EXPECT_THROW(platform::JSONDecoder().decode<ClusterIon>(std::string(R"({"length": 1.5})")), platform::DecodingError);
    EXPECT_THROW(platform::JSONDecoder().decode<ClusterIon>(std::string(R"({"length": 1, "clusterTypeUUID": "x"})")),
                 platform::DecodingError);
}

TEST(ClusterIon, EqualityIgnoresTheIdentifierAndOrderFollowsLength) {
    const auto type = UUID::random();
    EXPECT_EQ(ClusterIon(UUID::random(), type, 3), ClusterIon(UUID::random(), type, 3));
    EXPECT_NE(ClusterIon(UUID::random(), type, 3), ClusterIon(UUID::random(), std::nullopt, 3));
    EXPECT_EQ(ClusterIon(UUID::random(), std::nullopt, 3), ClusterIon(UUID::random(), std::nullopt, 3));
    const ClusterIon two(std::nullopt, type, 2), three(std::nullopt, std::nullopt, 3);
    // The two ions have different cluster types, yet the order is settled by 2 against 3.
    EXPECT_TRUE(two < three && two <= three && three > two && three >= two);
    EXPECT_FALSE(two < two);
}

TEST(ClusterIon, ArrayAccessByIdentifier) {
    std::vector<ClusterIon> ions{ClusterIon(), ClusterIon(), ClusterIon()};
    ions[1].uuid.reset();
    // Searching for no identifier finds nothing, even though the middle ion has none either.
    EXPECT_EQ(findClusterIon(ions, std::nullopt), nullptr);
    EXPECT_EQ(findClusterIon(ions, ions[2].uuid), &ions[2]);
    EXPECT_EQ(findClusterIon(ions, UUID::random()), nullptr);

    const auto before = ions;
    // Three calls that must change nothing: an unknown identifier, no replacement, and no
    // identifier to look for.
    replaceClusterIon(ions, UUID::random(), ClusterIon());
    replaceClusterIon(ions, ions[0].uuid, std::nullopt);
    replaceClusterIon(ions, std::nullopt, ClusterIon());
    ASSERT_EQ(ions.size(), 3u);
    // Identifiers are compared because ion equality ignores them and would miss a swapped element.
    for (std::size_t i = 0; i < ions.size(); ++i) EXPECT_EQ(ions[i].uuid, before[i].uuid);

    const ClusterIon replacement(UUID::random(), UUID::random(), 9);
    replaceClusterIon(ions, before[2].uuid, replacement);
    // The element takes over the replacement's identifier, so the old one no longer finds it.
    EXPECT_EQ(ions[2].uuid, replacement.uuid);
    EXPECT_EQ(ions[2].length, 9);
}

TEST(ClusterIonColumn, RoundTripsThroughAKeyedArchiveOfABinaryPropertyList) {
    const ClusterIon ion(UUID::random(), UUID::random(), 6);
    const auto blob = ClusterIonColumn::value(ion);
    const auto root = platform::KeyedUnarchiver::unarchivedObject(blob, {"NSData"});
    ASSERT_TRUE(root.data());
    const std::string magic(root.data()->begin(), root.data()->begin() + 6);
    // The first six bytes of the inner data mark it as a binary property list.
    EXPECT_EQ(magic, "bplist");
    const auto read = ClusterIonColumn::clusterIon(blob);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uuid, ion.uuid);
    EXPECT_EQ(read->clusterTypeUUID, ion.clusterTypeUUID);
    EXPECT_EQ(read->length, 6);
    EXPECT_EQ(ClusterIonColumn::declaredType, "BLOB");
}

TEST(ClusterIonColumn, UnreadableBlobsGiveNoIonAndAreLogged) {
    // An archive without a root is read before the log capture starts, so it does not enter the
    // count at the end.
    const auto empty = platform::KeyedArchiver::archivedData(platform::ArchiveValue(), true);
    EXPECT_EQ(ClusterIonColumn::clusterIon(empty), std::nullopt);

    testsupport::LogCapture log("Chemistry", "ClusterIon");
    const platform::Data garbage{1, 2, 3, 4};
    // Each blob fails one layer deeper or differently: the garbage is no archive, this one holds
    // data that decodes to a string, and the last has text where data is expected.
    const auto notAnIon = platform::KeyedArchiver::archivedData(
        platform::ArchiveValue(platform::PropertyListEncoder().encode(std::string("text"))), true);
    const auto notData = platform::KeyedArchiver::archivedData(platform::ArchiveValue("text"), true);
    for (const auto& blob : {garbage, notAnIon, notData}) EXPECT_EQ(ClusterIonColumn::clusterIon(blob), std::nullopt);
    EXPECT_EQ(log.messages().size(), 3u);
}
