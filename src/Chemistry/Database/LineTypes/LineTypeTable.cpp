/*
 * Keeps line types as rows of the SQLite table "LineType" and turns rows back into line types. A
 * macro per field name maps the field to a column tag, and overloads chosen by that tag read it,
 * bind it or name its columns; the molecular structure and the texts derived from it are handled
 * by hand. Full reads run one SELECT through `lineTypeFrom`, which drops rows it cannot decode,
 * while the formula reader takes a shorter selection and decodes it concurrently. Insert and
 * update share one column list and one binder, differing in the parameter offset and a few values.
 * `createTable` lays down only part of the columns, so the add-column methods for the others must
 * have run before a read or write names them.
 */
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include "Chemistry/Database/LineTypes/MoleculeSQLite.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/LineTypes/LineTypeFormula.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"

namespace chemistry {

using referencedatabase::Connection;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;
namespace units = customunits::measurement;

namespace {

// The columns the reader takes, in this order (indices below). The first twenty are all that the
// formula reader needs (StructureColumns).
constexpr std::string_view structureColumns =
    "\"uuid\", \"molecule\", \"moleculeCategory\", \"descriptiveName\", \"descriptiveString\", "
    "\"alternatives\", \"iuapacName\", \"pubChem\", \"smiles\", \"inChI\", \"shortName\", \"note\", \"source\", "
    "\"ionType\", \"degreeOfIonisation\", \"clusterIon\", \"clusterIonUUID\", \"clusterIonLength\", "
    "\"clusterIonTypeUUID\", \"unknownStructure\"";
// These follow the structure columns in the full selection, so "mass" sits at position 20 and
// "massRange0" to "massRange2" at 21 to 23. The numbered pairs and the mass range must stay
// adjacent and in order, because their readers look up the first position and count on from it.
constexpr std::string_view furtherColumns =
    "\"mass\", \"massRange0\", \"massRange1\", \"massRange2\", "
    "\"isotopologue\", \"mainIsotopologue\", \"isMainIsotopologue\", \"meltingPoint\", \"boilingPoint\", "
    "\"heatCapacity\", \"resistivity\", \"susceptibility\", \"magneticOrdering\", \"density\", \"speedOfSound\", "
    "\"youngModulus\", \"bulkModulus\", \"shearModulus\", \"poissonRatio\", \"mohsHardness\", \"brinellHardness0\", "
    "\"brinellHardness1\", \"vickersHardness0\", \"vickersHardness1\", \"cristalStructure\", \"weight\", "
    "\"canTrigger\", \"privateAccess\", \"isDefault\", \"updatedAt\", \"build\", \"libraryNames\", "
    "\"libraryIdentifiers\", \"templateNames\", \"templatesIdentifiers\", \"createdOn\"";

// Built once and returned by reference. It ends after the table name, so callers append a
// condition that begins with a space.
const std::string& selectColumns() {
    static const std::string text =
        "SELECT " + std::string(structureColumns) + ", " + std::string(furtherColumns) + " FROM \"LineType\"";
    return text;
}

/// The position of a column in `selectColumns()`.
int readIndex(std::string_view column) {
    // The map is derived from the same text as the SELECT, so moving a column there moves its
    // index too. Each quoted name gets the next number: "uuid" is 0, "molecule" is 1.
    static const auto positions = [] {
        std::unordered_map<std::string, int> map;
        const std::string all = std::string(structureColumns) + ", " + std::string(furtherColumns);
        int position = 0;
        for (std::size_t at = all.find('"'); at != std::string::npos; at = all.find('"', at + 1)) {
            const auto end = all.find('"', at + 1);
            map.emplace(all.substr(at + 1, end - at - 1), position++);
            // Continue behind the closing quote. Otherwise the next search would take that quote
            // as an opening one and record the separator between two names as a column.
            at = end;
        }
        return map;
    }();
    const auto found = positions.find(std::string(column));
    // A name outside the selection is a programming error, so it throws instead of returning an
    // index that would read some other column.
    if (found == positions.end()) throw std::logic_error("no line type column " + std::string(column));
    return found->second;
}

// Because this selection is a prefix of the full one, the positions from `readIndex` hold for it
// as well, but only for the first twenty columns.
const std::string& selectStructureColumns() {
    static const std::string text = "SELECT " + std::string(structureColumns) + " FROM \"LineType\"";
    return text;
}

const platform::Logger& readerLogger() {
    static const platform::Logger logger("Chemistry", "LineTypeTable");
    return logger;
}

// Maps a stored number to its enumerator. A number that matches none gives `fallback`, so an
// unknown value does not cost the whole row.
template <typename E> E enumeration(std::int64_t raw, E fallback) {
    return platform::enumFromRawValue<E>(raw).value_or(fallback);
}

std::optional<double> optionalReal(const Statement& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return row.real(column);
}

// Reads two adjacent columns from `first` on and skips nulls, so the list holds zero, one or two
// values. With both columns null the result is an empty list, not an absent one.
std::optional<std::vector<LineType::Pressure>> hardness(const Statement& row, int first) {
    std::vector<LineType::Pressure> values;
    for (int column = first; column < first + 2; ++column)
        if (!row.isNull(column)) values.push_back(units::megapascals(row.real(column)));
    return values;
}

/// First and last value in megapascals; none for an absent or empty list.
std::pair<std::optional<double>, std::optional<double>>
hardnessColumns(const std::optional<std::vector<LineType::Pressure>>& list) {
    // Values between the first and the last are not stored: 100, 150 and 200 MPa become the pair
    // 100 and 200. A single value fills both columns and so reads back as two equal values.
    if (!list || list->empty()) return {};
    const auto mpa = [](const LineType::Pressure& p) {
        return p.converted(platform::UnitPressure::megapascals()).value();
    };
    return {mpa(list->front()), mpa(list->back())};
}

// The columns of each stored field of a line type (LineTypeFields.hpp), by field name: a field
// of that table without its entry here does not compile. The structure (molecule, alternatives,
// markup, charge, polarity, cluster ion) is read with the formula reader's columns and written
// with the columns derived from it, by hand below.
namespace columns {
// Marks fields that the generic read and bind steps pass over, since `lineTypeFrom` and
// `bindShared` handle them explicitly.
struct Structure {};
struct Text { const char* column; };
struct OptionalText { const char* column; };
struct Flag { const char* column; };
struct OptionalFlag { const char* column; };
struct OptionalUUID { const char* column; };
struct Real { const char* column; };
/// The raw value; an unknown one reads as the field's initial value.
struct Enumeration { const char* column; };
/// A number in the unit the column keeps.
template <class U> struct InUnit {
    const char* column;
    // A function rather than a unit object: the unit is fetched when a value is read or bound, and
    // the same function serves both directions, so the two cannot disagree.
    std::shared_ptr<const U> (*unit)();
};
/// The list's first and last value, in megapascals.
struct Hardness { const char* first; const char* second; };
// Carries no column names because the three columns are fixed in the overloads that take it.
struct MassRange {};
} // namespace columns

// The field list pastes a field's name onto LINE_TYPE_ROW_ in three places: reading a row, binding
// a write, and naming the columns of a field. Changing a tag here therefore changes all three
// together, and the column named must also stand in the selection and in `sharedColumns`.
#define LINE_TYPE_ROW_molecule columns::Structure{}
#define LINE_TYPE_ROW_alternatives columns::Structure{}
#define LINE_TYPE_ROW_descriptiveName columns::Text{"descriptiveName"}
#define LINE_TYPE_ROW_moleculeCategory columns::Enumeration{"moleculeCategory"}
#define LINE_TYPE_ROW_clusterIon columns::Structure{}
#define LINE_TYPE_ROW_unknownStructure columns::Structure{}
#define LINE_TYPE_ROW_massRange columns::MassRange{}
#define LINE_TYPE_ROW_isotopologue columns::Flag{"isotopologue"}
#define LINE_TYPE_ROW_mainIsotopologue columns::OptionalUUID{"mainIsotopologue"}
#define LINE_TYPE_ROW_isMainIsotopologue columns::OptionalFlag{"isMainIsotopologue"}
#define LINE_TYPE_ROW_degreeOfIonisation columns::Structure{}
#define LINE_TYPE_ROW_weight columns::Real{"weight"}
#define LINE_TYPE_ROW_canTrigger columns::Flag{"canTrigger"}
// Tagged as structure although it is plain text, because the formula reader needs it too: it
// stands in for the formula when the structure is unknown.
#define LINE_TYPE_ROW_descriptiveString columns::Structure{}
#define LINE_TYPE_ROW_iuapacName columns::Text{"iuapacName"}
#define LINE_TYPE_ROW_shortName columns::Text{"shortName"}
#define LINE_TYPE_ROW_note columns::Text{"note"}
#define LINE_TYPE_ROW_source columns::Text{"source"}
#define LINE_TYPE_ROW_ionType columns::Structure{}
#define LINE_TYPE_ROW_pubChem columns::Text{"pubChem"}
#define LINE_TYPE_ROW_smiles columns::OptionalText{"smiles"}
#define LINE_TYPE_ROW_inChI columns::OptionalText{"inChI"}
// The unit given here fixes what the bare number in the column means. Changing it would
// reinterpret the rows already stored, as no unit is saved beside the value.
#define LINE_TYPE_ROW_meltingPoint columns::InUnit<platform::UnitTemperature>{"meltingPoint", &platform::UnitTemperature::kelvin}
#define LINE_TYPE_ROW_boilingPoint columns::InUnit<platform::UnitTemperature>{"boilingPoint", &platform::UnitTemperature::kelvin}
#define LINE_TYPE_ROW_heatCapacity                                                                                     \
    columns::InUnit<customunits::UnitMolarHeatCapacity>{"heatCapacity",                                               \
                                                        &customunits::UnitMolarHeatCapacity::joulesPerMoleKelvin}
#define LINE_TYPE_ROW_resistivity                                                                                      \
    columns::InUnit<customunits::UnitElectricalResistivity>{"resistivity",                                             \
                                                            &customunits::UnitElectricalResistivity::ohmMeters}
#define LINE_TYPE_ROW_susceptibility                                                                                   \
    columns::InUnit<customunits::UnitMolarMagneticSusceptibility>{                                                     \
        "susceptibility", &customunits::UnitMolarMagneticSusceptibility::cubicMetersPerMole}
#define LINE_TYPE_ROW_magneticOrdering columns::Enumeration{"magneticOrdering"}
#define LINE_TYPE_ROW_density                                                                                          \
    columns::InUnit<customunits::UnitDensity>{"density", &customunits::UnitDensity::kilogramsPerCubicMeter}
#define LINE_TYPE_ROW_speedOfSound columns::InUnit<platform::UnitSpeed>{"speedOfSound", &platform::UnitSpeed::metersPerSecond}
// The elastic moduli are kept in gigapascals, whereas the hardness columns below are in
// megapascals, although both are pressures.
#define LINE_TYPE_ROW_youngModulus columns::InUnit<platform::UnitPressure>{"youngModulus", &platform::UnitPressure::gigapascals}
#define LINE_TYPE_ROW_bulkModulus columns::InUnit<platform::UnitPressure>{"bulkModulus", &platform::UnitPressure::gigapascals}
#define LINE_TYPE_ROW_shearModulus columns::InUnit<platform::UnitPressure>{"shearModulus", &platform::UnitPressure::gigapascals}
#define LINE_TYPE_ROW_poissonRatio                                                                                     \
    columns::InUnit<customunits::UnitNumber>{"poissonRatio", &customunits::UnitNumber::dimensionless}
#define LINE_TYPE_ROW_mohsHardness                                                                                     \
    columns::InUnit<customunits::UnitNumber>{"mohsHardness", &customunits::UnitNumber::dimensionless}
#define LINE_TYPE_ROW_brinellHardness columns::Hardness{"brinellHardness0", "brinellHardness1"}
#define LINE_TYPE_ROW_vickersHardness columns::Hardness{"vickersHardness0", "vickersHardness1"}
#define LINE_TYPE_ROW_cristalStructure columns::Enumeration{"cristalStructure"}
#define LINE_TYPE_ROW_privateAccess columns::Flag{"privateAccess"}
#define LINE_TYPE_ROW_isDefault columns::Flag{"isDefault"}

// Does nothing on purpose: the field was already filled from `StructureColumns`, or is filled
// after the field loop in the case of the cluster ion.
template <class T> void readColumns(const Statement&, columns::Structure, T&) {}
inline void readColumns(const Statement& row, columns::Text c, std::string& field) { field = row.text(readIndex(c.column)); }
inline void readColumns(const Statement& row, columns::OptionalText c, std::optional<std::string>& field) {
    // A null leaves the field as it was initialised, which keeps "no value" apart from an empty
    // text.
    if (const int i = readIndex(c.column); !row.isNull(i)) field = row.text(i);
}
inline void readColumns(const Statement& row, columns::Flag c, bool& field) { field = row.int64(readIndex(c.column)) != 0; }
inline void readColumns(const Statement& row, columns::OptionalFlag c, std::optional<bool>& field) {
    if (const int i = readIndex(c.column); !row.isNull(i)) field = row.int64(i) != 0;
}
inline void readColumns(const Statement& row, columns::OptionalUUID c, std::optional<platform::UUID>& field) {
    // A null leaves the field untouched, while text that does not parse as a UUID leaves it
    // without a value; neither rejects the row.
    if (const int i = readIndex(c.column); !row.isNull(i)) field = platform::UUID::fromString(row.text(i));
}
inline void readColumns(const Statement& row, columns::Real c, double& field) { field = row.real(readIndex(c.column)); }
template <class E> void readColumns(const Statement& row, columns::Enumeration c, E& field) {
    // The field's current value is passed as the fallback, so `field` must still hold its initial
    // value when this runs.
    field = enumeration(row.int64(readIndex(c.column)), field);
}
template <class U> void readColumns(const Statement& row, columns::InUnit<U> c, platform::Measurement<U>& field) {
    // A null column becomes zero in the column's unit, so a null "meltingPoint" reads as 0 K. The
    // next write of that line type then stores 0 instead of null.
    field = platform::Measurement<U>(optionalReal(row, readIndex(c.column)).value_or(0), c.unit());
}
inline void readColumns(const Statement& row, columns::Hardness c, std::optional<std::vector<LineType::Pressure>>& field) {
    // Only the first column is looked up; `hardness` takes the second from the position after it.
    field = hardness(row, readIndex(c.first));
}
inline void readColumns(const Statement& row, columns::MassRange, std::vector<double>& field) {
    // Produces exactly three values, which is the size `bindShared` demands when the line type is
    // written again.
    const int first = readIndex("massRange0");
    field = {row.real(first), row.real(first + 1), row.real(first + 2)};
}

/// The columns of a field by its mapping above; those of the structure are written from it as a
/// whole (`bindShared`), and the texts that follow from all of it are named under the molecule.
template <class C>
    requires requires(C c) { c.column; }
// The constraint admits the tags with a single `column` member. `Hardness`, `MassRange` and
// `Structure` have none and are served by the overloads below, and a new tag without that member
// needs one of its own.
std::vector<std::string> columnsOf(std::string_view, C c) {
    return {c.column};
}
inline std::vector<std::string> columnsOf(std::string_view, columns::Hardness c) { return {c.first, c.second}; }
inline std::vector<std::string> columnsOf(std::string_view, columns::MassRange) {
    return {"massRange0", "massRange1", "massRange2"};
}
std::vector<std::string> columnsOf(std::string_view field, columns::Structure) {
    // Lists the derived columns beside the stored ones, since they change with the field: new
    // alternatives, for instance, also change "lineName". The keys are views of string literals
    // and so stay valid for the life of the map.
    static const std::unordered_map<std::string_view, std::vector<std::string>> structure{
        {"molecule", {"molecule", "chemicalFormula", "orderedChemicalFormula", "alternativeNames"}},
        {"alternatives", {"alternatives", "lineName"}},
        {"clusterIon", {"clusterIon", "clusterIonUUID", "clusterIonLength", "clusterIonTypeUUID", "clusterLength"}},
        {"unknownStructure", {"unknownStructure"}},
        {"degreeOfIonisation", {"degreeOfIonisation"}},
        {"descriptiveString", {"descriptiveString"}},
        {"ionType", {"ionType"}}};
    const auto found = structure.find(field);
    // A field tagged as structure needs an entry in the map above. Unlike an absent row macro,
    // forgetting it shows up at run time, when the field table is first built.
    if (found == structure.end()) throw std::logic_error("no columns of the line type field " + std::string(field));
    return found->second;
}

/// What both readers take of a row to know its key and structure (columns of `structureColumns`,
/// at the same positions in both selections), copied out so that they can be decoded after the
/// statement moved on.
struct StructureColumns {
    // Kept as text, not as a UUID, so that the log can name a row exactly as it is stored; the
    // readers parse it later.
    std::string key;
    platform::Data molecule;
    // Empty for a null column, which means that the line type has no alternatives, as opposed to a
    // stored empty list.
    std::optional<platform::Data> alternatives;
    std::string descriptiveString;
    std::int64_t ionType = 0;
    std::int64_t degreeOfIonisation = 1;
    std::optional<platform::Data> clusterIon;
    std::string clusterIonUUID;
    // Optional because a null here makes `clusterIonFrom` ignore the two UUID columns, whereas a
    // stored 0 is a length like any other.
    std::optional<std::int64_t> clusterIonLength;
    std::string clusterIonTypeUUID;
    bool unknownStructure = false;

