/*
 * Rebuilds current chemistry records from old keyed archives. Small readers turn one key each into
 * a value or a default, with readOr catching the errors, and the wrapper constructors combine
 * these values into a record. Wrappers nest: a molecule reads its atoms, a line type its molecules
 * and cluster ion, a cluster ion its cluster type, and a cluster type two line types again. A few
 * values are checked after reading and raise an ArchiveError instead of taking a default.
 * registerArchiveClasses() has to run before an archive is read, because it ties the archived
 * class names to the wrappers.
 */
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
    // Built on first use, so it does not depend on the order in which statics of other source
    // files are initialised.
    static const platform::Logger log("Chemistry", "LegacyArchives");
    return log;
}

// Old archives are read key by key; a key whose value cannot be used gives its default, and
// the reason goes to the log rather than failing the whole object.
template <typename F, typename T>
T readOr(std::string_view key, T fallback, F&& read) {
    // Only platform::Error becomes the fallback; an exception of another type passes on to the
    // caller. The checks in the constructors below throw outside this function, so they are not
    // softened to a default by the object that makes them.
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
// A null pointer stands for an object that could not be read, so callers test it before they take
// the record out of the wrapper.
template <typename T>
std::shared_ptr<T> object(platform::KeyedUnarchiver& u, std::string_view key) {
    return readOr(key, std::shared_ptr<T>(), [&] { return u.template decodeObject<T>(key); });
}

// The platform colour under `key`: the archived colour object is archived again on its own and
// read by the colour reader, which keeps its object type to itself.
std::optional<platform::PlatformColor> colour(platform::KeyedUnarchiver& u, std::string_view key) {
    // The return type is spelled out because the two returns differ in type: std::nullopt and the
    // colour reader's result.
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
    // The fallback serves twice: value_or covers a decode that returns nothing, readOr one that
    // throws.
    return readOr(key, fallback, [&] { return platform::decodeMeasurement<U>(u, key).value_or(fallback); });
}

// A list of measurements of dimension U; none unless every element is one.
template <typename U>
std::optional<std::vector<platform::Measurement<U>>> measurements(platform::KeyedUnarchiver& u,
                                                                  std::string_view key) {
    using Result = std::optional<std::vector<platform::Measurement<U>>>;
    return readOr(key, Result(), [&]() -> Result {
        // The measurement classes and the unit class of U are registered before the decode that
        // may meet them in the array.
        platform::registerMeasurementArchiveClasses();
        platform::registerUnitArchiveClass(U::archivedClassName);
        const auto value = u.decodeObject(key, {"NSArray", "NSMeasurement"});
        const auto* array = value.array();
        if (!array) return std::nullopt;
        std::vector<platform::Measurement<U>> result;
        for (const auto& element : *array) {
            const auto archived = element.objectAs<platform::ArchivedMeasurement>();
            auto converted = archived ? archived->as<U>() : std::nullopt;
            // One unusable element discards the whole list, so a result never has fewer entries
            // than the archived array. Three entries of which the second has another dimension
            // give none, not a list of two.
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
            // Whole numbers and reals may be mixed: 2 and 2.5 become 2.0 and 2.5. An element that
            // is neither, such as a text, discards the whole list.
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
    // Without a symbol the element pointer is null, and the atom is still made with it.
    ElementPointer element = symbol ? Element::element(*symbol) : nullptr;
    const auto massNumber = integer(u, "massNumber");
    const auto multiplicity = integer(u, "multiplicity");
    // Checked before the atom is made, and thrown rather than defaulted: the constructor fails for
    // a multiplicity above the limit. An absent key reads as 0, which passes.
    if (multiplicity > maximumAtomMultiplicity)
        throw platform::ArchiveError(fmt::format("Atom multiplicity {} exceeds the limit of {}", multiplicity,
                                                 maximumAtomMultiplicity));
    // An absent type reads as 0 and is looked up like an archived number. AtomType::unknown is the
    // answer for a number that matches no raw value.
    const auto type = platform::enumFromRawValue<AtomType>(integer(u, "type")).value_or(AtomType::unknown);
    std::optional<double> moleculeMass, moleculeAbundance;
    // real() gives 0.0 for an absent key, which could not be told from an archived mass of 0.
    // Asking for the key first leaves the optional empty when nothing was archived; a value that
    // is there but unreadable still becomes 0.0. The abundance follows the same rule.
    if (u.containsValue("moleculeMass")) moleculeMass = real(u, "moleculeMass");
    if (u.containsValue("moleculeAbundance")) moleculeAbundance = real(u, "moleculeAbundance");
    atom = Atom::make(std::move(string), std::move(element), massNumber, multiplicity, type, moleculeMass,
                      moleculeAbundance);
}

MoleculeObjc::MoleculeObjc(platform::KeyedUnarchiver& u) {
    Atoms atoms;
    // When the list cannot be read, `atoms` stays empty and the molecule is still built from the
    // remaining keys, provided that the check below accepts an empty list.
    if (const auto wrappers =
            readOr("atoms", std::optional<std::vector<std::shared_ptr<AtomObjc>>>(),
                   [&] { return u.decodeArrayOfObjects<AtomObjc>("atoms"); }))
        for (const auto& wrapper : *wrappers) atoms.push_back(wrapper->atom);
    // The atoms are checked as a list before they are moved into the molecule; a problem ends the
    // constructor with its text as the error.
    if (const auto problem = tokenListProblem(atoms)) throw platform::ArchiveError(*problem);
    const double abundance = real(u, "abundance");
    const auto multiplicity = integer(u, "multiplicity");
    molecule = Molecule(std::nullopt, std::move(atoms), abundance, multiplicity, text(u, "string").value_or(""));
}

namespace {

// An old archive keeps a line type's stored field under the field's name (LineTypeFields.hpp),
// read by the field's type; an absent key or a value of another kind gives the reader's
// default: 0, 0.0, false, the empty text, no list, or the field's initial value for an
// enumeration, a measurement, the window, the molecule and the cluster ion.
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, double& field) { field = real(u, key); }
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, bool& field) { field = flag(u, key); }
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, std::int64_t& field) { field = integer(u, key); }
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, std::string& field) {
    field = text(u, key).value_or("");
}
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, std::vector<double>& field) {
    // The list already in the field is the fallback, unlike a text, which is emptied when its key
    // gives nothing.
    field = numbers(u, key).value_or(field);
}
template <typename U>
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, platform::Measurement<U>& field) {
    // The field is passed as its own fallback, so an unusable value leaves it as it was.
    field = measurement(u, key, field);
}
void legacyField(platform::KeyedUnarchiver& u, std::string_view key,
                 std::optional<std::vector<LineType::Pressure>>& field) {
    // Assigned outright: an absent or unusable list clears whatever the field held before.
    field = measurements<platform::UnitPressure>(u, key);
}
template <typename E>
    requires std::is_enum_v<E>
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, E& field) {
    // The lookup also runs for an absent key, with the number 0. The field keeps its value only
    // when the number is no raw value of E; if E has an enumerator with raw value 0, that one is
    // taken.
    field = platform::enumFromRawValue<E>(integer(u, key)).value_or(field);
}
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, Molecule& field) {
    if (const auto wrapper = object<MoleculeObjc>(u, key)) field = wrapper->molecule;
}
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, std::optional<ClusterIon>& field) {
    if (const auto wrapper = object<ClusterIonObjc>(u, key)) field = wrapper->clusterIon;
}
/// The oldest archives keep one alternative under "alternative"; a list under the key replaces it.
void legacyField(platform::KeyedUnarchiver& u, std::string_view key, std::optional<std::vector<Molecule>>& field) {
    if (const auto wrapper = object<MoleculeObjc>(u, "alternative")) field = std::vector<Molecule>{wrapper->molecule};
    if (const auto wrappers = readOr(key, std::optional<std::vector<std::shared_ptr<MoleculeObjc>>>(),
                                     [&] { return u.decodeArrayOfObjects<MoleculeObjc>(key); })) {
        std::vector<Molecule> alternatives;
        for (const auto& wrapper : *wrappers) alternatives.push_back(wrapper->molecule);
        // A list that was read counts even when it is empty: it then replaces the single
        // alternative by no alternatives.
        field = std::move(alternatives);
    }
}

