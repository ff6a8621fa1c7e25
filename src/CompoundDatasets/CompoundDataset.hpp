#pragma once

// The family of compound data sets: one open HDF5 data set whose elements are compound records
// of one kind (CompoundRecords.hpp). The five classes at the end of this file share this
// template; what differs per kind is in its traits.
//
//     compounddatasets::AllocationList strings;               // owns the string copies
//     auto lines = compounddatasets::LineCompoundDataset::createAndWrite("Lines", records, strings, file);
//     auto again = compounddatasets::LineCompoundDataset::open("Lines", file)->read();
//     auto tail = (*lines)[{{.start = 4}}];                   // elements 4 to the end
//
// Operations that take a stop token throw platform::CancellationError before any library call
// when it has been requested. Failures are CompoundDatasetError values; an error leaves the
// handle usable. A handle is used by one thread at a time; the library itself is locked.

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <type_traits>
#include <vector>

#include <hdf5.h>

#include "CompoundDatasets/CompoundDatasetError.hpp"
#include "CompoundDatasets/CompoundRecords.hpp"
#include "CompoundDatasets/DatasetHandle.hpp"
#include "CompoundDatasets/HDF5Library.hpp"
#include "Platform/Concurrency/Task.hpp"

namespace compounddatasets {

namespace detail {
/// Logs the library's error text of a failed creation (category: the class name).
void logCreationFailure(const char* className, const std::string& name, const std::string& errorText);
/// The data set `name` under `location` with the given file type and creation properties; an
/// invalid handle when the library fails (its error text is logged).
hid_t createDataset(const char* className, hid_t location, const std::string& name, hid_t fileType, hid_t dataspace,
                    hid_t creationProperties);
} // namespace detail

template <class Derived, class Traits>
class CompoundDataset : public DatasetHandle {
public:
    using Record = typename Traits::Record;
    using Exchange = typename Traits::Exchange;
    using Pointer = std::shared_ptr<Derived>;

    /// A handle without data set (`id()` -1).
    CompoundDataset() = default;
    /// Takes over an open data set; ioFailure "Object ID needs to be non-negative" for a negative id.
    explicit CompoundDataset(hid_t id) : DatasetHandle(id) {}

    // ---- Conversion ---------------------------------------------------------------------------

    /// The exchange structures of `records`, their strings copied into `allocations`.
    static std::vector<Exchange> toExchange(const std::vector<Record>& records, AllocationList& allocations) {
        std::vector<Exchange> structures;
        structures.reserve(records.size());
        for (const auto& record : records) structures.push_back(Traits::toExchange(record, allocations));
        return structures;
    }
    static Record fromExchange(const Exchange& structure) { return Traits::fromExchange(structure); }

    // ---- Creating and opening -----------------------------------------------------------------

    /// A new contiguous data set `name` under `location` with the kind's file type. When the
    /// library refuses (the name exists, a group on the way is missing, an unlimited dataspace):
    /// invalidDataset "Duplicate id <name> for … compound dataset" for the kinds that raise, none
    /// for the others; the library's error text is logged either way.
    static Pointer create(const std::string& name, hid_t dataspace, hid_t location) {
        auto lock = lockLibrary();
        Handle fileType(Traits::fileType(), H5Tclose);
        const hid_t id =
            detail::createDataset(Traits::className, location, name, fileType.get(), dataspace, H5P_DEFAULT);
        if (id < 0) {
            if constexpr (Traits::createRaises) throw duplicate(name);
            return nullptr;
        }
        return std::make_shared<Derived>(id);
    }