    // The statement must stand on a row. Everything is copied into members, so the object can
    // outlive the step and be decoded on another thread.
    explicit StructureColumns(const Statement& row) {
        // Static, so the names are looked up once and not for each row. This is valid for both
        // selections because the structure columns lead both.
        static const int keyAt = readIndex("uuid"), moleculeAt = readIndex("molecule"),
                         descriptiveStringAt = readIndex("descriptiveString"), alternativesAt = readIndex("alternatives"),
                         ionTypeAt = readIndex("ionType"), degreeAt = readIndex("degreeOfIonisation"),
                         clusterIonAt = readIndex("clusterIon"), clusterIonUUIDAt = readIndex("clusterIonUUID"),
                         clusterIonLengthAt = readIndex("clusterIonLength"),
                         clusterIonTypeUUIDAt = readIndex("clusterIonTypeUUID"),
                         unknownStructureAt = readIndex("unknownStructure");
        key = row.text(keyAt);
        molecule = row.blob(moleculeAt);
        descriptiveString = row.text(descriptiveStringAt);
        ionType = row.int64(ionTypeAt);
        degreeOfIonisation = row.int64(degreeAt);
        // The null tests cover the columns that may be null in the table; the others read above
        // are declared NOT NULL.
        if (!row.isNull(clusterIonUUIDAt)) clusterIonUUID = row.text(clusterIonUUIDAt);
        if (!row.isNull(clusterIonTypeUUIDAt)) clusterIonTypeUUID = row.text(clusterIonTypeUUIDAt);
        unknownStructure = row.int64(unknownStructureAt) != 0;
        if (!row.isNull(alternativesAt)) alternatives = row.blob(alternativesAt);
        if (!row.isNull(clusterIonAt)) clusterIon = row.blob(clusterIonAt);
        if (!row.isNull(clusterIonLengthAt)) clusterIonLength = row.int64(clusterIonLengthAt);
    }
};

/// The row's molecule as `Record` (a Molecule, or a CodedMolecule where the formula is all that is
/// wanted), with its alternatives given to `alternatives` when asked for; none, logged, when the
/// molecule or the alternatives cannot be read, or the degree of ionisation is out of bounds: the
/// row is left out.
template <typename Record>
std::optional<Record> structureFrom(const StructureColumns& row, std::optional<std::vector<Molecule>>* alternatives) {
    std::optional<Record> molecule;
    try {
        // The choice is made at compile time. The coded form spares the formula reader from
        // building full molecules, and both forms go through the same checks below.
        if constexpr (std::is_same_v<Record, Molecule>)
            molecule = MoleculeColumn::fromColumnValue(row.molecule);
        else
            molecule = MoleculeColumn::codedFromColumnValue(row.molecule);
        // Thrown so that an archive without a molecule is logged and left out by the same handler
        // as one that fails to decode.
        if (!molecule) throw platform::Error("Failed to archive Molecule object: the archive holds no molecule");
        if (row.alternatives) {
            // The alternatives are decoded even when the caller passed no place for them. A row
            // with unreadable alternatives is then rejected by the formula reader too, which keeps
            // both readers agreeing on which rows exist.
            auto list = MoleculeArray::fromColumnValue(*row.alternatives);
            if (list && alternatives) *alternatives = list->molecules();
        }
    } catch (const std::exception& error) {
        readerLogger().warning("The line type row \"{}\" is left out: {}", row.key, error.what());
        return std::nullopt;
    }
    // Checked on reading as well as decoding, so a stored degree outside the bounds never reaches
    // a line type or a charge suffix.
    if (const auto problem = degreeOfIonisationProblem(row.degreeOfIonisation)) {
        readerLogger().warning("The line type row \"{}\" is left out: {}", row.key, *problem);
        return std::nullopt;
    }
    return molecule;
}

/// The three cluster-ion columns describe the ion; a stored cluster ion blob wins over them.
std::optional<ClusterIon> clusterIonFrom(const StructureColumns& row) {
    std::optional<ClusterIon> result;
    const auto typeUUID = platform::UUID::fromString(row.clusterIonTypeUUID);
    // Both the type and the length are required; an ion with only one of them is treated as not
    // described by the columns. Its own UUID is optional and falls back to a default-constructed
    // one.
    if (typeUUID && row.clusterIonLength) {
        ClusterIon ion;
        ion.uuid = platform::UUID::fromString(row.clusterIonUUID).value_or(platform::UUID());
        ion.length = *row.clusterIonLength;
        ion.clusterTypeUUID = typeUUID;
        result = ion;
    }
    // The blob's result replaces the ion from the columns as a whole; nothing is merged. That is
    // why the update statement sets "clusterIon" to NULL: an old blob would otherwise hide the new
    // column values.
    if (row.clusterIon) result = ClusterIonColumn::clusterIon(*row.clusterIon);
    return result;
}

/// The row's formula and cluster type, exactly when `lineTypeFrom` gives a line type for it:
/// `LineType::formula()` and `LineType::clusterTypeUUID()` of that line type.
std::optional<LineTypeFormula> formulaFrom(const StructureColumns& row) {
    // The same key test and the same structure test as in `lineTypeFrom`. A rejection rule added
    // to one of the two must be added to the other, or the lists they give would differ.
    const auto uuid = detail::keyUUID(row.key, "LineType", "uuid");
    if (!uuid) return std::nullopt;
    const auto molecule = structureFrom<CodedMolecule>(row, nullptr);
    if (!molecule) return std::nullopt;
    LineTypeFormula result;
    result.uuid = *uuid;
    // The charge suffix belongs to a known structure only. For an unknown one the descriptive text
    // is returned as it is, although the molecule was still decoded above and had to be readable.
    result.formula = row.unknownStructure ? row.descriptiveString
                                          : molecule->formula() + chargeSuffix(IonTypeColumn::ionType(row.ionType),
                                                                               row.degreeOfIonisation);
    // A row without an ion still gives a formula; its cluster type then stays empty.
    if (const auto ion = clusterIonFrom(row)) result.clusterTypeUUID = ion->clusterTypeUUID;
    return result;
}

/// The row's line type; none (logged) when its key, molecule or alternatives cannot be read.
std::optional<LineType> lineTypeFrom(const Statement& row) {
    // The structure is copied out first so that this reader and `formulaFrom` decode it through
    // the same helpers; the remaining columns are read directly from the statement.
    const StructureColumns structure(row);
    LineType::Fields f;
    const auto uuid = detail::keyUUID(structure.key, "LineType", "uuid");
    if (!uuid) return std::nullopt;
    f.uuid = *uuid;
    // The machine the type was made on, as it was made: not the machine that reads it.
    f.createdOn = row.text(readIndex("createdOn"));
    // The alternatives go straight into the fields, and stay unset when the column is null. The
    // molecule is moved out below, once it is known to be there.
    auto molecule = structureFrom<Molecule>(structure, &f.alternatives);
    if (!molecule) return std::nullopt;
    f.molecule = std::move(*molecule);
    f.descriptiveString = structure.descriptiveString;
    f.ionType = IonTypeColumn::ionType(structure.ionType);
    f.degreeOfIonisation = structure.degreeOfIonisation;
    f.unknownStructure = structure.unknownStructure;
    // Read by hand because the mass has no entry in the field list; `fieldColumns` likewise adds
    // it separately.
    f.mass = row.real(readIndex("mass"));
// Expands to one `readColumns` call per listed field, each resolved by its tag. The structure
// fields set above pass through the empty overload, so the loop does not overwrite them.
#define LINE_TYPE_READ(Type, name, ...) readColumns(row, LINE_TYPE_ROW_##name, f.name);
    CHEMISTRY_LINE_TYPE_FIELDS(LINE_TYPE_READ)
#undef LINE_TYPE_READ
    f.abundance = f.unknownStructure ? 0.0 : f.molecule.abundance;

    // Placed by hand like the other structure fields, but it cannot cause the row to be dropped:
    // without usable columns or a blob the line type simply has no ion.
    f.clusterIon = clusterIonFrom(structure);

    // Moves the fields out, so `f` must not be used from here on. The row's bookkeeping is
    // attached to the finished line type below.
    auto lineType = LineType::fromFields(std::move(f));
    LineTypeInfo info;
    // An unreadable date does not reject the row; a default-constructed date is used in its place.
    info.lastChanged = detail::databaseDate(row.text(readIndex("updatedAt"))).value_or(platform::Date());
    info.buildNumber = row.int64(readIndex("build"));
    info.libraries = LineTypeInfo::splitColumn(row.text(readIndex("libraryNames")));
    info.libraryIdentifiers = LineTypeInfo::splitColumn(row.text(readIndex("libraryIdentifiers")));
    info.templates = LineTypeInfo::splitColumn(row.text(readIndex("templateNames")));
    info.templateIdentifiers = LineTypeInfo::splitColumn(row.text(readIndex("templatesIdentifiers")));
    // Set for every line type this function returns, which is why `lineTypesInLibrary` can
    // dereference `info` without a test.
    lineType.info = std::move(info);
    return lineType;
}

// The common path of the reading methods that take a condition. `where` is pasted into the SQL and
// must begin with a space when not empty; user values belong in `values`, which are bound to its
// question marks in order.
template <typename... Values>
std::vector<LineType> rows(Connection& connection, const std::string& where, const Values&... values) {
    return convertingErrors([&] {
        Statement statement(connection, selectColumns() + where);
        statement.bindAll(values...);
        std::vector<LineType> result;
        // Rows that cannot be decoded are skipped, so the result may be shorter than the number of
        // matching rows, and an empty result does not prove that no row matched.
        while (statement.step())
            if (auto lineType = lineTypeFrom(statement)) result.push_back(std::move(*lineType));
        return result;
    });
}

// Lets the lookups report "nothing found" as no list, so a list they do return has at least one
// element.
std::optional<std::vector<LineType>> noneWhenEmpty(std::vector<LineType> lineTypes) {
    if (lineTypes.empty()) return std::nullopt;
    return lineTypes;
}

/// Whether `item` stands in the comma-separated `list` as one whole element.
bool holdsItem(std::string_view list, std::string_view item) {
    // A hit counts only when a comma or the end of the text stands on both sides. In "<H2O>,<CO2>"
    // the item "<CO2>" is found at 6, after the comma at 5, and ends at 11, the length of the
    // list. A rejected hit resumes one character on, so overlapping occurrences are tried as well.
    for (auto at = list.find(item); at != std::string_view::npos; at = list.find(item, at + 1)) {
        const auto end = at + item.size();
        if ((at == 0 || list[at - 1] == ',') && (end == list.size() || list[end] == ',')) return true;
    }
    return false;
}

// Must build the same text as `formulaFrom` does from the raw columns. Both writes store it as
// "alternativeNames", and the update also stores it as "chemicalFormula".
std::string nameText(const LineType& lineType) {
    return lineType.unknownStructure ? lineType.descriptiveString : lineType.molecule.formula() + lineType.chargeSuffix();
}

template <typename U> double in(const platform::Measurement<U>& value, const std::shared_ptr<const U>& unit) {
    return value.converted(unit).value();
}

/// The values both writes set, in the order of `sharedColumns`.
constexpr const char* sharedColumns[] = {
    "molecule", "chemicalFormula", "orderedChemicalFormula", "moleculeCategory", "descriptiveName",
    "descriptiveString", "alternativeNames", "alternatives", "lineName", "iuapacName", "pubChem", "smiles", "inChI",
    "shortName", "note", "source", "ionType", "degreeOfIonisation", "clusterIonUUID", "clusterIonLength",
    "clusterIonTypeUUID", "clusterLength", "unknownStructure", "mass", "massRange0", "massRange1", "massRange2",
    "isotopologue", "mainIsotopologue", "isMainIsotopologue", "meltingPoint", "boilingPoint", "heatCapacity",
    "resistivity", "susceptibility", "magneticOrdering", "density", "speedOfSound", "youngModulus", "bulkModulus",
    "shearModulus", "poissonRatio", "mohsHardness", "brinellHardness0", "brinellHardness1", "vickersHardness0",
    "vickersHardness1", "cristalStructure", "weight", "canTrigger", "privateAccess", "isDefault", "build",
    "updatedAt"};
// Currently 54. The placeholder count and the parameters behind the shared block are computed from
// it, so a column added to the list shifts them without further edits.
constexpr int sharedCount = static_cast<int>(std::size(sharedColumns));

/// The parameter of a shared column, counted from that of the first.
int sharedIndex(std::string_view column) {
    // Finds the place in the list by comparing text. "mass" is at index 23, which makes it
    // parameter 27 in the insert, where the block starts at 4, and parameter 24 in the update,
    // where it starts at 1.
    const auto found = std::find_if(std::begin(sharedColumns), std::end(sharedColumns),
                                    [&](const char* name) { return column == name; });
    // Catches a column that is mapped to a field but was not added to `sharedColumns`; it surfaces
    // at the first write that binds it.
    if (found == std::end(sharedColumns)) throw std::logic_error("no shared line type column " + std::string(column));
    return static_cast<int>(found - std::begin(sharedColumns));
}

/// Binds a field's columns; `at` gives a column's parameter.
template <class At, class T> void bindColumns(Statement&, const At&, columns::Structure, const T&) {}
// The general case for tags whose field can be bound as it is, such as texts, flags and reals. The
// overloads for the other tags are more specialised and win over it where both fit.
template <class At, class C, class T> void bindColumns(Statement& s, const At& at, C c, const T& field) {
    s.bind(at(c.column), field);
}
template <class At, class E> void bindColumns(Statement& s, const At& at, columns::Enumeration c, const E& field) {
    s.bind(at(c.column), platform::rawValue(field));
}
template <class At, class U>
void bindColumns(Statement& s, const At& at, columns::InUnit<U> c, const platform::Measurement<U>& field) {
    // Converts to the column's unit before binding, so the unit the caller used does not matter: a
    // speed of 1.5 km/s is stored as 1500 in "speedOfSound".
    s.bind(at(c.column), in(field, c.unit()));
}
template <class At>
void bindColumns(Statement& s, const At& at, columns::Hardness c,
                 const std::optional<std::vector<LineType::Pressure>>& field) {
    // The pair's values are optional, so an absent or empty list still binds both parameters, with
    // no value in either.
    const auto [first, last] = hardnessColumns(field);
    s.bind(at(c.first), first);
    s.bind(at(c.second), last);
}
template <class At> void bindColumns(Statement& s, const At& at, columns::MassRange, const std::vector<double>& field) {
    // Indexes without a size test; `bindShared` has made sure of three values before it gets here.
    s.bind(at("massRange0"), field[0]);
    s.bind(at("massRange1"), field[1]);
    s.bind(at("massRange2"), field[2]);
}

/// Binds the shared values from parameter `first` on; "chemicalFormula" differs between the writes.
void bindShared(Statement& s, int first, const LineType& t, const std::string& chemicalFormula) {
    // Tested before the first bind, because the mass range is later indexed at 0, 1 and 2. A wrong
    // size ends the write with an error before the statement runs.
    if (t.massRange.size() != 3)
        throw referencedatabase::ReferenceDatabaseError::unknown("A line type's mass range must hold three values.");
    // Parameters are found by column name, so the order of the bind calls below is free and only
    // the order of `sharedColumns` counts.
    const auto at = [first](std::string_view column) { return first + sharedIndex(column); };
    const auto bind = [&](std::string_view column, const auto& value) { s.bind(at(column), value); };
    // The structure and the columns that follow from it.
    const auto& ion = t.clusterIon;
    // Stays empty when the line type has no alternatives, while a present but empty list is still
    // encoded, so the two remain distinct in the row.
    std::optional<platform::Data> alternatives;
    if (t.alternatives) alternatives = MoleculeArray(*t.alternatives).columnValue();
    bind("molecule", MoleculeColumn::columnValue(t.molecule));
    bind("chemicalFormula", chemicalFormula);
    // The search key of `lineTypes`, which compares it with the condensed formula of the molecule
    // asked for. Both sides must go on using the same function.
    bind("orderedChemicalFormula", t.molecule.condensedFormula());
    bind("descriptiveString", t.descriptiveString);
    bind("alternativeNames", nameText(t));
    bind("alternatives", alternatives);
    // The readable copy of the alternatives blob, kept so that `lineTypesAlternative` can narrow
    // its rows in SQL without decoding molecules.
    bind("lineName", alternativeFormulaList(t));
    bind("ionType", IonTypeColumn::columnValue(t.ionType));
    bind("degreeOfIonisation", t.degreeOfIonisation);
    bind("clusterIonUUID", ion ? ion->uuid : std::nullopt);
    bind("clusterIonLength", ion ? std::optional(ion->length) : std::nullopt);
    bind("clusterIonTypeUUID", ion ? ion->clusterTypeUUID : std::nullopt);
    // Unlike "clusterIonLength", this column may not be null, so a line type without an ion stores
    // 0. `lineTypesCluster` searches this column.
    bind("clusterLength", ion ? ion->length : std::int64_t{0});
    bind("unknownStructure", t.unknownStructure);
    // The mass is taken from the accessor and stored as a number of its own, which `lineTypesMass`
    // can compare in SQL.
    bind("mass", t.mass());
// Binds the remaining listed fields by their tags; those tagged as structure were bound above and
// fall to the empty overload.
#define LINE_TYPE_BIND(Type, name, ...) bindColumns(s, at, LINE_TYPE_ROW_##name, t.name);
    CHEMISTRY_LINE_TYPE_FIELDS(LINE_TYPE_BIND)
#undef LINE_TYPE_BIND
    bind("build", ChemistryInfo::buildNumber());
    // The time of this write, not the date in the line type's `info`: neither write stores
    // anything from `info`, so a line type read and written back gets a new date.
    bind("updatedAt", detail::databaseDateText(platform::Date::now()));
}

// Serves both statements from the one list: with no suffix it gives the insert's column names, and
// with " = ?" it gives the update's assignments, as in "molecule" = ?, "chemicalFormula" = ?.
std::string joinedColumns(const char* separator, const char* suffix) {
    std::string text;
    for (int i = 0; i < sharedCount; ++i) text += std::string(i ? separator : "") + "\"" + sharedColumns[i] + "\"" + suffix;
    return text;
}

const std::string& insertSQL() {
    static const std::string sql = [] {
        std::string placeholders;
        // The seven extra places are the three values before the shared block and the four lists
        // after it, which gives 61 in all.
        for (int i = 0; i < sharedCount + 7; ++i) placeholders += i ? ", ?" : "?";
        // `bindInsert` counts its parameters by this order: "id", "uuid" and "createdOn" are 1 to
        // 3, the shared columns 4 to 57 and the lists 58 to 61. The "clusterIon" blob is not named
        // and so stays null in a new row.
        return "INSERT INTO \"LineType\" (\"id\", \"uuid\", \"createdOn\", " + joinedColumns(", ", "") +
               ", \"libraryNames\", \"libraryIdentifiers\", \"templateNames\", \"templatesIdentifiers\") VALUES (" +
               placeholders + ")";
    }();
    return sql;
}

const std::string& updateSQL() {
    // Leaves "id", "createdOn" and the library and template lists as stored. The key follows the
    // 54 shared parameters and is therefore number 55.
    static const std::string sql =
        "UPDATE \"LineType\" SET " + joinedColumns(", ", " = ?") + ", \"clusterIon\" = NULL WHERE \"uuid\" = ?";
    return sql;
}

// `columns` is pasted into the SQL and must name exactly two columns, names first; the callers
// pass literals.
std::optional<std::pair<std::string, std::string>> listPair(Connection& connection, const char* columns,
                                                            const platform::UUID& uuid) {
    return convertingErrors([&]() -> std::optional<std::pair<std::string, std::string>> {
        Statement s(connection, std::string("SELECT ") + columns + " FROM \"LineType\" WHERE \"uuid\" = ? LIMIT 1");
        s.bind(1, uuid);
        // A row whose first list is empty is reported like an absent row, so callers cannot tell
        // the two cases apart from the result.
        if (!s.step() || s.text(0).empty()) return std::nullopt;
        return std::pair(s.text(0), s.text(1));
    });
}

// `assignments` must hold two placeholders, names before identifiers, since the values are bound
// in that order with the key last. The lists are stored as given, and "updatedAt" is not touched.
bool setListPair(Connection& connection, const char* assignments, const std::string& names,
                 const std::string& identifiers, const platform::UUID& uuid) {
    return convertingErrors([&] {
        Statement s(connection, std::string("UPDATE \"LineType\" SET ") + assignments + " WHERE \"uuid\" = ?");
        s.bindAll(names, identifiers, uuid);
        // The key is unique, so the count is 1 or 0; false means that no row has this UUID.
        return s.run() == 1;
    });
}

// `definition` is pasted in as SQL. SQLite rejects a column name the table already has, so a
// caller should consult `columnExists` first when the layout is not known.
void addColumn(Connection& connection, const char* definition) {
    detail::executeSchema(connection, std::string("ALTER TABLE \"LineType\" ADD COLUMN ") + definition);
}

} // namespace

// Elements are written without quoting or escaping, so one that contains a comma cannot be told
// from two. "A" and "B" give "A,B", and an empty list gives an empty text.
std::string commaJoined(const std::vector<std::string>& list) {
    std::string text;
    for (const auto& element : list) text += text.empty() ? element : "," + element;
    return text;
}

// None means that the line type has no alternatives; a present but empty list gives an empty text.
// Alternatives H2O and CO2 give "<H2O>,<CO2>".
std::optional<std::string> alternativeFormulaList(const LineType& lineType) {
    if (!lineType.alternatives) return std::nullopt;
    std::vector<std::string> items;
    // The brackets mark where a formula starts and ends, so a search for "<CO>" does not hit
    // "<CO2>".
    for (const auto& molecule : *lineType.alternatives) items.push_back("<" + molecule.formula() + ">");
    return commaJoined(items);
}

void LineTypeTable::dropTable(Connection& connection) { referencedatabase::table::dropTable(connection, tableName); }

void LineTypeTable::createTable(Connection& connection) {
    // Plain CREATE TABLE, so it fails when the table exists. "orderedChemicalFormula", "smiles",
    // "inChI", the two main-isotopologue columns and the three cluster-ion description columns are
    // not part of it and come from the add-column methods. "descriptiveString", "privateAccess"
    // and "isDefault" are already here, so adding those is for tables that lack them.
    detail::executeSchema(
        connection,
        "CREATE TABLE \"LineType\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"id\" INTEGER NOT NULL, \"createdOn\" TEXT "
        "NOT NULL, \"molecule\" BLOB NOT NULL, \"chemicalFormula\" TEXT NOT NULL, \"moleculeCategory\" INTEGER NOT "
        "NULL, \"descriptiveName\" TEXT NOT NULL, \"descriptiveString\" TEXT NOT NULL, \"alternativeNames\" TEXT NOT "
        "NULL, \"alternatives\" BLOB, \"lineName\" TEXT, \"iuapacName\" TEXT NOT NULL, \"pubChem\" TEXT NOT NULL, "
        "\"shortName\" TEXT NOT NULL, \"note\" TEXT NOT NULL, \"source\" TEXT NOT NULL, \"ionType\" INTEGER NOT "
        "NULL, \"degreeOfIonisation\" INTEGER NOT NULL, \"clusterIon\" BLOB, \"clusterLength\" INTEGER NOT NULL, "
        "\"unknownStructure\" INTEGER NOT NULL, \"mass\" REAL NOT NULL, \"massRange0\" REAL NOT NULL, "
        "\"massRange1\" REAL NOT NULL, \"massRange2\" REAL NOT NULL, \"isotopologue\" INTEGER NOT NULL, "
        "\"meltingPoint\" REAL, \"boilingPoint\" REAL, \"heatCapacity\" REAL, \"resistivity\" REAL, "
        "\"susceptibility\" REAL, \"magneticOrdering\" INTEGER NOT NULL, \"density\" REAL, \"speedOfSound\" REAL, "
        "\"youngModulus\" REAL, \"bulkModulus\" REAL, \"shearModulus\" REAL, \"poissonRatio\" REAL, "
        "\"mohsHardness\" REAL, \"brinellHardness0\" REAL, \"brinellHardness1\" REAL, \"vickersHardness0\" REAL, "
        "\"vickersHardness1\" REAL, \"cristalStructure\" INTEGER NOT NULL, \"weight\" REAL NOT NULL, \"canTrigger\" "
        "INTEGER NOT NULL, \"privateAccess\" INTEGER NOT NULL, \"isDefault\" INTEGER NOT NULL, \"updatedAt\" TEXT "
        "NOT NULL, \"build\" INTEGER NOT NULL, \"libraryNames\" TEXT NOT NULL, \"libraryIdentifiers\" TEXT NOT NULL, "
        "\"templateNames\" TEXT NOT NULL, \"templatesIdentifiers\" TEXT NOT NULL)");
}

bool LineTypeTable::tableExists(Connection& connection) {
    return referencedatabase::table::tableExists(connection, tableName);
}

// Tells which of the add-column methods a given table still needs.
bool LineTypeTable::columnExists(const std::string& column, Connection& connection) {
    return referencedatabase::table::columnExists(connection, tableName, column);
}

bool LineTypeTable::contains(const platform::UUID& uuid, Connection& connection) {
    return detail::countIs1(connection, tableName, "uuid", uuid.uuidString());
}

// Compares the key alone: a stored row with the same UUID counts even when its other values differ
// from those of `lineType`.
bool LineTypeTable::containsItem(const LineType& lineType, Connection& connection) {
    return contains(lineType.uuid, connection);
}

namespace {

void bindInsert(Statement& s, const LineType& lineType, const LineTypeTable::Lists& lists) {
    // Parameters 1 to 3. The "id" column is given -1 for each inserted row, so it does not
    // identify one; the UUID is the key.
    s.bindAll(std::int64_t{-1}, lineType.uuid, lineType.createdOn);
    // A new row stores the formula without charge in "chemicalFormula", whereas an update stores
    // `nameText` there, with the charge suffix or the descriptive text.
    bindShared(s, 4, lineType, lineType.molecule.formula());
    // The first parameter behind the shared block, 4 + 54 = 58.
    int i = 4 + sharedCount;
    // The order must match the four list columns at the end of the insert statement; the values
    // carry no names that could reveal a swap.
    for (const auto* list :
         {&lists.libraryNames, &lists.libraryIdentifiers, &lists.templateNames, &lists.templateIdentifiers})
        s.bind(i++, commaJoined(*list));
}

} // namespace

// A UUID that is already stored violates the primary key, so this fails with an error and does not
// replace the row.
void LineTypeTable::insert(const LineType& lineType, const Lists& lists, Connection& connection) {
    convertingErrors([&] {
        Statement s(connection, insertSQL());
        bindInsert(s, lineType, lists);
        s.run();
    });
}

void LineTypeTable::insertAll(const std::vector<LineType>& lineTypes, const Lists& lists, Connection& connection) {
    convertingErrors([&] {
        // One savepoint and one prepared statement serve the whole list, and the same `lists` are
        // written to each row. A UUID that is already stored, or occurs twice in the list, breaks
        // the primary key as in `insert`.
        detail::inSavepoint(connection, [&] {
            Statement s(connection, insertSQL());
            for (const auto& lineType : lineTypes) {
                // A statement that has run must be reset before SQLite accepts new bindings for
                // it.
                s.reset();
                bindInsert(s, lineType, lists);
                s.run();
            }
        });
    });
}

void LineTypeTable::saveAll(const std::vector<LineType>& lineTypes, Connection& connection) {
    if (lineTypes.empty()) return;
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            // Counting and inserting share the savepoint and two prepared statements. A UUID that
            // occurs twice in the list is stored once, from its first element, because the count
            // for the second already sees the new row.
            Statement count(connection, "SELECT count(\"uuid\") FROM \"LineType\" WHERE \"uuid\" = ?");
            Statement insert(connection, insertSQL());
            for (const auto& lineType : lineTypes) {
                count.reset();
                count.bind(1, lineType.uuid);
                // A stored type keeps the value the store holds: a catalog's copy of it may be
                // older than another window's edit, and an edit is written by its own window.
                if (count.scalarInt64() == std::int64_t{1}) continue;
                insert.reset();
                // New rows start with empty library and template lists; `setLibraryLists` and
                // `setTemplateLists` fill them later.
                bindInsert(insert, lineType, {});
                insert.run();
            }
        });
    });
}

