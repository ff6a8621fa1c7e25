#pragma once

// The line type: the species a mass line of a spectrum is attributed to (an atom, a molecule or
// a cluster ion in a charge state) with its mass and mass window, category, physical properties
// and provenance. A value type; copies share only the atom objects of their molecule.
//
// Equality is by chemistry (two records of one species compare equal whatever their
// identifiers), hashing and identity by `uuid`. Whether a stored type changed is decided by its
// stored fields (`differingFields`), whether two are the same stored type by `uuid`: never by
// equality, under which the user's own type of a species is the shipped one.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Clusters/ClusterIon.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "Chemistry/LineTypes/LineTypeFields.hpp"
#include "Chemistry/Properties/MoleculeCategory.hpp"
#include "Chemistry/Properties/PhysicalProperties.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "CustomUnits/IonType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/RichText.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Platform/Units/Unit.hpp"
#include "ZorvikModels/Catalogs/ZorvikLineTypeDTO.hpp"

namespace referencedatabase {
class ReferenceDatabase;
}

namespace chemistry {

class ClusterType;

/// Where a line type stands in the reference database: when and by which build its row was
/// written, and the catalogs and templates that use it (names and identifiers in parallel).
/// Lives in memory only; the line type's coding has no key for it.
struct LineTypeInfo {
    platform::Date lastChanged;
    std::int64_t buildNumber = 0;
    std::vector<std::string> libraries;
    std::vector<std::string> libraryIdentifiers;
    std::vector<std::string> templates;
    std::vector<std::string> templateIdentifiers;

    /// The database column form of a list: its elements joined with "," (empty list: "").
    static std::string joinColumn(const std::vector<std::string>& list);
    /// A column read back: split at every ",", empty pieces dropped.
    static std::vector<std::string> splitColumn(std::string_view column);
    /// Whether the column holds the name as one whole element (no pattern matching).
    static bool columnContains(std::string_view column, std::string_view name);

    friend bool operator==(const LineTypeInfo&, const LineTypeInfo&) = default;
};

/// The largest degree of ionisation a line type may carry (fully stripped uranium is 92+; the
/// charge notation writes one sign per charge). Degrees from files, the reference database and
/// the data service are checked against it where they enter.
inline constexpr std::int64_t maximumDegreeOfIonisation = 1'000;
/// The message naming a degree above `maximumDegreeOfIonisation`; none for a degree within it.
std::optional<std::string> degreeOfIonisationProblem(std::int64_t degree);
/// The message naming a cation's degree above the electrons the molecule has (no species loses
/// more than it has: H²⁺ cannot be); none for an anion or a degree the molecule can carry.
std::optional<std::string> chargeProblem(const Molecule& molecule, customunits::IonType ionType, std::int64_t degree);

class LineType;

/// The coding keys of the record, in their fixed order (a key's position is its integer value,
/// so a new key goes last); "id" (2) names no field. Every stored field has its key.
#define CHEMISTRY_LINE_TYPE_CODING_KEYS(X)                                                                             \
    X(massRange) X(weight) X(id) X(isotopologue) X(molecule) X(alternatives) X(degreeOfIonisation)                    \
    X(descriptiveString) X(canTrigger) X(clusterIon) X(unknownStructure) X(descriptiveName) X(shortName)              \
    X(iuapacName) X(note) X(source) X(ionType) X(pubChem) X(meltingPoint) X(boilingPoint) X(heatCapacity)             \
    X(resistivity) X(susceptibility) X(density) X(speedOfSound) X(youngModulus) X(bulkModulus) X(shearModulus)        \
    X(poissonRatio) X(mohsHardness) X(vickersHardness) X(brinellHardness) X(cristalStructure) X(magneticOrdering)     \
    X(uuid) X(moleculeCategory) X(createdOn) X(privateAccess) X(mass) X(abundance) X(isMainIsotopologue)              \
    X(mainIsotopologue) X(smiles) X(inChI) X(isDefault)
#define CHEMISTRY_LINE_TYPE_CODING_KEY(name) name,
enum class LineTypeCodingKeys : std::int64_t { CHEMISTRY_LINE_TYPE_CODING_KEYS(CHEMISTRY_LINE_TYPE_CODING_KEY) };
#undef CHEMISTRY_LINE_TYPE_CODING_KEY
/// The key text (the case name).
std::string_view stringValue(LineTypeCodingKeys key) noexcept;
std::int64_t intValue(LineTypeCodingKeys key) noexcept;
/// Exactly one of the key texts (case-sensitive); none otherwise.
std::optional<LineTypeCodingKeys> lineTypeCodingKey(std::string_view text) noexcept;
std::optional<LineTypeCodingKeys> lineTypeCodingKey(std::int64_t position) noexcept;

class LineType {
public:
    /// The stand-in for a line type that cannot be found: default fields, the molecule "!U1!NH"
    /// and a new identifier, built once per run on first use.
    static const LineType& defaultLineType();
    template <typename U> using Quantity = platform::Measurement<U>;
    using Pressure = Quantity<platform::UnitPressure>;

