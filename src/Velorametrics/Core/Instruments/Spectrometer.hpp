#pragma once

// The spectrometer settings of one instrument as a project uses them. Not the instrument
// definition class of the instrument module (instruments::Spectrometer): this one holds only what
// the line shapes and the time-of-flight scale need.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Lines/ResolutionType.hpp"
#include "Velorametrics/Core/Model/Copy.hpp"

namespace velorametrics {

/// The spectrometer geometry. Stored as {"<case>": {}}.
enum class InstrumentType : std::int64_t { linear, reflectron, largeAreaReflectron };

/// The theoretical mass resolution of a geometry for a plasma temperature T and an acceleration
/// voltage U (both volts, taken as stored): linear (1 + √(2·U·e ÷ k ÷ (T·11605))) × 0.5,
/// reflectron 4 ÷ (T ÷ U)², none for the large-area reflectron. T = 0 gives infinity.
std::optional<double> massResolution(InstrumentType type,
                                     const platform::Measurement<platform::UnitElectricPotentialDifference>& plasmaTemperature,
                                     const platform::Measurement<platform::UnitElectricPotentialDifference>& accelerationVoltage);

/// Settings of a time-of-flight spectrometer. Holders share one object; it does no locking and is
/// changed on the main thread. Equality compares the physics that line shapes depend on (drift
/// length, geometry, resolution type, detector response, ion retention time, mass resolution);
/// the hash is the identity alone.
class Spectrometer {
public:
    using Length = platform::Measurement<platform::UnitLength>;
    using Voltage = platform::Measurement<platform::UnitElectricPotentialDifference>;

    platform::UUID id;
    ResolutionType resolutionType = ResolutionType::detectorLimited;
    InstrumentType type = InstrumentType::reflectron;
    Length driftLength;
    double detectorResponse = 1e-8;
    double ionRetentionTime = 1e-9;
    double massResolution = 3000;
    /// Time of flight per √u at `referenceVoltage`.
    double stretchParameter = 4.71e-7;
    Voltage referenceVoltage;

    /// Defaults: new id, detector limited, reflectron, 0.6 m, 1e-8 s, 1e-9 s, 3000, 4.71e-7, 1000 V.
    Spectrometer();
    /// A duplicate with a new id; every other value, `isPredefined` included, copied.
    static std::shared_ptr<Spectrometer> makeCopying(const Spectrometer& other);

    bool isPredefined() const noexcept { return isPredefined_; }

    /// Takes over every value of `other` but `isPredefined`, identity included; nothing when
    /// `other` is this object.
    void copy(const Spectrometer& other);
    /// A new object with this object's values and id, not predefined.
    std::shared_ptr<Spectrometer> copy() const;

    // Predefined settings: each call makes a new object with a new id.
    static std::shared_ptr<Spectrometer> ykt();
    static std::shared_ptr<Spectrometer> kevu();
    static std::shared_ptr<Spectrometer> nesk();
    static std::shared_ptr<Spectrometer> waterBeam();
    static std::shared_ptr<Spectrometer> iceTarget();
    /// Linear, spectrometer limited, detector response 1e-8, ion retention time 1.5e-8.
    static std::shared_ptr<Spectrometer> linear(double driftLength, double referenceVoltage, double massResolution,
                                                double stretchParameter);

    /// One object per instrument, built once; every reader gets the same objects. Projects take
    /// `predefinedSettingsCopies()`, never these.
    static const SpectrometerTable& predefinedSettings();
    /// Independent duplicates (new ids, still predefined) of the predefined table.
    static SpectrometerTable predefinedSettingsCopies();

    friend bool operator==(const Spectrometer& a, const Spectrometer& b);
    /// Whether every value but the identity and `isPredefined` is the same (equality compares
    /// only the physics of the line shapes).
    static bool sameValues(const Spectrometer& a, const Spectrometer& b);

    void encode(platform::Encoder& encoder) const;
    /// Not predefined; a missing "type" reads as reflectron, a missing "referenceVoltage" as 1000 V.
    static Spectrometer decode(platform::Decoder& decoder);

private:
    bool isPredefined_ = false;
};

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::InstrumentType> {
    using E = velorametrics::InstrumentType;
    static constexpr std::string_view name = "InstrumentType";
    static constexpr EnumerationCase<E> cases[]{{E::linear, "Linear"},
                                                {E::reflectron, "Reflectron"},
                                                {E::largeAreaReflectron, "Large Area Reflectron"}};
    static constexpr EnumerationCase<E> caseNames[]{{E::linear, "linear"},
                                                    {E::reflectron, "reflectron"},
                                                    {E::largeAreaReflectron, "largeAreaReflectron"}};
    using Coding = CaseDictionaryCoding<E>;
};

template <> struct std::hash<velorametrics::Spectrometer> {
    std::size_t operator()(const velorametrics::Spectrometer& spectrometer) const noexcept {
        return std::hash<platform::UUID>{}(spectrometer.id);
    }
};