bool LineTypeTable::update(const LineType& lineType, Connection& connection) {
    return convertingErrors([&] {
        Statement s(connection, updateSQL());
        // The shared block starts at parameter 1 here, as nothing stands before it in the update.
        bindShared(s, 1, lineType, nameText(lineType));
        s.bind(1 + sharedCount, lineType.uuid);
        // False when no row has the UUID; the line type is not inserted in that case.
        return s.run() == 1;
    });
}

// The trailing underscore is needed because `delete` is a C++ keyword.
void LineTypeTable::delete_(const platform::UUID& uuid, Connection& connection) { deleteUUIDs({uuid}, connection); }

void LineTypeTable::deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection) {
    detail::deleteRows(connection, tableName, uuids);
}

const std::vector<std::string>& LineTypeTable::fieldColumns(LineTypeField field) {
    // The position in this table is the numeric value of a `LineTypeField`, so the entries must be
    // added in the order of its enumerators: first the field list, then the two below.
    static const auto byField = [] {
        std::vector<std::vector<std::string>> columns;
#define LINE_TYPE_COLUMNS(Type, name, ...) columns.push_back(columnsOf(#name, LINE_TYPE_ROW_##name));
        CHEMISTRY_LINE_TYPE_FIELDS(LINE_TYPE_COLUMNS)
#undef LINE_TYPE_COLUMNS
        columns.push_back({"mass"});
        // This entry and the one for the mass have no counterpart in the field list. They must
        // stay last and in this order, or the lookup below would return the columns of another
        // field.
        columns.push_back({"molecule"});
        return columns;
    }();
    // `at` throws for a value past the end of the table, so an enumerator added without an entry
    // is noticed at once.
    return byField.at(std::size_t(field));
}

