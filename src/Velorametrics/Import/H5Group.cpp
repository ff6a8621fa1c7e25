/*
 * Opens the groups of an HDF5 file and reads their attributes, holding the library lock for the
 * whole of each read. An H5File gives a group by path, and further groups are reached from there
 * by member name. Numbers pass through `openAttribute`, which tells a missing attribute from an
 * unopenable one and bounds its element count, and then `readNumbers`, which converts all
 * elements. Text and flags call `openAttribute` themselves. Identifiers, times, polarities and
 * models are built on these readers and so share their cancellation check and errors.
 */
#include "Velorametrics/Import/H5Group.hpp"

#include <cstring>

#include "Platform/Concurrency/Task.hpp"
#include "Velorametrics/Import/HDF5Error.hpp"

namespace velorametrics {

using compounddatasets::Handle;
using compounddatasets::lockLibrary;

namespace {

/// More elements than any attribute of a data-set file holds: a larger count is a damaged or
/// hostile file, refused before anything is allocated.
constexpr hssize_t maximumElements = hssize_t{1} << 24;

// Call it right after the failing call with the lock still held: the next HDF5 call may clear the
// error stack the text comes from. Thrown in place, it takes the text before unwinding closes the
// handles.
HDF5Error readFailure(const std::string& name) {
    std::string text = compounddatasets::errorStackText();
    return HDF5Error::unknownError("Failed to read attribute \"" + name + "\"" + (text.empty() ? "" : ": " + text));
}

/// What opening an attribute found.
enum class Presence { missing, unopenable, present };

// Owns both handles, and the data space closes before its attribute. Callers declare their lock
// before this object, so the handles are closed while the lock is still held.
struct OpenedAttribute {
    Presence presence = Presence::missing;
    Handle attribute;
    Handle space;
    hssize_t count = 0;
};

/// Opens the attribute and counts its elements; call with the library lock held.
OpenedAttribute openAttribute(hid_t object, const std::string& name) {
    OpenedAttribute opened;
    const htri_t exists = H5Aexists(object, name.c_str());
    if (exists < 0) throw readFailure(name);
    if (exists == 0) return opened;
    opened.attribute = Handle(H5Aopen(object, name.c_str(), H5P_DEFAULT), H5Aclose);
    if (!opened.attribute) {
        // Kept apart from `missing` because `readFlag` answers false here and none there; the
        // other readers give none for both.
        opened.presence = Presence::unopenable;
        return opened;
    }
    opened.space = Handle(H5Aget_space(opened.attribute.get()), H5Sclose);
    // A data space that could not be opened counts as -1, so it fails through the same check as a
    // failed count.
    opened.count = opened.space ? H5Sget_simple_extent_npoints(opened.space.get()) : -1;
    if (opened.count < 0) throw readFailure(name);
    // Exactly 16,777,216 elements still pass; as 64-bit numbers they take 128 MiB.
    if (opened.count > maximumElements)
        throw HDF5Error::unknownError("Attribute \"" + name + "\" has too many elements");
    opened.presence = Presence::present;
    return opened;
}

/// All elements converted into `memoryType` (a native number type); none when the attribute is
/// missing or cannot be opened.
template <typename T>
std::optional<std::vector<T>> readNumbers(hid_t object, const std::string& name, hid_t memoryType,
                                          const std::stop_token& stop) {
    // Checked before the lock is taken, so a read already cancelled does not wait for another
    // thread's HDF5 work.
    platform::checkCancellation(stop);
    auto lock = lockLibrary();
    auto opened = openAttribute(object, name);
    if (opened.presence != Presence::present) return std::nullopt;
    std::vector<T> values(static_cast<std::size_t>(opened.count));
    // An attribute without elements skips the read and gives an empty list, which
    // `readDoubleArray` passes on while the single-value readers turn it into none.
    if (!values.empty() && H5Aread(opened.attribute.get(), memoryType, values.data()) < 0) throw readFailure(name);
    return values;
}

std::optional<std::int64_t> firstInteger(hid_t object, const std::string& name, const std::stop_token& stop) {
    // H5Aread reads an attribute as a whole, so every element is converted even though the first
    // alone is used.
    auto values = readNumbers<std::int64_t>(object, name, H5T_NATIVE_INT64, stop);
    if (!values || values->empty()) return std::nullopt;
    return values->front();
}

} // namespace

bool H5Group::hasMember(const std::string& name) const {
    auto lock = lockLibrary();
    // A negative result, meaning the check itself failed, counts as no member. A link is enough: a
    // soft link whose target is gone still counts, though `memberGroup` gives none for it.
    return H5Lexists(id(), name.c_str(), H5P_DEFAULT) > 0;
}

std::optional<H5Group> H5Group::memberGroup(const std::string& name) const {
    auto lock = lockLibrary();
    // Only a direct member: a name with separators would reach elsewhere in the file.
    if (name.empty() || name.find('/') != std::string::npos || name == ".") return std::nullopt;
    Handle group(H5Gopen2(id(), name.c_str(), H5P_DEFAULT), H5Gclose);
    if (!group) return std::nullopt;
    return H5Group(std::move(group));
}

namespace {
// `data` must be the vector that `memberNames` passes in; returning 0 tells the library to go on
// to the next link.
herr_t collectName(hid_t, const char* name, const H5L_info_t*, void* data) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(name);
    return 0;
}
} // namespace

