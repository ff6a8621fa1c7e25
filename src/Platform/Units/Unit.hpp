/*
 * Models units of measure as immutable shared objects and converts their values through one base
 * unit per dimension. Unit holds the symbol, Dimension adds a linear converter, and the concrete
 * classes add a class name, a base unit and static accessors for their constants. Measurement
 * takes a value to the base unit with one converter and out again with another, so a unit needs to
 * know only its own relation to the base. Equality is by class name, symbol and converter rather
 * than by address, since a decoded unit is a new object. The two macros keep the declarations and
 * definitions of the classes uniform.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// Linear conversion of a unit's values to its dimension's base unit: base = value × coefficient + constant.
class UnitConverterLinear {
public:
    // The defaults give the identity conversion, which suits a base unit. Because the constructor
    // is explicit, a bare number cannot silently become a converter. The coefficient is stored
    // unchecked; it must be nonzero for the inverse conversion to work, and Measurement's decode
    // tests that before it builds a converter from stored data.
    constexpr explicit UnitConverterLinear(double coefficient = 1.0, double constant = 0.0) noexcept
        : coefficient_(coefficient), constant_(constant) {}

    constexpr double coefficient() const noexcept { return coefficient_; }
    constexpr double constant() const noexcept { return constant_; }

    // With the celsius converter (1.0, 273.15), 25 becomes 25 × 1.0 + 273.15 = 298.15 K.
    constexpr double baseUnitValue(double value) const noexcept { return value * coefficient_ + constant_; }
    constexpr double valueFromBaseUnitValue(double baseValue) const noexcept {
        // The constant comes off before the division, undoing baseUnitValue in reverse order:
        // 298.15 K to celsius is (298.15 - 273.15) / 1.0 = 25. Rounding can leave a round trip
        // slightly off the starting value.
        return (baseValue - constant_) / coefficient_;
    }

    // Compares both doubles exactly, with no tolerance, so two coefficients that differ in the
    // last bit make different converters. A NaN in either field makes a converter unequal even to
    // itself.
    constexpr bool operator==(const UnitConverterLinear&) const = default;

private:
    double coefficient_;
    // In base units, added after scaling: it is the base-unit value of a zero reading, such as
    // 273.15 for 0 °C.
    double constant_;
};

/// An immutable unit: a symbol. Units are shared through `std::shared_ptr<const ...>`.
class Unit {
public:
    explicit Unit(std::string symbol) : symbol_(std::move(symbol)) {}
    // Virtual so that a derived unit can be destroyed through a pointer to Unit.
    virtual ~Unit() = default;
    // Copying is disabled so that a derived unit cannot be sliced to a plain Unit, losing its
    // converter and class name. Units are passed around as shared pointers instead.
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // The reference is valid only while the unit lives, so keep the shared pointer as long as the
    // reference is used.
    const std::string& symbol() const noexcept { return symbol_; }

    /// The class name under which keyed archives record units of this class.
    virtual std::string_view className() const noexcept { return "NSUnit"; }

    /// Unit equality: same class and symbol (dimensions also compare their converters).
    virtual bool isEqual(const Unit& other) const noexcept {
        // className() is virtual, so the comparison uses the names of the actual classes: a plain
        // Unit with symbol "m" ("NSUnit") differs from meters() ("NSUnitLength"). Symbols are
        // compared byte for byte, including case.
        return className() == other.className() && symbol_ == other.symbol_;
    }

private:
    std::string symbol_;
};

// Dispatches on the left operand's class, so dimensions compared through Unit references still
// have their converters checked.
inline bool operator==(const Unit& a, const Unit& b) noexcept { return a.isEqual(b); }

/// A unit of a physical dimension with a linear converter to the dimension's base unit.
class Dimension : public Unit {
public:
    Dimension(std::string symbol, UnitConverterLinear converter)
        : Unit(std::move(symbol)), converter_(converter) {}

    const UnitConverterLinear& converter() const noexcept { return converter_; }
    // Concrete dimensions override this through VELO_DIMENSION_CLASS_BODY. The returned view does
    // not own its text, so an override must return storage that outlives the call, as a string
    // literal does.
    std::string_view className() const noexcept override { return "NSDimension"; }

    bool isEqual(const Unit& other) const noexcept override {
        // The qualified call runs the base check without recursing into this override, and rejects
        // a different class name or symbol before the cast.
        if (!Unit::isEqual(other)) return false;
        auto* dimension = dynamic_cast<const Dimension*>(&other);
        // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, which
        // suits a noexcept method. The converter check matters for decoded units: one stored as
        // "hp" with coefficient 735.5 is not equal to horsepower(), which has 745.7.
        return dimension && dimension->converter_ == converter_;
    }

private:
    UnitConverterLinear converter_;
};

/// Compares two shared units by value; two null pointers are equal.
template <typename A, typename B>
bool sameUnit(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) noexcept {
    // Settles the null cases first, so the dereference below has two valid pointers; one null and
    // one non-null pointer compare unequal.
    if (!a || !b) return !a && !b;
    // The address test is a shortcut for shared constants, whose accessor returns the same object
    // on each call. Units rebuilt by decoding have other addresses and need isEqual.
    return a.get() == b.get() || a->isEqual(*b);
}

} // namespace platform

/// Declares a dimension class: construction from symbol and converter, its archived class
/// name and its base unit. Unit constants are declared after the macro.
#define VELO_DIMENSION_CLASS_BODY(Name, ArchivedName)                                              \
public:                                                                                            \
    Name(std::string symbol, ::platform::UnitConverterLinear converter)                            \
        : ::platform::Dimension(std::move(symbol), converter) {}                                   \
    static constexpr std::string_view archivedClassName = ArchivedName;                           \
    std::string_view className() const noexcept override { return archivedClassName; }            \
    static std::shared_ptr<const Name> baseUnit();

/// Defines a class-level unit constant: created once on first use (from any thread) and shared.
#define VELO_DEFINE_UNIT(Class, name, symbol, ...)                                                 \
    std::shared_ptr<const Class> Class::name() {                                                   \
        static const std::shared_ptr<const Class> unit =                                           \
            std::make_shared<const Class>(symbol, ::platform::UnitConverterLinear(__VA_ARGS__));   \
        return unit;                                                                               \
    }

namespace platform {

class UnitAngle : public Dimension {
    // The macro begins with a public label, so the accessors declared after it are public too.
    // Base is degrees: 90 arc minutes are 90 / 60 = 1.5 degrees.
    VELO_DIMENSION_CLASS_BODY(UnitAngle, "NSUnitAngle")
    static std::shared_ptr<const UnitAngle> degrees();
    static std::shared_ptr<const UnitAngle> arcMinutes();
    static std::shared_ptr<const UnitAngle> arcSeconds();
    static std::shared_ptr<const UnitAngle> radians();
    static std::shared_ptr<const UnitAngle> gradians();
    static std::shared_ptr<const UnitAngle> revolutions();
};

// Converts through seconds: 1.5 hr is 5400 s, and 5400 / 60 gives 90 min.
class UnitDuration : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitDuration, "NSUnitDuration")
    static std::shared_ptr<const UnitDuration> hours();
    static std::shared_ptr<const UnitDuration> minutes();
    static std::shared_ptr<const UnitDuration> seconds();
    static std::shared_ptr<const UnitDuration> milliseconds();
    static std::shared_ptr<const UnitDuration> microseconds();
    static std::shared_ptr<const UnitDuration> nanoseconds();
    static std::shared_ptr<const UnitDuration> picoseconds();
    // Added by this application.
    static std::shared_ptr<const UnitDuration> days();
};

// Converts through coulombs. An ampere hour is one ampere for 3600 s, so 2 mAh is 2 × 3.6 = 7.2 C.
class UnitElectricCharge : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitElectricCharge, "NSUnitElectricCharge")
    static std::shared_ptr<const UnitElectricCharge> coulombs();
    static std::shared_ptr<const UnitElectricCharge> megaampereHours();
    static std::shared_ptr<const UnitElectricCharge> kiloampereHours();
    static std::shared_ptr<const UnitElectricCharge> ampereHours();
    static std::shared_ptr<const UnitElectricCharge> milliampereHours();
    static std::shared_ptr<const UnitElectricCharge> microampereHours();
    // Added by this application.
    static std::shared_ptr<const UnitElectricCharge> microcoulombs();
    static std::shared_ptr<const UnitElectricCharge> nanocoulombs();
    static std::shared_ptr<const UnitElectricCharge> picocoulombs();
    static std::shared_ptr<const UnitElectricCharge> femtocoulombs();
};

// Converts through amperes: 250 nA is 2.5e-7 A, which is 250000 pA up to rounding.
class UnitElectricCurrent : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitElectricCurrent, "NSUnitElectricCurrent")
    static std::shared_ptr<const UnitElectricCurrent> megaamperes();
    static std::shared_ptr<const UnitElectricCurrent> kiloamperes();
    static std::shared_ptr<const UnitElectricCurrent> amperes();
    static std::shared_ptr<const UnitElectricCurrent> milliamperes();
    static std::shared_ptr<const UnitElectricCurrent> microamperes();
    // Added by this application.
    static std::shared_ptr<const UnitElectricCurrent> nanoamperes();
    static std::shared_ptr<const UnitElectricCurrent> picoamperes();
};

class UnitElectricPotentialDifference : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitElectricPotentialDifference, "NSUnitElectricPotentialDifference")
    static std::shared_ptr<const UnitElectricPotentialDifference> megavolts();
    static std::shared_ptr<const UnitElectricPotentialDifference> kilovolts();
    static std::shared_ptr<const UnitElectricPotentialDifference> volts();
    static std::shared_ptr<const UnitElectricPotentialDifference> millivolts();
    static std::shared_ptr<const UnitElectricPotentialDifference> microvolts();
};

// Converts through joules: 10 keV is 1.6021766208e-15 J. Symbols such as "MJ" and "mJ" differ only
// in case, so they must not be case-folded.
class UnitEnergy : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitEnergy, "NSUnitEnergy")
    static std::shared_ptr<const UnitEnergy> kilojoules();
    static std::shared_ptr<const UnitEnergy> joules();
    static std::shared_ptr<const UnitEnergy> kilocalories();
    static std::shared_ptr<const UnitEnergy> calories();
    static std::shared_ptr<const UnitEnergy> kilowattHours();
    // Added by this application.
    static std::shared_ptr<const UnitEnergy> milliwattHours();
    static std::shared_ptr<const UnitEnergy> wattHours();
    static std::shared_ptr<const UnitEnergy> electronVolts();
    static std::shared_ptr<const UnitEnergy> kiloelectronVolts();
    static std::shared_ptr<const UnitEnergy> megaelectronVolts();
    static std::shared_ptr<const UnitEnergy> gigaelectronVolts();
    static std::shared_ptr<const UnitEnergy> teraelectronVolts();
    static std::shared_ptr<const UnitEnergy> gigajoules();
    static std::shared_ptr<const UnitEnergy> megajoules();
    static std::shared_ptr<const UnitEnergy> millijoules();
    static std::shared_ptr<const UnitEnergy> microjoules();
    static std::shared_ptr<const UnitEnergy> nanojoules();
};

// Converts through meters: 3 ft is 0.9144 m, the same length as 1 yd. "NM" (nautical miles) and
// "nm" (nanometers) are told apart by case alone.
class UnitLength : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitLength, "NSUnitLength")
    static std::shared_ptr<const UnitLength> megameters();
    static std::shared_ptr<const UnitLength> kilometers();
    static std::shared_ptr<const UnitLength> hectometers();
    static std::shared_ptr<const UnitLength> decameters();
    static std::shared_ptr<const UnitLength> meters();
    static std::shared_ptr<const UnitLength> decimeters();
    static std::shared_ptr<const UnitLength> centimeters();
    static std::shared_ptr<const UnitLength> millimeters();
    static std::shared_ptr<const UnitLength> micrometers();
    static std::shared_ptr<const UnitLength> nanometers();
    static std::shared_ptr<const UnitLength> picometers();
    static std::shared_ptr<const UnitLength> inches();
    static std::shared_ptr<const UnitLength> feet();
    static std::shared_ptr<const UnitLength> yards();
    static std::shared_ptr<const UnitLength> miles();
    static std::shared_ptr<const UnitLength> nauticalMiles();
    static std::shared_ptr<const UnitLength> astronomicalUnits();
    static std::shared_ptr<const UnitLength> lightyears();
    static std::shared_ptr<const UnitLength> parsecs();
    // Added by this application: Saturn and Jupiter radii.
    static std::shared_ptr<const UnitLength> unitRS();
    static std::shared_ptr<const UnitLength> unitRJ();
};

// The base is kilograms, not grams, so prefixed gram units carry an extra factor of 1e-3: the
// coefficient of milligrams is 1e-6, and 500 mg is 5e-4 kg.
class UnitMass : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitMass, "NSUnitMass")
    static std::shared_ptr<const UnitMass> kilograms();
    static std::shared_ptr<const UnitMass> grams();
    static std::shared_ptr<const UnitMass> decigrams();
    static std::shared_ptr<const UnitMass> centigrams();
    static std::shared_ptr<const UnitMass> milligrams();
    static std::shared_ptr<const UnitMass> micrograms();
    static std::shared_ptr<const UnitMass> nanograms();
    static std::shared_ptr<const UnitMass> picograms();
    static std::shared_ptr<const UnitMass> ounces();
    static std::shared_ptr<const UnitMass> pounds();
    static std::shared_ptr<const UnitMass> metricTons();
    // Added by this application.
    static std::shared_ptr<const UnitMass> femtograms();
};

// Converts through watts: 2 hp is 2 × 745.7 = 1491.4 W.
class UnitPower : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitPower, "NSUnitPower")
    static std::shared_ptr<const UnitPower> terawatts();
    static std::shared_ptr<const UnitPower> gigawatts();
    static std::shared_ptr<const UnitPower> megawatts();
    static std::shared_ptr<const UnitPower> kilowatts();
    static std::shared_ptr<const UnitPower> watts();
    static std::shared_ptr<const UnitPower> milliwatts();
    static std::shared_ptr<const UnitPower> microwatts();
    static std::shared_ptr<const UnitPower> nanowatts();
    static std::shared_ptr<const UnitPower> picowatts();
    static std::shared_ptr<const UnitPower> femtowatts();
    static std::shared_ptr<const UnitPower> horsepower();
};

// Hectopascals and millibars share the coefficient 100 but not the symbol, so sameUnit treats them
// as different units. Measurements of 1000 hPa and 1000 mbar still compare equal, since both have
// the base value 100000.
class UnitPressure : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitPressure, "NSUnitPressure")
    static std::shared_ptr<const UnitPressure> newtonsPerMetersSquared();
    static std::shared_ptr<const UnitPressure> gigapascals();
    static std::shared_ptr<const UnitPressure> megapascals();
    static std::shared_ptr<const UnitPressure> kilopascals();
    static std::shared_ptr<const UnitPressure> hectopascals();
    static std::shared_ptr<const UnitPressure> bars();
    static std::shared_ptr<const UnitPressure> millibars();
    static std::shared_ptr<const UnitPressure> millimetersOfMercury();
    static std::shared_ptr<const UnitPressure> inchesOfMercury();
    static std::shared_ptr<const UnitPressure> poundsForcePerSquareInch();
};

class UnitSpeed : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitSpeed, "NSUnitSpeed")
    static std::shared_ptr<const UnitSpeed> metersPerSecond();
    static std::shared_ptr<const UnitSpeed> kilometersPerHour();
    static std::shared_ptr<const UnitSpeed> milesPerHour();
    // One nautical mile per hour, 1852 / 3600 or about 0.5144 m/s, built on the same 1852 m as
    // UnitLength::nauticalMiles().
    static std::shared_ptr<const UnitSpeed> knots();
    // Added by this application.
    static std::shared_ptr<const UnitSpeed> kilometersPerSecond();
};

// The scales have different zero points, so celsius and fahrenheit need the converter's constant
// as well as its coefficient.
class UnitTemperature : public Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitTemperature, "NSUnitTemperature")
    static std::shared_ptr<const UnitTemperature> kelvin();
    static std::shared_ptr<const UnitTemperature> celsius();
    // The constant is the kelvin value of 0 °F, 273.15 - 32 × 5 / 9, about 255.372. So 212 °F
    // gives about 117.778 + 255.372 = 373.15 K.
    static std::shared_ptr<const UnitTemperature> fahrenheit();
};

} // namespace platform
