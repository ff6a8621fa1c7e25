#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Properties/PhysicalProperties.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

/// An isotope of an element: mass in unified atomic mass units, natural abundance as a fraction.
struct Isotope {
    std::int64_t atomicNumber = 0;
    std::int64_t neutronNumber = 0;
    double isotopicMass = 0;
    double abundance = 0;

    Isotope() = default;
    Isotope(std::int64_t z, std::int64_t n, double mass, double abundance)
        : atomicNumber(z), neutronNumber(n), isotopicMass(mass), abundance(abundance) {}

    /// One isotope of an element's "isotopes" list; missing or mistyped keys give 0.
    static Isotope fromDescription(const platform::PlistValue::Dictionary& description, std::int64_t atomicNumber);

    std::int64_t z() const noexcept { return atomicNumber; }
    std::int64_t n() const noexcept { return neutronNumber; }
    std::int64_t massNumber() const noexcept { return atomicNumber + neutronNumber; }
    std::int64_t a() const noexcept { return massNumber(); }

    /// "a: 6 n: 7 mass: 13.0033548378 abundance: 0.0107"
    std::string description() const;
};

/// The element table could not be read.
class ElementError : public platform::Error {
public:
    ElementError(std::filesystem::path file, std::string reason);
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::filesystem::path file_;
};

class Element;
using ElementPointer = std::shared_ptr<const Element>;

/// A chemical element of the process-wide element table, read from the "Elements" property list.
/// Elements are equal when their atomic numbers are: each load gives the elements new UUIDs, and
/// formulas read before and after a reload must still compare equal.
class Element {
public:
    using MolarEnergy = platform::Measurement<customunits::UnitMolarEnergy>;
    using Number = platform::Measurement<customunits::UnitNumber>;
    using Temperature = platform::Measurement<platform::UnitTemperature>;
    using Pressure = platform::Measurement<platform::UnitPressure>;

    platform::UUID uuid;
    std::string name = "?";
    std::string symbol = "?";
    std::string casNumber = "?";
    std::int64_t atomicNumber = 0;
    double atomicWeight = 0;
    std::string discoveryYear = "?";
    ElementCategory elementCategory = ElementCategory::unknown;
    StateOfMatter stateOfMatter = StateOfMatter::unknown;
    bool isRadioactive = false;
    std::int64_t group = 0;
    std::int64_t horizontalPosition = 0;
    std::int64_t verticalPosition = 0;
    std::vector<Isotope> isotopes;
    MolarEnergy ionisationEnergy{0.0, customunits::UnitMolarEnergy::joulesPerMole()};
    std::optional<MolarEnergy> ionisationEnergySecond;
    std::optional<MolarEnergy> ionisationEnergyThird;
    std::optional<std::vector<std::int64_t>> oxidationStates;
    std::optional<std::string> electronConfiguration;
    std::optional<Number> electronegativity;
    std::optional<Temperature> meltingPoint;
    std::optional<Temperature> boilingPoint;
    std::optional<platform::Measurement<customunits::UnitMolarHeatCapacity>> heatCapacity;
    std::optional<platform::Measurement<customunits::UnitDensity>> density;
    std::optional<platform::Measurement<customunits::UnitElectricalResistivity>> resistivity;
    std::optional<platform::Measurement<customunits::UnitMolarMagneticSusceptibility>> susceptibility;
    std::optional<MagneticOrdering> magneticOrdering;
    std::optional<Number> mohsHardness;
    std::optional<std::vector<Pressure>> brinellHardness;
    std::optional<std::vector<Pressure>> vickersHardness;
    std::optional<platform::Measurement<platform::UnitSpeed>> speedOfSound;
    std::optional<Pressure> youngModulus;
    std::optional<Pressure> bulkModulus;
    std::optional<Pressure> shearModulus;
    std::optional<Number> poissonRatio;
    std::optional<CrystalStructure> crystalStructure;

    /// An element with every field at its default and a new UUID.
    Element();
    /// Reads one element dictionary of the property list; see the file format in Element.cpp.
    static Element fromDescription(const platform::PlistValue::Dictionary& description);

    friend bool operator==(const Element& a, const Element& b) noexcept { return a.atomicNumber == b.atomicNumber; }

