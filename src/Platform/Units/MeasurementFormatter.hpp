#pragma once

#include <string>

#include "Platform/Units/Measurement.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"

namespace platform {

/// Writes a measurement as its number (through `numberFormatter`) and its unit's symbol.
/// Measurements are always written in the unit they carry.
class MeasurementFormatter {
public:
    enum class UnitStyle { short_ = 1, medium = 2, long_ = 3 };
    enum UnitOptions : unsigned { providedUnit = 1, naturalScale = 2, temperatureWithoutUnit = 4 };

    MeasurementFormatter() = default;
    virtual ~MeasurementFormatter() = default;

    UnitStyle unitStyle = UnitStyle::medium;
    unsigned unitOptions = 0;
    Locale locale = Locale::current();
    NumberFormatter numberFormatter;

    /// Number and symbol; the short style writes them without a space ("5pC"), the others with one.
    std::string string(double value, const Unit& unit) const {
        std::string text = numberFormatter.string(value).value_or(std::string());
        if (unit.symbol().empty()) return text;
        return text + (unitStyle == UnitStyle::short_ ? "" : " ") + unit.symbol();
    }

    template <typename U>
    std::string string(const Measurement<U>& measurement) const {
        return string(measurement.value(), *measurement.unit());
    }
};

} // namespace platform
