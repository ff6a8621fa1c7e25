#pragma once

// Writes small HDF5 data-set files for the import tests with the HDF5 C API: groups, data sets
// and attributes of every shape (scalar, one or more dimensions, no element) and string kind
// (variable length, fixed length null-terminated or space-padded, ASCII or UTF-8). Every call's
// result is checked: a write that fails (a full disk) throws, saying what could not be written.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <hdf5.h>

#include "CompoundDatasets/HDF5Library.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics::testing {

using compounddatasets::Handle;
using compounddatasets::lockLibrary;

enum class StringKind { variable, fixedNullTerminated, fixedSpacePadded, variableUTF8 };

namespace detail {

/// Why the library call that failed last failed, as the system said (a full disk, say).
inline std::string systemReason(int reason) {
    return reason != 0 ? std::string(": ") + std::strerror(reason) : std::string();
}

/// Throws, saying what was not written, when a library call failed.
inline void done(herr_t result, const std::string& what) {
    if (result < 0) throw std::runtime_error("cannot write " + what + systemReason(errno));
}
/// The identifier a library call made, closed with `close` when it goes; throws, saying what
/// was not written, when the call failed.
inline Handle handle(hid_t id, Handle::Close close, const std::string& what) {
    if (id < 0) throw std::runtime_error("cannot write " + what + systemReason(errno));
    return Handle(id, close);
}
/// Closes with `close` now, and says so when that fails (what it held may not be written).
inline void close(Handle& handle, Handle::Close close, const std::string& what) {
    if (!handle) return;
    auto lock = lockLibrary();
    errno = 0;
    done(close(handle.release()), what);
}

} // namespace detail

/// One group of a fixture file; writes attributes and members.
class H5FixtureGroup {
public:
    explicit H5FixtureGroup(Handle handle) : handle_(std::move(handle)) {}
    hid_t id() const { return handle_.get(); }

