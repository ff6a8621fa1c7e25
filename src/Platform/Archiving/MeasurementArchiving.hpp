#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Platform/Units/Unit.hpp"

// Measurements in keyed archives, in the platform's layout: an "NSMeasurement" object with
// "NS.value" and "NS.unit"; the unit an object of its dimension's class with "NS.symbol" and
// "NS.converter" (the platform adds "NS.specifier", which reading ignores); the converter an
// "NSUnitConverterLinear" with "NS.coefficient" and "NS.constant". A plain "NSUnit" has a symbol
// and no converter. Units of any class derived from "NSUnit" are read, also of dimensions this
// program has no class for; they are measurements of no dimension the program asks for.

namespace platform {

/// An archived unit of any dimension, as read or written (the class name says which dimension).
class ArchivedUnit : public ArchivableObject {
public:
    /// No converter for a plain unit (class "NSUnit").
    ArchivedUnit(std::string className, std::string symbol, std::optional<UnitConverterLinear> converter)
        : className_(std::move(className)), symbol_(std::move(symbol)), converter_(converter) {}
    explicit ArchivedUnit(const Dimension& unit)
        : ArchivedUnit(std::string(unit.className()), unit.symbol(), unit.converter()) {}

    const std::string& className() const noexcept { return className_; }
    const std::string& symbol() const noexcept { return symbol_; }
    const std::optional<UnitConverterLinear>& converter() const noexcept { return converter_; }

    std::string archiveClassName() const override { return className_; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encode(KeyedArchiver& archiver) const override;

private:
    std::string className_;
    std::string symbol_;
    std::optional<UnitConverterLinear> converter_;
};

/// An archived measurement: a value and an archived unit.
class ArchivedMeasurement : public ArchivableObject {
public:
    ArchivedMeasurement(double value, std::shared_ptr<ArchivedUnit> unit) : value_(value), unit_(std::move(unit)) {}

    double value() const noexcept { return value_; }
    const std::shared_ptr<ArchivedUnit>& unit() const noexcept { return unit_; }

    std::string archiveClassName() const override { return "NSMeasurement"; }
    void encode(KeyedArchiver& archiver) const override;
    static std::shared_ptr<ArchivedMeasurement> decode(KeyedUnarchiver& unarchiver);

    template <typename U>
    static std::shared_ptr<ArchivedMeasurement> from(const Measurement<U>& m) {
        return std::make_shared<ArchivedMeasurement>(m.value(), std::make_shared<ArchivedUnit>(*m.unit()));
    }

    /// The measurement when its unit is of dimension `U`; none for a unit of another dimension
    /// or a plain unit.
    template <typename U>
    std::optional<Measurement<U>> as() const {
        if (!unit_ || unit_->className() != U::archivedClassName || !unit_->converter()) return std::nullopt;
        return Measurement<U>(value_, std::make_shared<const U>(unit_->symbol(), *unit_->converter()));
    }

private:
    double value_;
    std::shared_ptr<ArchivedUnit> unit_;
};

/// Registers the measurement, converter and unit classes with the keyed unarchiver (once per name).
void registerMeasurementArchiveClasses();
void registerUnitArchiveClass(std::string_view className);

/// Writes the measurement under `key`.
template <typename U>
void encodeMeasurement(KeyedArchiver& archiver, std::string_view key, const Measurement<U>& m) {
    archiver.encodeObject(key, ArchivedMeasurement::from(m));
}

/// The measurement under `key`; none when absent or when its unit belongs to another dimension.
template <typename U>
std::optional<Measurement<U>> decodeMeasurement(KeyedUnarchiver& unarchiver, std::string_view key) {
    const auto value = unarchiver.decodeObject(key, {"NSMeasurement"});
    const auto archived = value.template objectAs<ArchivedMeasurement>();
    if (!archived) return std::nullopt;
    return archived->template as<U>();
}

/// An archive whose root object is the measurement, and the measurement read back from one.
template <typename U>
Data archivedMeasurement(const Measurement<U>& m) {
    return KeyedArchiver::archivedData(ArchivedMeasurement::from(m));
}
template <typename U>
std::optional<Measurement<U>> unarchivedMeasurement(const Data& data) {
    const auto root = KeyedUnarchiver::unarchivedObject(data, {"NSMeasurement"});
    const auto archived = root.template objectAs<ArchivedMeasurement>();
    if (!archived) return std::nullopt;
    return archived->template as<U>();
}

} // namespace platform
