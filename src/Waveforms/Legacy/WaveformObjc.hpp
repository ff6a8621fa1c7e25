#pragma once

// Readers of the older keyed-archive form of waveforms and features (one archive key per
// property). The program only reads this form; it never writes it.

#include <memory>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Waveforms/Feature.hpp"
#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

/// An archived feature ("Waveform.Feature", "Spectrum.Feature"): "name", "symbol", "time" and
/// "amplitude"; absent or mistyped entries read as "" and 0.
class FeatureObjc : public platform::ArchivableObject {
public:
    static constexpr bool supportsSecureCoding = true;
    static constexpr const char* archiveName = "Waveforms.FeatureObjc";

    explicit FeatureObjc(platform::KeyedUnarchiver& coder);

    const Feature& feature() const noexcept { return feature_; }

    std::string archiveClassName() const override { return archiveName; }
    /// Writing this form is not supported: stops the program.
    [[noreturn]] void encode(platform::KeyedArchiver& archiver) const override;

private:
    Feature feature_;
};

/// An archived waveform of an older build. Absent scalars read as the zero of their type (also
/// where the record's initial value differs); the record gets a new uuid; a missing
/// "convert2physicalUnit" gives the conversion factor 1.
class WaveformObjc : public platform::ArchivableObject {
public:
    static constexpr bool supportsSecureCoding = true;
    static constexpr const char* archiveName = "Waveforms.WaveformObjc";

    explicit WaveformObjc(platform::KeyedUnarchiver& coder);

    const std::shared_ptr<Waveform>& waveform() const noexcept { return waveform_; }

    std::string archiveClassName() const override { return archiveName; }
    /// Writing this form is not supported: stops the program.
    [[noreturn]] void encode(platform::KeyedArchiver& archiver) const override;

private:
    std::shared_ptr<Waveform> waveform_;
};

/// Registers both classes with the keyed unarchiver (features also under their archived names
/// "Waveform.Feature" and "Spectrum.Feature").
void registerLegacyWaveformClasses();

} // namespace waveforms