    H5FixtureGroup group(const std::string& name) const {
        auto lock = lockLibrary();
        errno = 0;
        return H5FixtureGroup(detail::handle(H5Gcreate2(id(), name.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                                             H5Gclose, "the group \"" + name + "\""));
    }
    /// Closes the group now; throws when what it holds cannot be written. (A group left open
    /// keeps its file from closing.)
    void close() { detail::close(handle_, H5Gclose, "a group"); }
    /// A small integer data set (a member that is no group).
    void dataset(const std::string& name) const {
        auto lock = lockLibrary();
        errno = 0;
        const hsize_t n = 1;
        Handle space = detail::handle(H5Screate_simple(1, &n, nullptr), H5Sclose, "a data space");
        Handle set = detail::handle(
            H5Dcreate2(id(), name.c_str(), H5T_STD_I32LE, space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
            H5Dclose, "the data set \"" + name + "\"");
        detail::close(set, H5Dclose, "the data set \"" + name + "\"");
    }

    /// Integers stored as `fileType`; one value is a scalar, else a data space of `dims` (one
    /// dimension of the value count when none given).
    const H5FixtureGroup& integers(const std::string& name, const std::vector<std::int64_t>& values,
                                   hid_t fileType = H5T_STD_I64LE, std::vector<hsize_t> dims = {}) const {
        write(name, fileType, H5T_NATIVE_INT64, values.data(), values.size(), std::move(dims));
        return *this;
    }
    const H5FixtureGroup& integer(const std::string& name, std::int64_t value, hid_t fileType = H5T_STD_I64LE) const {
        return integers(name, {value}, fileType);
    }
    const H5FixtureGroup& reals(const std::string& name, const std::vector<double>& values,
                                hid_t fileType = H5T_IEEE_F64LE, std::vector<hsize_t> dims = {}) const {
        write(name, fileType, H5T_NATIVE_DOUBLE, values.data(), values.size(), std::move(dims));
        return *this;
    }
    const H5FixtureGroup& real(const std::string& name, double value, hid_t fileType = H5T_IEEE_F64LE) const {
        return reals(name, {value}, fileType);
    }
    /// An attribute whose data space holds no element.
    const H5FixtureGroup& empty(const std::string& name, hid_t fileType = H5T_IEEE_F64LE) const {
        auto lock = lockLibrary();
        errno = 0;
        const auto what = "the attribute \"" + name + "\"";
        Handle space = detail::handle(H5Screate(H5S_NULL), H5Sclose, what);
        Handle attribute =
            detail::handle(H5Acreate2(id(), name.c_str(), fileType, space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
        detail::close(attribute, H5Aclose, what);
        return *this;
    }
    const H5FixtureGroup& text(const std::string& name, const std::string& value,
                               StringKind kind = StringKind::variable) const {
        return texts(name, {value}, kind);
    }
    /// Strings in one attribute (a scalar for one value).
    const H5FixtureGroup& texts(const std::string& name, const std::vector<std::string>& values,
                                StringKind kind = StringKind::variable) const {
        auto lock = lockLibrary();
        errno = 0;
        const auto what = "the attribute \"" + name + "\"";
        Handle type = detail::handle(H5Tcopy(H5T_C_S1), H5Tclose, what);
        Handle space = values.size() == 1 ? detail::handle(H5Screate(H5S_SCALAR), H5Sclose, what)
                                          : simple({values.size()}, what);
        if (kind == StringKind::variable || kind == StringKind::variableUTF8) {
            detail::done(H5Tset_size(type.get(), H5T_VARIABLE), what);
            if (kind == StringKind::variableUTF8) detail::done(H5Tset_cset(type.get(), H5T_CSET_UTF8), what);
            std::vector<const char*> pointers;
            for (const auto& value : values) pointers.push_back(value.c_str());
            Handle attribute = detail::handle(
                H5Acreate2(id(), name.c_str(), type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
            detail::done(H5Awrite(attribute.get(), type.get(), pointers.data()), what);
            detail::close(attribute, H5Aclose, what);
            return *this;
        }
        std::size_t width = 1;
        for (const auto& value : values) width = std::max(width, value.size() + 1);
        detail::done(H5Tset_size(type.get(), width), what);
        detail::done(
            H5Tset_strpad(type.get(), kind == StringKind::fixedSpacePadded ? H5T_STR_SPACEPAD : H5T_STR_NULLTERM), what);
        std::string bytes(width * values.size(), kind == StringKind::fixedSpacePadded ? ' ' : '\0');
        for (std::size_t i = 0; i < values.size(); ++i) bytes.replace(i * width, values[i].size(), values[i]);
        Handle attribute = detail::handle(
            H5Acreate2(id(), name.c_str(), type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
        detail::done(H5Awrite(attribute.get(), type.get(), bytes.data()), what);
        detail::close(attribute, H5Aclose, what);
        return *this;
    }
    const H5FixtureGroup& identifier(const std::string& name, const platform::UUID& uuid) const {
        return text(name, uuid.uuidString());
    }

private:
    static Handle simple(std::vector<hsize_t> dims, const std::string& what) {
        return detail::handle(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr), H5Sclose, what);
    }
    void write(const std::string& name, hid_t fileType, hid_t memoryType, const void* data, std::size_t count,
               std::vector<hsize_t> dims) const {
        auto lock = lockLibrary();
        errno = 0;
        const auto what = "the attribute \"" + name + "\"";
        Handle space = count == 0                   ? detail::handle(H5Screate(H5S_NULL), H5Sclose, what)
                       : dims.empty() && count == 1 ? detail::handle(H5Screate(H5S_SCALAR), H5Sclose, what)
                                                    : simple(dims.empty() ? std::vector<hsize_t>{count} : dims, what);
        Handle attribute =
            detail::handle(H5Acreate2(id(), name.c_str(), fileType, space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
        if (count > 0) detail::done(H5Awrite(attribute.get(), memoryType, data), what);
        detail::close(attribute, H5Aclose, what);
    }

    Handle handle_;
};

/// A new fixture file; it is complete once the builder ends (or `close()` is called).
class H5FixtureBuilder {
public:
    /// Throws when the file cannot be created (no such folder, no permission), saying why.
    explicit H5FixtureBuilder(const std::filesystem::path& path) {
        auto lock = lockLibrary();
        errno = 0;
        const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        const int reason = errno;
        if (file < 0)
            throw std::runtime_error("cannot create the file" +
                                     (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()));
        file_ = Handle(file, H5Fclose);
        root_.emplace(detail::handle(H5Gopen2(file_.get(), "/", H5P_DEFAULT), H5Gclose, "the root group"));
    }
    const H5FixtureGroup& root() const { return *root_; }
    H5FixtureGroup group(const std::string& name) const { return root_->group(name); }
    /// Completes the file: everything written to it, and closed. Throws when what is left cannot
    /// be written (a full disk), and when a group or attribute of it is still open: the library
    /// would then only mark the file for closing, and write the rest when the last one goes.
    void close() {
        if (root_) root_->close();
        root_.reset();
        if (!file_) return;
        auto lock = lockLibrary();
        errno = 0;
        const auto open = H5Fget_obj_count(file_.get(), H5F_OBJ_DATASET | H5F_OBJ_GROUP | H5F_OBJ_DATATYPE | H5F_OBJ_ATTR);
        if (open != 0)
            throw std::runtime_error(open < 0 ? "cannot complete the file"
                                              : "cannot complete the file: " + std::to_string(open) +
                                                    " of its groups or attributes are still open");
        detail::done(H5Fflush(file_.get(), H5F_SCOPE_LOCAL), "the file");
        const hid_t file = file_.release();
        errno = 0;
        if (H5Fclose(file) < 0) throw std::runtime_error("cannot complete the file" + detail::systemReason(errno));
    }

    /// "Info" (version 1) and "Data Set" named `name`: the least a readable data set has.
    H5FixtureGroup minimal(const std::string& name = "Campaign") const {
        auto info = group("Info");
        info.integer("version", 1);
        info.close();
        auto setup = group("Data Set");
        setup.text("name", name);
        return setup;
    }

private:
    Handle file_;
    std::optional<H5FixtureGroup> root_;
};

/// The attributes of a line group; a field without value is not written.
struct LineAttributes {
    std::optional<std::vector<double>> timeAtPeak = std::vector<double>{4.71e-6};
    std::optional<std::vector<double>> timesAtFWHM = std::vector<double>{4.70e-6, 4.72e-6};
    std::optional<double> area = 2.0;
    std::optional<std::int64_t> isSaturated = 0;
    std::optional<std::int64_t> fitModel = 11; // gs
    std::optional<std::vector<double>> fitParam = std::vector<double>{4.71e-6, 1e-8, 5.0};
    std::optional<platform::UUID> lineType;
    std::optional<std::vector<double>> lineArea;
    std::optional<std::vector<double>> lineAreaCorrected;
    /// Writes "isSaturated" with no element (in place of `isSaturated`).
    bool isSaturatedWithoutElement = false;
};

/// Writes a line group named `name` under `massLines`.
inline void addLine(const H5FixtureGroup& massLines, const std::string& name, const LineAttributes& given = {}) {
    const auto line = massLines.group(name);
    if (given.isSaturatedWithoutElement) line.empty("isSaturated", H5T_STD_U8LE);
    if (given.timeAtPeak) line.reals("timeAtPeak", *given.timeAtPeak, H5T_IEEE_F64LE, {given.timeAtPeak->size()});
    if (given.timesAtFWHM) line.reals("timesAtFWHM", *given.timesAtFWHM, H5T_IEEE_F64LE, {given.timesAtFWHM->size()});
    if (given.area) line.real("area", *given.area);
    if (given.isSaturated) line.integer("isSaturated", *given.isSaturated, H5T_STD_U8LE);
    if (given.fitModel) line.integer("fitModel", *given.fitModel, H5T_STD_I32LE);
    if (given.fitParam) line.reals("fitParam", *given.fitParam, H5T_IEEE_F64LE, {given.fitParam->size()});
    if (given.lineType) line.identifier("lineType", *given.lineType);
    if (given.lineArea) line.reals("lineArea", *given.lineArea, H5T_IEEE_F64LE, {given.lineArea->size()});
    if (given.lineAreaCorrected)
        line.reals("lineAreaCorrected", *given.lineAreaCorrected, H5T_IEEE_F64LE, {given.lineAreaCorrected->size()});
}

/// Writes a line group named by `id` under `massLines`.
inline void addLine(const H5FixtureGroup& massLines, const platform::UUID& id, const LineAttributes& given = {}) {
    addLine(massLines, id.uuidString(), given);
}

} // namespace velorametrics::testing
