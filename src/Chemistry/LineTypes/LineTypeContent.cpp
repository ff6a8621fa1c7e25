// The line type's service record and back. The service keeps each physical value as a bare
// number in a fixed unit; the record is written in those units whatever unit the line type
// holds, so a round trip keeps every quantity.

#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/LineTypes/ServiceEnumerations.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Coding/JSONCoding.hpp"

namespace chemistry {

namespace {

// Converts before dropping the unit, since value() alone would give the number in whatever unit
// the measurement holds. A pressure of 2 GPa asked for in megapascals gives 2000.
template <typename U>
double numberIn(const platform::Measurement<U>& measurement, const std::shared_ptr<const U>& unit) {
    return measurement.converted(unit).value();
}

// None stays none and an empty list stays an empty list, so the two remain distinct in the record.
// The order of the values is kept.
std::optional<std::vector<double>> megapascalNumbers(const std::optional<std::vector<LineType::Pressure>>& values) {
    if (!values) return std::nullopt;
    std::vector<double> numbers;
    numbers.reserve(values->size());
    for (const auto& value : *values) numbers.push_back(numberIn(value, platform::UnitPressure::megapascals()));
    return numbers;
}

// The inverse of megapascalNumbers. The qualified call in the loop builds a single measurement;
// the unqualified name means this list version.
std::optional<std::vector<LineType::Pressure>> megapascals(const std::optional<std::vector<double>>& numbers) {
    if (!numbers) return std::nullopt;
    std::vector<LineType::Pressure> values;
    values.reserve(numbers->size());
    for (const double number : *numbers) values.push_back(customunits::measurement::megapascals(number));
    return values;
}

/// The record's molecule; an empty molecule when the text is absent or no molecule's JSON.
Molecule moleculeOf(const std::optional<std::string>& text) {
    if (!text) return Molecule();
    // The failure is caught for each molecule separately, so one unreadable alternative costs
    // neither the other alternatives nor the rest of the record.
    try {
        return platform::JSONDecoder().decode<Molecule>(*text);
    } catch (const std::exception&) {
        return Molecule(); // a record that does not hold a molecule is read as one without structure
    }
}

} // namespace

// The primary type's identifier is only passed through to the record. alternativeContents() calls
// this method again for each alternative, with this type's uuid as the primary.
LineType::Content LineType::content(std::optional<platform::UUID> primaryTypeID) const {
    using namespace customunits;
    Content record;
    record.id = uuid;
    record.primaryTypeID = primaryTypeID;
    // The record has a plain list, which stays as constructed when there are no alternatives.
    // fromContent() reads an empty list as none, so an empty list held here comes back as none.
    if (auto alternatives = alternativeContents()) record.alternatives = std::move(*alternatives);
    // The name is computed from the formula. When read back it is used only for a type of unknown
    // structure; otherwise the molecule carries the structure.
    record.name = descriptiveFormula();
    // Copies the stored member rather than calling mass(), so a mass worked out from the structure
    // is not recorded as a stored one.
    record.mass = mass_;
    record.ionType = serviceIonType(ionType);
    record.isStructureUnknown = unknownStructure;
    record.molecule = molecule.jsonString();
    record.iuapacName = iuapacName;
    record.pubChem = pubChem;
    record.smiles = smiles;
    record.inChI = inChI;
    record.shortName = shortName;
    record.degreeOfIonisation = degreeOfIonisation;
    record.isIsotopologue = molecule.hasValidMultiplicities();
    record.isMainIsotopologue = isMainIsotopologue;
    record.mainIsotopologue = mainIsotopologue;
    record.moleculeCategory = serviceCategory(moleculeCategory);
    // From here on each unit must match the one fromContent() attaches to the same number.
    // Changing it on one side alone would rescale values without any error: 0.075 kJ/(mol K) is
    // written as 75 and must be read as joules.
    record.meltingPoint = numberIn(meltingPoint, platform::UnitTemperature::kelvin());
    record.boilingPoint = numberIn(boilingPoint, platform::UnitTemperature::kelvin());
    record.heatCapacity = numberIn(heatCapacity, UnitMolarHeatCapacity::joulesPerMoleKelvin());
    record.resistivity = numberIn(resistivity, UnitElectricalResistivity::ohmMeters());
    record.susceptibility = numberIn(susceptibility, UnitMolarMagneticSusceptibility::cubicCentimetersPerMole());
    record.density = numberIn(density, UnitDensity::kilogramsPerCubicMeter());
    record.speedOfSound = numberIn(speedOfSound, platform::UnitSpeed::metersPerSecond());
    record.youngModulus = numberIn(youngModulus, platform::UnitPressure::megapascals());
    record.bulkModulus = numberIn(bulkModulus, platform::UnitPressure::megapascals());
    record.shearModulus = numberIn(shearModulus, platform::UnitPressure::megapascals());
    record.poissonRatio = numberIn(poissonRatio, UnitNumber::dimensionless());
    record.mohsHardness = numberIn(mohsHardness, UnitNumber::dimensionless());
    record.brinellHardness = megapascalNumbers(brinellHardness);
    record.vickersHardness = megapascalNumbers(vickersHardness);
    record.note = note;
    return record;
}

// Each alternative molecule is wrapped in a line type of its own, as a cation, to get a full
// record. Of these nested records fromContent() takes back only the molecule.
std::optional<std::vector<LineType::Content>> LineType::alternativeContents() const {
    if (!alternatives) return std::nullopt;
    std::vector<Content> records;
    records.reserve(alternatives->size());
    for (const auto& alternative : *alternatives)
        records.push_back(fromMolecule(alternative, customunits::IonType::cation).content(uuid));
    return records;
}

// Builds the type field by field. The molecule and unknownStructure come first because the
// descriptive text and the abundance depend on them. Throws DecodingError when the degree of
// ionisation is not acceptable; absent values get defaults instead.
LineType LineType::fromContent(const Content& record) {
    namespace m = customunits::measurement;
    using namespace customunits;
    LineType t(record.id);
    t.createdOn = "ZorvikDB";
    t.molecule = moleculeOf(record.molecule);
    // The optional list is created only when there is something to put in it, and it must exist
    // before the loop appends to it.
    if (!record.alternatives.empty()) {
        t.alternatives.emplace();
        for (const auto& alternative : record.alternatives) t.alternatives->push_back(moleculeOf(alternative.molecule));
    }
    t.unknownStructure = record.isStructureUnknown;
    // Without a structure the name is all that identifies the type, so it is kept. With a known
    // structure the text is left empty.
    t.descriptiveString = t.unknownStructure ? record.name.value_or("") : std::string();
    t.mass_ = record.mass;
    t.abundance = t.unknownStructure ? 0.0 : t.molecule.abundance;
    // The qualification is needed: inside the class the bare name means the data member, not the
    // conversion function. The same holds for moleculeCategory below.
    t.ionType = chemistry::ionType(record.ionType);
    t.iuapacName = record.iuapacName.value_or("");
    t.pubChem = record.pubChem.value_or("");
    t.smiles = record.smiles.value_or("");
    t.inChI = record.inChI.value_or("");
    t.shortName = record.shortName.value_or("");
    t.degreeOfIonisation = record.degreeOfIonisation.value_or(1);
    // Checked after the default of 1 is filled in, so an absent degree goes through the same test
    // as a given one. The error names the field as its path.
    if (const auto problem = degreeOfIonisationProblem(t.degreeOfIonisation))
        throw platform::DecodingError::dataCorrupted({"degreeOfIonisation"}, *problem);
    t.isMainIsotopologue = record.isMainIsotopologue;
    t.mainIsotopologue = record.mainIsotopologue;
    t.moleculeCategory = chemistry::moleculeCategory(record.moleculeCategory);
    // An absent number becomes zero, so afterwards a missing melting point cannot be told from one
    // of 0 K.
    const auto or0 = [](const std::optional<double>& value) { return value.value_or(0.0); };
    t.meltingPoint = m::kelvin(or0(record.meltingPoint));
    t.boilingPoint = m::kelvin(or0(record.boilingPoint));
    // A given number is in joules, while an absent one takes the kilojoule zero that the field
    // table uses as initial value. Susceptibility and speed of sound below follow the same pattern
    // with their own units.
    t.heatCapacity = record.heatCapacity ? m::joulesPerMoleKelvin(*record.heatCapacity) : m::zeroKilojoulesPerMoleKelvin();
    t.resistivity = m::ohmMeters(or0(record.resistivity));
    t.susceptibility = record.susceptibility
                           ? platform::Measurement<UnitMolarMagneticSusceptibility>(
                                 *record.susceptibility, UnitMolarMagneticSusceptibility::cubicCentimetersPerMole())
                           : m::zeroCubicMetersPerMole();
    t.density = m::kilogramsPerCubicMeter(or0(record.density));
    t.speedOfSound = record.speedOfSound ? m::metersPerSecond(*record.speedOfSound) : m::zeroKilometersPerSecond();
    t.youngModulus = m::megapascals(or0(record.youngModulus));
    t.bulkModulus = m::megapascals(or0(record.bulkModulus));
    t.shearModulus = m::megapascals(or0(record.shearModulus));
    t.poissonRatio = platform::Measurement<UnitNumber>(or0(record.poissonRatio), UnitNumber::dimensionless());
    t.mohsHardness = platform::Measurement<UnitNumber>(or0(record.mohsHardness), UnitNumber::dimensionless());
    t.brinellHardness = megapascals(record.brinellHardness);
    t.vickersHardness = megapascals(record.vickersHardness);
    t.note = record.note.value_or("");
    return t;
}

} // namespace chemistry