/// The fields that came after the last archives of this kind were written: they keep a new
/// line type's values.
constexpr std::string_view fieldsNeverArchived[] = {"moleculeCategory", "mainIsotopologue", "isMainIsotopologue",
                                                    "smiles",           "inChI",            "privateAccess",
                                                    "isDefault"};
// Has to stay constexpr, since LineTypeObjc uses the result as a template argument. Names are
// compared whole and with their case.
constexpr bool neverArchived(std::string_view name) {
    for (const auto field : fieldsNeverArchived)
        if (field == name) return true;
    return false;
}

// With `skipped` true the call is discarded at compile time, so a field that was never archived
// needs no legacyField overload for its type.
template <bool skipped, typename T> void readLegacyField(platform::KeyedUnarchiver& u, std::string_view key, T& field) {
    if constexpr (!skipped) legacyField(u, key, field);
}

} // namespace

// Fills the default line type field by field; the degree of ionisation is checked once all fields
// are read, and an invalid one ends the constructor with an ArchiveError.
LineTypeObjc::LineTypeObjc(platform::KeyedUnarchiver& u) {
    auto& t = lineType;
// The member's name is also its archive key, so renaming a member would make old archives be
// searched under the new name. For smiles the line becomes readLegacyField<true>(u, "smiles",
// t.smiles), which reads nothing.
#define CHEMISTRY_LEGACY_FIELD(Type, name, ...) readLegacyField<neverArchived(#name)>(u, #name, t.name);
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LEGACY_FIELD)
#undef CHEMISTRY_LEGACY_FIELD
    if (const auto problem = degreeOfIonisationProblem(t.degreeOfIonisation)) throw platform::ArchiveError(*problem);
}