    // ---- Stored fields (LineTypeFields.hpp) ---------------------------------------------------

    platform::UUID uuid;
    /// Identifier of the machine on which the line type was made.
    std::string createdOn;
    // The structure (`molecule`, or `descriptiveString` alone when `unknownStructure`), the
    // charge (`degreeOfIonisation`, meant to be 1 or more: see effectiveDegreeOfIonisation()),
    // the window `massRange` (lower limit, peak, upper limit in u), names, identifiers,
    // provenance and physical properties.
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_DECLARE)
    /// Natural abundance of the species (fraction).
    double abundance = 0;
    std::optional<LineTypeInfo> info;

    // ---- Construction -----------------------------------------------------------------------

    /// The default line type with the given identifier (a new one when none): this machine's
    /// identifier, an empty cation of degree 1, mass 0, window [0, 0, 0], zero measurements.
    explicit LineType(std::optional<platform::UUID> uuid = std::nullopt);
    /// The molecule with its masses, abundance and window (half width in u); a molecule without
    /// atoms gives an unknown structure.
    static LineType fromMolecule(const Molecule& molecule, customunits::IonType ionType,
                                 std::optional<platform::UUID> uuid = std::nullopt,
                                 std::optional<platform::UUID> mainIsotopologue = std::nullopt,
                                 std::optional<bool> isMainIsotopologue = std::nullopt, double halfWidth = 0.5);
    /// An isotopologue of `parent` (one of the molecules its sum formula enumerates): the
    /// molecule's masses and abundance, a new identifier, the parent's names, note, source,
    /// polarity, degree of ionisation and cluster ion (the mass stays that of a single charge).
    static LineType fromIsotopologue(const Molecule& molecule, const LineType& parent);
    static LineType fromAtoms(const Atoms& atoms, customunits::IonType ionType,
                              std::optional<platform::UUID> uuid = std::nullopt,
                              std::optional<platform::UUID> mainIsotopologue = std::nullopt,
                              std::optional<bool> isMainIsotopologue = std::nullopt, double halfWidth = 0.5);
    /// The structure read from formula markup; a text that does not parse gives an unknown
    /// structure whose window lies around `mass` when one is given.
    static LineType fromDescriptiveString(const std::string& descriptiveString, std::optional<double> mass,
                                          customunits::IonType ionType,
                                          std::optional<platform::UUID> uuid = std::nullopt,
                                          std::optional<bool> isMainIsotopologue = std::nullopt,
                                          double halfWidth = 0.5);
    /// An entry of the "DefaultLibrary" list ("molecule", "weight", "ionisationDegree", "polarity", where
    /// given "isMainIsotopologue", "clusterType", "clusterLength"); none for an empty entry, a missing "molecule",
    /// one without atoms, a degree above `maximumDegreeOfIonisation` or an unreadable cluster (logged).
    static std::optional<LineType> fromDefaultLibraryEntry(const platform::PlistValue::Dictionary& entry, double halfWidth);

    /// Every stored field as given; only `uuid`, `createdOn`, `mass` and `abundance` are filled
    /// in when absent. Nothing else is derived.
    struct Fields;
    static LineType fromFields(Fields fields);

    // ---- Mass, window and structure ---------------------------------------------------------

