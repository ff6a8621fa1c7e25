#include "Platform/Archiving/MeasurementArchiving.hpp"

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

std::set<std::string> registeredUnitClasses() {
    auto& registry = unitClasses();
    std::lock_guard lock(registry.mutex);
    return {registry.names.begin(), registry.names.end()};
}

} // namespace

std::vector<std::string> ArchivedUnit::archiveClassHierarchy() const {
    return {className_, "NSDimension", "NSUnit", "NSObject"};
}

void ArchivedUnit::encode(KeyedArchiver& archiver) const {
    archiver.encodeObject("NS.symbol", symbol_);
    archiver.encodeObject("NS.converter", std::make_shared<ArchivedUnitConverter>(converter_));
}

void ArchivedMeasurement::encode(KeyedArchiver& archiver) const {
    archiver.encode("NS.value", value_);
    archiver.encodeObject("NS.unit", unit_);
}

std::shared_ptr<ArchivedMeasurement> ArchivedMeasurement::decode(KeyedUnarchiver& unarchiver) {
    const double value = unarchiver.decodeDouble("NS.value");
    auto unit = unarchiver.decodeObject("NS.unit", registeredUnitClasses()).objectAs<ArchivedUnit>();
    if (!unit) throw ArchiveError("Archived measurement without a unit");
    return std::make_shared<ArchivedMeasurement>(value, std::move(unit));
}

void registerUnitArchiveClass(std::string_view className) {
    auto& registry = unitClasses();
    {
        std::lock_guard lock(registry.mutex);
        if (!registry.names.emplace(className).second) return;
    }
    const std::string name(className);
    KeyedUnarchiver::registerFactory(name, std::type_index(typeid(ArchivedUnit)), [name](KeyedUnarchiver& unarchiver) {
        auto symbol = unarchiver.decodeString("NS.symbol");
        // Earlier archives name the converter "NS.converter"; accept the short key as well.
        auto converter = unarchiver.containsValue("NS.converter")
                             ? unarchiver.decodeObject("NS.converter", {"NSUnitConverterLinear"})
                             : unarchiver.decodeObject("converter", {"NSUnitConverterLinear"});
        auto linear = converter.objectAs<ArchivedUnitConverter>();
        if (!symbol || !linear) throw ArchiveError("Archived unit without symbol or converter");
        return std::shared_ptr<ArchivableObject>(std::make_shared<ArchivedUnit>(name, *symbol, linear->converter()));
    });
}

void registerMeasurementArchiveClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        KeyedUnarchiver::registerClass<ArchivedMeasurement>("NSMeasurement");
        KeyedUnarchiver::registerClass<ArchivedUnitConverter>("NSUnitConverterLinear");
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
