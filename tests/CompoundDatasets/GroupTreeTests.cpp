/*
 * Tests the binary forms exchanged with the isolated reader: trees and plans with their encoders
 * and decoders, and the frames that carry progress, the resulting tree or a failure message.
 * Damaged input has to end in an exception, CompoundDatasetError from decodeTree() and
 * ReaderRefusal from decodeReaderOutput(), the latter with an exact reason. The last test checks
 * how the limits of a read follow from the file size and the time setting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CompoundDatasets/GroupTree.hpp"
#include "CompoundDatasets/IsolatedReader.hpp"

namespace compounddatasets {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Combines integer, real and text attributes, unreadable ones, an empty group and a group that
// could not be listed, so that one round trip covers these different cases.
GroupTree sampleTree() {
    GroupTree tree;
    tree.opened = true;
    AttributeRead integers;
    integers.kind = AttributeKind::integers;
    integers.integers = {-1, 0, INT64_MAX};
    AttributeRead reals;
    reals.kind = AttributeKind::reals;
    reals.reals = {0.25, -1e300};
    AttributeRead text;
    text.kind = AttributeKind::text;
    // The explicit length 7 keeps the NUL inside the text; built from the pointer alone, the
    // string would end after "Run ".
    text.text = std::string("Run \0 7", 7);
    AttributeRead noText;
    noText.kind = AttributeKind::text;
    AttributeRead unopenable;
    unopenable.state = AttributeRead::State::unopenable;
    AttributeRead failed;
    failed.state = AttributeRead::State::failed;
    failed.kind = AttributeKind::reals;
    failed.failure = "Failed to read attribute \"x\"";
    GroupNode spectrum;
    spectrum.attributes = {{"n", integers}, {"r", reals}, {"t", text}, {"e", noText}, {"u", unopenable}, {"x", failed}};
    GroupNode spectra;
    spectra.members = {{"1:A", spectrum}, {"2:B", GroupNode{}}};
    GroupNode broken;
    broken.listingFailure = "Failed to list group members: damaged";
    tree.root.members = {{"Spectra", spectra}, {"Broken", broken}};
    return tree;
}

Bytes frames(const std::vector<std::pair<char, Bytes>>& parts) {
    Bytes bytes;
    for (const auto& [kind, payload] : parts) {
        const auto frame = encodeReaderFrame(kind, payload);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Payload of a progress frame: two 64-bit numbers, least significant byte first, `done` in bytes 0
// to 7 and `total` in bytes 8 to 15. progress(3, 2) has 3 in byte 0 and 2 in byte 8.
Bytes progress(std::uint64_t done, std::uint64_t total) {
    Bytes payload(16);
    for (int i = 0; i < 8; ++i) {
        payload[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(done >> (8 * i));
        payload[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(total >> (8 * i));
    }
    return payload;
}

TEST(GroupTreeTest, TreesAndPlansSurviveTheirBinaryForm) {
    const GroupTree tree = sampleTree();
    const Bytes bytes = encodeTree(tree);
    EXPECT_EQ(decodeTree(bytes.data(), bytes.size()), tree);

    GroupPlan plan;
    plan.member("Info").attribute("version", AttributeKind::integers);
    auto every = std::make_shared<GroupPlan>();
    every->attribute("title", AttributeKind::text).member("Mass Lines").attribute("area", AttributeKind::reals);
    plan.member("Spectra").everyMember = every;
    // The repeated member("Spectra") has to return the entry made before, so that both settings
    // end up in members[1].
    plan.member("Spectra").countsProgress = true;
    const Bytes planBytes = encodePlan(plan);
    const GroupPlan back = decodePlan(planBytes.data(), planBytes.size());
    EXPECT_EQ(encodePlan(back), planBytes);
    ASSERT_TRUE(back.members[1].plan.everyMember);
    EXPECT_TRUE(back.members[1].plan.countsProgress);
}

TEST(GroupTreeTest, MalformedTreesAreRefused) {
    const Bytes good = encodeTree(sampleTree());
    std::vector<std::pair<std::string, Bytes>> cases;
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, good.size() / 2, good.size() - 1})
        cases.emplace_back("cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    Bytes trailing = good;
    trailing.push_back(0);
    cases.emplace_back("a trailing byte", trailing);
    Bytes plan = good;
    plan[0] = 'P';
    cases.emplace_back("a plan's tag", plan);
    // The root's attribute count claims more than the bytes can hold.
    Bytes count = good;
    // Four bytes of 0xFF make a count of 4294967295, which must end in CompoundDatasetError and
    // not in an attempt to allocate that much.
    count[2] = count[3] = count[4] = count[5] = 0xFF;
    cases.emplace_back("a huge count", count);
    // Groups nested deeper than any plan: each level one member named "g".
    Bytes deep{0x54, 1};
    for (int level = 0; level < 40; ++level) {
        const std::uint8_t member[] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'g'};
        deep.insert(deep.end(), std::begin(member), std::end(member));
    }
    cases.emplace_back("deep nesting", deep);
    for (const auto& [what, bytes] : cases) EXPECT_THROW(decodeTree(bytes.data(), bytes.size()), CompoundDatasetError) << what;
}

TEST(ReaderOutputTest, WellFormedFramesGiveTheTreeAndTheProgress) {
    const GroupTree tree = sampleTree();
    const Bytes output = frames({{'p', progress(0, 2)}, {'p', progress(2, 2)}, {'t', encodeTree(tree)}});
    std::vector<std::uint64_t> done;
    // The cap of 1 << 20 is 1048576 bytes. The callback receives the progress frames in the order
    // they were sent.
    EXPECT_EQ(decodeReaderOutput(output.data(), output.size(), 1 << 20,
                                 [&](std::uint64_t d, std::uint64_t) { done.push_back(d); }),
              tree);
    EXPECT_EQ(done, (std::vector<std::uint64_t>{0, 2}));
}

TEST(ReaderOutputTest, EveryDeviationIsARefusalWithItsReason) {
    const Bytes tree = encodeTree(sampleTree());
    Bytes bigHeader = frames({{'t', {}}});
    // Byte 0 is the kind and bytes 1 to 8 are the length, so this sets the length's highest byte.
    // No payload follows, yet the cap is the expected reason: the length must be checked before
    // the payload is looked for.
    bigHeader[8] = 0x7F; // a length of about 2^62
    // The newline comes back as a space in the reason, which keeps the message on one line.
    const std::string failure = "it ran out of memory\n";
    // The reasons are compared as exact texts: 120 is the character code of 'x', 15 bytes are one
    // short of a progress payload, and for a malformed tree the decoder's own message follows in
    // parentheses.
    const std::vector<std::tuple<std::string, Bytes, std::string>> cases{
        {"nothing", {}, "the reader sent no result"},
        {"a cut header", Bytes{'t', 1, 0}, "the reader's output ends in the middle of a frame"},
        {"a cut tree", [&] { auto b = frames({{'t', tree}}); b.pop_back(); return b; }(),
         "the reader's output ends in the middle of a frame"},
        {"an unknown kind", frames({{'x', {}}}), "the reader sent a frame of unknown kind 120"},
        {"a short progress", frames({{'p', Bytes(15)}}), "the reader sent a malformed progress frame"},
        {"progress past its total", frames({{'p', progress(3, 2)}}), "the reader sent a malformed progress frame"},
        {"a tree over the cap", bigHeader, "the reader's result is larger than 1048576 bytes"},
        {"data after the tree", frames({{'t', tree}, {'p', progress(1, 1)}}), "the reader sent data after its result"},
        {"a malformed tree", frames({{'t', Bytes{0x54, 1}}}),
         "the reader's result is malformed (Malformed reader data: it ends early)"},
        {"the reader's failure", frames({{'f', Bytes(failure.begin(), failure.end())}}),
         "the reader failed: it ran out of memory "},
    };
    for (const auto& [what, bytes, reason] : cases) {
        try {
            (void)decodeReaderOutput(bytes.data(), bytes.size(), 1 << 20);
            // Not fatal, so one accepted case does not hide the cases after it.
            ADD_FAILURE() << what << " was accepted";
        } catch (const ReaderRefusal& refusal) {
            EXPECT_EQ(refusal.reason(), reason) << what;
            EXPECT_EQ(std::string(refusal.what()), "The file could not be read: " + reason) << what;
        }
    }
}

TEST(ReaderOutputTest, LimitsGrowWithTheFile) {
    const auto small = IsolatedReadLimits::forSize(1000, 5.0);
    EXPECT_EQ(small.timeLimit, std::chrono::milliseconds(5000));
    const auto large = IsolatedReadLimits::forSize(IsolatedReadLimits::bytesPerTimeStep * 3, 5.0);
    // Three time steps come on top of the base time: 5000 ms * (1 + 3) = 20000 ms.
    EXPECT_EQ(large.timeLimit, std::chrono::milliseconds(20000));
    EXPECT_GE(large.maximumTreeBytes, 8 * IsolatedReadLimits::bytesPerTimeStep * 3);
    // A setting of nothing or less still gives the reader a moment.
    EXPECT_EQ(IsolatedReadLimits::forSize(0, 0.0).timeLimit, std::chrono::milliseconds(100));
    // NaN is neither below nor above the 100 ms floor, so it needs a result of its own, 5000 ms.
    EXPECT_EQ(IsolatedReadLimits::forSize(0, std::nan("")).timeLimit, std::chrono::milliseconds(5000));
    // The address space limit is optional; where it is set, it is the base plus four times the
    // file size, here 4 * 1000 = 4000 bytes.
    if (small.addressSpace) {
        EXPECT_EQ(*small.addressSpace, IsolatedReadLimits::baseAddressSpace + 4000);
    }
}

} // namespace
} // namespace compounddatasets
