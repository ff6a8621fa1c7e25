/*
 * Creates data sets in the HDF5 library and converts each kind of record to and from the plain
 * structure the library reads and writes. On the way out, strings become C copies held by the
 * caller's allocation list, which must live until H5Dwrite has returned. On the way in, the text
 * is taken out of the read buffer before the template reclaims the buffer's strings. Both
 * directions of a kind must cover the same fields, or a value is lost between writing and reading.
 */
#include "CompoundDatasets/CompoundDataset.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace compounddatasets {

namespace detail {

// Neither the null handle nor the "Duplicate id" error that the template gives for a failed
// creation carries the library's own text, so this log entry is where the actual cause can be
// found.
void logCreationFailure(const char* className, const std::string& name, const std::string& errorText) {
    platform::Logger("CompoundDatasets", className).error("Failed to create data set {}: {}", name, errorText);
}

hid_t createDataset(const char* className, hid_t location, const std::string& name, hid_t fileType, hid_t dataspace,
                    hid_t creationProperties) {
    // The template's create functions already hold this lock when they call here, so it has to be
    // one that the same thread can take again.
    auto lock = lockLibrary();
    // A file type that could not be built skips the library call and joins the failure path below.
    // The default link creation properties make no intermediate groups, so a name such as "a/b"
    // needs group "a" to exist.
    const hid_t id =
        fileType < 0 ? H5I_INVALID_HID
                     : H5Dcreate2(location, name.c_str(), fileType, dataspace, H5P_DEFAULT, creationProperties, H5P_DEFAULT);
    // The error text is fetched while the lock is still held and before another library call,
    // because HDF5 calls generally clear the error stack on entry. On success the caller owns the
    // returned id.
    if (id < 0) logCreationFailure(className, name, errorStackText());
    return id;
}

} // namespace detail

// ---- Description ------------------------------------------------------------------------------

dataset_t DatasetTraits::toExchange(const Record& r, AllocationList& a) {
    // Filled by position: the order must match the members of dataset_t. All eleven values are
    // strings, so the compiler would not notice two that were swapped.
    return dataset_t{copyString(r.experimenter, a),  copyString(r.producer, a),        copyString(r.description, a),
                     copyString(r.generated, a),     copyString(r.lastChanged, a),     copyString(r.softwareVersion, a),
                     copyString(r.spectrometer, a),  copyString(r.lineCatalog, a),     copyString(r.compositionTypesCatalog, a),
                     copyString(r.spectrumTemplate, a), copyString(r.impactType, a)};
}

DatasetCompound DatasetTraits::fromExchange(const dataset_t& s) {
    return DatasetCompound{readString(s.projectExperimenter), readString(s.projectProducer),
                           readString(s.projectDescription),  readString(s.projectGenerated),
                           readString(s.projectLastChanged),  readString(s.softwareVersion),
                           readString(s.spectrometer),        readString(s.lineCatalog),
                           readString(s.compositionTypesCatalog), readString(s.spectrumTemplate),
                           readString(s.impactType)};
}

// ---- Spectrum ---------------------------------------------------------------------------------

spectrum_t SpectrumTraits::toExchange(const Record& r, AllocationList& a) {
    // Zeroed first and then filled by name, so a member that is not assigned below is written as
    // zero or a null pointer rather than as stray memory.
    spectrum_t s{};
    s.nr = r.nr;
    s.eventTimeUTC = copyString(r.eventTimeUTC, a);
    s.eventTimeJD = r.eventTimeJD;
    s.eventTimeSCLK = r.eventTimeSCLK;
    s.polarity = r.polarity;
    s.stretchParameter = r.stretchParameter;
    s.shiftParameter = r.shiftParameter;
    s.triggerLine = r.triggerLine;
    s.baseLine = r.baseLine;
    s.rmsNoise = r.rmsNoise;
    s.wfIntegral = r.wfIntegral;
    s.compositionType = copyString(r.compositionType, a);
    s.calibrationLevel = r.calibrationLevel;
    s.projectileSpeed = r.projectileSpeed;
    s.projectileRadius = r.projectileRadius;
    s.projectileMass = r.projectileMass;
    s.projectileCharge = r.projectileCharge;
    s.impactCharge = r.impactCharge;
    return s;
}

SpectrumCompound SpectrumTraits::fromExchange(const spectrum_t& s) {
    // Mirrors toExchange field by field; a member added there has to be added here too, or it
    // keeps its default after reading.
    SpectrumCompound r;
    r.nr = s.nr;
    r.eventTimeUTC = readString(s.eventTimeUTC);
    r.eventTimeJD = s.eventTimeJD;
    r.eventTimeSCLK = s.eventTimeSCLK;
    r.polarity = s.polarity;
    r.stretchParameter = s.stretchParameter;
    r.shiftParameter = s.shiftParameter;
    r.triggerLine = s.triggerLine;
    r.baseLine = s.baseLine;
    r.rmsNoise = s.rmsNoise;
    r.wfIntegral = s.wfIntegral;
    r.compositionType = readString(s.compositionType);
    r.calibrationLevel = s.calibrationLevel;
    r.projectileSpeed = s.projectileSpeed;
    r.projectileRadius = s.projectileRadius;
    r.projectileMass = s.projectileMass;
    r.projectileCharge = s.projectileCharge;
    r.impactCharge = s.impactCharge;
    return r;
}

// ---- Mass line --------------------------------------------------------------------------------

line_t LineTraits::toExchange(const Record& r, AllocationList& a) {
    // Only the name needs an allocation; the twelve values after it are copied by position and
    // must follow the member order of line_t.
    return line_t{copyString(r.name, a), r.timeAtPeak, r.timeFWHM, r.massAtPeak, r.massFWHM, r.amplitude, r.height,
                  r.s2n, r.area, r.nIons, r.temperature, r.saturated, r.quality};
}

LineCompound LineTraits::fromExchange(const line_t& s) {
    return LineCompound{readString(s.name), s.timeAtPeak, s.timeFWHM, s.massAtPeak, s.massFWHM, s.amplitude, s.height,
                        s.s2n, s.area, s.nIons, s.temperature, s.saturated, s.quality};
}

// ---- Auxiliary signal ---------------------------------------------------------------------------

aux_t AuxTraits::toExchange(const Record& r, AllocationList& a) {
    // The record's charge goes into the second member by position; reading takes it from
    // `amplitude`.
    return aux_t{copyString(r.name, a), r.charge, r.riseTime};
}

AuxCompound AuxTraits::fromExchange(const aux_t& s) { return AuxCompound{readString(s.name), s.amplitude, s.riseTime}; }

// ---- Observable ---------------------------------------------------------------------------------

observable_t ObservableTraits::toExchange(const Record& r, AllocationList& a) {
    return observable_t{copyString(r.name, a), r.value};
}

ObservableCompound ObservableTraits::fromExchange(const observable_t& s) {
    return ObservableCompound{readString(s.name), s.value};
}

} // namespace compounddatasets
