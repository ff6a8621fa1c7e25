#include "Chemistry/LineTypes/LineType.hpp"

#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

namespace chemistry {

namespace {

GlobalLockBox<std::map<platform::UUID, LineType>>& referenceTypeBox() {
    static GlobalLockBox<std::map<platform::UUID, LineType>> box;
    return box;
}

LineType builtIn(const platform::UUID& uuid, const std::string& markup) {
    LineType lineType(uuid);
    lineType.molecule = Molecule::fromDescriptiveString(markup, 0.0);
    lineType.descriptiveString = markup;
    lineType.unknownStructure = lineType.molecule.atoms.empty();
    lineType.ionType = customunits::IonType::cation;
    lineType.updateMass();
    if (!lineType.unknownStructure) lineType.massRange = {lineType.mass - 0.5, lineType.mass, lineType.mass + 0.5};
    return lineType;
}

} // namespace

LineType::LineType(std::optional<platform::UUID> uuid)
    : uuid(uuid.value_or(platform::UUID::random())), createdOn(ChemistryInfo::machineIdentifier()),
      meltingPoint(customunits::measurement::zeroKelvin()), boilingPoint(customunits::measurement::zeroKelvin()),
      heatCapacity(customunits::measurement::zeroKilojoulesPerMoleKelvin()),
      resistivity(customunits::measurement::zeroOhmMeters()),
      susceptibility(customunits::measurement::zeroCubicMetersPerMole()),
      density(customunits::measurement::zeroKilogramsPerCubicMeter()),
      speedOfSound(customunits::measurement::zeroKilometersPerSecond()),
      youngModulus(customunits::measurement::zeroMegapascals()), bulkModulus(customunits::measurement::zeroMegapascals()),
      shearModulus(customunits::measurement::zeroMegapascals()), poissonRatio(customunits::measurement::zeroNumber()),
      mohsHardness(customunits::measurement::zeroNumber()) {}

std::string LineType::chargeSuffix() const {
    if (degreeOfIonisation == 1) return {};
    const char* sign = ionType == customunits::IonType::cation ? "\u207A" : "\u207B";
    std::string suffix;
    for (std::int64_t i = 0; i < degreeOfIonisation; ++i) suffix += sign;
    return suffix;
}

std::string LineType::chemicalFormula() const {
    if (unknownStructure) return descriptiveString;
    return molecule.formula() + chargeSuffix();
}

void LineType::updateMass() {
    if (molecule.atoms.empty()) return;
    const double molecular = molecule.mass();
    mass = degreeOfIonisation == 1 ? molecular : molecular / static_cast<double>(degreeOfIonisation);
}

const platform::UUID& LineType::hydrogenUUID() {
    static const platform::UUID uuid = *platform::UUID::fromString("C88B62E2-D0EC-4714-83E4-FDE4D05B6611");
    return uuid;
}

const platform::UUID& LineType::waterUUID() {
    static const platform::UUID uuid = *platform::UUID::fromString("6A3E2450-645E-4746-B6C2-E7E0AA7A9D14");
    return uuid;
}

LineType LineType::hydrogen() {
    static const LineType lineType = builtIn(hydrogenUUID(), "!U1!NH");
    return lineType;
}

LineType LineType::water() {
    static const LineType lineType = builtIn(waterUUID(), "!U1!NH!L2!N!U16!NO");
    return lineType;
}

LineType LineType::sodium() {
    static const LineType lineType = builtIn(*platform::UUID::fromString("E02B40F0-46CE-44FC-A601-EF72698ECCFF"), "!U23!NNa");
    return lineType;
}

LineType LineType::potassium() {
    static const LineType lineType = builtIn(*platform::UUID::fromString("7A0DA327-C9C3-4FAF-A858-949B18838F0B"), "!U39!NK");
    return lineType;
}

std::optional<LineType> LineType::referenceType(const platform::UUID& uuid) {
    const auto types = referenceTypeBox().get();
    const auto found = types.find(uuid);
    if (found == types.end()) return std::nullopt;
    return found->second;
}

std::map<platform::UUID, LineType> LineType::referenceTypes() { return referenceTypeBox().get(); }
void LineType::setReferenceTypes(std::map<platform::UUID, LineType> types) { referenceTypeBox().set(std::move(types)); }
void LineType::clearReferenceTypes() { referenceTypeBox().set({}); }

} // namespace chemistry
