#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"

namespace customunits {

/// Writes a value with its uncertainty, both in the value's unit and with the same decimals:
/// (2.35±0.12)pC. Lists hold the value first and the uncertainty second; further elements are
/// ignored, and a list of fewer than two gives the empty text.
class MeasurementRangeFormatter {
public:
    /// `fractionDigits` decimals, at least one integer digit, in the user's locale.
    explicit MeasurementRangeFormatter(std::int64_t fractionDigits);
    virtual ~MeasurementRangeFormatter() = default;

    /// Decimals of both numbers. Assigning it later leaves `formatter` as it is.
    std::int64_t fractionDigits;
    platform::NumberFormatter formatter;

    /// "(" value "±" uncertainty ")" and the symbol of the first element's unit, as the list carries them.
    template <typename U>
    std::string string(const std::vector<platform::Measurement<U>>& list) const {
        return text(list, formatter);
    }

protected:
    template <typename U>
    static std::string text(const std::vector<platform::Measurement<U>>& list, const platform::NumberFormatter& f) {
        if (list.size() < 2) return {};
        return text(list[0].value(), list[1].value(), list[0].unit()->symbol(), f);
    }
    static std::string text(double value, double uncertainty, const std::string& symbol,
                            const platform::NumberFormatter& formatter);

    /// Every element in `unit`, written with this formatter or, for `noFractionDigits`, without decimals.
    template <typename U>
    std::string convertedText(const std::vector<platform::Measurement<U>>& list, const std::shared_ptr<const U>& unit,
                              bool noFractionDigits = false) const {
        std::vector<platform::Measurement<U>> converted;
        converted.reserve(list.size());
        for (const auto& element : list) converted.push_back(element.converted(unit));
        if (!noFractionDigits) return text(converted, formatter);
        platform::NumberFormatter whole = formatter;
        whole.minimumFractionDigits = 0;
        whole.maximumFractionDigits = 0;
        return text(converted, whole);
    }
};

class ElectricChargeRangeMeasurementFormatter : public MeasurementRangeFormatter {
public:
    using MeasurementRangeFormatter::MeasurementRangeFormatter;
    std::string string(const std::vector<platform::Measurement<platform::UnitElectricCharge>>& list) const;
};

class ElectricPotentialRangeMeasurementFormatter : public MeasurementRangeFormatter {
public:
    using MeasurementRangeFormatter::MeasurementRangeFormatter;
    std::string string(const std::vector<platform::Measurement<platform::UnitElectricPotentialDifference>>& list) const;
};

class EnergyRangeMeasurementFormatter : public MeasurementRangeFormatter {
public:
    using MeasurementRangeFormatter::MeasurementRangeFormatter;
    std::string string(const std::vector<platform::Measurement<platform::UnitEnergy>>& list) const;
};

class MassRangeMeasurementFormatter : public MeasurementRangeFormatter {
public:
    using MeasurementRangeFormatter::MeasurementRangeFormatter;
    std::string string(const std::vector<platform::Measurement<platform::UnitMass>>& list) const;
};

class RadiusRangeMeasurementFormatter : public MeasurementRangeFormatter {
public:
    using MeasurementRangeFormatter::MeasurementRangeFormatter;
    std::string string(const std::vector<platform::Measurement<platform::UnitLength>>& list) const;
};

class SpeedRangeMeasurementFormatter : public MeasurementRangeFormatter {
public:
    using MeasurementRangeFormatter::MeasurementRangeFormatter;
    std::string string(const std::vector<platform::Measurement<platform::UnitSpeed>>& list) const;
};

} // namespace customunits
