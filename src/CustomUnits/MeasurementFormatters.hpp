/*
 * Declares a family of formatters, each writing measurements of one physical dimension as short
 * text. They share the setup in BandFormatter, and its protected helpers give derived formatters
 * the platform's own text, optionally in another unit or without decimals. A derived class that
 * declares its own string hides the inherited one, so the static type of the formatter decides
 * which runs. Classes that declare none write the measurement in the unit it carries. Formatters
 * derived from CustomMeasurementFormatter can also parse a number back through value.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Platform/Units/MeasurementFormatter.hpp"

namespace customunits {

namespace detail {

/// Short unit style, the provided unit only, "EN_CA" notation and a number formatter rounding to
/// `maximumSignificantDigits` significant digits.
class BandFormatter : public platform::MeasurementFormatter {
public:
    explicit BandFormatter(int maximumSignificantDigits);

protected:
    /// The formatter's own text of the measurement; `noFractionDigits` drops the fraction for this call only.
    template <typename U>
    std::string platformText(const platform::Measurement<U>& m, bool noFractionDigits = false) const {
        // The name string is looked up from this class, so it means the inherited formatter and
        // not the string a derived class declares. A derived string can therefore call
        // platformText without calling itself.
        if (!noFractionDigits) return string(m);
        // Copying into the base type leaves a plain platform formatter, which can be changed
        // although this method is const.
        platform::MeasurementFormatter copy(*this);
        copy.numberFormatter.maximumFractionDigits = 0;
        return copy.string(m);
    }
    // Converts first, so the provided unit the formatter prints is the target: 1500 g with
    // kilograms is formatted as 1.5 kg. U is deduced from both arguments, so the unit must be a
    // shared_ptr to the const unit type of the same dimension. A shared_ptr does not turn into a
    // bool implicitly, so a unit cannot be taken for noFractionDigits.
    template <typename U>
    std::string platformText(const platform::Measurement<U>& m, const std::shared_ptr<const U>& unit,
                             bool noFractionDigits = false) const {
        return platformText(m.converted(unit), noFractionDigits);
    }
    /// The power-of-ten label of the value followed directly by the symbol: 2∙10³kg.
    static std::string powerText(double value, const platform::Unit& unit);
};

} // namespace detail

/// Base of the formatters that can also read a value back.
class CustomMeasurementFormatter : public detail::BandFormatter {
public:
    CustomMeasurementFormatter() : BandFormatter(1) {}
    CustomMeasurementFormatter(int maximumSignificantDigits, UnitStyle unitStyle, unsigned unitOptions);

    /// The number at the start of the text, up to its first space; none when it does not parse.
    virtual std::optional<double> value(std::string_view text) const;

protected:
    // Lets derived classes choose their digit count; outside code must use the three-argument
    // constructor to do so.
    explicit CustomMeasurementFormatter(int maximumSignificantDigits) : BandFormatter(maximumSignificantDigits) {}
};

class EnergyMeasurementFormatter : public CustomMeasurementFormatter {
public:
    enum class Style { electronVolts, joules, wattHours };

    EnergyMeasurementFormatter() : CustomMeasurementFormatter(2) {}
    // Delegates to get the two significant digits, and a delegating constructor cannot also
    // initialise members, so the style is assigned in the body. The parameter hides the member
    // there, hence this->style.
    explicit EnergyMeasurementFormatter(Style style) : EnergyMeasurementFormatter() { this->style = style; }
    EnergyMeasurementFormatter(int maximumSignificantDigits, Style style);

    // Public and changeable after construction; the default constructor leaves it at electron
    // volts.
    Style style = Style::electronVolts;

    std::string string(const platform::Measurement<platform::UnitEnergy>& m) const;
};

class MolarEnergyMeasurementFormatter : public CustomMeasurementFormatter {
public:
    enum class Style { electronVolts, joulesPerMol };

    MolarEnergyMeasurementFormatter() : CustomMeasurementFormatter(2) {}
    explicit MolarEnergyMeasurementFormatter(Style style) : MolarEnergyMeasurementFormatter() { this->style = style; }
    MolarEnergyMeasurementFormatter(int maximumSignificantDigits, Style style);

    Style style = Style::electronVolts;

    std::string string(const platform::Measurement<UnitMolarEnergy>& m) const;
};

// Declares no constructor, so the implicit one goes through the default base constructor and gives
// one significant digit, not the two of the energy formatters.
class MolarSusceptibilityMeasurementFormatter : public CustomMeasurementFormatter {
public:
    std::string string(const platform::Measurement<UnitMolarMagneticSusceptibility>& m) const;
};

class MolarityMeasurementFormatter : public CustomMeasurementFormatter {
public:
    std::string string(const platform::Measurement<UnitMolarConcentration>& m) const;
};

// Derives from BandFormatter directly, so unlike the energy and molarity formatters it has no
// value method to read text back.
class ElectricChargeMeasurementFormatter : public detail::BandFormatter {
public:
    ElectricChargeMeasurementFormatter() : BandFormatter(1) {}
    explicit ElectricChargeMeasurementFormatter(int maximumSignificantDigits);
    std::string string(const platform::Measurement<platform::UnitElectricCharge>& m) const;
};

class ElectricCurrentMeasurementFormatter : public detail::BandFormatter {
public:
    ElectricCurrentMeasurementFormatter() : BandFormatter(1) {}
    std::string string(const platform::Measurement<platform::UnitElectricCurrent>& m) const;
};

class ResistivityMeasurementFormatter : public detail::BandFormatter {
public:
    ResistivityMeasurementFormatter() : BandFormatter(1) {}
    std::string string(const platform::Measurement<UnitElectricalResistivity>& m) const;
};

class ElectricPotentialMeasurementFormatter : public detail::BandFormatter {
public:
    ElectricPotentialMeasurementFormatter() : BandFormatter(2) {}
    std::string string(const platform::Measurement<platform::UnitElectricPotentialDifference>& m) const;
};

/// Writes lengths in the unit they carry.
class LengthMeasurementFormatter : public detail::BandFormatter {
public:
    // With no string declared here, calls reach the inherited one and no unit is chosen by size.
    LengthMeasurementFormatter() : BandFormatter(2) {}
};

class MassMeasurementFormatter : public detail::BandFormatter {
public:
    MassMeasurementFormatter() : BandFormatter(2) {}
    std::string string(const platform::Measurement<platform::UnitMass>& m) const;
};

/// Writes mass rates in the unit they carry.
class MassRateMeasurementFormatter : public detail::BandFormatter {
public:
    MassRateMeasurementFormatter() : BandFormatter(2) {}
};

class NumberDensityMeasurementFormatter : public detail::BandFormatter {
public:
    NumberDensityMeasurementFormatter() : BandFormatter(2) {}
    std::string string(const platform::Measurement<UnitNumberDensity>& m) const;
};

class RadiationDoseMeasurementFormatter : public detail::BandFormatter {
public:
    RadiationDoseMeasurementFormatter() : BandFormatter(2) {}
    std::string string(const platform::Measurement<UnitRadiationDose>& m) const;
};

// Takes the same dimension as LengthMeasurementFormatter but declares its own string, so choose
// between the two by the wanted text, not by the argument type.
class RadiusMeasurementFormatter : public detail::BandFormatter {
public:
    RadiusMeasurementFormatter() : BandFormatter(2) {}
    std::string string(const platform::Measurement<platform::UnitLength>& m) const;
};

class RateMeasurementFormatter : public detail::BandFormatter {
public:
    RateMeasurementFormatter() : BandFormatter(2) {}
    std::string string(const platform::Measurement<UnitRate>& m) const;
};

// The meaning of the integer argument differs between classes: 3 asks for three decimals here, but
// for three significant digits in ElectricChargeMeasurementFormatter.
class SpeedMeasurementFormatter : public detail::BandFormatter {
public:
    SpeedMeasurementFormatter() : BandFormatter(2) {}
    /// Fixed decimals instead of significant digits.
    explicit SpeedMeasurementFormatter(int fractionDigits);
    std::string string(const platform::Measurement<platform::UnitSpeed>& m) const;
};

class TimeMeasurementFormatter : public detail::BandFormatter {
public:
    TimeMeasurementFormatter() : BandFormatter(2) {}
    std::string string(const platform::Measurement<platform::UnitDuration>& m) const;
};

} // namespace customunits