    /// Mass of the line (u).
    double mass() const noexcept { return mass_; }
    /// Stores the mass, its copy `_mass` and the peak of the window.
    void setMass(double value);
    /// The copy of the mass that every mass update writes; none after decoding.
    std::optional<double> _mass() const noexcept { return storedMass_; }

    /// Molecular mass divided by the degree of ionisation (no electron mass); the window's
    /// middle for an unknown structure.
    double computedMass() const;
    /// `degreeOfIonisation`, or 1 for a degree below 1 (logged once per process).
    std::int64_t effectiveDegreeOfIonisation() const;

    double lowerMass() const noexcept { return massRange.size() == 3 ? massRange[0] : 0.0; }
    double peakMass() const noexcept { return massRange.size() == 3 ? massRange[1] : 0.0; }
    double upperMass() const noexcept { return massRange.size() == 3 ? massRange[2] : 0.0; }
    void setLowerMass(double value);
    void setPeakMass(double value);
    void setUpperMass(double value);

    /// Recomputes abundance, mass and peak; a single atom takes its element's names and
    /// properties; with `reset` a compound's category, names and properties are cleared.
    void updateMasses(bool reset, double threshold);
    /// Makes the window hold the mass, at most `halfWidth` on either side.
    void setMassRange(double halfWidth);
    /// A new charge: the mass becomes the m/z it gives and the window is brought to it
    /// (setMassRange). A type of unknown structure keeps its mass and window.
    void setDegreeOfIonisation(std::int64_t degree, double halfWidth);
    /// Re-reads the structure from `descriptiveString`.
    void updateStructure(bool resetProperties, std::optional<double> mass, double halfWidth);
    void setAtoms(const Atoms& atoms, bool resetProperties, double halfWidth);
    /// Clears names, identifiers and physical properties (measurements keep their units).
    void resetProperties();

    /// The molecule's atoms; one `unknown` atom of `descriptiveString` for an unknown structure.
    Atoms atoms() const;

    bool isClusterIon() const noexcept { return clusterIon.has_value(); }
    void setIsClusterIon(bool value);
    std::optional<platform::UUID> clusterTypeUUID() const { return clusterIon ? clusterIon->clusterTypeUUID : std::nullopt; }
    void setClusterTypeUUID(std::optional<platform::UUID> value);
    std::int64_t clusterLength() const noexcept { return clusterIon ? clusterIon->length : 0; }
    void setClusterLength(std::int64_t value);

    // ---- Texts, colours, counts -------------------------------------------------------------

    /// Empty for degree 1, else the sign ("⁺" for a cation, "⁻" otherwise) degree times.
    std::string chargeSuffix() const;
    /// The sign degree times, also for degree 1.
    std::string chargeNotation() const;
    /// The molecule's formula with the charge suffix; `descriptiveString` for an unknown structure.
    std::string formula() const;
    /// Sets `descriptiveString` and re-reads the structure (half width 0.5).
    void setFormula(const std::string& text);
    std::string descriptiveFormula() const;
    std::string orderedFormula() const;
    std::string moleculeString() const;
    std::string condensedFormula() const;
    /// `shortName` unless empty, else formula().
    std::string name() const;
    std::string ionName() const;
    std::string ionFormula() const;
    platform::RichText attributedString(const platform::PlatformColor& color, double fontSize) const;

    /// The category's colour; the system label colour when the table has none.
    platform::PlatformColor color() const;
    /// The cluster type's colour; the system label colour when there is none.
    platform::PlatformColor clusterColor() const;
    std::optional<std::string> clusterTypeName() const;

    bool isSingleAtom() const noexcept { return !unknownStructure && molecule.atoms.size() == 1; }
    bool isCompound() const noexcept { return unknownStructure || molecule.atoms.size() > 1; }
    bool isCation() const noexcept { return ionType == customunits::IonType::cation; }
    bool isAnion() const noexcept { return ionType == customunits::IonType::anion; }
    bool hasNoMass() const noexcept { return mass_ <= 0; }
    bool hasValidMultiplicities() const { return molecule.hasValidMultiplicities(); }

    std::int64_t atomCount() const;
    std::int64_t nominalMass() const;
    std::int64_t isotopologueCount() const { return molecule.isotopologueCount(); }
    double moleculeAbundance() const noexcept { return unknownStructure ? 0.0 : molecule.abundance; }

