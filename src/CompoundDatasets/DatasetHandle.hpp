#pragma once

// The handle of one open HDF5 data set, and the selection helpers that the compound data sets
// share. Every function here takes the library lock itself.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <hdf5.h>

#include "CompoundDatasets/HDF5Library.hpp"

namespace compounddatasets {

/// A hyperslab of one dimension: `blockCount` blocks of `blockSize` elements, `stride` apart,
/// from `start`; an absent block count means "up to the end of the dimension".
struct Slice {
    hsize_t start = 0;
    hsize_t stride = 1;
    std::optional<hsize_t> blockCount;
    hsize_t blockSize = 1;
};
/// At most one slice per dimension; a dimension without a slice selects nothing.
using Slices = std::vector<Slice>;

/// Buffers holding the NUL-terminated string copies handed to the library. Whoever holds the
/// list owns the buffers: they must outlive every write that uses them.
using AllocationList = std::vector<std::unique_ptr<char[]>>;

/// An open data set: owns its identifier and closes it (H5Oclose) when it ends. Moves, never
/// copies. Used by one thread at a time.
class DatasetHandle {
public:
    /// No data set: `id()` is -1.
    DatasetHandle() = default;
    /// Takes over `id`; throws CompoundDatasetError (ioFailure, "Object ID needs to be
    /// non-negative") for a negative one.
    explicit DatasetHandle(hid_t id);
    virtual ~DatasetHandle();
    DatasetHandle(DatasetHandle&&) noexcept = default;
    DatasetHandle& operator=(DatasetHandle&&) noexcept = default;

    hid_t id() const noexcept { return handle_.get(); }
    /// A new copy of the data set's file dataspace (invalid when the library fails).
    Handle dataspace() const;

private:
    Handle handle_;
};

/// The number of elements `fileSelection` selects (all elements of `dataset`'s dataspace for
/// H5S_ALL); none when the library fails.
std::optional<hsize_t> selectedCount(hid_t dataset, hid_t fileSelection);

/// The data set's file dataspace with `slices` selected on it; throws CompoundDatasetError
/// (ioFailure, `message`) when the library refuses them or there are more slices than
/// dimensions.
Handle selectSlices(hid_t dataset, const Slices& slices, const std::string& message);

/// A NUL-terminated copy of `text` appended to `allocations`; gives its address.
const char* copyString(const std::string& text, AllocationList& allocations);

/// The text of a NUL-terminated byte string as UTF-8, ill-formed sequences as U+FFFD; a null
/// pointer (a missing variable-length string) reads as the empty text.
std::string readString(const char* bytes);

/// A copy of the C string type with the UTF-8 character set and the given size (H5T_VARIABLE
/// for variable length). Throws CompoundDatasetError (invalidDataset, "Datatype ID needs to be
/// non-negative") when the library cannot copy the type.
Handle makeUTF8StringType(std::size_t size);

} // namespace compounddatasets