std::vector<std::string> H5Group::memberNames() const {
    auto lock = lockLibrary();
    std::vector<std::string> names;
    hsize_t index = 0;
    // Names are ordered as text, not by number: "Spectrum10" comes before "Spectrum9".
    if (H5Literate(id(), H5_INDEX_NAME, H5_ITER_INC, &index, collectName, &names) < 0)
        throw HDF5Error::unknownError("Failed to list group members: " + compounddatasets::errorStackText());
    return names;
}

std::optional<std::int64_t> H5Group::readInteger(const std::string& name, const std::stop_token& stop) const {
    return firstInteger(id(), name, stop);
}

std::optional<double> H5Group::readReal(const std::string& name, const std::stop_token& stop) const {
    auto values = readNumbers<double>(id(), name, H5T_NATIVE_DOUBLE, stop);
    if (!values || values->empty()) return std::nullopt;
    return values->front();
}

std::optional<std::vector<double>> H5Group::readDoubleArray(const std::string& name, const std::stop_token& stop) const {
    return readNumbers<double>(id(), name, H5T_NATIVE_DOUBLE, stop);
}

// Gives the first element's text. The memory type is built to match the stored kind of string:
// variable-length strings are allocated by the library, fixed-length ones are read into one block
// of `size * count` bytes.
std::optional<std::string> H5Group::readText(const std::string& name, const std::stop_token& stop) const {
    platform::checkCancellation(stop);
    auto lock = lockLibrary();
    auto opened = openAttribute(id(), name);
    if (opened.presence != Presence::present || opened.count == 0) return std::nullopt;
    const hid_t attribute = opened.attribute.get();
    Handle fileType(H5Aget_type(attribute), H5Tclose);
    if (!fileType || H5Tget_class(fileType.get()) != H5T_STRING)
        throw HDF5Error::unknownError("Failed to read attribute \"" + name + "\": not a string");
    const H5T_cset_t characterSet = H5Tget_cset(fileType.get());
    Handle memoryType(H5Tcopy(H5T_C_S1), H5Tclose);
    // The stored character set is taken over because the library does not convert between
    // character sets; a mismatch would make the read fail.
    if (!memoryType || H5Tset_cset(memoryType.get(), characterSet) < 0) throw readFailure(name);
    const auto count = static_cast<std::size_t>(opened.count);
    if (H5Tis_variable_str(fileType.get()) > 0) {
        if (H5Tset_size(memoryType.get(), H5T_VARIABLE) < 0) throw readFailure(name);
        std::vector<char*> strings(count, nullptr);
        if (H5Aread(attribute, memoryType.get(), strings.data()) < 0) throw readFailure(name);
        // A null pointer from the library becomes an empty text, not none.
        std::string first = strings.front() ? std::string(strings.front()) : std::string();
        // Frees the strings the library allocated for all elements, which is why the first is
        // copied out before.
        H5Dvlen_reclaim(memoryType.get(), opened.space.get(), H5P_DEFAULT, strings.data());
        return first;
    }
    // Fixed length: one byte more than stored, so that every element ends with its terminator.
    const std::size_t size = H5Tget_size(fileType.get()) + 1;
    // Eight stored bytes "spectrum" need nine in memory; with eight, null termination would cut
    // the text to "spectru".
    if (H5Tset_size(memoryType.get(), size) < 0 || H5Tset_strpad(memoryType.get(), H5T_STR_NULLTERM) < 0)
        throw readFailure(name);
    // Divides so that `size * count` cannot overflow; `count` is not zero here, as an empty
    // attribute has already returned. With a size of 9 and 2,000,000 elements the limit is 8, so
    // the attribute is refused.
    if (size > static_cast<std::size_t>(maximumElements) / count)
        throw HDF5Error::unknownError("Attribute \"" + name + "\" is too large");
    std::vector<char> bytes(size * count, '\0');
    if (H5Aread(attribute, memoryType.get(), bytes.data()) < 0) throw readFailure(name);
    // Stops at the first terminator, so the zero padding of a shorter text is left out.
    return std::string(bytes.data(), strnlen(bytes.data(), size));
}

