#pragma once

// Read-only access to the groups and attributes of an HDF5 data-set file, as read by a
// `compounddatasets::GroupPlan` into a group tree (in this process, or in the isolated reader
// for files from outside; see CompoundDatasets/IsolatedReader.hpp).
//
// Attribute readers give none for an attribute that does not exist (or, except for flags, has
// no element) and throw HDF5Error (unknownError) when the library failed to read it, a stored
// type that cannot be converted into the wanted kind included. Each checks `stop` first and
// throws platform::CancellationError once a stop is requested. An attribute the plan did not
// read counts as missing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "CompoundDatasets/GroupTree.hpp"
#include "CustomUnits/Polarity.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// One group (or the root) of a read file; keeps the whole tree alive.
class H5Group {
public:
    H5Group(std::shared_ptr<const compounddatasets::GroupTree> tree, const compounddatasets::GroupNode* node)
        : tree_(std::move(tree)), node_(node) {}

    /// Whether the group has a member group of this name.
    bool hasMember(const std::string& name) const { return node_->member(name) != nullptr; }
    /// The member group of this name; none when it is missing or no group.
    std::optional<H5Group> memberGroup(const std::string& name) const;
    /// The names of the member groups in the library's name index order (increasing); throws
    /// HDF5Error when the library failed to list them.
    std::vector<std::string> memberNames() const;

    std::optional<std::int64_t> readInteger(const std::string& name, const std::stop_token& stop = {}) const;
    std::optional<double> readReal(const std::string& name, const std::stop_token& stop = {}) const;
    /// All elements as 64-bit floats (possibly none); none when the attribute does not exist or
    /// cannot be opened.
    std::optional<std::vector<double>> readDoubleArray(const std::string& name, const std::stop_token& stop = {}) const;
    /// Fixed- or variable-length string, as UTF-8.
    std::optional<std::string> readText(const std::string& name, const std::stop_token& stop = {}) const;
    /// A text holding a UUID; text that is no UUID counts as absent.
    std::optional<platform::UUID> readIdentifier(const std::string& name, const std::stop_token& stop = {}) const;
    /// True exactly when the first element is 1; false for an attribute without element or one
    /// that cannot be opened; none when it does not exist.
    std::optional<bool> readFlag(const std::string& name, const std::stop_token& stop = {}) const;
    /// Seconds since 1970-01-01 00:00:00 UTC.
    std::optional<platform::Date> readTime(const std::string& name, const std::stop_token& stop = {}) const;
    /// A code of 0, 1 or 2; other codes count as absent.
    std::optional<customunits::Polarity> readPolarity(const std::string& name, const std::stop_token& stop = {}) const;
    /// A stored line-shape model code; a code that names no model counts as absent.
    std::optional<chemistry::LineShapeModel> readModel(const std::string& name, const std::stop_token& stop = {}) const;

private:
    /// The attribute as read, none when missing; throws its failure, and a read of another kind.
    const compounddatasets::AttributeRead* attribute(const std::string& name, compounddatasets::AttributeKind kind,
                                                     const std::stop_token& stop) const;

    std::shared_ptr<const compounddatasets::GroupTree> tree_;
    const compounddatasets::GroupNode* node_;
};

/// An HDF5 file as read.
class H5File {
public:
    /// Reads the file by `plan` in this process; none when it cannot be opened as an HDF5 file.
    static std::optional<H5File> openReadOnly(const std::filesystem::path& path, const compounddatasets::GroupPlan& plan);
    /// The file of a tree read elsewhere; none when it was not opened.
    static std::optional<H5File> fromTree(compounddatasets::GroupTree tree);

    /// The group at an absolute path ("/", "/Info"); none when it was not read.
    std::optional<H5Group> group(const std::string& path) const;

private:
    explicit H5File(std::shared_ptr<const compounddatasets::GroupTree> tree) : tree_(std::move(tree)) {}
    std::shared_ptr<const compounddatasets::GroupTree> tree_;
};

} // namespace velorametrics