    // Single-atom element properties: nothing (0) unless the line type is a single atom.
    std::int64_t massNumber() const;
    std::int64_t neutronNumber() const;
    std::int64_t atomicNumber() const;
    ElementPointer element() const;
    std::optional<ElementCategory> elementCategory() const;
    std::optional<std::int64_t> group() const;
    std::optional<std::int64_t> verticalPosition() const;
    std::optional<std::string> electronConfiguration() const;
    std::optional<Element::MolarEnergy> ionisationEnergy() const;
    std::optional<Element::MolarEnergy> ionisationEnergySecond() const;
    std::optional<Element::MolarEnergy> ionisationEnergyThird() const;
    std::optional<Element::Number> electronegativity() const;
    std::optional<std::vector<std::int64_t>> oxidationStates() const;

    /// "<UUID>:  <formula> mass=12.00u abundance=99.73%" (see the definition for the forms).
    std::string description() const;

    // ---- Equality and ordering --------------------------------------------------------------

    /// Same species: charge, category, cluster length, markup and structure flag, then the
    /// same formula (unless a short name holds "Copy"), else every descriptive field and the
    /// mass within 0.2 u, else a shared alternative formula. Not symmetric through alternatives.
    friend bool operator==(const LineType& left, const LineType& right);
    friend bool operator==(const LineType& left, const std::optional<LineType>& right) {
        return right && left == *right;
    }
    /// Whether the two hold the same stored values, field by field (LineTypeFields.hpp), identity,
    /// mass and abundance included; `info` takes no part.
    static bool sameStoredValues(const LineType& a, const LineType& b);
    /// The stored fields in which the two differ (LineTypeFields.hpp, mass and abundance
    /// included): the one rule of what an edit of a line type changed. Identity takes no part.
    static LineTypeFieldSet differingFields(const LineType& a, const LineType& b);
    /// Takes the named fields from `from`, keeping every other field of its own.
    void takeFields(const LineType& from, const LineTypeFieldSet& fields);
    /// Ordered by mass.
    friend bool operator<(const LineType& a, const LineType& b) noexcept { return a.mass_ < b.mass_; }
    friend bool operator>(const LineType& a, const LineType& b) noexcept { return b < a; }
    friend bool operator<=(const LineType& a, const LineType& b) noexcept { return !(b < a); }
    friend bool operator>=(const LineType& a, const LineType& b) noexcept { return !(a < b); }
    const platform::UUID& id() const noexcept { return uuid; }

    // ---- Coding -----------------------------------------------------------------------------

    void encode(platform::Encoder& encoder) const;
    static LineType decode(platform::Decoder& decoder);
    /// The transfer form: the coded line type as JSON.
    std::string jsonData() const;
    static LineType fromJSONData(std::string_view json);
    static constexpr std::string_view transferType = "com.Tolvo.Chemistry.lineType";
    static constexpr std::string_view typeIdentifierPrefix = "com.Tolvo.Chemistry";

    // ---- Service records --------------------------------------------------------------------

    using Content = zorvikmodels::ZorvikLineTypeDTO;
    /// The service record; each measurement in the unit the service uses (K, J/(mol·K), Ω·m,
    /// cm³/mol, kg/m³, m/s, MPa), so that fromContent() reads back the same quantities.
    Content content(std::optional<platform::UUID> primaryTypeID) const;
    Content content() const { return content(std::nullopt); }
    static std::string contentName() { return "Line Type"; }
    /// One record per alternative molecule (each a new cation line type); none without alternatives.
    std::optional<std::vector<Content>> alternativeContents() const;
    /// A new line type of the record; mass, window and abundance are not recomputed. A degree of
    /// ionisation above `maximumDegreeOfIonisation` is refused (DecodingError, dataCorrupted).
    static LineType fromContent(const Content& content);

    // ---- Built-in line types ----------------------------------------------------------------