    /// A new chunked data set; `chunk` has one non-negative entry per dimension of `dataspace`.
    static Pointer createChunked(const std::string& name, hid_t dataspace, const std::vector<hsize_t>& chunk,
                                 hid_t location, const std::stop_token& stop = {})
        requires Traits::chunked
    {
        platform::checkCancellation(stop);
        auto lock = lockLibrary();
        if (static_cast<int>(chunk.size()) != H5Sget_simple_extent_ndims(dataspace))
            throw CompoundDatasetError(CompoundDatasetError::Kind::invalidDataset,
                                       "Chunk rank differs from the dataspace rank for " + name);
        Handle properties(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
        if (!properties || H5Pset_chunk(properties.get(), static_cast<int>(chunk.size()), chunk.data()) < 0)
            throw duplicate(name);
        Handle fileType(Traits::fileType(), H5Tclose);
        const hid_t id =
            detail::createDataset(Traits::className, location, name, fileType.get(), dataspace, properties.get());
        if (id < 0) throw duplicate(name);
        return std::make_shared<Derived>(id);
    }

    /// Creates a data set of the given dimensions and writes `structures` (whose strings the
    /// caller owns) to all of it.
    static Pointer createAndWrite(const std::string& name, const std::vector<hsize_t>& dimensions,
                                  const std::vector<Exchange>& structures, hid_t location, const std::stop_token& stop = {})
        requires Traits::writesDimensions
    {
        platform::checkCancellation(stop);
        auto lock = lockLibrary();
        Handle space(H5Screate_simple(static_cast<int>(dimensions.size()), dimensions.data(), nullptr), H5Sclose);
        auto dataset = createOrThrow(name, space.get(), location);
        dataset->write(structures);
        return dataset;
    }

    /// Creates a one-dimensional data set of the records and writes them; the string copies go
    /// into the caller's `allocations`.
    static Pointer createAndWrite(const std::string& name, const std::vector<Record>& records,
                                  AllocationList& allocations, hid_t location, const std::stop_token& stop = {}) {
        platform::checkCancellation(stop);
        const auto structures = toExchange(records, allocations);
        auto lock = lockLibrary();
        const hsize_t count = records.size();
        Handle space(H5Screate_simple(1, &count, nullptr), H5Sclose);
        auto dataset = createOrThrow(name, space.get(), location);
        dataset->write(structures);
        return dataset;
    }

    /// The data set `name` under `location`; none when it cannot be opened.
    static Pointer open(const std::string& name, hid_t location) {
        auto lock = lockLibrary();
        const hid_t id = H5Dopen2(location, name.c_str(), H5P_DEFAULT);
        if (id < 0) return nullptr;
        return std::make_shared<Derived>(id);
    }

    // ---- Reading --------------------------------------------------------------------------------

    /// The records of the selected elements (all for H5S_ALL), in element order. ioFailure with the
    /// kind's read message when the library fails. The description kind gives its one record and
    /// raises ioFailure for a data set of another element count.
    auto read(hid_t fileSelection = H5S_ALL) const {
        auto records = readRecords(fileSelection);
        if constexpr (Traits::single) {
            if (records.size() != 1)
                throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure,
                                           std::string(Traits::readMessage) + ": " + std::to_string(records.size()) +
                                               " elements, expected 1");
            return std::move(records.front());
        } else {
            return records;
        }
    }
    /// The records of the whole data set, off the main thread in the caller's task.
    auto read(const std::stop_token& stop) const {
        platform::checkCancellation(stop);
        return read();
    }
    /// The records of the sliced elements.
    std::vector<Record> read(const Slices& slices) const
        requires(!Traits::single)
    {
        auto lock = lockLibrary();
        Handle selection = selectSlices(id(), slices, Traits::readMessage);
        return readRecords(selection.get());
    }
    /// Slice access: the records of the sliced elements, or an empty list when reading fails.
    std::vector<Record> operator[](const Slices& slices) const
        requires(!Traits::single)
    {
        try {
            return read(slices);
        } catch (const CompoundDatasetError&) {
            return {};
        }
    }

    // ---- Writing --------------------------------------------------------------------------------

