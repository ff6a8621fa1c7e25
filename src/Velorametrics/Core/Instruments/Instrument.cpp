#include "Velorametrics/Core/Instruments/Instrument.hpp"

#include <cmath>

#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Project/ProjectError.hpp"

namespace velorametrics {
namespace {
const Spectrometer& settingsOf(Instrument instrument, const SpectrometerTable& spectrometers, const char* thrower) {
    const auto it = spectrometers.find(instrument);
    if (it == spectrometers.end() || !it->second)
        throw ProjectError(ProjectError::ErrorType::spectrometerDoesNotExist,
                           std::string(displayName(instrument)) + " does not have associated Spectrometer", thrower);
    return *it->second;
}
} // namespace

std::string_view displayName(Instrument instrument) { return platform::description(instrument); }

double stretchParameter(Instrument instrument, double accelerationVoltage, const SpectrometerTable& spectrometers) {
    const Spectrometer& settings = settingsOf(instrument, spectrometers, "Instrument.stretchParameter");
    if (instrument == Instrument::nesk) return settings.driftLength.value() * 0.000144 / std::sqrt(accelerationVoltage);
    return settings.stretchParameter * std::sqrt(settings.referenceVoltage.value() / accelerationVoltage);
}

platform::Measurement<platform::UnitElectricPotentialDifference>
accelerationVoltage(Instrument instrument, double s, const SpectrometerTable& spectrometers) {
    const Spectrometer& settings = settingsOf(instrument, spectrometers, "Instrument.accelerationVoltage");
    const double ratio = settings.stretchParameter / s;
    return {settings.referenceVoltage.value() * ratio * ratio, platform::UnitElectricPotentialDifference::volts()};
}

std::optional<platform::Measurement<platform::UnitLength>>
reflectronLength(Instrument instrument, double accelerationVoltage, double reflectronVoltage,
                 const SpectrometerTable& spectrometers) {
    const Spectrometer& settings = settingsOf(instrument, spectrometers, "Instrument.reflectronLength");
    switch (instrument) {
    case Instrument::ykt:
    case Instrument::kevu:
    case Instrument::iceTarget:
        return std::nullopt;
    default:
        break;
    }
    if (settings.type != InstrumentType::reflectron) return std::nullopt;
    return platform::Measurement<platform::UnitLength>(
        reflectronVoltage * settings.driftLength.value() * 0.25 / accelerationVoltage, platform::UnitLength::meters());
}

} // namespace velorametrics
