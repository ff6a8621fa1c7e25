/*
 * Builds, duplicates, compares and stores spectrometer settings. The factories fill a default
 * instance with fixed values and mark it as predefined; predefinedSettings keeps one shared table
 * of them, and predefinedSettingsCopies gives out duplicates under new identities. Stretch
 * parameter and reference voltage form a pair, since other voltages are scaled from it, so one
 * must not be changed without the other.
 */
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"

#include <cmath>
#include <mutex>

#include "CustomUnits/MeasurementConstructors.hpp"

namespace velorametrics {

namespace units = customunits::measurement;

// Only the ratio of the two values counts and no unit is converted, so both must come in the same
// unit, with a temperature above zero.
std::optional<double> massResolution(InstrumentType type,
                                     const platform::Measurement<platform::UnitElectricPotentialDifference>& plasmaTemperature,
                                     const platform::Measurement<platform::UnitElectricPotentialDifference>& accelerationVoltage) {
    const double t = plasmaTemperature.value();
    const double u = accelerationVoltage.value();
    switch (type) {
    case InstrumentType::linear:
        // The constants nearly cancel (1.602176e-19 ÷ 1.38065e-23 is about 11604.5), which leaves
        // roughly (1 + √(2u ÷ t)) ÷ 2. With t = 5 and u = 1000 that is (1 + 20) ÷ 2 = 10.5.
        return (1.0 + std::sqrt(2.0 * u * 1.602176e-19 / 1.38065e-23 / (t * 11605.0))) * 0.5;
    case InstrumentType::reflectron:
        // This equals 4 × (u ÷ t)²: t = 5 and u = 1000 give 160000.
        return 4.0 / std::pow(t / u, 2.0);
    case InstrumentType::largeAreaReflectron:
        return std::nullopt;
    }
    return std::nullopt;
}

// The 1000 V set here is also what decode falls back on when the stored data has no reference
// voltage.
Spectrometer::Spectrometer()
    : id(platform::UUID::random()), driftLength(units::meters(0.6)), referenceVoltage(units::volts(1000)) {}

// The duplicate has the same values but a fresh identity, so the two can be told apart by id;
// copy() keeps the id instead.
std::shared_ptr<Spectrometer> Spectrometer::makeCopying(const Spectrometer& other) {
    auto duplicate = std::make_shared<Spectrometer>(other);
    duplicate->id = platform::UUID::random();
    return duplicate;
}

// Takes over the identity along with the values. isPredefined_ is not assigned, so the target
// keeps its own mark.
void Spectrometer::copy(const Spectrometer& other) {
    if (&other == this) return;
    id = other.id;
    type = other.type;
    resolutionType = other.resolutionType;
    driftLength = other.driftLength;
    detectorResponse = other.detectorResponse;
    ionRetentionTime = other.ionRetentionTime;
    massResolution = other.massResolution;
    stretchParameter = other.stretchParameter;
    referenceVoltage = other.referenceVoltage;
}

// Starts from a default instance, whose random id is replaced by this one's. The mark
// isPredefined_ stays as the default constructor leaves it, even when this object is a predefined
// one.
std::shared_ptr<Spectrometer> Spectrometer::copy() const {
    auto result = std::make_shared<Spectrometer>();
    result->copy(*this);
    return result;
}

namespace {
// Lengths are in metres and voltages in volts. Six parameters in a row are plain doubles, so
// swapped arguments compile without complaint. Setting isPredefined_ is left to the factories.
std::shared_ptr<Spectrometer> predefined(InstrumentType type, ResolutionType resolutionType, double driftLength,
                                         double detectorResponse, double ionRetentionTime, double massResolution,
                                         double stretchParameter, double referenceVoltage) {
    auto settings = std::make_shared<Spectrometer>();
    settings->type = type;
    settings->resolutionType = resolutionType;
    settings->driftLength = units::meters(driftLength);
    settings->detectorResponse = detectorResponse;
    settings->ionRetentionTime = ionRetentionTime;
    settings->massResolution = massResolution;
    settings->stretchParameter = stretchParameter;
    settings->referenceVoltage = units::volts(referenceVoltage);
    return settings;
}
} // namespace

// The order of arguments differs from predefined: the reference voltage comes second here and last
// there. Detector response and ion retention time are the same for both linear instruments.
std::shared_ptr<Spectrometer> Spectrometer::linear(double driftLength, double referenceVoltage, double massResolution,
                                                   double stretchParameter) {
    auto settings = predefined(InstrumentType::linear, ResolutionType::spectrometerLimited, driftLength, 1e-8, 1.5e-8,
                               massResolution, stretchParameter, referenceVoltage);
    settings->isPredefined_ = true;
    return settings;
}
std::shared_ptr<Spectrometer> Spectrometer::ykt() { return linear(0.23, 1000, 30, 4.71e-7); }
std::shared_ptr<Spectrometer> Spectrometer::iceTarget() { return linear(1.0, 2000, 500, 9.5e-7); }
// The drift length of 0 does not affect this instrument's stretch parameter, which is scaled from
// the stored pair, and reflectronLength returns none for it before using the length.
std::shared_ptr<Spectrometer> Spectrometer::kevu() {
    auto settings = predefined(InstrumentType::largeAreaReflectron, ResolutionType::detectorLimited, 0, 1e-8, 1e-8,
                               200, 8e-7, 2000);
    settings->isPredefined_ = true;
    return settings;
}
// The stored stretch parameter agrees with the formula used for nesk: 0.811 × 0.000144 ÷ √2500 is
// about 2.336e-6. A new drift length or reference voltage needs a matching value here.
std::shared_ptr<Spectrometer> Spectrometer::nesk() {
    auto settings = predefined(InstrumentType::reflectron, ResolutionType::detectorLimited, 0.811, 1e-8, 2e-9, 2000,
                               2.336e-6, 2500);
    settings->isPredefined_ = true;
    return settings;
}
std::shared_ptr<Spectrometer> Spectrometer::waterBeam() {
    auto settings =
        predefined(InstrumentType::reflectron, ResolutionType::detectorLimited, 0, 4e-9, 1e-9, 800, 1e-6, 2000);
    settings->isPredefined_ = true;
    return settings;
}

// The table is built once, on the first call, and later calls return the same entries with the
// same ids. The user entry is a plain default instance, without the mark the factories set.
const SpectrometerTable& Spectrometer::predefinedSettings() {
    static const SpectrometerTable table{
        {Instrument::ykt, ykt()},           {Instrument::kevu, kevu()},
        {Instrument::nesk, nesk()},         {Instrument::waterBeam, waterBeam()},
        {Instrument::iceTarget, iceTarget()}, {Instrument::user, std::make_shared<Spectrometer>()},
    };
    return table;
}

SpectrometerTable Spectrometer::predefinedSettingsCopies() {
    SpectrometerTable copies;
    // Each call makes new objects, so tables obtained from separate calls share neither entries
    // nor ids.
    for (const auto& [instrument, settings] : predefinedSettings()) copies[instrument] = makeCopying(*settings);
    return copies;
}

// Ignores the id, the stretch parameter and the reference voltage: two settings that differ only
// in 1000 V against 2000 V are equal here. Use sameValues where such a change must be noticed.
bool operator==(const Spectrometer& a, const Spectrometer& b) {
    return a.driftLength == b.driftLength && a.type == b.type && a.resolutionType == b.resolutionType &&
           a.detectorResponse == b.detectorResponse && a.ionRetentionTime == b.ionRetentionTime &&
           a.massResolution == b.massResolution;
}

bool Spectrometer::sameValues(const Spectrometer& a, const Spectrometer& b) {
    return a == b && a.stretchParameter == b.stretchParameter && a.referenceVoltage == b.referenceVoltage;
}

// The keys have to match those in decode, and renaming one would make stored settings unreadable.
// isPredefined_ is not written, so the mark does not survive storing.
void Spectrometer::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("id", id);
    c.encode("resolutionType", resolutionType);
    c.encode("driftLength", driftLength);
    c.encode("detectorResponse", detectorResponse);
    c.encode("ionRetentionTime", ionRetentionTime);
    c.encode("massResolution", massResolution);
    c.encode("stretchParameter", stretchParameter);
    c.encode("type", type);
    c.encode("referenceVoltage", referenceVoltage);
}

// Only type and referenceVoltage may be absent: they become reflectron and the constructor's 1000
// V. The stored id replaces the random one, so settings keep their identity across saving and
// loading.
Spectrometer Spectrometer::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    Spectrometer settings;
    settings.id = c.decode<platform::UUID>("id");
    settings.type = c.decodeIfPresent<InstrumentType>("type").value_or(InstrumentType::reflectron);
    settings.resolutionType = c.decode<ResolutionType>("resolutionType");
    settings.driftLength = c.decode<Length>("driftLength");
    settings.detectorResponse = c.decode<double>("detectorResponse");
    settings.ionRetentionTime = c.decode<double>("ionRetentionTime");
    settings.massResolution = c.decode<double>("massResolution");
    settings.stretchParameter = c.decode<double>("stretchParameter");
    if (auto voltage = c.decodeIfPresent<Voltage>("referenceVoltage")) settings.referenceVoltage = *voltage;
    return settings;
}

} // namespace velorametrics
