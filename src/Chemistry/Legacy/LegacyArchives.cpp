#include "Chemistry/Legacy/LegacyArchives.hpp"

#include <mutex>

#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/LineShapes/ShapeInfo.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Archiving/MeasurementArchiving.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Support/NSColorPlot.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "LegacyArchives");
    return log;
}

// Old archives are read key by key; a key whose value cannot be used gives its default, and
// the reason goes to the log rather than failing the whole object.
template <typename F, typename T>
T readOr(std::string_view key, T fallback, F&& read) {
    try {
        return read();
    } catch (const platform::Error& error) {
        logger().error("The archived value of \"{}\" cannot be read: {}", key, error.what());
        return fallback;
    }
}

std::int64_t integer(platform::KeyedUnarchiver& u, std::string_view key) {
    return readOr(key, std::int64_t{0}, [&] { return u.decodeInteger(key); });
}
double real(platform::KeyedUnarchiver& u, std::string_view key) {
    return readOr(key, 0.0, [&] { return u.decodeDouble(key); });
}
bool flag(platform::KeyedUnarchiver& u, std::string_view key) {
    return readOr(key, false, [&] { return u.decodeBool(key); });
}
std::optional<std::string> text(platform::KeyedUnarchiver& u, std::string_view key) {
    return readOr(key, std::optional<std::string>(), [&] { return u.decodeString(key); });
}
template <typename T>
std::shared_ptr<T> object(platform::KeyedUnarchiver& u, std::string_view key) {
    return readOr(key, std::shared_ptr<T>(), [&] { return u.template decodeObject<T>(key); });
}

// The platform colour under `key`: the archived colour object is archived again on its own and
// read by the colour reader, which keeps its object type to itself.
std::optional<platform::PlatformColor> colour(platform::KeyedUnarchiver& u, std::string_view key) {
    return readOr(key, std::optional<platform::PlatformColor>(), [&]() -> std::optional<platform::PlatformColor> {
        const auto value = u.decodeObject(key, {"NSColor"});
        if (!value.object()) return std::nullopt;
        return support::nscolor::unarchived(platform::KeyedArchiver::archivedData(value, true));
    });
}

// A measurement of dimension U under `key`; `fallback` when absent or of another dimension.
template <typename U>
platform::Measurement<U> measurement(platform::KeyedUnarchiver& u, std::string_view key,
                                     platform::Measurement<U> fallback) {
    return readOr(key, fallback, [&] { return platform::decodeMeasurement<U>(u, key).value_or(fallback); });
}

// A list of measurements of dimension U; none unless every element is one.
template <typename U>
std::optional<std::vector<platform::Measurement<U>>> measurements(platform::KeyedUnarchiver& u,
                                                                  std::string_view key) {
    using Result = std::optional<std::vector<platform::Measurement<U>>>;
    return readOr(key, Result(), [&]() -> Result {
        platform::registerMeasurementArchiveClasses();
        platform::registerUnitArchiveClass(U::archivedClassName);
        const auto value = u.decodeObject(key, {"NSArray", "NSMeasurement"});
        const auto* array = value.array();
        if (!array) return std::nullopt;
        std::vector<platform::Measurement<U>> result;
        for (const auto& element : *array) {
            const auto archived = element.objectAs<platform::ArchivedMeasurement>();
            auto converted = archived ? archived->as<U>() : std::nullopt;
            if (!converted) return std::nullopt;
            result.push_back(std::move(*converted));
        }
        return result;
    });
}

// A list of numbers as doubles; none unless every element is a number.
std::optional<std::vector<double>> numbers(platform::KeyedUnarchiver& u, std::string_view key) {
    using Result = std::optional<std::vector<double>>;
    return readOr(key, Result(), [&]() -> Result {
        const auto value = u.decodeObject(key, {"NSArray", "NSNumber"});
        const auto* array = value.array();
        if (!array) return std::nullopt;
        std::vector<double> result;
        for (const auto& element : *array) {
            if (const auto* i = element.integer())
                result.push_back(static_cast<double>(*i));
            else if (const auto* r = element.real())
                result.push_back(*r);
            else
                return std::nullopt;
        }
        return result;
    });
}

} // namespace

void LegacyArchiveObject::encode(platform::KeyedArchiver&) const {
    platform::fatalError("encode(with coder: NSCoder) not implemented");
}

