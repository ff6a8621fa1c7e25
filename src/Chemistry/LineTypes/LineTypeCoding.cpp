// The keyed coding of a line type. Records of older versions lack keys that later versions
// added; the decoder gives those their defaults, so no version number is stored or read.

#include <array>

#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Coding/JSONCoding.hpp"

namespace chemistry {

namespace {

constexpr std::array<std::string_view, 45> keyTexts{
    "massRange", "weight", "id", "isotopologue", "molecule", "alternatives", "degreeOfIonisation",
    "descriptiveString", "canTrigger", "clusterIon", "unknownStructure", "descriptiveName", "shortName",
    "iuapacName", "note", "source", "ionType", "pubChem", "meltingPoint", "boilingPoint", "heatCapacity",
    "resistivity", "susceptibility", "density", "speedOfSound", "youngModulus", "bulkModulus", "shearModulus",
    "poissonRatio", "mohsHardness", "vickersHardness", "brinellHardness", "cristalStructure", "magneticOrdering",
    "uuid", "moleculeCategory", "createdOn", "privateAccess", "mass", "abundance", "isMainIsotopologue",
    "mainIsotopologue", "smiles", "inChI", "isDefault"};

template <typename U>
platform::Measurement<U> measurementOr(const platform::KeyedDecodingContainer& c, std::string_view key,
                                       platform::Measurement<U> zero) {
    auto value = c.decodeIfPresent<platform::Measurement<U>>(key);
    return value ? std::move(*value) : std::move(zero);
}

} // namespace

std::string_view stringValue(LineTypeCodingKeys key) noexcept { return keyTexts[static_cast<std::size_t>(key)]; }
std::int64_t intValue(LineTypeCodingKeys key) noexcept { return static_cast<std::int64_t>(key); }

std::optional<LineTypeCodingKeys> lineTypeCodingKey(std::string_view text) noexcept {
    for (std::size_t i = 0; i < keyTexts.size(); ++i)
        if (keyTexts[i] == text) return static_cast<LineTypeCodingKeys>(i);
    return std::nullopt;
}

std::optional<LineTypeCodingKeys> lineTypeCodingKey(std::int64_t position) noexcept {
    if (position < 0 || position >= static_cast<std::int64_t>(keyTexts.size())) return std::nullopt;
    return static_cast<LineTypeCodingKeys>(position);
}

void LineType::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("mass", mass_);
    c.encode("abundance", abundance);
    c.encode("massRange", massRange);
    c.encode("weight", weight);
    c.encode("uuid", uuid);
    c.encode("isotopologue", isotopologue);
    c.encode("mainIsotopologue", mainIsotopologue);
    c.encode("isMainIsotopologue", isMainIsotopologue);
    c.encode("molecule", molecule);
    c.encode("alternatives", alternatives);
    c.encode("moleculeCategory", moleculeCategory);
    c.encode("degreeOfIonisation", degreeOfIonisation);
    c.encode("descriptiveString", descriptiveString);
    c.encode("canTrigger", canTrigger);
    c.encode("clusterIon", clusterIon);
    c.encode("unknownStructure", unknownStructure);
    c.encode("descriptiveName", descriptiveName);
    c.encode("shortName", shortName);
    c.encode("iuapacName", iuapacName);
    c.encode("note", note);
    c.encode("source", source);
    c.encode("ionType", ionType);
    c.encode("pubChem", pubChem);
    c.encode("smiles", smiles);
    c.encode("inChI", inChI);
    c.encode("meltingPoint", meltingPoint);
    c.encode("boilingPoint", boilingPoint);
    c.encode("heatCapacity", heatCapacity);
    c.encode("resistivity", resistivity);
    c.encode("susceptibility", susceptibility);
    c.encode("density", density);
    c.encode("speedOfSound", speedOfSound);
    c.encode("youngModulus", youngModulus);
    c.encode("bulkModulus", bulkModulus);
    c.encode("shearModulus", shearModulus);
    c.encode("poissonRatio", poissonRatio);
    c.encode("mohsHardness", mohsHardness);
    c.encode("vickersHardness", vickersHardness);
    c.encode("brinellHardness", brinellHardness);
    c.encode("cristalStructure", cristalStructure);
    c.encode("magneticOrdering", magneticOrdering);
    c.encode("createdOn", createdOn);
    c.encode("privateAccess", privateAccess);
    c.encode("isDefault", isDefault);
}