    /// Writes exchange structures, exactly one per selected element; ioFailure with the kind's
    /// write message otherwise or when the library fails.
    void write(const std::vector<Exchange>& structures, hid_t fileSelection = H5S_ALL) const {
        auto lock = lockLibrary();
        const auto count = selectedCount(id(), fileSelection);
        if (!count) throw writeFailure();
        if (*count != structures.size())
            throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure,
                                       std::string(Traits::writeMessage) + ": " + std::to_string(structures.size()) +
                                           " records for " + std::to_string(*count) + " selected elements");
        if (structures.empty()) return;
        const hsize_t n = *count;
        Handle memorySpace(H5Screate_simple(1, &n, nullptr), H5Sclose);
        Handle memoryType(Traits::memoryType(), H5Tclose);
        if (!memorySpace || !memoryType ||
            H5Dwrite(id(), memoryType.get(), memorySpace.get(), fileSelection, H5P_DEFAULT, structures.data()) < 0)
            throw writeFailure();
    }
    /// Writes records to the sliced elements; the string copies go into the caller's list.
    void write(const std::vector<Record>& records, const Slices& slices, AllocationList& allocations) const
        requires(!Traits::single)
    {
        const auto structures = toExchange(records, allocations);
        auto lock = lockLibrary();
        Handle selection = selectSlices(id(), slices, Traits::writeMessage);
        write(structures, selection.get());
    }
    /// Writes records to the selected elements (all for H5S_ALL), in the caller's task.
    void write(const std::vector<Record>& records, hid_t fileSelection, AllocationList& allocations,
               const std::stop_token& stop = {}) const {
        platform::checkCancellation(stop);
        write(toExchange(records, allocations), fileSelection);
    }
    /// Slice access, assigning: as writing with slices, the string copies kept by the handle
    /// until it ends.
    void assign(const Slices& slices, const std::vector<Record>& records)
        requires(!Traits::single)
    {
        write(records, slices, allocations_);
    }
    /// Reads the slice, lets `change` edit the records and writes them back.
    void modify(const Slices& slices, const std::function<void(std::vector<Record>&)>& change)
        requires(!Traits::single)
    {
        auto records = (*this)[slices];
        change(records);
        assign(slices, records);
    }

    /// The number of string copies the handle keeps from slice assignments.
    std::size_t allocationCount() const noexcept { return allocations_.size(); }

private:
    static CompoundDatasetError duplicate(const std::string& name) {
        return CompoundDatasetError(CompoundDatasetError::Kind::invalidDataset,
                                    "Duplicate id " + name + Traits::duplicateSuffix);
    }
    static CompoundDatasetError writeFailure() {
        return CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, Traits::writeMessage);
    }
    /// `create`, with a creation that gives nothing turned into invalidDataset: a write needs a
    /// data set to write to.
    static Pointer createOrThrow(const std::string& name, hid_t dataspace, hid_t location) {
        auto dataset = create(name, dataspace, location);
        if (!dataset) throw duplicate(name);
        return dataset;
    }

    std::vector<Record> readRecords(hid_t fileSelection) const {
        auto lock = lockLibrary();
        const auto count = selectedCount(id(), fileSelection);
        if (!count) throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, Traits::readMessage);
        if (*count == 0) return {};
        const hsize_t n = *count;
        std::vector<Exchange> buffer(n); // zero-filled: null string pointers until read
        Handle memorySpace(H5Screate_simple(1, &n, nullptr), H5Sclose);
        Handle memoryType(Traits::memoryType(), H5Tclose);
        if (!memorySpace || !memoryType ||
            H5Dread(id(), memoryType.get(), memorySpace.get(), fileSelection, H5P_DEFAULT, buffer.data()) < 0)
            throw CompoundDatasetError(CompoundDatasetError::Kind::ioFailure, Traits::readMessage);
        std::vector<Record> records;
        records.reserve(buffer.size());
        for (const auto& structure : buffer) records.push_back(Traits::fromExchange(structure));
        H5Dvlen_reclaim(memoryType.get(), memorySpace.get(), H5P_DEFAULT, buffer.data());
        return records;
    }

    AllocationList allocations_;
};

// ---- The kinds --------------------------------------------------------------------------------

struct DatasetTraits {
    using Record = DatasetCompound;
    using Exchange = dataset_t;
    static constexpr const char* className = "DatasetCompoundDataset";
    static constexpr const char* readMessage = "Failed to read dataset compound datasets";
    static constexpr const char* writeMessage = "Failed to write dataset compound datasets";
    static constexpr const char* duplicateSuffix = " for dataset compound dataset";
    static constexpr bool createRaises = false;
    static constexpr bool chunked = false;
    static constexpr bool writesDimensions = true;
    static constexpr bool single = true;
    static hid_t memoryType() { return dataset_memory_type(); }
    static hid_t fileType() { return dataset_file_type(); }
    static Exchange toExchange(const Record& record, AllocationList& allocations);
    static Record fromExchange(const Exchange& structure);
};