AtomObjc::AtomObjc(platform::KeyedUnarchiver& u) {
    auto string = text(u, "string").value_or("");
    const auto symbol = text(u, "element");
    ElementPointer element = symbol ? Element::element(*symbol) : nullptr;
    const auto massNumber = integer(u, "massNumber");
    const auto multiplicity = integer(u, "multiplicity");
    if (multiplicity > maximumAtomMultiplicity)
        throw platform::ArchiveError(fmt::format("Atom multiplicity {} exceeds the limit of {}", multiplicity,
                                                 maximumAtomMultiplicity));
    const auto type = platform::enumFromRawValue<AtomType>(integer(u, "type")).value_or(AtomType::unknown);
    std::optional<double> moleculeMass, moleculeAbundance;
    if (u.containsValue("moleculeMass")) moleculeMass = real(u, "moleculeMass");
    if (u.containsValue("moleculeAbundance")) moleculeAbundance = real(u, "moleculeAbundance");
    atom = Atom::make(std::move(string), std::move(element), massNumber, multiplicity, type, moleculeMass,
                      moleculeAbundance);
}

MoleculeObjc::MoleculeObjc(platform::KeyedUnarchiver& u) {
    Atoms atoms;
    if (const auto wrappers =
            readOr("atoms", std::optional<std::vector<std::shared_ptr<AtomObjc>>>(),
                   [&] { return u.decodeArrayOfObjects<AtomObjc>("atoms"); }))
        for (const auto& wrapper : *wrappers) atoms.push_back(wrapper->atom);
    if (const auto problem = tokenListProblem(atoms)) throw platform::ArchiveError(*problem);
    const double abundance = real(u, "abundance");
    const auto multiplicity = integer(u, "multiplicity");
    molecule = Molecule(std::nullopt, std::move(atoms), abundance, multiplicity, text(u, "string").value_or(""));
}

LineTypeObjc::LineTypeObjc(platform::KeyedUnarchiver& u) {
    namespace m = customunits::measurement;
    using platform::UnitPressure;
    lineType.massRange = numbers(u, "massRange").value_or(std::vector<double>{0.0, 0.0, 0.0});
    lineType.weight = real(u, "weight");
    lineType.isotopologue = flag(u, "isotopologue");
    if (const auto wrapper = object<MoleculeObjc>(u, "molecule")) lineType.molecule = wrapper->molecule;
    if (const auto wrapper = object<MoleculeObjc>(u, "alternative"))
        lineType.alternatives = std::vector<Molecule>{wrapper->molecule};
    if (const auto wrappers = readOr("alternatives", std::optional<std::vector<std::shared_ptr<MoleculeObjc>>>(),
                                     [&] { return u.decodeArrayOfObjects<MoleculeObjc>("alternatives"); })) {
        std::vector<Molecule> alternatives;
        for (const auto& wrapper : *wrappers) alternatives.push_back(wrapper->molecule);
        lineType.alternatives = std::move(alternatives);
    }
    lineType.degreeOfIonisation = integer(u, "degreeOfIonisation");
    if (const auto problem = degreeOfIonisationProblem(lineType.degreeOfIonisation)) throw platform::ArchiveError(*problem);
    lineType.descriptiveString = text(u, "descriptiveString").value_or("");
    lineType.canTrigger = flag(u, "canTrigger");
    if (const auto wrapper = object<ClusterIonObjc>(u, "clusterIon")) lineType.clusterIon = wrapper->clusterIon;
    lineType.unknownStructure = flag(u, "unknownStructure");
    lineType.descriptiveName = text(u, "descriptiveName").value_or("");
    lineType.shortName = text(u, "shortName").value_or("");
    lineType.iuapacName = text(u, "iuapacName").value_or("");
    lineType.note = text(u, "note").value_or("");
    lineType.source = text(u, "source").value_or("");
    lineType.ionType =
        platform::enumFromRawValue<customunits::IonType>(integer(u, "ionType")).value_or(customunits::IonType::cation);
    lineType.pubChem = text(u, "pubChem").value_or("");
    lineType.meltingPoint = measurement(u, "meltingPoint", m::zeroKelvin());
    lineType.boilingPoint = measurement(u, "boilingPoint", m::zeroKelvin());
    lineType.heatCapacity = measurement(u, "heatCapacity", m::zeroKilojoulesPerMoleKelvin());
    lineType.resistivity = measurement(u, "resistivity", m::zeroOhmMeters());
    lineType.susceptibility = measurement(u, "susceptibility", m::zeroCubicMetersPerMole());
    lineType.density = measurement(u, "density", m::zeroKilogramsPerCubicMeter());
    lineType.speedOfSound = measurement(u, "speedOfSound", m::zeroKilometersPerSecond());
    lineType.youngModulus = measurement(u, "youngModulus", m::zeroMegapascals());
    lineType.bulkModulus = measurement(u, "bulkModulus", m::zeroMegapascals());
    lineType.shearModulus = measurement(u, "shearModulus", m::zeroMegapascals());
    lineType.poissonRatio = measurement(u, "poissonRatio", m::zeroNumber());
    lineType.mohsHardness = measurement(u, "mohsHardness", m::zeroNumber());
    lineType.brinellHardness = measurements<UnitPressure>(u, "brinellHardness");
    lineType.vickersHardness = measurements<UnitPressure>(u, "vickersHardness");
    lineType.cristalStructure =
        platform::enumFromRawValue<CrystalStructure>(integer(u, "cristalStructure")).value_or(CrystalStructure::undefined);
    lineType.magneticOrdering =
        platform::enumFromRawValue<MagneticOrdering>(integer(u, "magneticOrdering")).value_or(MagneticOrdering::undefined);
}

