#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Units/Measurement.hpp"

namespace velorametrics {

class Spectrometer;

/// The instruments a project can be set to; the key of a project's spectrometer settings.
/// Stored as a dictionary with one key, the case name ({"nesk": {}}).
enum class Instrument : std::int64_t { ykt, kevu, nesk, waterBeam, iceTarget, user };

/// Spectrometer settings per instrument. The entries are read-only: settings change by putting a
/// changed duplicate in place of the entry, so every holder of an entry (a copy of a project, a
/// snapshot being saved, a worker) keeps the values it was given.
using SpectrometerTable = std::map<Instrument, std::shared_ptr<const Spectrometer>>;

/// "YKT", "KEVU", "NeSk", "Water Beam", "Ice Target", "User".
std::string_view displayName(Instrument instrument);

/// The mass resolution of the instrument's spectrometer settings. Throws ProjectError
/// (spectrometerDoesNotExist) when the table has no entry.
double massResolution(Instrument instrument, const SpectrometerTable& spectrometers);

/// The stretch parameter of the instrument at the acceleration voltage U (volts): for nesk the
/// drift length (m) × 0.000144 ÷ √U, else the stored stretch parameter × √(reference voltage ÷ U).
/// Throws ProjectError (spectrometerDoesNotExist) when the table has no entry, and ProjectError
/// (unknownError) for a voltage that is not finite and positive or a result that is not finite.
double stretchParameter(Instrument instrument, double accelerationVoltage, const SpectrometerTable& spectrometers);

/// The acceleration voltage at which the instrument's spectrometer settings give the stretch
/// parameter s: reference voltage × (the settings' stretch parameter ÷ s)², in volts. Throws
/// ProjectError (spectrometerDoesNotExist) when the table has no entry, and ProjectError
/// (unknownError) for an s that is not finite and positive or a result that is not finite.
platform::Measurement<platform::UnitElectricPotentialDifference>
accelerationVoltage(Instrument instrument, double s, const SpectrometerTable& spectrometers);

/// The reflectron length: none for ykt, kevu and iceTarget and for settings whose geometry is not
/// a reflectron, or an acceleration voltage that is not finite and positive; else reflectron
/// voltage × drift length × 0.25 ÷ acceleration voltage, in metres (none when that is not
/// finite). Throws ProjectError (spectrometerDoesNotExist) when the table has no entry.
std::optional<platform::Measurement<platform::UnitLength>>
reflectronLength(Instrument instrument, double accelerationVoltage, double reflectronVoltage,
                 const SpectrometerTable& spectrometers);

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::Instrument> {
    using E = velorametrics::Instrument;
    static constexpr std::string_view name = "Instrument";
    static constexpr EnumerationCase<E> cases[]{{E::ykt, "YKT"},
                                                {E::kevu, "KEVU"},
                                                {E::nesk, "NeSk"},
                                                {E::waterBeam, "Water Beam"},
                                                {E::iceTarget, "Ice Target"},
                                                {E::user, "User"}};
    static constexpr EnumerationCase<E> caseNames[]{{E::ykt, "ykt"},
                                                    {E::kevu, "kevu"},
                                                    {E::nesk, "nesk"},
                                                    {E::waterBeam, "waterBeam"},
                                                    {E::iceTarget, "iceTarget"},
                                                    {E::user, "user"}};
    using Coding = CaseDictionaryCoding<E>;
};