// These hold the key, the record of when and with what a row was written, and the lists that have
// their own setters. Keep them out of the row macros, so that a column is not listed both here and
// under a field.
const std::vector<std::string>& LineTypeTable::columnsOfNoField() {
    static const std::vector<std::string> columns{"uuid",         "id",          "createdOn",          "updatedAt",
                                                  "build",        "libraryNames", "libraryIdentifiers", "templateNames",
                                                  "templatesIdentifiers"};
    return columns;
}

// No ORDER BY is given, so callers must not rely on the order of the result.
std::vector<LineType> LineTypeTable::allItems(Connection& connection) { return rows(connection, ""); }

// None stands both for an unknown UUID and for a row that could not be decoded; `contains` tells
// the two apart.
std::optional<LineType> LineTypeTable::item(const platform::UUID& uuid, Connection& connection) {
    auto found = rows(connection, " WHERE \"uuid\" = ?", uuid);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<platform::UUID> LineTypeTable::storedUUIDs(Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, std::string("SELECT DISTINCT \"uuid\" FROM \"") + std::string(tableName) + "\"");
        std::vector<platform::UUID> result;
        while (statement.step()) {
            const std::string text = statement.text(0);
            // Keeps a key only when its UUID prints back as exactly the stored text. Lookups such
            // as `contains` compare text, so a key in another spelling would be listed here and
            // then not be found.
            if (const auto uuid = platform::UUID::fromString(text); uuid && uuid->uuidString() == text)
                result.push_back(*uuid);
        }
        return result;
    });
}