struct SpectrumTraits {
    using Record = SpectrumCompound;
    using Exchange = spectrum_t;
    static constexpr const char* className = "SpectrumCompoundDataset";
    static constexpr const char* readMessage = "Failed to read spectrum compound datasets";
    static constexpr const char* writeMessage = "Failed to write spectrum compound datasets";
    static constexpr const char* duplicateSuffix = " for spectrum compound dataset";
    static constexpr bool createRaises = false;
    static constexpr bool chunked = false;
    static constexpr bool writesDimensions = false;
    static constexpr bool single = false;
    static hid_t memoryType() { return spectrum_memory_type(); }
    static hid_t fileType() { return spectrum_file_type(); }
    static Exchange toExchange(const Record& record, AllocationList& allocations);
    static Record fromExchange(const Exchange& structure);
};

struct LineTraits {
    using Record = LineCompound;
    using Exchange = line_t;
    static constexpr const char* className = "LineCompoundDataset";
    static constexpr const char* readMessage = "Failed to read line compound datasets";
    static constexpr const char* writeMessage = "Failed to write line compound datasets";
    static constexpr const char* duplicateSuffix = " for line compound dataset";
    static constexpr bool createRaises = true;
    static constexpr bool chunked = true;
    static constexpr bool writesDimensions = true;
    static constexpr bool single = false;
    static hid_t memoryType() { return line_memory_type(); }
    static hid_t fileType() { return line_file_type(); }
    static Exchange toExchange(const Record& record, AllocationList& allocations);
    static Record fromExchange(const Exchange& structure);
};

struct AuxTraits {
    using Record = AuxCompound;
    using Exchange = aux_t;
    static constexpr const char* className = "AuxCompoundDataset";
    static constexpr const char* readMessage = "Failed to read aux compound datasets";
    static constexpr const char* writeMessage = "Failed to write aux compound datasets";
    static constexpr const char* duplicateSuffix = " for aux compound dataset";
    static constexpr bool createRaises = true;
    static constexpr bool chunked = true;
    static constexpr bool writesDimensions = true;
    static constexpr bool single = false;
    static hid_t memoryType() { return aux_memory_type(); }
    static hid_t fileType() { return aux_file_type(); }
    static Exchange toExchange(const Record& record, AllocationList& allocations);
    static Record fromExchange(const Exchange& structure);
};

struct ObservableTraits {
    using Record = ObservableCompound;
    using Exchange = observable_t;
    static constexpr const char* className = "ObservableCompoundDataset";
    static constexpr const char* readMessage = "Failed to read observable compound datasets";
    static constexpr const char* writeMessage = "Failed to write observable compound datasets";
    static constexpr const char* duplicateSuffix = " for observable compound dataset";
    static constexpr bool createRaises = true;
    static constexpr bool chunked = false;
    static constexpr bool writesDimensions = false;
    static constexpr bool single = false;
    static hid_t memoryType() { return observable_memory_type(); }
    static hid_t fileType() { return observable_file_type(); }
    static Exchange toExchange(const Record& record, AllocationList& allocations);
    static Record fromExchange(const Exchange& structure);
};

/// The description of a data set: one element.
class DatasetCompoundDataset : public CompoundDataset<DatasetCompoundDataset, DatasetTraits> {
public:
    using CompoundDataset::CompoundDataset;
};
/// Spectra (impact events).
class SpectrumCompoundDataset : public CompoundDataset<SpectrumCompoundDataset, SpectrumTraits> {
public:
    using CompoundDataset::CompoundDataset;
};
/// Mass lines; may be chunked.
class LineCompoundDataset : public CompoundDataset<LineCompoundDataset, LineTraits> {
public:
    using CompoundDataset::CompoundDataset;
};
/// Auxiliary signals; may be chunked.
class AuxCompoundDataset : public CompoundDataset<AuxCompoundDataset, AuxTraits> {
public:
    using CompoundDataset::CompoundDataset;
};
/// Named observable values.
class ObservableCompoundDataset : public CompoundDataset<ObservableCompoundDataset, ObservableTraits> {
public:
    using CompoundDataset::CompoundDataset;
};

} // namespace compounddatasets