ClusterTypeObjc::ClusterTypeObjc(platform::KeyedUnarchiver& u) {
    const auto name = text(u, "name").value_or("");
    // Both line types are read in full, but only their UUIDs go into the cluster type; their other
    // values are dropped with the wrappers.
    const auto molecule = object<LineTypeObjc>(u, "molecule");
    const auto ion = object<LineTypeObjc>(u, "ion");
    // A missing ion becomes hydrogen, while a missing molecule stays absent. The water UUID is
    // passed whatever the archive holds.
    clusterType = ClusterType(std::nullopt, -1, ion ? ion->lineType.uuid : LineType::hydrogenUUID(),
                              molecule ? std::optional(molecule->lineType.uuid) : std::nullopt, LineType::waterUUID(),
                              "", name, labelColor(), "", false, false);
    // "group" may hold an object of any class; only a text is used.
    clusterType.group = readOr("group", std::string(), [&]() -> std::string {
        const auto value = u.decodeObject("group", {"NSString", "NSNumber", "NSArray", "NSDictionary", "NSData", "NSDate", "NSObject"});
        return value.string() ? *value.string() : std::string();
    });
    // The label colour given at construction does not last: the archived colour replaces it, or
    // white when there is none.
    clusterType.color = colour(u, "color").value_or(whiteColor());
}

// Keeps the UUID of the archived cluster type, not the type itself. Without a cluster type the
// reference is empty, and an absent length is 0.
ClusterIonObjc::ClusterIonObjc(platform::KeyedUnarchiver& u) {
    const auto type = object<ClusterTypeObjc>(u, "clusterType");
    clusterIon = ClusterIon(std::nullopt, type ? std::optional(type->clusterType.uuid) : std::nullopt,
                            integer(u, "length"));
}

// The ratio gets a random UUID at each read, so reading one archive twice gives two identities. A
// missing upper side becomes sodium and a missing lower side potassium.
LineTypeRatioObjc::LineTypeRatioObjc(platform::KeyedUnarchiver& u) {
    const auto upper = object<LineTypeObjc>(u, "upper");
    const auto lower = object<LineTypeObjc>(u, "lower");
    ratio = LineTypeRatio(platform::UUID::random(), upper ? upper->lineType : LineType::sodium(),
                          lower ? lower->lineType : LineType::potassium());
}

void registerArchiveClasses() {
    static std::once_flag once;
    // If a registration throws, call_once does not count the call as done, and the next call runs
    // the whole list again.
    std::call_once(once, [] {
        using platform::KeyedUnarchiver;
        // Several archived names lead to one wrapper. Dropping a name from these lists would leave
        // archives that use it without their reader.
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
