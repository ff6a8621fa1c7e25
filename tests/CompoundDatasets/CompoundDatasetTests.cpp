/*
 * Checks how compound records are stored in HDF5: the layout of their types, round trips, slices
 * and failures. createAndWrite() turns records into exchange structures whose strings are held by
 * an AllocationList, writes them and returns a handle; open() gives another handle by name, and
 * read() turns stored elements back into records. The kinds of record differ in how a failed
 * create() is reported. Direct H5 calls are made under lockLibrary(), which also has to keep the
 * library from printing errors on the calling thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "../TemporaryFolder.hpp"
#include "CompoundDatasets/CompoundDataset.hpp"
#include "CompoundDatasets/HDF5Library.hpp"

namespace compounddatasets {
namespace {

/// A new HDF5 file in a temporary folder, open for writing while the fixture lives.
class CompoundDatasetTest : public ::testing::Test {
protected:
    CompoundDatasetTest() {
        auto lock = lockLibrary();
        file_ = Handle(H5Fcreate((folder_.path / "records.h5").c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT),
                       H5Fclose);
    }
    hid_t file() const { return file_.get(); }

    // Without `max`, HDF5 takes the current dimensions as the maximum, so the space cannot grow;
    // H5S_UNLIMITED in `max` makes a dimension extendible.
    static Handle simpleSpace(std::vector<hsize_t> dims, std::vector<hsize_t> max = {}) {
        auto lock = lockLibrary();
        return Handle(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), max.empty() ? nullptr : max.data()),
                      H5Sclose);
    }
    /// Bytes the file holds per element of a one-element contiguous data set.
    static hsize_t storedSize(hid_t dataset) {
        auto lock = lockLibrary();
        return H5Dget_storage_size(dataset);
    }

    // Declared before file_ and so destroyed after it: the file is closed while the folder object
    // still exists.
    testsupport::TemporaryFolder folder_;
    Handle file_;
};

/// Elements from `start` to the end of the dimension.
Slice tail(hsize_t start) { return Slice{start, 1, std::nullopt, 1}; }
/// `count` single elements from `start`, `stride` apart.
Slice slice(hsize_t start, hsize_t count, hsize_t stride = 1) { return Slice{start, stride, count, 1}; }

// The values follow from the index, so a record read from the wrong place is noticed: record 4 is
// {"aux 4", 4.5, 4e-6}, and auxRecords(6, 4) gives records 4 to 9.
std::vector<AuxCompound> auxRecords(int count, int first = 0) {
    std::vector<AuxCompound> records;
    for (int i = first; i < first + count; ++i)
        records.push_back({"aux " + std::to_string(i), static_cast<float>(i) + 0.5f, static_cast<float>(i) * 1e-6f});
    return records;
}

// A string is a pointer in memory, 8 bytes on a 64-bit platform, and takes 16 bytes in the file
// type. The aux record is thus 8 + 4 + 4 = 16 bytes against 16 + 4 + 4 = 24, and the eleven
// strings of the dataset record take 88 against 176.
TEST(CompoundRecordLayoutTest, TypeSizesAndMemberNamesAreThoseOfTheStoredFormat) {
    struct Case {
        hid_t (*memory)();
        hid_t (*file)();
        std::size_t memorySize, fileSize;
        // In file order and spelled exactly as stored: HDF5 matches compound members by name, so a
        // changed spelling would no longer find the member in existing files.
        std::vector<std::string> members;
    };
    const std::vector<Case> cases{
        {dataset_memory_type, dataset_file_type, 88, 176,
         {"Experimenter", "Producer", "Description", "Generated at", "Last changed at", "Spectrum version",
          "Spectrometer", "Line catalog", "Composition types catalog", "Spectrum template", "Impact type"}},
        {spectrum_memory_type, spectrum_file_type, 96, 104,
         {"ID", "Event Time (UTC)", "Event Time (JD)", "Event Time (SCLK)", "Polarity", "Stretch parameter",
          "Shift Parameter", "Trigger Line", "Base Line", "RMS Noise", "Waveform Integral", "Composition Type",
          "Calibration Level", "Impact Speed", "Dust Radius", "Dust Mass", "Dust Charge", "Impact Charge"}},
        {line_memory_type, line_file_type, 56, 64,
         {"Name", "Time at peak", "Time FWHM", "Mass at peak", "Mass FWHM", "Amplitude", "Height", "S2N", "Line Area",
          "Ions number", "Temperatur", "Saturated", "Quality"}},
        {aux_memory_type, aux_file_type, 16, 24, {"Name", "Amplitude", "Rise Time"}},
        {observable_memory_type, observable_file_type, 16, 24, {"Observable", "Value"}},
    };
    auto lock = lockLibrary();
    for (const auto& c : cases) {
        Handle memory(c.memory(), H5Tclose), file(c.file(), H5Tclose);
        ASSERT_TRUE(memory && file);
        EXPECT_EQ(H5Tget_size(memory.get()), c.memorySize);
        EXPECT_EQ(H5Tget_size(file.get()), c.fileSize);
        ASSERT_EQ(H5Tget_nmembers(file.get()), static_cast<int>(c.members.size()));
        for (unsigned i = 0; i < c.members.size(); ++i) {
            // The library allocates the name, and the caller has to release it with H5free_memory.
            char* name = H5Tget_member_name(file.get(), i);
            EXPECT_EQ(name, c.members[i]);
            H5free_memory(name);
        }
    }
    // Big-endian, packed numbers in the file; a string member takes 16 bytes there.
    Handle spectrum(spectrum_file_type(), H5Tclose);
    // A 4-byte ID and a 16-byte string come first, without padding: 4 + 16 = 20.
    EXPECT_EQ(H5Tget_member_offset(spectrum.get(), 2), 20u); // "Event Time (JD)"
    Handle jd(H5Tget_member_type(spectrum.get(), 2), H5Tclose);
    EXPECT_EQ(H5Tget_order(jd.get()), H5T_ORDER_BE);
}

// In the data set each string member takes 8 bytes more than the size of the file type says: 176 +
// 11 * 8 = 264 for the dataset record, 104 + 2 * 8 = 120 for the spectrum, 64 + 8 = 72 for the
// line, 24 + 8 = 32 for the other two.
TEST_F(CompoundDatasetTest, CreatedDataSetsStoreTheLibrarysElementSizes) {
    AllocationList strings;
    const auto description = DatasetCompoundDataset::createAndWrite("d", {DatasetCompound{}}, strings, file());
    const auto spectra = SpectrumCompoundDataset::createAndWrite("s", {SpectrumCompound{}}, strings, file());
    // One element each: the storage size is the stored element size.
    const auto lines = LineCompoundDataset::createAndWrite("l", {LineCompound{}}, strings, file());
    const auto aux = AuxCompoundDataset::createAndWrite("a", {AuxCompound{}}, strings, file());
    const auto observables = ObservableCompoundDataset::createAndWrite("o", {ObservableCompound{}}, strings, file());
    EXPECT_EQ(storedSize(description->id()), 264u);
    EXPECT_EQ(storedSize(spectra->id()), 120u);
    EXPECT_EQ(storedSize(lines->id()), 72u);
    EXPECT_EQ(storedSize(aux->id()), 32u);
    EXPECT_EQ(storedSize(observables->id()), 32u);
    // One allocation for each string member, empty strings included; numbers need none.
    EXPECT_EQ(strings.size(), 11u + 2u + 1u + 1u + 1u);
}

// Uses values that a lossy conversion would damage: a denormal double, the limits of int32 and
// float, and text outside ASCII. Each read goes through a newly opened handle, so it does not lean
// on the state of the writing one.
TEST_F(CompoundDatasetTest, EveryKindReadsBackWhatWasWrittenBitForBit) {
    AllocationList strings;
    const DatasetCompound description{"Ann Ödegaard", "lab", "impacts on gold", "2024-001", "2024-002", "1.0 (100)",
                                      "NESK 1", "Water+Aminoacids", "Default", "none", "dust"};
    DatasetCompoundDataset::createAndWrite("description", {description}, strings, file());
    // This kind reads as a single record, where the others give a list.
    EXPECT_EQ(DatasetCompoundDataset::open("description", file())->read(), description);

    SpectrumCompound spectrum;
    spectrum.nr = -7;
    spectrum.eventTimeUTC = "2024-123/12:00:00.125";
    spectrum.eventTimeJD = 2460432.0000000001;
    spectrum.eventTimeSCLK = std::numeric_limits<double>::denorm_min();
    spectrum.polarity = 2;
    spectrum.stretchParameter = 4.71e-7f;
    spectrum.shiftParameter = -1e-9f;
    spectrum.compositionType = "µ-Fe₂O₃";
    spectrum.calibrationLevel = std::numeric_limits<std::int32_t>::min();
    spectrum.impactCharge = std::numeric_limits<float>::max();
    spectrum.projectileSpeed = 3.25f;
    SpectrumCompoundDataset::createAndWrite("spectra", {spectrum, SpectrumCompound{}}, strings, file());
    EXPECT_EQ(SpectrumCompoundDataset::open("spectra", file())->read(),
              (std::vector<SpectrumCompound>{spectrum, SpectrumCompound{}}));

    const LineCompound line{"Na⁺", 1e-6f, 2e-9f, 23.0f, 0.01f, 0.5f, 1.0f, 40.0f, 12.5f, 3e5f, 5000.0f, 1, -3};
    LineCompoundDataset::createAndWrite("lines", {line}, strings, file());
    EXPECT_EQ(LineCompoundDataset::open("lines", file())->read(), std::vector<LineCompound>{line});

    const ObservableCompound observable{"Speed", 4.5f};
    ObservableCompoundDataset::createAndWrite("observables", {observable}, strings, file());
    EXPECT_EQ(ObservableCompoundDataset::open("observables", file())->read(), std::vector<ObservableCompound>{observable});
}

TEST_F(CompoundDatasetTest, AuxChargeIsStoredAsTheAmplitudeMember) {
    AllocationList strings;
    const AuxCompound record{"Na+", 1.5f, 2.0e-6f};
    const auto aux = AuxCompoundDataset::createAndWrite("aux", {record}, strings, file());
    EXPECT_EQ(aux->read(), std::vector<AuxCompound>{record});

    // Read the member alone, by name, as a plain float.
    auto lock = lockLibrary();
    // A memory type with this one member makes H5Dread pick the member by name and convert it to a
    // native float. The Handle is declared after the lock, so it is closed before the lock is
    // released.
    Handle amplitudeOnly(H5Tcreate(H5T_COMPOUND, sizeof(float)), H5Tclose);
    H5Tinsert(amplitudeOnly.get(), "Amplitude", 0, H5T_NATIVE_FLOAT);
    float amplitude = 0;
    ASSERT_GE(H5Dread(aux->id(), amplitudeOnly.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, &amplitude), 0);
    EXPECT_EQ(amplitude, 1.5f);
}

TEST_F(CompoundDatasetTest, EmptyRecordListMakesAnEmptyDataSet) {
    AllocationList strings;
    // Zero records are valid input: reading gives an empty list, not an error, through the
    // creating handle and through a new one.
    const auto aux = AuxCompoundDataset::createAndWrite("empty", {}, strings, file());
    EXPECT_TRUE(AuxCompoundDataset::open("empty", file())->read().empty());
    EXPECT_TRUE(aux->read().empty());
}

// create() throws for aux, line and observable data sets but returns null for spectrum and dataset
// ones, so callers of those two have to test the result.
TEST_F(CompoundDatasetTest, CreationFailuresFollowTheKind) {
    auto space = simpleSpace({3});
    AuxCompoundDataset::create("taken", space.get(), file());
    try {
        AuxCompoundDataset::create("taken", space.get(), file());
        FAIL() << "a second data set of one name was created";
    } catch (const CompoundDatasetError& error) {
        EXPECT_EQ(error.kind(), CompoundDatasetError::Kind::invalidDataset);
        EXPECT_STREQ(error.what(), "Duplicate id taken for aux compound dataset");
    }
    EXPECT_THROW(LineCompoundDataset::create("no/such/group", space.get(), file()), CompoundDatasetError);
    // Kinds share the names of a group: "taken" is an aux data set and still blocks an observable
    // one.
    EXPECT_THROW(ObservableCompoundDataset::create("taken", space.get(), file()), CompoundDatasetError);
    EXPECT_EQ(SpectrumCompoundDataset::create("taken", space.get(), file()), nullptr);
    EXPECT_EQ(DatasetCompoundDataset::create("taken", space.get(), file()), nullptr);

    // A contiguous layout cannot grow; a chunked one can.
    auto growing = simpleSpace({3}, {H5S_UNLIMITED});
    EXPECT_THROW(AuxCompoundDataset::create("growing", growing.get(), file()), CompoundDatasetError);
    // The chunk needs one extent for each dimension: {2} suits this one-dimensional space, {2, 2}
    // does not.
    EXPECT_NE(AuxCompoundDataset::createChunked("growing", growing.get(), {2}, file()), nullptr);
    EXPECT_THROW(LineCompoundDataset::createChunked("wrong rank", growing.get(), {2, 2}, file()), CompoundDatasetError);

    EXPECT_EQ(AuxCompoundDataset::open("missing", file()), nullptr);
}

// For these two kinds create() reports a taken name by returning null. createAndWrite() has
// nothing to write into then, so it must throw instead of passing the null on.
TEST_F(CompoundDatasetTest, CreateAndWriteWithoutADataSetRaisesForEveryKind) {
    AllocationList strings;
    SpectrumCompoundDataset::createAndWrite("spectra", {SpectrumCompound{}}, strings, file());
    DatasetCompoundDataset::createAndWrite("description", {DatasetCompound{}}, strings, file());
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { SpectrumCompoundDataset::createAndWrite("spectra", {SpectrumCompound{}}, strings, file()); },
             [&] { DatasetCompoundDataset::createAndWrite("description", {DatasetCompound{}}, strings, file()); }}) {
        try {
            call();
            FAIL() << "wrote into a data set that was not created";
        } catch (const CompoundDatasetError& error) {
            EXPECT_EQ(error.kind(), CompoundDatasetError::Kind::invalidDataset);
        }
    }
}

TEST_F(CompoundDatasetTest, SlicesSelectTheirElements) {
    AllocationList strings;
    const auto aux = AuxCompoundDataset::createAndWrite("aux", auxRecords(10), strings, file());
    EXPECT_EQ(aux->read(Slices{tail(4)}), auxRecords(6, 4));
    // Start 1, three elements, stride 3: elements 1, 4 and 7.
    EXPECT_EQ((*aux)[Slices{slice(1, 3, 3)}],
              (std::vector<AuxCompound>{auxRecords(1, 1)[0], auxRecords(1, 4)[0], auxRecords(1, 7)[0]}));
    EXPECT_TRUE((*aux)[Slices{}].empty()); // no slice for the dimension: nothing selected

    // Elements 8 and 9 receive records 100 and 101, so all[9] below is record 101.
    aux->assign(Slices{tail(8)}, auxRecords(2, 100));
    // modify() hands the selected records to the function and stores them again, so the name
    // survives while the charge changes.
    aux->modify(Slices{slice(0, 1)}, [](std::vector<AuxCompound>& records) { records[0].charge = -1; });
    const auto all = aux->read();
    EXPECT_EQ(all[9], auxRecords(1, 101)[0]);
    EXPECT_EQ(all[0].charge, -1.0f);
    EXPECT_EQ(all[0].name, "aux 0");
}

// A slice assignment takes no AllocationList, so the handle holds the strings itself: 2 + 3 + 4 =
// 9. The nine in `strings` come from the creating write alone.
TEST_F(CompoundDatasetTest, SliceAssignmentsKeepTheirStringsUntilTheHandleEnds) {
    AllocationList strings;
    const auto aux = AuxCompoundDataset::createAndWrite("aux", auxRecords(9), strings, file());
    aux->assign(Slices{slice(0, 2)}, auxRecords(2));
    aux->assign(Slices{slice(2, 3)}, auxRecords(3));
    aux->assign(Slices{slice(5, 4)}, auxRecords(4));
    EXPECT_EQ(aux->allocationCount(), 9u);
    EXPECT_EQ(strings.size(), 9u); // the caller's list is not touched by slice assignments
}

TEST_F(CompoundDatasetTest, ReadAndWriteFailuresAreReported) {
    AllocationList strings;
    const auto aux = AuxCompoundDataset::createAndWrite("aux", auxRecords(3), strings, file());
    // A failed slice access gives an empty list; the explicit read raises.
    const Slices tooMany{tail(0), tail(0)};
    // Two slices do not fit one dimension. operator[] gives the same empty list for this failure
    // as for an empty selection, so code that must tell them apart has to call read().
    EXPECT_TRUE((*aux)[tooMany].empty());
    EXPECT_THROW(aux->read(tooMany), CompoundDatasetError);

    // Counts that differ from the selection are refused before anything is written.
    try {
        aux->write(auxRecords(2), H5S_ALL, strings);
        FAIL() << "two records written to three elements";
    } catch (const CompoundDatasetError& error) {
        EXPECT_EQ(error.kind(), CompoundDatasetError::Kind::ioFailure);
        // rfind with position 0 tests for a prefix; the rest of the message is left open.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to write aux compound datasets", 0), 0u);
    }
    EXPECT_EQ(aux->read(), auxRecords(3));
    // tail(1) selects two of the three elements, but only one record is given.
    EXPECT_THROW(aux->write(auxRecords(1), Slices{tail(1)}, strings), CompoundDatasetError);

    // A description must hold exactly one element.
    DatasetCompoundDataset::createAndWrite("two", std::vector<hsize_t>{2},
                                           std::vector<dataset_t>(2, DatasetTraits::toExchange({}, strings)), file());
    EXPECT_THROW(DatasetCompoundDataset::open("two", file())->read(), CompoundDatasetError);

    // A handle of a closed or foreign identifier.
    EXPECT_THROW(AuxCompoundDataset(-1), CompoundDatasetError);
    // A default handle may exist and holds -1, although passing -1 explicitly throws; reading
    // through it throws as well.
    EXPECT_EQ(AuxCompoundDataset().id(), -1);
    EXPECT_THROW(AuxCompoundDataset().read(), CompoundDatasetError);
}

// Writes exchange structures directly, because a record's name cannot be a null pointer. The byte
// 0xFF never occurs in UTF-8, so it reads as U+FFFD, encoded as EF BF BD, and the text after it is
// kept.
TEST_F(CompoundDatasetTest, NullStringsReadAsEmptyAndIllFormedTextAsReplacement) {
    std::vector<aux_t> structures{aux_t{nullptr, 1.0f, 2.0f}, aux_t{"\xFF" "ok", 3.0f, 4.0f}};
    const auto aux = AuxCompoundDataset::createAndWrite("aux", std::vector<hsize_t>{2}, structures, file());
    const auto records = aux->read();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "");
    EXPECT_EQ(records[1].name, "\xEF\xBF\xBDok");
}

// The stop is requested before the call, so it has to be noticed before the data set is created
// and before any string is allocated.
TEST_F(CompoundDatasetTest, CancelledOperationsTouchNothing) {
    std::stop_source stop;
    stop.request_stop();
    AllocationList strings;
    EXPECT_THROW(LineCompoundDataset::createAndWrite("lines", {LineCompound{}}, strings, file(), stop.get_token()),
                 platform::CancellationError);
    EXPECT_EQ(LineCompoundDataset::open("lines", file()), nullptr);
    EXPECT_TRUE(strings.empty());
}

// A thread-safe HDF5 build keeps the error printer for each thread separately, so turning it off
// once would not reach a worker. The lambda therefore takes the lock on the thread it examines and
// then asks for that thread's printer.
TEST(HDF5LibraryTest, FailuresArePrintedOnNoThreadThatTookTheLock) {
    const auto printer = [] {
        auto lock = lockLibrary();
        H5E_auto2_t function = nullptr;
        void* data = nullptr;
        H5Eget_auto2(H5E_DEFAULT, &function, &data);
        return function;
    };
    EXPECT_EQ(printer(), nullptr);
    H5E_auto2_t onWorker = nullptr;
    std::thread([&] { onWorker = printer(); }).join();
    EXPECT_EQ(onWorker, nullptr) << "a worker that reads a data set prints the library's probing failures";
}

TEST(CompoundDatasetsStringTypeTest, UTF8StringTypeHasTheAskedSize) {
    auto type = makeUTF8StringType(12);
    auto lock = lockLibrary();
    EXPECT_EQ(H5Tget_size(type.get()), 12u);
    EXPECT_EQ(H5Tget_cset(type.get()), H5T_CSET_UTF8);
}

} // namespace
} // namespace compounddatasets
