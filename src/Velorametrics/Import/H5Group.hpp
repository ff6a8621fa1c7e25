#pragma once

// Read-only access to the groups and attributes of an HDF5 data-set file, over the HDF5 C
// library (every call under its process-wide lock, its error printer silenced while probing).
//
// Attribute readers give none for an attribute that does not exist (or, except for flags, has
// no element) and throw HDF5Error (unknownError) when the library fails to read it, a stored
// type that cannot be converted into the wanted kind included. Each checks `stop` first and
// throws platform::CancellationError once a stop is requested.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "CompoundDatasets/HDF5Library.hpp"
#include "CustomUnits/Polarity.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// An open group (or file root) of an HDF5 file; closes it when it ends.
class H5Group {
public:
    explicit H5Group(compounddatasets::Handle handle) : handle_(std::move(handle)) {}

    hid_t id() const noexcept { return handle_.get(); }

    /// Whether the group has a member (link) of this name.
    bool hasMember(const std::string& name) const;
    /// The member group of this name; none when it is missing or no group.
    std::optional<H5Group> memberGroup(const std::string& name) const;
    /// The names of the members in the library's name index order (increasing).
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
    compounddatasets::Handle handle_;
};

/// An HDF5 file opened read-only.
class H5File {
public:
    /// None when the file cannot be opened as an HDF5 file.
    static std::optional<H5File> openReadOnly(const std::filesystem::path& path);

    /// The group at an absolute path ("/Info"); none when it cannot be opened.
    std::optional<H5Group> group(const std::string& path) const;

private:
    explicit H5File(compounddatasets::Handle handle) : handle_(std::move(handle)) {}
    compounddatasets::Handle handle_;
};

} // namespace velorametrics