std::optional<platform::UUID> H5Group::readIdentifier(const std::string& name, const std::stop_token& stop) const {
    const auto text = readText(name, stop);
    if (!text) return std::nullopt;
    return platform::UUID::fromString(*text);
}

// Opens the attribute itself instead of using `firstInteger`, which gives none alike for a
// missing, an unopenable and an empty attribute.
std::optional<bool> H5Group::readFlag(const std::string& name, const std::stop_token& stop) const {
    platform::checkCancellation(stop);
    auto lock = lockLibrary();
    auto opened = openAttribute(id(), name);
    if (opened.presence == Presence::missing) return std::nullopt;
    if (opened.presence == Presence::unopenable || opened.count == 0) return false;
    std::vector<std::int64_t> values(static_cast<std::size_t>(opened.count));
    if (H5Aread(opened.attribute.get(), H5T_NATIVE_INT64, values.data()) < 0) throw readFailure(name);
    return values.front() == 1;
}

std::optional<platform::Date> H5Group::readTime(const std::string& name, const std::stop_token& stop) const {
    const auto seconds = readReal(name, stop);
    if (!seconds) return std::nullopt;
    return platform::Date::fromTimeIntervalSince1970(*seconds);
}

std::optional<customunits::Polarity> H5Group::readPolarity(const std::string& name, const std::stop_token& stop) const {
    const auto code = readInteger(name, stop);
    // Tested before the cast, so a code such as 3 or -1 never becomes a Polarity value.
    if (!code || *code < 0 || *code > 2) return std::nullopt;
    return static_cast<customunits::Polarity>(*code);
}

std::optional<chemistry::LineShapeModel> H5Group::readModel(const std::string& name, const std::stop_token& stop) const {
    const auto code = readInteger(name, stop);
    if (!code) return std::nullopt;
    return chemistry::LineShapeModel::fromStoredIndex(*code);
}

std::optional<H5File> H5File::openReadOnly(const std::filesystem::path& path) {
    auto lock = lockLibrary();
    // Zero means another kind of file and a negative result a failed check, for instance on a
    // missing file; both give none.
    if (H5Fis_hdf5(path.c_str()) <= 0) return std::nullopt;
    Handle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    if (!file) return std::nullopt;
    return H5File(std::move(file));
}

std::optional<H5Group> H5File::group(const std::string& path) const {
    auto lock = lockLibrary();
    // Unlike `memberGroup`, this accepts separators, so one call can reach a nested group. With
    // the default access settings an open group keeps the file open inside the library, so the
    // result may outlive this H5File.
    Handle group(H5Gopen2(handle_.get(), path.c_str(), H5P_DEFAULT), H5Gclose);
    if (!group) return std::nullopt;
    return H5Group(std::move(group));
}

} // namespace velorametrics