ClusterTypeObjc::ClusterTypeObjc(platform::KeyedUnarchiver& u) {
    const auto name = text(u, "name").value_or("");
    const auto molecule = object<LineTypeObjc>(u, "molecule");
    const auto ion = object<LineTypeObjc>(u, "ion");
    clusterType = ClusterType(std::nullopt, -1, ion ? ion->lineType.uuid : LineType::hydrogenUUID(),
                              molecule ? std::optional(molecule->lineType.uuid) : std::nullopt, LineType::waterUUID(),
                              "", name, labelColor(), "", false, false);
    // "group" may hold an object of any class; only a text is used.
    clusterType.group = readOr("group", std::string(), [&]() -> std::string {
        const auto value = u.decodeObject("group", {"NSString", "NSNumber", "NSArray", "NSDictionary", "NSData", "NSDate", "NSObject"});
        return value.string() ? *value.string() : std::string();
    });
    clusterType.color = colour(u, "color").value_or(whiteColor());
}

ClusterIonObjc::ClusterIonObjc(platform::KeyedUnarchiver& u) {
    const auto type = object<ClusterTypeObjc>(u, "clusterType");
    clusterIon = ClusterIon(std::nullopt, type ? std::optional(type->clusterType.uuid) : std::nullopt,
                            integer(u, "length"));
}

LineTypeRatioObjc::LineTypeRatioObjc(platform::KeyedUnarchiver& u) {
    const auto upper = object<LineTypeObjc>(u, "upper");
    const auto lower = object<LineTypeObjc>(u, "lower");
    ratio = LineTypeRatio(platform::UUID::random(), upper ? upper->lineType : LineType::sodium(),
                          lower ? lower->lineType : LineType::potassium());
}

void registerArchiveClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::KeyedUnarchiver;
        for (const char* name : {"AtomObjc", "LineType.Atom", "Spectrum.Atom"}) KeyedUnarchiver::registerClass<AtomObjc>(name);
        for (const char* name : {"MoleculeObjc", "LineType.Molecule", "Spectrum.Molecule"})
            KeyedUnarchiver::registerClass<MoleculeObjc>(name);
        for (const char* name : {"ClusterIonObjc", "LineType.ClusterIon", "Spectrum.ClusterIon"})
            KeyedUnarchiver::registerClass<ClusterIonObjc>(name);
        for (const char* name : {"ClusterTypeObjc", "LineType.ClusterType", "Spectrum.ClusterType"})
            KeyedUnarchiver::registerClass<ClusterTypeObjc>(name);
        for (const char* name : {"LineTypeObjc", "Spectrum.LineType"}) KeyedUnarchiver::registerClass<LineTypeObjc>(name);
        KeyedUnarchiver::registerClass<LineTypeRatioObjc>("LineTypeRatioObjc");
        KeyedUnarchiver::registerClass<ShapeInfo>(ShapeInfo::archiveClassNameText);
    });
}

} // namespace chemistry
