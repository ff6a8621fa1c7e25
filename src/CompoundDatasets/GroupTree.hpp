#pragma once

// The groups and attributes of an HDF5 file that a reader asked for, as plain values.
//
// A `GroupPlan` says which attributes of a group to read (and in which memory type) and which
// member groups to descend into; `readGroupTree` walks a file by such a plan and gives a
// `GroupTree`. Both travel between processes in a checked binary form (`encode…`/`decode…`):
// files from outside are read by a separate reader program (see `IsolatedReader.hpp`), so that
// a damaged file that hangs or breaks the HDF5 library cannot hang or break this program.
//
//     compounddatasets::GroupPlan plan;
//     plan.member("Info").attribute("version", compounddatasets::AttributeKind::integers);
//     const auto tree = compounddatasets::readGroupTree(path, plan);   // in this process
//     const auto* info = tree.root.member("Info");
//
// Failures of the library while reading an attribute or listing a group are kept in the tree
// (not thrown), so that the reader of the tree meets them exactly where it asks for the value.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CompoundDatasets/CompoundDatasetError.hpp"

namespace compounddatasets {

/// The memory type an attribute is read into: every element as a 64-bit signed integer, as a
/// 64-bit float, or as text (only the first element is kept).
enum class AttributeKind : std::uint8_t { integers = 1, reals = 2, text = 3 };

/// What to read of one group.
struct GroupPlan {
    struct Member;

    std::vector<std::pair<std::string, AttributeKind>> attributes;
    /// Member groups by name, each with its own plan; a member that does not open as a group is
    /// left out of the tree.
    std::vector<Member> members;
    /// When set, every member of the group (in increasing name order) is read with this plan;
    /// members that are no groups are left out.
    std::shared_ptr<GroupPlan> everyMember;
    /// The members read by `everyMember` count as units of the reading's progress.
    bool countsProgress = false;

    GroupPlan& attribute(std::string name, AttributeKind kind) {
        attributes.emplace_back(std::move(name), kind);
        return *this;
    }
    /// The plan of the member group `name` (added when new).
    GroupPlan& member(const std::string& name);
};

struct GroupPlan::Member {
    std::string name;
    GroupPlan plan;
};

/// One attribute as read; an attribute that does not exist is not in the tree at all.
struct AttributeRead {
    enum class State : std::uint8_t {
        /// It exists but the library cannot open it.
        unopenable = 1,
        /// Its elements were read (possibly none).
        read = 2,
        /// The library failed to read it (or it holds more than a reader accepts); `failure`
        /// says why.
        failed = 3,
    };
    State state = State::read;
    AttributeKind kind = AttributeKind::integers;
    std::vector<std::int64_t> integers;
    std::vector<double> reals;
    /// The first element of a text attribute; none when it has no element.
    std::optional<std::string> text;
    std::string failure;

    friend bool operator==(const AttributeRead&, const AttributeRead&) = default;
};

/// One group as read.
struct GroupNode {
    struct Member;

    std::vector<std::pair<std::string, AttributeRead>> attributes;
    /// The member groups that were read, fixed members first, then the listed ones in order.
    std::vector<Member> members;
    /// Set when the library failed to list the members.
    std::optional<std::string> listingFailure;

    const AttributeRead* attribute(const std::string& name) const;
    const GroupNode* member(const std::string& name) const;

    friend bool operator==(const GroupNode&, const GroupNode&);
};

struct GroupNode::Member {
    std::string name;
    GroupNode node;

    friend bool operator==(const Member&, const Member&) = default;
};

inline bool operator==(const GroupNode& a, const GroupNode& b) {
    return a.attributes == b.attributes && a.members == b.members && a.listingFailure == b.listingFailure;
}

/// A file as read: whether it opened as an HDF5 file, and its root group.
struct GroupTree {
    bool opened = false;
    GroupNode root;

    friend bool operator==(const GroupTree&, const GroupTree&) = default;
};

/// Reports progress: units done, units in all.
using ReadProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

/// Longest text an attribute may hold; longer text is a failed read.
inline constexpr std::size_t maximumTextBytes = std::size_t{1} << 20;
/// Most elements an attribute may hold; more is a failed read, refused before anything is
/// allocated.
inline constexpr std::int64_t maximumAttributeElements = std::int64_t{1} << 24;

/// Reads the file by the plan in this process (under the library lock). A file that is no HDF5
/// file or does not open gives a tree that is not `opened`. `progress` (may be empty) is called
/// after each member counted by `GroupPlan::countsProgress`.
GroupTree readGroupTree(const std::filesystem::path& path, const GroupPlan& plan, const ReadProgress& progress = {});

/// The binary forms. Decoding throws CompoundDatasetError (ioFailure) for bytes that are not
/// exactly one well-formed value.
std::vector<std::uint8_t> encodePlan(const GroupPlan& plan);
GroupPlan decodePlan(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> encodeTree(const GroupTree& tree);
GroupTree decodeTree(const std::uint8_t* data, std::size_t size);

} // namespace compounddatasets
