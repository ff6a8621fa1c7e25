/*
 * Owns an open data set's identifier and supplies the selection and string helpers for reading and
 * writing it. Selections start from a fresh copy of the file dataspace, so changing one leaves the
 * data set and other selections alone. Strings go out as owned NUL-terminated copies and come back
 * as well-formed UTF-8. Library failures surface as an invalid handle, an empty optional or a
 * CompoundDatasetError, depending on the function.
 */
#include "CompoundDatasets/DatasetHandle.hpp"

#include <cstring>

#include "CompoundDatasets/CompoundDatasetError.hpp"

namespace compounddatasets {

DatasetHandle::DatasetHandle(hid_t id) {
    // The check comes before `handle_` takes the identifier, so a refused one is never owned.
    if (id < 0)
        throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, "Object ID needs to be non-negative");
    handle_ = Handle(id, H5Oclose);
}

DatasetHandle::~DatasetHandle() = default;

Handle DatasetHandle::dataspace() const {
    auto lock = lockLibrary();
    return Handle(id() >= 0 ? H5Dget_space(id()) : H5I_INVALID_HID, H5Sclose);
}

std::optional<hsize_t> selectedCount(hid_t dataset, hid_t fileSelection) {
    auto lock = lockLibrary();
    // Stays negative when the dataspace cannot be had, so that failure gives none, while an empty
    // selection gives 0.
    hssize_t count = -1;
    if (fileSelection == H5S_ALL) {
        Handle space(H5Dget_space(dataset), H5Sclose);
        if (space) count = H5Sget_select_npoints(space.get());
    } else {
        count = H5Sget_select_npoints(fileSelection);
    }
    if (count < 0) return std::nullopt;
    return static_cast<hsize_t>(count);
}

Handle selectSlices(hid_t dataset, const Slices& slices, const std::string& message) {
    auto lock = lockLibrary();
    Handle space(H5Dget_space(dataset), H5Sclose);
    // A failed dataspace becomes rank -1 and is refused with the same message as too many slices.
    const int rank = space ? H5Sget_simple_extent_ndims(space.get()) : -1;
    if (rank < 0 || slices.size() > static_cast<std::size_t>(rank))
        throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, message);
    std::vector<hsize_t> extent(static_cast<std::size_t>(rank));
    if (rank > 0 && H5Sget_simple_extent_dims(space.get(), extent.data(), nullptr) < 0)
        throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, message);
    // The count of 0 is what makes a dimension without a slice select nothing: one slice on a
    // two-dimensional set selects no element at all.
    std::vector<hsize_t> start(extent.size(), 0), stride(extent.size(), 1), count(extent.size(), 0),
        block(extent.size(), 1);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        start[i] = slices[i].start;
        stride[i] = slices[i].stride;
        block[i] = slices[i].blockSize;
        // A start at or past the extent gives 0 blocks; subtracting there would wrap round, as the
        // values are unsigned.
        if (slices[i].blockCount)
            count[i] = *slices[i].blockCount;
        else
            count[i] = extent[i] > start[i] ? extent[i] - start[i] : 0;
    }
    // A scalar data set has rank 0 and no hyperslab, so its space is returned with its single
    // element selected.
    if (rank > 0 &&
        H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start.data(), stride.data(), count.data(), block.data()) < 0)
        throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, message);
    return space;
}

const char* copyString(const std::string& text, AllocationList& allocations) {
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.data(), text.size());
    buffer[text.size()] = '\0';
    allocations.push_back(std::move(buffer));
    // Growing the list moves the owning pointers but not the buffers, so addresses given out
    // earlier stay valid.
    return allocations.back().get();
}

namespace {
/// The length of the well-formed UTF-8 sequence at `s` (of `n` bytes left), or 0.
std::size_t sequenceLength(const unsigned char* s, std::size_t n) {
    const unsigned char c = s[0];
    if (c < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        // The narrowed second byte refuses overlong forms here and for 0xF0; for 0xF4 it refuses
        // code points above U+10FFFF.
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (n < length) return 0;
    if (s[1] < low || s[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    return length;
}
} // namespace

std::string readString(const char* bytes) {
    if (!bytes) return {};
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const std::size_t n = std::strlen(bytes);
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = sequenceLength(s + i, n - i);
        // One bad byte is replaced at a time, so the loop always advances and resumes at the next
        // byte: 41 C3 28 reads as "A", U+FFFD, "(".
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            ++i;
        } else {
            text.append(bytes + i, length);
            i += length;
        }
    }
    return text;
}

Handle makeUTF8StringType(std::size_t size) {
    auto lock = lockLibrary();
    Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
    if (!type)
        throw CompoundDatasetError(CompoundDatasetError::Kind::invalidDataset, "Datatype ID needs to be non-negative");
    H5Tset_cset(type.get(), H5T_CSET_UTF8);
    H5Tset_size(type.get(), size);
    return type;
}

} // namespace compounddatasets
