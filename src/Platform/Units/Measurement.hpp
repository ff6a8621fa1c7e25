#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <memory>
#include <utility>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Units/Unit.hpp"

namespace platform {

/// A double value with a unit of dimension `U`. Conversions go through the dimension's base unit.
template <typename U>
    requires std::derived_from<U, Dimension>
class Measurement {
public:
    using UnitType = U;
    using UnitPointer = std::shared_ptr<const U>;

    Measurement(double value, UnitPointer unit) : value_(value), unit_(std::move(unit)) {
        if (!unit_) fatalError("Measurement created without a unit");
    }

    double value() const noexcept { return value_; }
    void setValue(double value) noexcept { value_ = value; }
    const UnitPointer& unit() const noexcept { return unit_; }

    /// The value expressed in the dimension's base unit.
    double baseUnitValue() const noexcept { return unit_->converter().baseUnitValue(value_); }

    /// The same quantity in another unit of the dimension.
    Measurement converted(const UnitPointer& to) const {
        if (!to) fatalError("Measurement converted to a missing unit");
        if (sameUnit(unit_, to)) return Measurement(value_, to);
        return Measurement(to->converter().valueFromBaseUnitValue(baseUnitValue()), to);
    }

    void convert(const UnitPointer& to) { *this = converted(to); }

    Measurement operator-() const { return Measurement(-value_, unit_); }

    /// Sum and difference: in the common unit when both carry the same unit, else in the base unit.
    friend Measurement operator+(const Measurement& a, const Measurement& b) {
        if (sameUnit(a.unit_, b.unit_)) return Measurement(a.value_ + b.value_, a.unit_);
        return Measurement(a.baseUnitValue() + b.baseUnitValue(), U::baseUnit());
    }
    friend Measurement operator-(const Measurement& a, const Measurement& b) {
        if (sameUnit(a.unit_, b.unit_)) return Measurement(a.value_ - b.value_, a.unit_);
        return Measurement(a.baseUnitValue() - b.baseUnitValue(), U::baseUnit());
    }
    friend Measurement operator*(const Measurement& a, double s) { return Measurement(a.value_ * s, a.unit_); }
    friend Measurement operator*(double s, const Measurement& a) { return Measurement(s * a.value_, a.unit_); }
    friend Measurement operator/(const Measurement& a, double s) { return Measurement(a.value_ / s, a.unit_); }
    Measurement& operator+=(const Measurement& b) { return *this = *this + b; }
    Measurement& operator-=(const Measurement& b) { return *this = *this - b; }

    /// Equal quantities: same value in a common unit, else the same base-unit value.
    friend bool operator==(const Measurement& a, const Measurement& b) noexcept {
        if (sameUnit(a.unit_, b.unit_)) return a.value_ == b.value_;
        return a.baseUnitValue() == b.baseUnitValue();
    }
    friend std::partial_ordering operator<=>(const Measurement& a, const Measurement& b) noexcept {
        if (sameUnit(a.unit_, b.unit_)) return a.value_ <=> b.value_;
        return a.baseUnitValue() <=> b.baseUnitValue();
    }

    /// Same value and an equal unit (not only the same quantity).
    bool isIdentical(const Measurement& other) const noexcept {
        return (value_ == other.value_ || (std::isnan(value_) && std::isnan(other.value_))) &&
               sameUnit(unit_, other.unit_);
    }

private:
    double value_;
    UnitPointer unit_;
};

/// Stored form in codable records: {"value", "unit": {"symbol", "converter": {"coefficient", "constant"}}}.
/// A decoded measurement carries a unit of `U` rebuilt from the stored symbol and converter.
template <typename U>
struct Codable<Measurement<U>> {
    static void encode(Encoder& encoder, const Measurement<U>& m) {
        const auto& converter = m.unit()->converter();
        CodedMeasurement{m.value(), m.unit()->symbol(), converter.coefficient(), converter.constant()}.encode(encoder);
    }
    static Measurement<U> decode(Decoder& decoder) {
        const auto coded = CodedMeasurement::decode(decoder);
        if (!(coded.coefficient != 0.0) || !std::isfinite(coded.coefficient) || !std::isfinite(coded.constant))
            throw DecodingError::dataCorrupted(decoder.codingPath(), "Invalid unit converter of a measurement");
        return Measurement<U>(coded.value, std::make_shared<const U>(
                                               coded.symbol, UnitConverterLinear(coded.coefficient, coded.constant)));
    }
};

} // namespace platform
