/*
 * Derives an instrument's working values from its entry in a spectrometer table. Each calculation
 * first fetches the entry through settingsOf, then checks its input, then its result, so that no
 * infinite or NaN value leaves it. stretchParameter and accelerationVoltage report a bad value by
 * throwing, reflectronLength by returning none.
 */
#include "Velorametrics/Core/Instruments/Instrument.hpp"

#include <cmath>

#include <fmt/format.h>

#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"

namespace velorametrics {
namespace {
// A null entry is treated like a missing one. The reference points into the object the table
// holds, so it must not outlive that entry; thrower names the public function in the error.
const Spectrometer& settingsOf(Instrument instrument, const SpectrometerTable& spectrometers, const char* thrower) {
    const auto it = spectrometers.find(instrument);
    if (it == spectrometers.end() || !it->second)
        throw ProjectError(ProjectError::ErrorType::spectrometerDoesNotExist,
                           std::string(displayName(instrument)) + " does not have associated Spectrometer", thrower);
    return *it->second;
}
/// A voltage or stretch parameter the formulas can take: finite and above zero. Zero would give an
/// infinite result and a negative one NaN, which would end up in the spectra's times of flight.
bool isUsable(double value) { return std::isfinite(value) && value > 0; }

[[noreturn]] void rejectValue(const char* what, double value, const char* thrower) {
    throw ProjectError(ProjectError::ErrorType::unknownError, fmt::format("{} {} is not a positive finite number", what, value),
                       thrower);
}

// Usable input can still overflow: s = 1e-200 against 2.336e-6 gives a ratio near 2e194, whose
// square exceeds a double. The error names the input, since that is what the caller can change.
double checkedResult(double result, const char* what, double value, const char* thrower) {
    if (!std::isfinite(result)) rejectValue(what, value, thrower);
    return result;
}

} // namespace

double massResolution(Instrument instrument, const SpectrometerTable& spectrometers) {
    return settingsOf(instrument, spectrometers, "Instrument.massResolution").massResolution;
}

std::string_view displayName(Instrument instrument) { return platform::description(instrument); }

double stretchParameter(Instrument instrument, double accelerationVoltage, const SpectrometerTable& spectrometers) {
    constexpr const char* thrower = "Instrument.stretchParameter";
    const Spectrometer& settings = settingsOf(instrument, spectrometers, thrower);
    if (!isUsable(accelerationVoltage)) rejectValue("The acceleration voltage", accelerationVoltage, thrower);
    // For nesk with 0.811 m at 2500 V this is 0.811 × 0.000144 ÷ 50, about 2.336e-6. The others
    // scale the stored pair: 1e-6 at 2000 V becomes 5e-7 at 8000 V.
    const double result =
        instrument == Instrument::nesk
            ? settings.driftLength.value() * 0.000144 / std::sqrt(accelerationVoltage)
            : settings.stretchParameter * std::sqrt(settings.referenceVoltage.value() / accelerationVoltage);
    return checkedResult(result, "The acceleration voltage", accelerationVoltage, thrower);
}

platform::Measurement<platform::UnitElectricPotentialDifference>
accelerationVoltage(Instrument instrument, double s, const SpectrometerTable& spectrometers) {
    constexpr const char* thrower = "Instrument.accelerationVoltage";
    const Spectrometer& settings = settingsOf(instrument, spectrometers, thrower);
    if (!isUsable(s)) rejectValue("The stretch parameter", s, thrower);
    // Inverts the scaling by reference voltage: 1e-6 ÷ 5e-7 is 2, and 2000 V × 2² is 8000 V. The
    // stored stretch parameter is used for nesk as well, not its drift length.
    const double ratio = settings.stretchParameter / s;
    return {checkedResult(settings.referenceVoltage.value() * ratio * ratio, "The stretch parameter", s, thrower),
            platform::UnitElectricPotentialDifference::volts()};
}

std::optional<platform::Measurement<platform::UnitLength>>
reflectronLength(Instrument instrument, double accelerationVoltage, double reflectronVoltage,
                 const SpectrometerTable& spectrometers) {
    // The lookup comes before the switch, so a missing entry throws even for instruments that have
    // no reflectron length.
    const Spectrometer& settings = settingsOf(instrument, spectrometers, "Instrument.reflectronLength");
    switch (instrument) {
    case Instrument::ykt:
    case Instrument::kevu:
    case Instrument::iceTarget:
        return std::nullopt;
    default:
        break;
    }
    if (settings.type != InstrumentType::reflectron || !isUsable(accelerationVoltage)) return std::nullopt;
    // With 3000 V on the reflectron, 0.811 m and 2500 V this gives about 0.243 m. The reflectron
    // voltage is not checked beforehand; an infinite or NaN one is caught by the test below.
    const double length = reflectronVoltage * settings.driftLength.value() * 0.25 / accelerationVoltage;
    if (!std::isfinite(length)) return std::nullopt;
    return platform::Measurement<platform::UnitLength>(length, platform::UnitLength::meters());
}

} // namespace velorametrics
