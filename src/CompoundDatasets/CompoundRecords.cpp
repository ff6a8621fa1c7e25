/*
 * Builds the HDF5 compound datatypes through which the five record structures pass between memory
 * and file. One table per record lists its members with stored name, memory offset and kind, and
 * `build` turns a table into a memory type at the structure's own offsets or a file type at
 * offsets it sums up as it goes. Since both types come from one table, their names and kinds
 * agree. The public functions add the total size, which has to cover the members of the chosen
 * layout. Each call makes a new type under the library lock; the tables alone are kept between
 * calls.
 */
#include "CompoundDatasets/CompoundRecords.hpp"

#include <cstddef>
#include <vector>

#include "CompoundDatasets/HDF5Library.hpp"

namespace compounddatasets {

namespace {

// `fileSize` and `numberType` both switch over these kinds, so a new kind needs a case in each of
// them.
enum class Kind { string, int32, float32, float64 };

// One table row. Its position among the other rows decides the file offset, so reordering a table
// changes the file type but not the memory type.
struct Member {
    // The library matches file and memory members by this name, so a changed spelling no longer
    // finds the member in existing data sets.
    const char* name;
    std::size_t memoryOffset;
    Kind kind;
};

/// File size of a member: strings get 16 bytes in the packed file types.
std::size_t fileSize(Kind kind) {
    switch (kind) {
    case Kind::string: return 16;
    case Kind::int32:
    case Kind::float32: return 4;
    case Kind::float64: return 8;
    }
    return 0;
}

// Gives a predefined library type, which `build` inserts without closing. The `H5T_` macros may
// initialise the library when used, so the call belongs under `build`'s lock.
hid_t numberType(Kind kind, bool file) {
    switch (kind) {
    case Kind::int32: return file ? H5T_STD_I32BE : H5T_NATIVE_INT;
    case Kind::float32: return file ? H5T_IEEE_F32BE : H5T_NATIVE_FLOAT;
    case Kind::float64: return file ? H5T_IEEE_F64BE : H5T_NATIVE_DOUBLE;
    case Kind::string: break;
    }
    return H5I_INVALID_HID;
}

/// The compound of `members` in table order: memory offsets as given, or file offsets packed in
/// member order. Returns a negative identifier when the library fails.
hid_t build(std::size_t size, const std::vector<Member>& members, bool file) {
    // Taken before the handles are made: locals end in reverse order, so the handles end while the
    // lock is still held.
    auto lock = lockLibrary();
    Handle string(H5Tcopy(H5T_C_S1), H5Tclose);
    // One string type serves every string member of the compound, because H5Tinsert copies the
    // type it is given.
    if (!string || H5Tset_size(string.get(), H5T_VARIABLE) < 0) return H5I_INVALID_HID;
    Handle compound(H5Tcreate(H5T_COMPOUND, size), H5Tclose);
    if (!compound) return H5I_INVALID_HID;
    std::size_t fileOffset = 0;
    for (const auto& member : members) {
        const hid_t type = member.kind == Kind::string ? string.get() : numberType(member.kind, file);
        // For the spectrum table, "ID" is at 0 in both layouts, but "Event Time (UTC)" is at 8 in
        // memory, after padding, and at 4 in the file type; "Event Time (JD)" follows at 16 and at
        // 4 + 16 = 20.
        const std::size_t offset = file ? fileOffset : member.memoryOffset;
        // The library refuses a member that overlaps another or reaches past `size`, so a table
        // that outgrows its size gives a negative identifier.
        if (H5Tinsert(compound.get(), member.name, offset, type) < 0) return H5I_INVALID_HID;
        fileOffset += fileSize(member.kind);
    }
    return compound.release();
}

// `kind` is written bare in the tables and gets its `Kind::` here. offsetof ties each row to the
// structure, so moving a field there needs no change in the table.
#define MEMBER(structure, field, name, kind) Member{name, offsetof(structure, field), Kind::kind}

const std::vector<Member>& datasetMembers() {
    static const std::vector<Member> members{
        MEMBER(dataset_t, projectExperimenter, "Experimenter", string),
        MEMBER(dataset_t, projectProducer, "Producer", string),
        MEMBER(dataset_t, projectDescription, "Description", string),
        MEMBER(dataset_t, projectGenerated, "Generated at", string),
        MEMBER(dataset_t, projectLastChanged, "Last changed at", string),
        MEMBER(dataset_t, softwareVersion, "Spectrum version", string),
        MEMBER(dataset_t, spectrometer, "Spectrometer", string),
        MEMBER(dataset_t, lineCatalog, "Line catalog", string),
        MEMBER(dataset_t, compositionTypesCatalog, "Composition types catalog", string),
        MEMBER(dataset_t, spectrumTemplate, "Spectrum template", string),
        MEMBER(dataset_t, impactType, "Impact type", string),
    };
    return members;
}

// The file type needs 2 strings * 16 + 2 doubles * 8 + 14 four-byte numbers * 4 = 104 bytes.
const std::vector<Member>& spectrumMembers() {
    static const std::vector<Member> members{
        MEMBER(spectrum_t, nr, "ID", int32),
        MEMBER(spectrum_t, eventTimeUTC, "Event Time (UTC)", string),
        MEMBER(spectrum_t, eventTimeJD, "Event Time (JD)", float64),
        MEMBER(spectrum_t, eventTimeSCLK, "Event Time (SCLK)", float64),
        MEMBER(spectrum_t, polarity, "Polarity", int32),
        MEMBER(spectrum_t, stretchParameter, "Stretch parameter", float32),
        MEMBER(spectrum_t, shiftParameter, "Shift Parameter", float32),
        MEMBER(spectrum_t, triggerLine, "Trigger Line", float32),
        MEMBER(spectrum_t, baseLine, "Base Line", float32),
        MEMBER(spectrum_t, rmsNoise, "RMS Noise", float32),
        MEMBER(spectrum_t, wfIntegral, "Waveform Integral", float32),
        MEMBER(spectrum_t, compositionType, "Composition Type", string),
        MEMBER(spectrum_t, calibrationLevel, "Calibration Level", int32),
        MEMBER(spectrum_t, projectileSpeed, "Impact Speed", float32),
        MEMBER(spectrum_t, projectileRadius, "Dust Radius", float32),
        MEMBER(spectrum_t, projectileMass, "Dust Mass", float32),
        MEMBER(spectrum_t, projectileCharge, "Dust Charge", float32),
        MEMBER(spectrum_t, impactCharge, "Impact Charge", float32),
    };
    return members;
}

const std::vector<Member>& lineMembers() {
    static const std::vector<Member> members{
        MEMBER(line_t, name, "Name", string),
        MEMBER(line_t, timeAtPeak, "Time at peak", float32),
        MEMBER(line_t, timeFWHM, "Time FWHM", float32),
        MEMBER(line_t, massAtPeak, "Mass at peak", float32),
        MEMBER(line_t, massFWHM, "Mass FWHM", float32),
        MEMBER(line_t, amplitude, "Amplitude", float32),
        MEMBER(line_t, height, "Height", float32),
        MEMBER(line_t, s2n, "S2N", float32),
        MEMBER(line_t, area, "Line Area", float32),
        MEMBER(line_t, nIons, "Ions number", float32),
        MEMBER(line_t, temperature, "Temperatur", float32),
        MEMBER(line_t, saturated, "Saturated", int32),
        MEMBER(line_t, quality, "Quality", int32),
    };
    return members;
}

const std::vector<Member>& auxMembers() {
    static const std::vector<Member> members{
        MEMBER(aux_t, name, "Name", string),
        MEMBER(aux_t, amplitude, "Amplitude", float32),
        MEMBER(aux_t, riseTime, "Rise Time", float32),
    };
    return members;
}

const std::vector<Member>& observableMembers() {
    static const std::vector<Member> members{
        MEMBER(observable_t, name, "Observable", string),
        MEMBER(observable_t, value, "Value", float32),
    };
    return members;
}

#undef MEMBER

// The memory layouts the stored files of other programs rely on.
static_assert(sizeof(dataset_t) == 88 && offsetof(dataset_t, impactType) == 80);
// The offsets checked here are those after padding: 4 bytes follow `nr` and 4 follow `wfIntegral`,
// as the pointers and doubles need 8-byte alignment.
static_assert(sizeof(spectrum_t) == 96 && offsetof(spectrum_t, eventTimeUTC) == 8 &&
              offsetof(spectrum_t, compositionType) == 64 && offsetof(spectrum_t, impactCharge) == 92);
static_assert(sizeof(line_t) == 56 && offsetof(line_t, quality) == 52);
static_assert(sizeof(aux_t) == 16 && offsetof(aux_t, riseTime) == 12);
static_assert(sizeof(observable_t) == 16 && offsetof(observable_t, value) == 8);

} // namespace

hid_t dataset_memory_type() { return build(88, datasetMembers(), false); }
hid_t dataset_file_type() { return build(176, datasetMembers(), true); }
hid_t spectrum_memory_type() { return build(96, spectrumMembers(), false); }
hid_t spectrum_file_type() { return build(104, spectrumMembers(), true); }
hid_t line_memory_type() { return build(56, lineMembers(), false); }
hid_t line_file_type() { return build(64, lineMembers(), true); }
hid_t aux_memory_type() { return build(16, auxMembers(), false); }
hid_t aux_file_type() { return build(24, auxMembers(), true); }
hid_t observable_memory_type() { return build(16, observableMembers(), false); }
// The members end at 16 + 4 = 20, so the last 4 of the 24 bytes belong to no member.
hid_t observable_file_type() { return build(24, observableMembers(), true); }

} // namespace compounddatasets
