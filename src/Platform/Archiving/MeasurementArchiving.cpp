/*
 * Stores measurements and their units in keyed archives and reads them back. Encoding goes from a
 * measurement to its unit and from the unit to its linear converter, if it has one, each a
 * separate referenced object; decoding follows the same path through factories registered by class
 * name. A process-wide, mutex-guarded set of unit class names, plus NSUnit, decides what a
 * measurement accepts as its unit. registerMeasurementArchiveClasses has to run before such
 * archives are read, since unregistered classes fail with ArchiveError.
 */
#include "Platform/Archiving/MeasurementArchiving.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace platform {

namespace {

class ArchivedUnitConverter : public ArchivableObject {
public:
    explicit ArchivedUnitConverter(UnitConverterLinear converter) : converter_(converter) {}
    const UnitConverterLinear& converter() const noexcept { return converter_; }

    std::string archiveClassName() const override { return "NSUnitConverterLinear"; }
    std::vector<std::string> archiveClassHierarchy() const override {
        return {"NSUnitConverterLinear", "NSUnitConverter", "NSObject"};
    }
    void encode(KeyedArchiver& archiver) const override {
        archiver.encode("NS.coefficient", converter_.coefficient());
        archiver.encode("NS.constant", converter_.constant());
    }
    static std::shared_ptr<ArchivedUnitConverter> decode(KeyedUnarchiver& unarchiver) {
        const double coefficient = unarchiver.decodeDouble("NS.coefficient");
        const double constant = unarchiver.decodeDouble("NS.constant");
        // An absent key decodes as 0, so a missing coefficient is rejected here while a missing
        // constant passes as 0. NaN differs from 0.0 and is caught by isfinite instead.
        if (!(coefficient != 0.0) || !std::isfinite(coefficient) || !std::isfinite(constant))
            throw ArchiveError("Invalid unit converter in archive");
        return std::make_shared<ArchivedUnitConverter>(UnitConverterLinear(coefficient, constant));
    }

private:
    UnitConverterLinear converter_;
};

struct UnitClassRegistry {
    std::mutex mutex;
    std::set<std::string, std::less<>> names;
};

UnitClassRegistry& unitClasses() {
    static UnitClassRegistry registry;
    return registry;
}

// Returns a copy, so the lock is not held while a unit is being decoded against the set.
std::set<std::string> registeredUnitClasses() {
    auto& registry = unitClasses();
    std::lock_guard lock(registry.mutex);
    return {registry.names.begin(), registry.names.end()};
}

} // namespace

std::vector<std::string> ArchivedUnit::archiveClassHierarchy() const {
    // Tested before the converter: a plain NSUnit never claims NSDimension, even when it carries a
    // converter.
    if (className_ == "NSUnit") return {"NSUnit", "NSObject"};
    if (!converter_) return {className_, "NSUnit", "NSObject"};
    return {className_, "NSDimension", "NSUnit", "NSObject"};
}

void ArchivedUnit::encode(KeyedArchiver& archiver) const {
    archiver.encodeObject("NS.symbol", symbol_);
    // The wrapper is new on each call, and the archiver shares objects by identity, so two units
    // with equal converters write two converter objects.
    if (converter_) archiver.encodeObject("NS.converter", std::make_shared<ArchivedUnitConverter>(*converter_));
}

void ArchivedMeasurement::encode(KeyedArchiver& archiver) const {
    archiver.encode("NS.value", value_);
    archiver.encodeObject("NS.unit", unit_);
}

std::shared_ptr<ArchivedMeasurement> ArchivedMeasurement::decode(KeyedUnarchiver& unarchiver) {
    const double value = unarchiver.decodeDouble("NS.value");
    auto allowed = registeredUnitClasses();
    // NSUnit is registered directly with the unarchiver and so is not in the set by that route.
    // Allowing it also admits unlisted classes whose archived chain contains NSUnit.
    allowed.insert("NSUnit");
    auto unit = unarchiver.decodeObject("NS.unit", allowed).objectAs<ArchivedUnit>();
    if (!unit) throw ArchiveError("Archived measurement without a unit");
    return std::make_shared<ArchivedMeasurement>(value, std::move(unit));
}

namespace {

// A unit of any class: the class as archived, its symbol and, for a dimension, its converter.
std::shared_ptr<ArchivableObject> decodeUnit(KeyedUnarchiver& unarchiver) {
    const auto& classes = unarchiver.decodingClasses();
    // Copied before the nested decodes below, because the chain describes whichever object is
    // currently being decoded.
    const std::string name = classes.empty() ? std::string("NSUnit") : classes.front();
    const bool isDimension = std::find(classes.begin(), classes.end(), "NSDimension") != classes.end();
    auto symbol = unarchiver.decodeString("NS.symbol");
    // Earlier archives name the converter "NS.converter"; accept the short key as well.
    const char* converterKey = unarchiver.containsValue("NS.converter") ? "NS.converter" : "converter";
    std::optional<UnitConverterLinear> converter;
    if (unarchiver.containsValue(converterKey)) {
        auto linear = unarchiver.decodeObject(converterKey, {"NSUnitConverterLinear"}).objectAs<ArchivedUnitConverter>();
        if (!linear) throw ArchiveError("Archived unit without symbol or converter");
        converter = linear->converter();
    }
    // The converter is optional for a plain unit but required once the chain names NSDimension:
    // {X, NSUnit, NSObject} loads without one, {X, NSDimension, NSUnit, NSObject} does not.
    if (!symbol || (isDimension && !converter)) throw ArchiveError("Archived unit without symbol or converter");
    return std::make_shared<ArchivedUnit>(name, *symbol, converter);
}

} // namespace

void registerUnitArchiveClass(std::string_view className) {
    auto& registry = unitClasses();
    {
        // The lock covers only the insertion and is released before the factory is registered; a
        // name already present ends the call.
        std::lock_guard lock(registry.mutex);
        if (!registry.names.emplace(className).second) return;
    }
    KeyedUnarchiver::registerFactory(std::string(className), std::type_index(typeid(ArchivedUnit)), decodeUnit);
}

void registerMeasurementArchiveClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        KeyedUnarchiver::registerClass<ArchivedMeasurement>("NSMeasurement");
        KeyedUnarchiver::registerClass<ArchivedUnitConverter>("NSUnitConverterLinear");
        // Every unit class, also of dimensions without a class here (frequency, volume, ...) and
        // units of this program's own dimensions not yet asked for.
        KeyedUnarchiver::registerFactory("NSUnit", std::type_index(typeid(ArchivedUnit)), decodeUnit, true);
        for (std::string_view name :
             {UnitAngle::archivedClassName, UnitDuration::archivedClassName, UnitElectricCharge::archivedClassName,
              UnitElectricCurrent::archivedClassName, UnitElectricPotentialDifference::archivedClassName,
              UnitEnergy::archivedClassName, UnitLength::archivedClassName, UnitMass::archivedClassName,
              UnitPower::archivedClassName, UnitPressure::archivedClassName, UnitSpeed::archivedClassName,
              UnitTemperature::archivedClassName})
            registerUnitArchiveClass(name);
    });
}

} // namespace platform
