#pragma once

// The five kinds of compound record that the compound data sets hold, each with the plain
// memory structure through which it passes to the HDF5 library and the builders of its memory
// and file datatypes.
//
// Memory types use the host's native numbers and pointers to NUL-terminated strings (natural
// alignment); file types are big-endian and packed, each string member 16 bytes. The library
// stores each variable-length string as a 16-byte descriptor, so a stored element is 8 bytes
// longer per string member than the file type it was created with. Members are converted by
// name, so the memory types read such data sets whatever the stored offsets are.

#include <cstdint>
#include <string>

#include <hdf5.h>

namespace compounddatasets {

// ---- Records --------------------------------------------------------------------------------

/// The description of a whole data set.
struct DatasetCompound {
    std::string experimenter;
    std::string producer;
    std::string description;
    std::string generated;
    std::string lastChanged;
    /// Stored as the member "Spectrum version".
    std::string softwareVersion;
    std::string spectrometer;
    std::string lineCatalog;
    std::string compositionTypesCatalog;
    std::string spectrumTemplate;
    std::string impactType;

    friend bool operator==(const DatasetCompound&, const DatasetCompound&) = default;
};

/// One spectrum, that is one impact event.
struct SpectrumCompound {
    /// Stored as the member "ID".
    std::int32_t nr = 0;
    std::string eventTimeUTC;
    double eventTimeJD = 0;
    double eventTimeSCLK = 0;
    std::int32_t polarity = 0;
    float stretchParameter = 0;
    float shiftParameter = 0;
    float triggerLine = 0;
    float baseLine = 0;
    float rmsNoise = 0;
    float wfIntegral = 0;
    std::string compositionType;
    std::int32_t calibrationLevel = 0;
    float projectileSpeed = 0;
    float projectileRadius = 0;
    float projectileMass = 0;
    float projectileCharge = 0;
    float impactCharge = 0;

    friend bool operator==(const SpectrumCompound&, const SpectrumCompound&) = default;
};

/// One mass line.
struct LineCompound {
    std::string name;
    float timeAtPeak = 0;
    float timeFWHM = 0;
    float massAtPeak = 0;
    float massFWHM = 0;
    float amplitude = 0;
    float height = 0;
    float s2n = 0;
    float area = 0;
    /// A number of ions, kept as a 32-bit float.
    float nIons = 0;
    float temperature = 0;
    std::int32_t saturated = 0;
    std::int32_t quality = 0;

    friend bool operator==(const LineCompound&, const LineCompound&) = default;
};

/// One auxiliary signal.
struct AuxCompound {
    std::string name;
    /// Stored as the member "Amplitude".
    float charge = 0;
    float riseTime = 0;

    friend bool operator==(const AuxCompound&, const AuxCompound&) = default;
};

/// One named observable value.
struct ObservableCompound {
    /// Stored as the member "Observable".
    std::string name;
    float value = 0;

    friend bool operator==(const ObservableCompound&, const ObservableCompound&) = default;
};

// ---- Plain memory structures (the layout the memory types describe) -------------------------

struct dataset_t {
    const char* projectExperimenter;
    const char* projectProducer;
    const char* projectDescription;
    const char* projectGenerated;
    const char* projectLastChanged;
    const char* softwareVersion;
    const char* spectrometer;
    const char* lineCatalog;
    const char* compositionTypesCatalog;
    const char* spectrumTemplate;
    const char* impactType;
};

struct spectrum_t {
    std::int32_t nr;
    const char* eventTimeUTC;
    double eventTimeJD;
    double eventTimeSCLK;
    std::int32_t polarity;
    float stretchParameter;
    float shiftParameter;
    float triggerLine;
    float baseLine;
    float rmsNoise;
    float wfIntegral;
    const char* compositionType;
    std::int32_t calibrationLevel;
    float projectileSpeed;
    float projectileRadius;
    float projectileMass;
    float projectileCharge;
    float impactCharge;
};

struct line_t {
    const char* name;
    float timeAtPeak;
    float timeFWHM;
    float massAtPeak;
    float massFWHM;
    float amplitude;
    float height;
    float s2n;
    float area;
    float nIons;
    float temperature;
    std::int32_t saturated;
    std::int32_t quality;
};

struct aux_t {
    const char* name;
    float amplitude;
    float riseTime;
};

struct observable_t {
    const char* name;
    float value;
};

// ---- Datatype builders ------------------------------------------------------------------------
// Each call builds a new compound type (and its string type); the caller closes it (H5Tclose).
// A negative identifier means the library failed.

hid_t dataset_memory_type();
hid_t dataset_file_type();
hid_t spectrum_memory_type();
hid_t spectrum_file_type();
hid_t line_memory_type();
hid_t line_file_type();
hid_t aux_memory_type();
hid_t aux_file_type();
hid_t observable_memory_type();
hid_t observable_file_type();

} // namespace compounddatasets