    static const platform::UUID& hydrogenUUID();
    static const platform::UUID& hydrogenAnionUUID();
    static const platform::UUID& waterUUID();
    static const platform::UUID& hydroxideUUID();
    static const platform::UUID& carbonUUID();
    static const platform::UUID& oxygenUUID();
    static const platform::UUID& sodiumUUID();
    static const platform::UUID& potassiumUUID();
    static const platform::UUID& rhodiumUUID();
    static LineType hydrogen();
    static LineType hydrogenAnion();
    static LineType water();
    /// A new identifier in every run, the same within one.
    static LineType sodiumHydroxide();
    static LineType hydroxide();
    static LineType carbon();
    static LineType oxygen();
    static LineType sodium();
    static LineType potassium();
    static LineType rhodium();

    // ---- Process-wide lookups and the reference database ------------------------------------

    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    /// The cached line type, else the stored one (then cached); none when neither has it.
    /// Throws ReferenceDatabaseError; a failed read leaves the cache as it was.
    static std::optional<LineType> referenceType(const platform::UUID& uuid);
    /// The stored line type, bypassing the cache; none without identifier, database or row.
    static std::optional<LineType> fromReferenceDatabase(const std::optional<platform::UUID>& uuid);
    /// A cached line type whose molecule (or else one of whose alternatives) has the molecule's
    /// condensed formula; the database is not asked.
    static std::optional<LineType> referenceType(const Molecule& molecule, customunits::IonType ionType,
                                                 bool ignoringIonType);
    static std::map<platform::UUID, LineType> referenceTypes();
    static void setReferenceTypes(std::map<platform::UUID, LineType> types);
    static void clearReferenceTypes();

    /// The line types stamped by a line catalog, by identifier.
    static std::map<platform::UUID, LineType> libraryTypes();
    static void setLibraryTypes(std::map<platform::UUID, LineType> types);
    template <typename F> static void modifyLibraryTypes(F&& change) {
        modifyLibraryTypesImpl(std::function<void(std::map<platform::UUID, LineType>&)>(std::forward<F>(change)));
    }
    /// A copy stamped with the catalog's name and identifier (new provenance, build number 1),
    /// registered in libraryTypes().
    static LineType fromCatalogItem(const LineType& item, const std::string& libraryName,
                                    const std::string& libraryIdentifier);

    /// False without identifier or database. Throws ReferenceDatabaseError.
    static bool existsInReferenceDatabase(const std::optional<platform::UUID>& uuid);
    /// Writes the row; without a database nothing is written (a warning is logged). Throws
    /// ReferenceDatabaseError.
    void saveToReferenceDatabase() const;
    /// saveToReferenceDatabase(), then caches the line type under its identifier.
    void saveReferenceType() const;
    void deleteFromReferenceDatabase() const;
    /// The stored line types of the catalog with exactly this name; none without a database.
    static std::optional<std::vector<LineType>> lineTypes(const std::string& inLibrary);

    /// The line type a label (formula or name) of a line catalog denotes; none without a
    /// catalog or for "?". Z and A are the atomic and mass numbers the label came with.
    static std::optional<LineType> fromLabel(const std::string& label, std::int64_t atomicNumber,
                                             std::int64_t massNumber, const std::vector<LineType>* catalogItems,
                                             double mass);

private:
    static void modifyLibraryTypesImpl(const std::function<void(std::map<platform::UUID, LineType>&)>& change);
    void copyElementProperties();

    double mass_ = 0;
    std::optional<double> storedMass_;
};

struct LineType::Fields {
    std::optional<platform::UUID> uuid;
    std::optional<std::string> createdOn;
    std::optional<double> mass;
    std::optional<double> abundance;
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_DECLARE)
};

// Lookups by identifier in lists of line types: none for no identifier; the first match wins;
// writing replaces the first match and never appends.
const LineType* findLineType(const std::vector<LineType>& lineTypes, const std::optional<platform::UUID>& uuid);
void replaceLineType(std::vector<LineType>& lineTypes, const std::optional<platform::UUID>& uuid,
                     const std::optional<LineType>& value);
std::optional<std::size_t> firstIndex(const std::vector<LineType>& lineTypes,
                                      const std::optional<platform::UUID>& uuid);
std::optional<LineType> first(const std::vector<LineType>& lineTypes, const std::optional<platform::UUID>& uuid);

} // namespace chemistry

template <>
struct std::hash<chemistry::LineType> {
    std::size_t operator()(const chemistry::LineType& lineType) const noexcept {
        return std::hash<platform::UUID>{}(lineType.uuid);
    }
};