// The result follows the order of `uuids` but skips those without a readable row, so positions do
// not correspond. A UUID given twice yields its line type twice.
std::vector<LineType> LineTypeTable::query(const std::vector<platform::UUID>& uuids, Connection& connection) {
    if (uuids.empty()) return {};
    // One read transaction: the file is locked once for the list, read in one state.
    return convertingErrors([&] {
        return detail::inSavepoint(connection, [&] {
            Statement statement(connection, selectColumns() + " WHERE \"uuid\" = ?");
            std::vector<LineType> result;
            result.reserve(uuids.size());
            for (const auto& uuid : uuids) {
                // Needed on each pass: the break below leaves the statement in the middle of its
                // rows, and it cannot be bound again until it is reset.
                statement.reset();
                statement.bind(1, uuid);
                // The first readable row of the UUID, as item() takes it.
                while (statement.step())
                    if (auto lineType = lineTypeFrom(statement)) {
                        result.push_back(std::move(*lineType));
                        break;
                    }
            }
            return result;
        });
    });
}

std::vector<LineTypeFormula> lineTypeFormulas(const referencedatabase::ReferenceDatabase& database,
                                              const std::vector<platform::UUID>& uuids) {
    if (uuids.empty()) return {};
    // The rows are read as `query` reads them, in one read transaction on the calling thread; what
    // takes the time, decoding their molecules, runs side by side meanwhile, on the rows read so far.
    std::vector<std::vector<StructureColumns>> found(uuids.size());
    // Both vectors have their full size before the work starts and are never resized, so a worker
    // can fill its own slot while the reader is filling slots further on.
    std::vector<std::optional<LineTypeFormula>> read(uuids.size());
    // Rows are handed on in batches large enough that the waiting workers are woken a few times only.
    constexpr std::size_t batch = 250;
    // `ready(n)` announces that the first n slots of `found` are complete. The producer must not
    // touch those slots afterwards, because workers may be reading them.
    const auto produce = [&](const std::function<void(std::size_t)>& ready) {
        database.fetch([&](Connection& connection) {
            convertingErrors([&] {
                detail::inSavepoint(connection, [&] {
                    Statement statement(connection, selectStructureColumns() + " WHERE \"uuid\" = ?");
                    for (std::size_t i = 0; i < uuids.size(); ++i) {
                        statement.reset();
                        statement.bind(1, uuids[i]);
                        while (statement.step()) found[i].emplace_back(statement);
                        // With 600 UUIDs this announces 250 and then 500. The last 100 get no call
                        // of their own, so their release rests on `produce` returning.
                        if ((i + 1) % batch == 0) ready(i + 1);
                    }
                });
            });
        });
    };
    // The first readable row of each UUID, as `query` takes it.
    platform::concurrentPerform(uuids.size(), produce, [&](std::size_t i) {
        // Stops at the first row that decodes. A slot without rows, or with unreadable ones, keeps
        // an empty result and is dropped below.
        for (const auto& row : found[i])
            if ((read[i] = formulaFrom(row))) break;
    });
    // Gathered by slot after the workers have finished, so the result follows the order of `uuids`
    // however the decoding was scheduled.
    std::vector<LineTypeFormula> result;
    result.reserve(uuids.size());
    for (auto& formula : read)
        if (formula) result.push_back(std::move(*formula));
    return result;
}

