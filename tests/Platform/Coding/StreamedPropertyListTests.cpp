#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Coding/StreamedPropertyList.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "ThreadExecutor.hpp"

namespace platform {
namespace {

using detail::Node;

Node text(std::string value) {
    Node node;
    node.value = std::move(value);
    return node;
}
Node integer(std::int64_t value) {
    Node node;
    node.value = value;
    return node;
}

/// Element i: a dictionary with strings shared by all elements ("kind"), strings of its own,
/// numbers of every width, a null, data and a nested array of `width(i)` numbers.
Node element(std::size_t i, std::size_t width) {
    Node::Object object;
    object["kind"] = text("line");
    object["name"] = text("Element " + std::to_string(i % 7)); // repeats across elements
    object["own"] = text("Only " + std::to_string(i));
    object["unicode"] = text("H\u2082O\u207a " + std::to_string(i % 3));
    object["negative"] = integer(-static_cast<std::int64_t>(i) - 1);
    object["large"].value = std::uint64_t{0xFFFFFFFFFFFFFFF0ull};
    object["real"].value = 0.5 * static_cast<double>(i);
    object["flag"].value = i % 2 == 0;
    object["date"].value = Date(1000.0 + static_cast<double>(i));
    object["bytes"].value = Data(i % 20, static_cast<std::uint8_t>(i));
    object["null"] = Node();
    Node::Array numbers;
    for (std::size_t n = 0; n < width; ++n) numbers.push_back(integer(static_cast<std::int64_t>(n * 300)));
    object["numbers"].value = std::move(numbers);
    Node node;
    node.value = std::move(object);
    return node;
}

/// The whole tree and the tree with placeholders, of `count` elements of the given widths.
struct Trees {
    Node whole, placeholders;
};
Trees trees(std::size_t count, const std::function<std::size_t(std::size_t)>& width) {
    Trees trees;
    for (Node* root : {&trees.whole, &trees.placeholders}) {
        Node::Object object;
        object["a"] = text("first");
        object["own"] = text("Only 3"); // the same string as an element's, written before it
        object["z"] = integer(42);
        Node::Array list;
        for (std::size_t i = 0; i < count; ++i) list.push_back(root == &trees.whole ? element(i, width(i)) : Node());
        object["list"].value = std::move(list);
        root->value = std::move(object);
    }
    return trees;
}

/// The bytes given to an output, put together.
struct Collected final : BinaryPlistOutput {
    std::mutex mutex;
    std::string bytes;
    std::uint64_t written = 0;
    void write(std::uint64_t position, std::string_view part) override {
        const std::lock_guard lock(mutex);
        if (bytes.size() < position + part.size()) bytes.resize(position + part.size());
        bytes.replace(position, part.size(), part);
        written += part.size();
    }
};

// The element counts and widths put the number of objects below and above 256 and 65,536, and
// the first element (from which the reference size is guessed) is small where the others are
// large, so that the list is written once or twice.
TEST(StreamedPropertyList, GivesTheBytesOfTheWholeTree) {
    const auto previous = installExecutors({nullptr, std::make_shared<testsupport::ThreadExecutor>(4)});
    struct Case {
        std::size_t count;
        std::function<std::size_t(std::size_t)> width;
    };
    const Case cases[] = {
        {0, [](std::size_t) { return 0; }},
        {1, [](std::size_t) { return 3; }},
        {10, [](std::size_t) { return 5; }},                                   // below 256 objects
        {14, [](std::size_t i) { return i == 0 ? 0 : 20; }},                   // guessed below, above 256
        {200, [](std::size_t i) { return 300 + i % 5; }},                      // above 65,536, batches
        {70, [](std::size_t i) { return i == 0 ? std::size_t{1} : 950; }},     // guessed below 65,536
    };
    for (const auto& c : cases) {
        const auto [whole, placeholders] = trees(c.count, c.width);
        const auto expected = detail::binaryPlistOfNode(whole);
        const auto streamed = streamedBinaryPlist(placeholders, "list", c.count,
                                                  [&](std::size_t i, Node& node) { node = element(i, c.width(i)); });
        EXPECT_EQ(streamed.data(), expected) << c.count << " elements";
        EXPECT_EQ(streamed.size(), streamed.data().size());

        // The same given part by part to where it goes.
        Collected output;
        const auto size = streamBinaryPlist(placeholders, "list", c.count,
                                            [&](std::size_t i, BinaryPlistObjects& objects) {
                                                return objects.node(element(i, c.width(i)));
                                            },
                                            output);
        EXPECT_EQ(size, expected.size());
        EXPECT_EQ(output.bytes, std::string(expected.begin(), expected.end())) << c.count << " elements, in parts";
        EXPECT_EQ(output.written, expected.size()) << "each byte once";
    }
    installExecutors(previous);
}

TEST(StreamedPropertyList, AnOutputThatFailsEndsTheList) {
    const auto previous = installExecutors({nullptr, std::make_shared<testsupport::ThreadExecutor>(4)});
    const auto [whole, placeholders] = trees(400, [](std::size_t) { return 300; });
    struct Failing final : BinaryPlistOutput {
        std::atomic<int> parts{0};
        void write(std::uint64_t, std::string_view) override {
            if (++parts == 5) throw FileError("full");
        }
    } output;
    EXPECT_THROW(streamBinaryPlist(placeholders, "list", 400,
                                   [&](std::size_t i, BinaryPlistObjects& objects) { return objects.node(element(i, 300)); },
                                   output),
                 FileError);
    installExecutors(previous);
}

TEST(StreamedPropertyList, AnElementThatCannotBeEncodedFailsTheList) {
    const auto [whole, placeholders] = trees(3, [](std::size_t) { return 1; });
    EXPECT_THROW(streamedBinaryPlist(placeholders, "list", 3,
                                     [](std::size_t i, Node& node) {
                                         if (i == 2) throw EncodingError({}, "no");
                                         node = element(i, 1);
                                     }),
                 EncodingError);
    // Malformed UTF-8 is the writer's own error, as for the whole tree.
    EXPECT_THROW(streamedBinaryPlist(placeholders, "list", 1, [](std::size_t, Node& node) { node = text("\xff"); }),
                 EncodingError);
}

TEST(ChunkedBytes, PatchesAndPartsAcrossTheBoundaryOfTwoParts) {
    ChunkedBytes bytes;
    const std::string block(5u << 20, 'a');
    bytes.append(block.data(), block.size());
    bytes.append(block.data(), block.size()); // crosses the first part's end (8 MiB)
    const std::size_t boundary = std::size_t{8} << 20;
    bytes.patch(boundary - 2, "wxyz", 4);
    EXPECT_EQ(bytes.contiguous(boundary - 2, 4), nullptr);
    ASSERT_NE(bytes.contiguous(boundary, 2), nullptr);
    EXPECT_EQ(std::string(bytes.contiguous(boundary, 2), 2), "yz");
    std::size_t total = 0, parts = 0;
    bytes.forEachPart([&](std::string_view part) {
        total += part.size();
        ++parts;
    });
    EXPECT_EQ(total, 10u << 20);
    EXPECT_EQ(parts, 2u);
    const auto all = bytes.data();
    EXPECT_EQ(std::string(all.begin() + static_cast<std::ptrdiff_t>(boundary - 3), all.begin() + static_cast<std::ptrdiff_t>(boundary + 3)),
              "awxyza");
}

TEST(KeyedArchiveOfData, TheFrameAroundTheBytesIsTheArchiveOfTheData) {
    for (const std::size_t length : {0u, 1u, 14u, 15u, 200u, 255u, 256u, 65535u, 65536u, 70000u}) {
        Data data(length);
        for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
        const auto [prefix, suffix] = KeyedArchiver::dataArchiveFrame(length);
        Data framed = prefix;
        framed.insert(framed.end(), data.begin(), data.end());
        framed.insert(framed.end(), suffix.begin(), suffix.end());
        const auto archived = KeyedArchiver::archivedData(ArchiveValue(data));
        EXPECT_EQ(framed, archived) << length << " bytes";

        // Read back in place: the view lies in the archive's own bytes.
        const std::string_view bytes(reinterpret_cast<const char*>(archived.data()), archived.size());
        const auto view = KeyedUnarchiver::rootDataView(bytes);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->data(), bytes.data() + prefix.size());
        EXPECT_EQ(Data(view->begin(), view->end()), data);
    }
}

TEST(KeyedArchiveOfData, ARootOfAnotherKindIsNotReadInPlace) {
    const auto ofString = KeyedArchiver::archivedData(ArchiveValue(std::string("text")));
    EXPECT_FALSE(KeyedUnarchiver::rootDataView({reinterpret_cast<const char*>(ofString.data()), ofString.size()}));
    EXPECT_FALSE(KeyedUnarchiver::rootDataView("bplist00 and then nothing of use"));
    EXPECT_FALSE(KeyedUnarchiver::rootDataView("<?xml version=\"1.0\"?>"));
    // A plain property list that holds data is no archive.
    const auto plain = PlistValue(Data{1, 2, 3}).toBinary();
    EXPECT_FALSE(KeyedUnarchiver::rootDataView({reinterpret_cast<const char*>(plain.data()), plain.size()}));
}

} // namespace
} // namespace platform
