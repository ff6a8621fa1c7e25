/*
 * Checks a named time interval with a replacement amplitude: its equality, copying, coding to and
 * from keyed and JSON forms, and overwriting of samples. A separate case covers the synchronized
 * box, whose instances share a queue. Equality leaves the flat amplitude out, so the copy and
 * round-trip tests compare that field separately.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Waveforms/ArtefactDefinition.hpp"
#include "Waveforms/Synchronized.hpp"

using platform::UUID;
using waveforms::ArtefactDefinition;
using waveforms::Synchronized;

TEST(WaveformBoxes, ShareOneQueueAcrossThreadsAndPublishWrites) {
    std::shared_ptr<Synchronized<int>> a, b;
    // Building the boxes on two threads lets the first use of the shared queue happen
    // concurrently. Both joins must come before a and b are read.
    std::thread first([&] { a = std::make_shared<Synchronized<int>>(1); });
    std::thread second([&] { b = std::make_shared<Synchronized<int>>(2); });
    first.join();
    second.join();
    EXPECT_EQ(a->syncQueue(), b->syncQueue());
    EXPECT_EQ(a->syncQueue()->label(), "Instruments.synchronized.queue");

    std::thread writer([&] { a->setWrappedValue(42); });
    writer.join();
    EXPECT_EQ(a->wrappedValue(), 42);
    a->modify([](int& value) { value += 1; });
    EXPECT_EQ(a->wrappedValue(), 43);
}

TEST(ArtefactDefinition, EqualityAndHashIgnoreTheFlatAmplitude) {
    const UUID id;
    ArtefactDefinition a(id, "ring", 1.0, 2.0, 0.5f), b(id, "ring", 1.0, 2.0, 7.0f);
    EXPECT_TRUE(a == b);
    // Equal values must hash alike, or unordered containers would fail to match them.
    EXPECT_EQ(std::hash<ArtefactDefinition>()(a), std::hash<ArtefactDefinition>()(b));
    b.setName("other");
    EXPECT_FALSE(a == b);
    // Only the identifier differs here, so it alone is enough to make two definitions unequal.
    ArtefactDefinition c(UUID(), "ring", 1.0, 2.0, 0.5f);
    EXPECT_FALSE(a == c);
}

TEST(ArtefactDefinition, CopyIsIndependentAndSelfCopyChangesNothing) {
    ArtefactDefinition original(UUID(), "ring", 1.0, 2.0, 0.5f);
    auto copy = original.copy();
    EXPECT_TRUE(*copy == original);
    EXPECT_EQ(copy->flatAmplitude(), 0.5f);
    copy->setEnd(9.0);
    copy->modifyName([](std::string& name) { name += "-2"; });
    EXPECT_EQ(original.end(), 2.0);
    EXPECT_EQ(original.name(), "ring");
    EXPECT_EQ(copy->name(), "ring-2");

    // Source and target are the same object, so name and end must survive being copied onto
    // themselves.
    original.copy(original);
    EXPECT_EQ(original.name(), "ring");
    EXPECT_EQ(original.end(), 2.0);

    std::vector<std::shared_ptr<ArtefactDefinition>> list{copy};
    // The list holds only the renamed copy, yet the original's identifier finds it: copying keeps
    // the uuid, and the lookup ignores the edited fields.
    EXPECT_TRUE(waveforms::contains(list, original.uuid()));
    EXPECT_FALSE(waveforms::contains(list, UUID()));
}

TEST(ArtefactDefinition, KeyedAndJSONFormsRoundTrip) {
    ArtefactDefinition original(UUID(), "ring", 1.5, 2.5, 0.25f);
    const auto plist = platform::PropertyListEncoder().encodeToValue(original);
    ASSERT_TRUE(plist.isDictionary());
    std::set<std::string> keys;
    for (const auto& [key, value] : plist.asDictionary()) keys.insert(key);
    // Comparing whole sets makes an added, missing or renamed key fail, whatever the dictionary's
    // order.
    EXPECT_EQ(keys, (std::set<std::string>{"uuid", "start", "end", "name", "flatAmplitude"}));
    const auto fromPlist = platform::PropertyListDecoder().decode<ArtefactDefinition>(plist);
    EXPECT_TRUE(fromPlist == original);
    EXPECT_EQ(fromPlist.flatAmplitude(), 0.25f);

    const auto json = original.jsonString();
    ASSERT_TRUE(json);
    const auto fromJSON = ArtefactDefinition::fromJSONString(json);
    ASSERT_TRUE(fromJSON);
    EXPECT_TRUE(*fromJSON == original);
    EXPECT_EQ(fromJSON->flatAmplitude(), 0.25f);
}

TEST(ArtefactDefinition, JSONWithOptionalKeysMissingOrBrokenText) {
    // Without a flatAmplitude key the value is 0, and without a uuid key a fresh one is made, so
    // decoding the same text twice gives different identifiers.
    const auto minimal = ArtefactDefinition::fromJSONString(std::string(R"({"start": 1, "end": 2, "name": "x"})"));
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->flatAmplitude(), 0.0f);
    const auto other = ArtefactDefinition::fromJSONString(std::string(R"({"start": 1, "end": 2, "name": "x"})"));
    EXPECT_NE(minimal->uuid(), other->uuid());

    // Absent text gives null, while malformed text, a missing name or a wrongly typed start
    // throws.
    EXPECT_EQ(ArtefactDefinition::fromJSONString(std::nullopt), nullptr);
    EXPECT_THROW(ArtefactDefinition::fromJSONString(std::string(R"({"start": 1, "end": 2})")),
                 platform::DecodingError);
    EXPECT_THROW(ArtefactDefinition::fromJSONString(std::string("not json")), platform::DecodingError);
    EXPECT_THROW(ArtefactDefinition::fromJSONString(std::string(R"({"start": "a", "end": 2, "name": "x"})")),
                 platform::DecodingError);
}

TEST(ArtefactDefinition, OlderDictionaryForm) {
    // Unlike JSON decoding, this form accepts missing keys and falls back to 0 and "?".
    const ArtefactDefinition empty(platform::PlistValue::Dictionary{});
    EXPECT_EQ(empty.start(), 0.0);
    EXPECT_EQ(empty.end(), 0.0);
    EXPECT_EQ(empty.name(), "?");

    platform::PlistValue::Dictionary dictionary{
        {"start", platform::PlistValue(std::int64_t(3))}, {"end", platform::PlistValue(4.5)},
        {"name", platform::PlistValue(std::int64_t(7))}};
    // The integer 3 is read as 3.0, but the integer 7 is not turned into text, so the name falls
    // back to "?".
    const ArtefactDefinition read(dictionary);
    EXPECT_EQ(read.start(), 3.0);
    EXPECT_EQ(read.end(), 4.5);
    EXPECT_EQ(read.name(), "?");
    EXPECT_EQ(read.flatAmplitude(), 0.0f);
}

TEST(ArtefactDefinition, ApplyReplacesSamplesInsideTheClosedInterval) {
    ArtefactDefinition definition(UUID(), "ring", 1.0, 3.0, 2.0f);
    const std::vector<double> times{0, 1, 2, 3, 4};
    std::vector<float> amplitudes{9, 9, 9, 9, 9};
    // The last argument is subtracted from the flat amplitude: 2.0 - 0.5 = 1.5, written at times
    // 1, 2 and 3, both ends included.
    definition.apply(amplitudes, times, 0.5f);
    EXPECT_EQ(amplitudes, (std::vector<float>{9, 1.5f, 1.5f, 1.5f, 9}));

    std::vector<float> untouched{9, 9};
    definition.apply(untouched, {5, 6});
    EXPECT_EQ(untouched, (std::vector<float>{9, 9}));

    // Fewer amplitudes than times: only the indices present are written.
    std::vector<float> shorter{9, 9};
    // Index 0 lies before the interval; index 1 gets the full 2, since an omitted offset subtracts
    // nothing.
    definition.apply(shorter, times);
    EXPECT_EQ(shorter, (std::vector<float>{9, 2}));
}