// This form of the query is not available for line types: the arguments are ignored and the call
// ends in a fatal error.
std::vector<LineType> LineTypeTable::query(const std::string&, Connection&) {
    platform::fatalError("itemsMatching(_:in:) must not be called on LineType");
}

std::map<std::string, platform::UUID> LineTypeTable::getNameDictionary(Connection&) {
    platform::fatalError("getNameDictionary(from:) -> [String : UUID] must not be called on LineType");
}

std::optional<std::vector<LineType>> LineTypeTable::lineTypes(const Molecule& molecule, customunits::IonType ionType,
                                                              std::int64_t degreeOfIonisation,
                                                              Connection& connection) {
    // Converted here because the formula is computed before `rows` is entered, outside the
    // conversion that `rows` applies to its own work.
    const auto formula = convertingErrors([&] { return molecule.condensedFormula(); });
    return noneWhenEmpty(rows(connection,
                              " WHERE \"orderedChemicalFormula\" = ? AND \"ionType\" = ? AND \"degreeOfIonisation\" = ?",
                              formula, IonTypeColumn::columnValue(ionType), degreeOfIonisation));
}

// Finds line types that list the molecule among their alternatives, not those whose main molecule
// it is.
std::optional<std::vector<LineType>> LineTypeTable::lineTypesAlternative(const Molecule& alternative,
                                                                         customunits::IonType ionType,
                                                                         std::int64_t degreeOfIonisation,
                                                                         Connection& connection) {
    // instr() narrows the rows without pattern characters; the whole-item test decides.
    const auto item = "<" + alternative.formula() + ">";
    auto found = rows(connection,
                      " WHERE instr(\"lineName\", ?) > 0 AND \"ionType\" = ? AND \"degreeOfIonisation\" = ?", item,
                      IonTypeColumn::columnValue(ionType), degreeOfIonisation);
    // The test uses the list rebuilt from the decoded alternatives, not the stored "lineName", so
    // the blob decides when the two differ.
    std::erase_if(found, [&](const LineType& t) {
        const auto list = alternativeFormulaList(t);
        return !list || !holdsItem(*list, item);
    });
    return noneWhenEmpty(std::move(found));
}