LineType LineType::decode(platform::Decoder& decoder) {
    namespace m = customunits::measurement;
    const auto c = decoder.container();
    // The keys are read in this order so that the first failure reported is the same as in
    // every earlier build.
    const auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    auto createdOn = c.decodeIfPresent<std::string>("createdOn");
    LineType t(uuid);
    if (createdOn) t.createdOn = std::move(*createdOn);
    t.molecule = c.decode<Molecule>("molecule");
    t.alternatives = c.decodeIfPresent<std::vector<Molecule>>("alternatives");
    t.descriptiveName = c.decode<std::string>("descriptiveName");
    t.moleculeCategory = c.decodeIfPresent<MoleculeCategory>("moleculeCategory").value_or(MoleculeCategory::undefined);
    t.clusterIon = c.decodeIfPresent<ClusterIon>("clusterIon");
    t.unknownStructure = c.decode<bool>("unknownStructure");
    const auto mass = c.decodeIfPresent<double>("mass");
    auto massRange = c.decode<std::vector<double>>("massRange");
    const auto abundance = c.decodeIfPresent<double>("abundance");
    t.isotopologue = c.decode<bool>("isotopologue");
    t.mainIsotopologue = c.decodeIfPresent<platform::UUID>("mainIsotopologue");
    t.isMainIsotopologue = c.decodeIfPresent<bool>("isMainIsotopologue");
    t.degreeOfIonisation = c.decode<std::int64_t>("degreeOfIonisation");
    if (const auto problem = degreeOfIonisationProblem(t.degreeOfIonisation))
        throw platform::DecodingError::dataCorrupted(c.codingPath(), *problem);
    t.weight = c.decode<double>("weight");
    t.canTrigger = c.decode<bool>("canTrigger");
    t.descriptiveString = c.decode<std::string>("descriptiveString");
    t.iuapacName = c.decode<std::string>("iuapacName");
    t.shortName = c.decode<std::string>("shortName");
    t.note = c.decode<std::string>("note");
    t.source = c.decode<std::string>("source");
    t.ionType = c.decode<customunits::IonType>("ionType");
    t.pubChem = c.decode<std::string>("pubChem");
    t.smiles = c.decodeIfPresent<std::string>("smiles");
    t.inChI = c.decodeIfPresent<std::string>("inChI");
    t.meltingPoint = measurementOr(c, "meltingPoint", m::zeroKelvin());
    t.boilingPoint = measurementOr(c, "boilingPoint", m::zeroKelvin());
    t.heatCapacity = measurementOr(c, "heatCapacity", m::zeroKilojoulesPerMoleKelvin());
    t.resistivity = measurementOr(c, "resistivity", m::zeroOhmMeters());
    t.susceptibility = measurementOr(c, "susceptibility", m::zeroCubicMetersPerMole());
    t.magneticOrdering = c.decode<MagneticOrdering>("magneticOrdering");
    t.density = measurementOr(c, "density", m::zeroKilogramsPerCubicMeter());
    t.speedOfSound = measurementOr(c, "speedOfSound", m::zeroKilometersPerSecond());
    t.youngModulus = measurementOr(c, "youngModulus", m::zeroMegapascals());
    t.bulkModulus = measurementOr(c, "bulkModulus", m::zeroMegapascals());
    t.shearModulus = measurementOr(c, "shearModulus", m::zeroMegapascals());
    t.poissonRatio = measurementOr(c, "poissonRatio", m::zeroNumber());
    t.mohsHardness = measurementOr(c, "mohsHardness", m::zeroNumber());
    t.brinellHardness = c.decodeIfPresent<std::vector<Pressure>>("brinellHardness");
    t.vickersHardness = c.decodeIfPresent<std::vector<Pressure>>("vickersHardness");
    t.cristalStructure = c.decode<CrystalStructure>("cristalStructure");
    t.privateAccess = c.decodeIfPresent<bool>("privateAccess").value_or(false);
    t.isDefault = c.decodeIfPresent<bool>("isDefault").value_or(false);

    // The mass of a record without one follows from the window as decoded.
    t.massRange = massRange;
    t.mass_ = mass ? *mass : t.computedMass();
    t.abundance = abundance ? *abundance : (t.unknownStructure ? 0.0 : t.molecule.abundance);
    t.massRange = massRange.size() < 3 ? std::vector<double>{0.0, 0.0, 0.0} : std::move(massRange);
    return t;
}

std::string LineType::jsonData() const { return platform::JSONEncoder().encode(*this); }
LineType LineType::fromJSONData(std::string_view json) { return platform::JSONDecoder().decode<LineType>(json); }

} // namespace chemistry
