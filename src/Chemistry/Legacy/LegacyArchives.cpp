#include "Chemistry/Legacy/LegacyArchives.hpp"

#include <mutex>

#include "Chemistry/Colours/Color.hpp"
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
    const double abundance = real(u, "abundance");
    const auto multiplicity = integer(u, "multiplicity");
    molecule = Molecule(std::nullopt, std::move(atoms), abundance, multiplicity, text(u, "string").value_or(""));
}

LineTypeObjc::LineTypeObjc(platform::KeyedUnarchiver& u) {
    if (const auto wrapper = object<MoleculeObjc>(u, "molecule")) lineType.molecule = wrapper->molecule;
    lineType.degreeOfIonisation = integer(u, "degreeOfIonisation");
    lineType.descriptiveString = text(u, "descriptiveString").value_or("");
    lineType.unknownStructure = flag(u, "unknownStructure");
    lineType.ionType = platform::enumFromRawValue<customunits::IonType>(integer(u, "ionType")).value_or(customunits::IonType::cation);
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

void registerLegacyArchiveClasses() {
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
        // The colour reader registers its archive classes when it first archives a colour.
        support::nscolor::archivedData(whiteColor());
    });
}

} // namespace chemistry