// Limited to rows of unknown structure, because a known structure may carry a descriptive text too
// without being identified by it.
std::optional<std::vector<LineType>> LineTypeTable::lineTypesDescriptiveString(const std::string& descriptiveString,
                                                                               customunits::IonType ionType,
                                                                               Connection& connection) {
    return noneWhenEmpty(rows(connection,
                              " WHERE \"unknownStructure\" = 1 AND \"descriptiveString\" = ? AND \"ionType\" = ?",
                              descriptiveString, IonTypeColumn::columnValue(ionType)));
}

std::optional<std::vector<LineType>> LineTypeTable::lineTypesMass(double mass, customunits::IonType ionType,
                                                                  Connection& connection) {
    // An exact comparison without tolerance: the caller must pass the very number that was stored,
    // and one rounded for display will generally not match.
    return noneWhenEmpty(
        rows(connection, " WHERE \"mass\" = ? AND \"ionType\" = ?", mass, IonTypeColumn::columnValue(ionType)));
}

std::optional<std::vector<LineType>> LineTypeTable::lineTypesIonType(customunits::IonType ionType,
                                                                     Connection& connection) {
    return noneWhenEmpty(rows(connection, " WHERE \"ionType\" = ?", IonTypeColumn::columnValue(ionType)));
}

std::optional<std::vector<LineType>> LineTypeTable::lineTypesCluster(const platform::UUID& clusterTypeUUID,
                                                                     std::int64_t clusterLength,
                                                                     customunits::IonType ionType,
                                                                     Connection& connection) {
    // Compares the type column and "clusterLength", without looking into a stored cluster ion
    // blob; `lineTypesBuiltOn` is the lookup that also considers the blob.
    return noneWhenEmpty(rows(connection,
                              " WHERE \"clusterIonTypeUUID\" = ? AND \"clusterLength\" = ? AND \"ionType\" = ?",
                              clusterTypeUUID, clusterLength, IonTypeColumn::columnValue(ionType)));
}