    // On one element.
    /// The first isotope with that neutron number; a miss is logged.
    std::optional<Isotope> isotope(std::int64_t neutronNumber) const;
    /// Mass and abundance of that isotope, 0 when there is none (the miss is logged).
    double isotopeMass(std::int64_t neutronNumber) const;
    double isotopeAbundance(std::int64_t neutronNumber) const;
    bool hasIsotope(std::int64_t neutronNumber) const noexcept;
    std::int64_t numberOfStableIsotopes() const noexcept { return static_cast<std::int64_t>(isotopes.size()); }
    /// 0 without isotopes, 1 with exactly one, else the largest abundance.
    double maxIsotopeAbundance() const noexcept;
    /// The most abundant isotope (the first of equal ones), none without isotopes.
    std::optional<Isotope> mostAbundantIsotope() const noexcept;
    std::string description() const;

    // The process-wide table.
    /// Reads the table from `file` (empty: the module's "Elements" resource) and swaps it in whole.
    /// A file that cannot be read is logged and thrown as `ElementError`; the table and the loaded
    /// flag then stay as they were. Serialised with every other load by `lock()`.
    static void load(const std::filesystem::path& file = {}, bool verbose = false);
    /// The same load on a thread of the shared worker pool; its error comes out of the future.
    static std::future<void> loadAsync(std::filesystem::path file = {}, bool verbose = false);
    /// The load lock.
    static std::recursive_mutex& lock();
    /// The current elements, without loading.
    static std::vector<Element> elements();
    static bool isLoaded();

    // Lookups: each loads the table first when it has not been loaded (a failed load is logged
    // and gives no result), then takes the first match in table order.
    static ElementPointer element(std::optional<std::string_view> symbol);
    static std::optional<std::vector<Isotope>> isotopesFor(std::string_view symbol);
    static std::optional<std::vector<Isotope>> isotopesForAtomicNumber(std::int64_t atomicNumber);
    static std::vector<std::string> symbolForAtomicNumber(std::int64_t atomicNumber);
    static std::optional<std::int64_t> atomicNumberFor(std::string_view symbol);
    static std::optional<double> atomicWeightFor(std::string_view symbol);
    static std::optional<double> atomicWeightForAtomicNumber(std::int64_t atomicNumber);
    static std::optional<MolarEnergy> ionisationEnergyFor(std::string_view symbol);
    static std::optional<MolarEnergy> ionisationEnergyForAtomicNumber(std::int64_t atomicNumber);
    static std::optional<double> maxIsotopicAbundanceFor(std::string_view symbol);
    static std::optional<double> maxIsotopicAbundanceForAtomicNumber(std::int64_t atomicNumber);
    static bool isotopeExist(std::string_view symbol, std::int64_t neutronNumber);
    static bool isotopeExistForAtomicNumber(std::int64_t neutronNumber, std::int64_t atomicNumber);
    /// Z + N whenever the element exists (no isotope test).
    static std::optional<std::int64_t> massNumberFor(std::string_view symbol, std::int64_t neutronNumber);
    /// Z + N only when the element has that isotope.
    static std::optional<std::int64_t> massNumberForAtomicNumber(std::int64_t atomicNumber, std::int64_t neutronNumber);
    static std::optional<double> isotopicMassFor(std::string_view symbol, std::int64_t neutronNumber);
    static std::optional<double> isotopicMassForAtomicNumber(std::int64_t atomicNumber, std::int64_t neutronNumber);
    static std::optional<double> abundanceFor(std::string_view symbol, std::int64_t neutronNumber);
    static std::optional<double> abundanceForAtomicNumber(std::int64_t atomicNumber, std::int64_t neutronNumber);
    static std::optional<double> isotopicMassWithMassNumber(std::string_view symbol, std::int64_t massNumber);
    static std::optional<double> abundanceWithMassNumber(std::string_view symbol, std::int64_t massNumber);
};

/// The module's "Elements.plist" resource, looked up once; none when it cannot be found.
const std::optional<std::filesystem::path>& elementsResourceURL();

} // namespace chemistry

template <>
struct std::hash<chemistry::Element> {
    std::size_t operator()(const chemistry::Element& element) const noexcept {
        return std::hash<std::int64_t>{}(element.atomicNumber);
    }
};