std::vector<LineType> LineTypeTable::lineTypesBuiltOn(const std::set<platform::UUID>& clusterTypes,
                                                      Connection& connection) {
    if (clusterTypes.empty()) return {};
    // A row of an older layout may keep its cluster ion in the blob alone.
    auto found = rows(connection, " WHERE \"clusterIonTypeUUID\" IS NOT NULL OR \"clusterIon\" IS NOT NULL");
    // SQL cannot look inside the blob, so the rows with some cluster ion are decoded first and the
    // type is compared afterwards, on the ion that `clusterIonFrom` settled on.
    std::erase_if(found, [&](const LineType& t) {
        const auto cluster = t.clusterTypeUUID();
        return !cluster || !clusterTypes.contains(*cluster);
    });
    return found;
}

std::vector<LineType> LineTypeTable::lineTypesInLibrary(const std::string& name, Connection& connection) {
    if (name.empty()) return {};
    // `instr` also finds the name inside a longer one: "Gold" hits a row listing "Gold foil". The
    // comparison with the split names below removes such rows.
    auto found = rows(connection, " WHERE instr(\"libraryNames\", ?) > 0", name);
    std::erase_if(found, [&](const LineType& t) {
        const auto& names = t.info->libraries;
        return std::find(names.begin(), names.end(), name) == names.end();
    });
    return found;
}

// The texts come back as stored, comma-joined and not split. None means an unknown UUID or an
// empty list of names.
std::optional<std::pair<std::string, std::string>> LineTypeTable::libraryLists(const platform::UUID& uuid,
                                                                               Connection& connection) {
    return listPair(connection, "\"libraryNames\", \"libraryIdentifiers\"", uuid);
}

std::optional<std::pair<std::string, std::string>> LineTypeTable::templateLists(const platform::UUID& uuid,
                                                                                Connection& connection) {
    return listPair(connection, "\"templateNames\", \"templatesIdentifiers\"", uuid);
}

// Replaces both lists at once. The two texts should stay in step, as nothing here checks that they
// have the same number of elements.
bool LineTypeTable::setLibraryLists(const std::string& names, const std::string& identifiers,
                                    const platform::UUID& uuid, Connection& connection) {
    return setListPair(connection, "\"libraryNames\" = ?, \"libraryIdentifiers\" = ?", names, identifiers, uuid);
}

bool LineTypeTable::setTemplateLists(const std::string& names, const std::string& identifiers,
                                     const platform::UUID& uuid, Connection& connection) {
    return setListPair(connection, "\"templateNames\" = ?, \"templatesIdentifiers\" = ?", names, identifiers, uuid);
}

// SQLite adds a NOT NULL column only with a default that is not null, hence the DEFAULT here and
// in the other NOT NULL additions below.
void LineTypeTable::addDescriptiveStringColumn(Connection& c) { addColumn(c, "\"descriptiveString\" TEXT NOT NULL DEFAULT ''"); }
// Rows that exist already get null in all three columns, so `clusterIonFrom` goes on using their
// blob until an update writes the columns and clears it.
void LineTypeTable::addClusterIonColumns(Connection& c) {
    addColumn(c, "\"clusterIonUUID\" TEXT");
    addColumn(c, "\"clusterIonLength\" INTEGER");
    addColumn(c, "\"clusterIonTypeUUID\" TEXT");
}
void LineTypeTable::addPrivateAccessColumn(Connection& c) { addColumn(c, "\"privateAccess\" INTEGER NOT NULL DEFAULT 0"); }
// Nullable without a default: existing rows read as "not stated" instead of false.
void LineTypeTable::addIsMainIsotopologueColumn(Connection& c) { addColumn(c, "\"isMainIsotopologue\" INTEGER"); }
void LineTypeTable::addMainIsotopologueColumn(Connection& c) { addColumn(c, "\"mainIsotopologue\" TEXT"); }
// Existing rows keep the default until they are updated, since nothing here computes their
// formula, so `lineTypes` cannot match them by formula before then.
void LineTypeTable::addOrderedChemicalFormulaColumn(Connection& c) {
    addColumn(c, "\"orderedChemicalFormula\" TEXT NOT NULL DEFAULT ''");
}
void LineTypeTable::addSmilesColumn(Connection& c) { addColumn(c, "\"smiles\" TEXT"); }
void LineTypeTable::addInChIColumn(Connection& c) { addColumn(c, "\"inChI\" TEXT"); }
// Existing rows get 0, which reads as false.
void LineTypeTable::addIsDefaultColumn(Connection& c) { addColumn(c, "\"isDefault\" INTEGER NOT NULL DEFAULT 0"); }

} // namespace chemistry
