/*
 * Builds line types from molecules, atoms, markup text, library entries or stored fields, and
 * keeps their mass, mass window and element properties in step. The central path is
 * `updateMasses`, which refreshes the abundance, sets the mass through `setMass` and copies
 * element data for a one-atom molecule; `setMassRange` then fits the window around that mass and
 * so has to run after it. With an unknown structure, `descriptiveString` replaces the molecule in
 * the formula texts and the middle of `massRange` supplies the mass. The remaining code derives
 * texts, element data and cluster data on demand, compares line types and finds them in lists by
 * UUID.
 */
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/LineTypes/LineTypeFormula.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <fmt/format.h>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

namespace m = customunits::measurement;

// A function-local static is built on first use, so logging does not depend on the initialisation
// order of globals.
const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "LineType");
    return log;
}

template <typename U> void zeroKeepingUnit(platform::Measurement<U>& measurement) { measurement.setValue(0.0); }

} // namespace

// ---- Construction ---------------------------------------------------------------------------

LineType::LineType(std::optional<platform::UUID> uuid)
    : uuid(uuid.value_or(platform::UUID::random())), createdOn(ChemistryInfo::machineIdentifier()) {}

// A molecule without atoms gives a type of unknown structure. `setMassRange` is skipped for it,
// but the closing `updateMasses` still runs and takes its mass from `massRange`, or 0 if that does
// not hold three values.
LineType LineType::fromMolecule(const Molecule& molecule, customunits::IonType ionType,
                                std::optional<platform::UUID> uuid, std::optional<platform::UUID> mainIsotopologue,
                                std::optional<bool> isMainIsotopologue, double halfWidth) {
    LineType lineType(uuid);
    lineType.molecule = molecule;
    if (molecule.atoms.empty()) {
        lineType.unknownStructure = true;
    } else {
        // The mass has to be known before the window, which `setMassRange` centres on `mass_`.
        lineType.updateMasses(false, 0.0);
        lineType.setMassRange(halfWidth);
    }
    lineType.ionType = ionType;
    if (isMainIsotopologue) lineType.isMainIsotopologue = isMainIsotopologue;
    if (mainIsotopologue) lineType.mainIsotopologue = mainIsotopologue;
    lineType.updateMasses(false, 0.0);
    return lineType;
}

// The isotopologue starts from its own molecule with the parent's ion type, and the fields in the
// isotopologue list are then taken from the parent.
LineType LineType::fromIsotopologue(const Molecule& molecule, const LineType& parent) {
    auto to = fromMolecule(molecule, parent.ionType);
    const LineType& from = parent;
    CHEMISTRY_LINE_TYPE_ISOTOPOLOGUE_FIELDS(CHEMISTRY_LINE_TYPE_TAKE)
    // The copied degree is applied anew so that the mass and its window follow the isotopologue's m/z.
    to.setDegreeOfIonisation(from.degreeOfIonisation, 0.5);
    return to;
}

// An empty atom list makes `setAtoms` reset the descriptive properties and return early, yet the
// closing `updateMasses` still sets the mass and abundance from whatever the new type holds.
LineType LineType::fromAtoms(const Atoms& atoms, customunits::IonType ionType, std::optional<platform::UUID> uuid,
                             std::optional<platform::UUID> mainIsotopologue, std::optional<bool> isMainIsotopologue,
                             double halfWidth) {
    LineType lineType(uuid);
    lineType.setAtoms(atoms, false, halfWidth);
    lineType.ionType = ionType;
    if (isMainIsotopologue) lineType.isMainIsotopologue = isMainIsotopologue;
    if (mainIsotopologue) lineType.mainIsotopologue = mainIsotopologue;
    lineType.updateMasses(false, 0.0);
    return lineType;
}

// `mass` matters only when the text yields no atoms: it then becomes the centre of the window. For
// readable text the mass comes from the parsed molecule.
LineType LineType::fromDescriptiveString(const std::string& descriptiveString, std::optional<double> mass,
                                         customunits::IonType ionType, std::optional<platform::UUID> uuid,
                                         std::optional<bool> isMainIsotopologue, double halfWidth) {
    LineType lineType(uuid);
    lineType.isotopologue = false;
    if (isMainIsotopologue) lineType.isMainIsotopologue = isMainIsotopologue;
    lineType.unknownStructure = false;
    // Has to be set before `updateStructure`, which parses this field and takes no text of its
    // own.
    lineType.descriptiveString = descriptiveString;
    lineType.updateStructure(false, mass, halfWidth);
    lineType.ionType = ionType;
    return lineType;
}

// Returns nothing for an entry that is empty, lacks a text under "molecule", or whose markup
// yields no atoms. A degree above the limit or an unreadable cluster description also rejects the
// entry, and these two cases are logged.
std::optional<LineType> LineType::fromDefaultLibraryEntry(const platform::PlistValue::Dictionary& entry,
                                                          double halfWidth) {
    if (entry.empty()) return std::nullopt;
    const auto found = entry.find("molecule");
    if (found == entry.end() || !found->second.isString()) return std::nullopt;
    const std::string& text = found->second.asString();
    // The charge the markup may carry is not used: the entry's "ionisationDegree" holds it.
    const Molecule molecule = Molecule::fromDescriptiveString(text, 0.0);
    if (molecule.atoms.empty()) return std::nullopt;

    LineType lineType = fromMolecule(molecule, customunits::IonType::cation, std::nullopt, std::nullopt, std::nullopt, 0.5);
    const auto value = [&](const char* key) -> const platform::PlistValue* {
        const auto it = entry.find(key);
        return it == entry.end() ? nullptr : &it->second;
    };
    // A property list may hold a whole number as an integer, so both number kinds are accepted. A
    // missing weight or one of another kind counts as 0.
    const auto* weight = value("weight");
    lineType.weight = weight && weight->isReal()      ? weight->asReal()
                      : weight && weight->isInteger() ? static_cast<double>(weight->asInteger())
                                                      : 0.0;
    const auto* ionisationDegree = value("ionisationDegree");
    // A missing or non-integer degree counts as 1. The check that follows refuses only degrees
    // above the limit, so zero and negative values get past it.
    lineType.degreeOfIonisation = ionisationDegree && ionisationDegree->isInteger() ? ionisationDegree->asInteger() : 1;
    if (const auto problem = degreeOfIonisationProblem(lineType.degreeOfIonisation)) {
        logger().error("The library entry {} is left out: {}", text, *problem);
        return std::nullopt;
    }
    const auto* polarity = value("polarity");
    const std::string polarityText = polarity && polarity->isString() ? polarity->asString() : "cation";
    // A missing polarity means cation, while a text other than exactly "cation" means anion.
    lineType.ionType = polarityText == "cation" ? customunits::IonType::cation : customunits::IonType::anion;
    // Isotope-specific entries say whether they are their formula's main isotopologue, cluster
    // ions which cluster type they belong to and how many backbone molecules they hold.
    if (const auto* main = value("isMainIsotopologue"); main && main->isBoolean())
        lineType.isMainIsotopologue = main->asBoolean();
    const auto* clusterType = value("clusterType");
    if (clusterType && clusterType->isString()) {
        const auto uuid = platform::UUID::fromString(clusterType->asString());
        const auto* length = value("clusterLength");
        // A missing or non-integer length becomes 0 and is then caught by the `n < 1` test, so a
        // cluster entry needs both a readable UUID and a length from 1 up to the limit.
        const std::int64_t n = length && length->isInteger() ? length->asInteger() : 0;
        if (!uuid || n < 1 || n > maximumAtomMultiplicity) {
            logger().error("The library entry {} is left out: its cluster type or length cannot be read", text);
            return std::nullopt;
        }
        lineType.clusterIon = ClusterIon(std::nullopt, *uuid, n);
    }
    // `fromMolecule` worked out the mass before the entry's degree was known. It is computed again
    // here so that an entry of degree 2 gets half the molecular mass, and the window is then moved
    // to it.
    lineType.updateMasses(false, 0.0);
    lineType.setMassRange(halfWidth);
    return lineType;
}

LineType LineType::fromFields(Fields from) {
    LineType to(from.uuid);
    to.createdOn = from.createdOn ? std::move(*from.createdOn) : ChemistryInfo::machineIdentifier();
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_MOVE)
    to.mass_ = from.mass ? *from.mass : to.computedMass();
    // Without a stored abundance the molecule's own is used, or 0 when the structure is unknown.
    to.abundance = from.abundance ? *from.abundance : (to.unknownStructure ? 0.0 : to.molecule.abundance);
    return to;
}

// The strict comparison: it also requires the same UUID and origin, which `operator==` ignores.
bool LineType::sameStoredValues(const LineType& a, const LineType& b) {
    return a.uuid == b.uuid && a.createdOn == b.createdOn && differingFields(a, b).none();
}

// The field list expands to one comparison per field, and each name serves both as a member and as
// an enumerator of `LineTypeField`. Mass and abundance are compared by hand below the list,
// exactly and without a tolerance.
LineTypeFieldSet LineType::differingFields(const LineType& a, const LineType& b) {
    LineTypeFieldSet differing;
#define CHEMISTRY_LINE_TYPE_DIFFERING(Type, name, ...)                                                                 \
    if (!lineTypeFields::same(a.name, b.name)) differing.set(std::size_t(LineTypeField::name));
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_DIFFERING)
#undef CHEMISTRY_LINE_TYPE_DIFFERING
    // The copy `_mass` is no stored value of its own.
    if (a.mass_ != b.mass_) differing.set(std::size_t(LineTypeField::mass));
    if (a.abundance != b.abundance) differing.set(std::size_t(LineTypeField::abundance));
    return differing;
}

// The counterpart of `differingFields`: passing the set found between two types brings the first
// to the second's values, field by field.
void LineType::takeFields(const LineType& from, const LineTypeFieldSet& fields) {
#define CHEMISTRY_LINE_TYPE_TAKE_NAMED(Type, name, ...)                                                                \
    if (fields.test(std::size_t(LineTypeField::name))) name = from.name;
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_TAKE_NAMED)
#undef CHEMISTRY_LINE_TYPE_TAKE_NAMED
    if (fields.test(std::size_t(LineTypeField::mass))) {
        // Both mass members move together, and `setMass` is not used because it would also
        // overwrite the peak of this type's window.
        mass_ = from.mass_;
        storedMass_ = from.storedMass_;
    }
    if (fields.test(std::size_t(LineTypeField::abundance))) abundance = from.abundance;
}

// ---- Mass, window and structure -------------------------------------------------------------

void LineType::setMass(double value) {
    mass_ = value;
    storedMass_ = value;
    // Comes last because `setPeakMass` builds missing bounds from `mass_`, which must already hold
    // the new value.
    setPeakMass(value);
}

// Returns the message when the degree is above the limit and nothing when it is acceptable. Only
// the upper bound is tested; degrees below 1 are handled by `effectiveDegreeOfIonisation`.
std::optional<std::string> degreeOfIonisationProblem(std::int64_t degree) {
    if (degree <= maximumDegreeOfIonisation) return std::nullopt;
    return fmt::format("Degree of ionisation {} exceeds the limit of {}", degree, maximumDegreeOfIonisation);
}

// Only cations are limited, since they lose electrons and cannot lose more than the molecule has.
// Hydrogen with its one electron passes at degree 1, but degree 2 gives "Charge 2+ exceeds the 1
// electron of H".
std::optional<std::string> chargeProblem(const Molecule& molecule, customunits::IonType ionType, std::int64_t degree) {
    if (ionType != customunits::IonType::cation) return std::nullopt;
    const auto electrons = molecule.electronCount();
    if (degree <= electrons) return std::nullopt;
    return fmt::format("Charge {}+ exceeds the {} electron{} of {}", degree, electrons, electrons == 1 ? "" : "s",
                       molecule.formula());
}

// Guards the mass division and the charge signs against degrees below 1. The stored degree is left
// as it is.
std::int64_t LineType::effectiveDegreeOfIonisation() const {
    if (degreeOfIonisation >= 1) return degreeOfIonisation;
    static std::once_flag logged;
    // The flag is shared by all line types, so only the first bad degree of a run is logged even
    // though this is called for each mass and text.
    std::call_once(logged, [&] {
        logger().error("Degree of ionisation {} of line type {} is below 1; degree 1 is used.", degreeOfIonisation,
                       uuid.uuidString());
    });
    return 1;
}

// The result is mass per charge: a molecular mass of 40 with degree 2 gives 20. An unknown
// structure gives the middle of a three-value window, and 0 is returned if there is no such window
// or the formula is malformed.
double LineType::computedMass() const {
    if (unknownStructure) return massRange.size() == 3 ? massRange[1] : 0.0;
    double molecular = 0.0;
    try {
        molecular = molecule.mass();
    } catch (const FormulaError&) {
        // a malformed formula has no mass; logged where found
    }
    const auto degree = effectiveDegreeOfIonisation();
    return degree == 1 ? molecular : molecular / static_cast<double>(degree);
}

// `massRange` is ordered lower, peak, upper. An empty one is filled with bounds 0.5 either side of
// `mass_`; a lone value is kept as the lower bound, so {10} with `mass_` 11 and peak 10.8 becomes
// {10, 10.8, 11.5}. The order of the values is not checked here.
void LineType::setPeakMass(double value) {
    if (massRange.empty()) massRange = {mass_ - 0.5, value, mass_ + 0.5};
    else if (massRange.size() > 1) massRange[1] = value;
    else massRange = {massRange[0], value, mass_ + 0.5};
}

// With an empty window the peak becomes `mass_` and the upper bound lies 0.5 above it. Otherwise
// only the first value changes.
void LineType::setLowerMass(double value) {
    if (massRange.empty()) massRange = {value, mass_, mass_ + 0.5};
    else massRange[0] = value;
}

// Fills in whatever is missing below the upper bound: a window of two values gets this one
// appended, and a single value stays the lower bound with `mass_` as the peak.
void LineType::setUpperMass(double value) {
    if (massRange.empty()) massRange = {mass_ - 0.5, mass_, value};
    else if (massRange.size() > 2) massRange[2] = value;
    else if (massRange.size() == 2) massRange.push_back(value);
    else massRange = {massRange[0], mass_, value};
}

// `reset` clears the category and, unless the structure is known and has exactly one atom entry,
// the descriptive properties too. For a one-atom molecule the element's properties are copied
// whatever `reset` says, so values edited on such a type are overwritten by each call.
void LineType::updateMasses(bool reset, double threshold) {
    if (reset) moleculeCategory = MoleculeCategory::undefined;
    molecule.abundance = molecule.computeAbundance(false, threshold);
    abundance = molecule.abundance;
    // `computedMass` reads the degree and the structure flag, so callers have to set both before
    // they get here.
    setMass(computedMass());
    if (unknownStructure || molecule.atoms.size() != 1) {
        if (reset) resetProperties();
        return;
    }
    copyElementProperties();
}

// Expects at least one atom, because it reads the front of the list. The atom may have no element;
// names then become empty and measurements zero.
void LineType::copyElementProperties() {
    const ElementPointer element = molecule.atoms.front()->element();
    descriptiveName = element ? element->name : std::string();
    iuapacName = descriptiveName;
    shortName.clear();
    pubChem.clear();
    smiles.reset();
    inChI.reset();
    // `zero` supplies the unit as well as the number, so a field the element has no value for ends
    // up in the unit of the given zero. `resetProperties` differs in going through
    // `zeroKeepingUnit`.
    const auto take = [&](auto& field, const auto& elementValue, auto zero) {
        field = element && elementValue ? *elementValue : zero;
    };
    take(density, element ? element->density : std::nullopt, m::zeroKilogramsPerCubicMeter());
    take(meltingPoint, element ? element->meltingPoint : std::nullopt, m::zeroKelvin());
    take(boilingPoint, element ? element->boilingPoint : std::nullopt, m::zeroKelvin());
    take(heatCapacity, element ? element->heatCapacity : std::nullopt, m::zeroKilojoulesPerMoleKelvin());
    take(speedOfSound, element ? element->speedOfSound : std::nullopt, m::zeroKilometersPerSecond());
    take(youngModulus, element ? element->youngModulus : std::nullopt, m::zeroMegapascals());
    take(bulkModulus, element ? element->bulkModulus : std::nullopt, m::zeroMegapascals());
    take(shearModulus, element ? element->shearModulus : std::nullopt, m::zeroMegapascals());
    take(poissonRatio, element ? element->poissonRatio : std::nullopt, m::zeroNumber());
    take(mohsHardness, element ? element->mohsHardness : std::nullopt, m::zeroNumber());
    take(resistivity, element ? element->resistivity : std::nullopt, m::zeroOhmMeters());
    take(susceptibility, element ? element->susceptibility : std::nullopt, m::zeroCubicMetersPerMole());
    // Hardness stays optional, so a missing value is left empty and does not turn into a zero.
    brinellHardness = element ? element->brinellHardness : std::nullopt;
    vickersHardness = element ? element->vickersHardness : std::nullopt;
    magneticOrdering = element && element->magneticOrdering ? *element->magneticOrdering : MagneticOrdering::undefined;
    cristalStructure = element && element->crystalStructure ? *element->crystalStructure : CrystalStructure::undefined;
}

// Fits an existing window to the current mass and replaces only values that fall outside. With
// mass 28 and half-width 0.5, {27.8, 28.1, 30} becomes {27.8, 28.1, 28.5}. Bounds already inside
// are kept, so a larger `halfWidth` does not widen a narrower window.
void LineType::setMassRange(double halfWidth) {
    const double lo = mass_ - halfWidth;
    const double hi = mass_ + halfWidth;
    // An incomplete window has nothing worth keeping and is rebuilt symmetrically around the mass.
    if (massRange.size() < 3) {
        massRange = {lo, mass_, hi};
        return;
    }
    const double peak = peakMass();
    if (peak < lo || peak > hi) massRange[1] = mass_;
    const double lower = lowerMass();
    // A lower bound above the mass is stale too, as happens when the mass has dropped since the
    // window was set.
    if (lower < lo || lower > mass_) massRange[0] = lo;
    const double upper = upperMass();
    if (upper < mass_ || upper > hi) massRange[2] = hi;
}

// The degree is stored in any case, but mass and window follow only if there are atoms to compute
// from. Going from degree 1 to 2 with a molecular mass of 56 moves the mass to 28 and a window of
// 55.5 to 56.5 to 27.5 to 28.5.
void LineType::setDegreeOfIonisation(std::int64_t degree, double halfWidth) {
    degreeOfIonisation = degree;
    if (unknownStructure || molecule.atoms.empty()) return;
    setMass(computedMass());
    setMassRange(halfWidth);
}

// Reads `descriptiveString` into a molecule. Text that yields no atoms marks the structure as
// unknown and clears the descriptive properties, while the former molecule and degree stay in
// place.
void LineType::updateStructure(bool reset, std::optional<double> mass, double halfWidth) {
    auto [parsed, parsedDegree] = Molecule::parse(descriptiveString);
    // A charge past the bound would be stored and then refused by every reader: not read.
    if (const auto problem = parsed ? degreeOfIonisationProblem(parsedDegree) : std::nullopt) {
        logger().error("The formula {} is not read: {}", descriptiveString, *problem);
        // Dropping the result leaves the candidate without atoms, which leads into the
        // unknown-structure branch below.
        parsed.reset();
    }
    Molecule candidate(std::nullopt, parsed ? *parsed : Atoms{}, 1.0, 1, descriptiveString);
    candidate.updateAbundance(false, 0.0);
    if (candidate.atoms.empty()) {
        unknownStructure = true;
        // For an unknown structure `computedMass` reads the middle of this window. Without a given
        // mass the former window is kept.
        if (mass) massRange = {*mass - halfWidth, *mass, *mass + halfWidth};
        resetProperties();
        return;
    }
    unknownStructure = false;
    if (!(candidate == molecule)) molecule = std::move(candidate);
    // Has to precede `updateMasses`, which divides the molecular mass by the degree.
    degreeOfIonisation = parsed ? parsedDegree : 1;
    updateMasses(reset, 0.0);
    setMassRange(halfWidth);
}

// An empty list clears only the descriptive properties; molecule, mass and window keep their
// values.
void LineType::setAtoms(const Atoms& atoms, bool reset, double halfWidth) {
    if (atoms.empty()) {
        resetProperties();
        return;
    }
    // Cleared before `updateMasses`, since `computedMass` would otherwise read the old window and
    // ignore the new atoms.
    unknownStructure = false;
    // Keeps the text of a lone unknown atom, the same form in which `atoms()` hands out an unknown
    // structure.
    if (atoms.size() == 1 && atoms.front()->type() == AtomType::unknown) descriptiveString = atoms.front()->string();
    molecule.setAtoms(atoms, false, 0.0);
    updateMasses(reset, 0.0);
    setMassRange(halfWidth);
}

// Clears names, identifiers and material properties. Mass, window, abundance, molecule and
// category are not touched, so callers handle those themselves.
void LineType::resetProperties() {
    descriptiveName.clear();
    iuapacName.clear();
    shortName.clear();
    pubChem.clear();
    smiles.reset();
    inChI.reset();
    zeroKeepingUnit(meltingPoint);
    zeroKeepingUnit(boilingPoint);
    zeroKeepingUnit(heatCapacity);
    zeroKeepingUnit(resistivity);
    zeroKeepingUnit(susceptibility);
    zeroKeepingUnit(density);
    zeroKeepingUnit(speedOfSound);
    zeroKeepingUnit(youngModulus);
    zeroKeepingUnit(bulkModulus);
    zeroKeepingUnit(shearModulus);
    zeroKeepingUnit(poissonRatio);
    zeroKeepingUnit(mohsHardness);
    brinellHardness.reset();
    vickersHardness.reset();
    magneticOrdering = MagneticOrdering::undefined;
    cristalStructure = CrystalStructure::undefined;
}

// An unknown structure is returned as one placeholder atom that carries the text and has no
// element, so the list is not empty in that case.
Atoms LineType::atoms() const {
    if (!unknownStructure) return molecule.atoms;
    return {Atom::make(descriptiveString, nullptr, 0, 1, AtomType::unknown)};
}

// Setting true on an existing cluster ion keeps its type and length. A new one starts with length
// 1 and no cluster type.
void LineType::setIsClusterIon(bool value) {
    if (!value) clusterIon.reset();
    else if (!clusterIon) clusterIon = ClusterIon(std::nullopt, std::nullopt, 1);
}

// Has no effect unless the type is already a cluster ion, so `setIsClusterIon(true)` has to come
// first. The same holds for `setClusterLength`.
void LineType::setClusterTypeUUID(std::optional<platform::UUID> value) {
    if (clusterIon) clusterIon->clusterTypeUUID = value;
}

void LineType::setClusterLength(std::int64_t value) {
    if (clusterIon) clusterIon->length = value;
}

// ---- Texts ----------------------------------------------------------------------------------

namespace {
// Repeats the superscript sign once per charge, so degree 3 gives three signs and a degree below 1
// gives an empty text. Every ion type other than cation gets the minus sign.
std::string signs(customunits::IonType ionType, std::int64_t degree) {
    const char* sign = ionType == customunits::IonType::cation ? "\u207A" : "\u207B";
    std::string notation;
    for (std::int64_t i = 0; i < degree; ++i) notation += sign;
    return notation;
}
} // namespace

// A single charge is left unmarked: degree 1 gives an empty text and degree 2 two signs.
// `chargeNotation` differs in showing the sign for degree 1 as well.
std::string chargeSuffix(customunits::IonType ionType, std::int64_t degreeOfIonisation) {
    return degreeOfIonisation <= 1 ? std::string() : signs(ionType, degreeOfIonisation);
}

std::string LineType::chargeNotation() const { return signs(ionType, effectiveDegreeOfIonisation()); }

// The `chemistry::` qualifier is needed because the member of the same name hides the free
// function.
std::string LineType::chargeSuffix() const { return chemistry::chargeSuffix(ionType, effectiveDegreeOfIonisation()); }

// The suffix makes types of degree 2 and above differ in formula from the singly charged one.
// `operator==` and the choice of default atom types both compare this text.
std::string LineType::formula() const { return unknownStructure ? descriptiveString : molecule.formula() + chargeSuffix(); }

// Text that cannot be read turns the type into an unknown structure which keeps its former window,
// because no mass is passed along.
void LineType::setFormula(const std::string& text) {
    descriptiveString = text;
    updateStructure(false, std::nullopt, 0.5);
}

std::string LineType::descriptiveFormula() const {
    return unknownStructure ? descriptiveString : molecule.descriptiveString() + chargeSuffix();
}

std::string LineType::orderedFormula() const {
    return unknownStructure ? descriptiveString : molecule.elementalFormula() + chargeSuffix();
}

std::string LineType::moleculeString() const { return unknownStructure ? descriptiveString : molecule.string; }

std::string LineType::condensedFormula() const {
    try {
        return molecule.condensedFormula();
    } catch (const FormulaError&) {
        return molecule.formula(); // a malformed formula cannot be condensed; logged where found
    }
}

std::string LineType::name() const { return shortName.empty() ? formula() : shortName; }

// Uses the bare molecule formula, since `formula()` already ends in the charge suffix and a doubly
// charged ion would show four signs.
std::string LineType::ionName() const {
    if (!shortName.empty()) return shortName + chargeNotation();
    return (unknownStructure ? descriptiveString : molecule.formula()) + chargeNotation();
}

std::string LineType::ionFormula() const {
    return (unknownStructure ? descriptiveString : molecule.formula()) + chargeNotation();
}

// `color` and `fontSize` apply to the plain text of an unknown structure as well, which becomes a
// single run.
platform::RichText LineType::attributedString(const platform::PlatformColor& color, double fontSize) const {
    if (!unknownStructure) return molecule.attributedString(color, fontSize);
    platform::RichTextRun run;
    run.text = descriptiveString;
    run.fontSize = fontSize;
    run.color = color;
    return platform::RichText(std::move(run));
}

platform::PlatformColor LineType::color() const { return chemistry::color(moleculeCategory); }

namespace {
std::optional<ClusterType> clusterTypeOf(const std::optional<platform::UUID>& clusterTypeUUID) {
    try {
        return ClusterType::getClusterType(clusterTypeUUID);
    } catch (const std::exception&) {
        return std::nullopt; // a failed lookup counts as not found
    }
}
std::optional<platform::UUID> clusterTypeUUIDOf(const LineType& lineType) {
    return lineType.clusterIon ? lineType.clusterIon->clusterTypeUUID : std::nullopt;
}
// Serves both `LineType` and `LineTypeFormula`, so the same cluster type gets the same colour in
// either. A missing or failed lookup falls back to the label colour.
platform::PlatformColor clusterColorOf(const std::optional<platform::UUID>& clusterTypeUUID) {
    const auto type = clusterTypeOf(clusterTypeUUID);
    return type ? type->color : labelColor();
}
std::optional<std::string> clusterTypeNameOf(const std::optional<platform::UUID>& clusterTypeUUID) {
    const auto type = clusterTypeOf(clusterTypeUUID);
    return type ? std::optional(type->name) : std::nullopt;
}
} // namespace

platform::PlatformColor LineType::clusterColor() const { return clusterColorOf(clusterTypeUUIDOf(*this)); }

std::optional<std::string> LineType::clusterTypeName() const { return clusterTypeNameOf(clusterTypeUUIDOf(*this)); }

platform::PlatformColor LineTypeFormula::clusterColor() const { return clusterColorOf(clusterTypeUUID); }

std::optional<std::string> LineTypeFormula::clusterTypeName() const { return clusterTypeNameOf(clusterTypeUUID); }

std::int64_t LineType::atomCount() const { return unknownStructure ? 0 : molecule.atomCount(); }
std::int64_t LineType::nominalMass() const { return unknownStructure ? 0 : molecule.nominalMass(); }

// This and the next two getters return 0 unless the molecule has exactly one atom entry, so 0 here
// can mean "not applicable".
std::int64_t LineType::massNumber() const { return molecule.atoms.size() == 1 ? molecule.atoms.front()->massNumber() : 0; }
std::int64_t LineType::neutronNumber() const { return molecule.atoms.size() == 1 ? molecule.atoms.front()->neutronNumber() : 0; }
std::int64_t LineType::atomicNumber() const { return molecule.atoms.size() == 1 ? molecule.atoms.front()->atomicNumber() : 0; }
// Null for anything but a single atom, and possibly for an atom without an element. The getters
// below rely on this and turn null into an empty result.
ElementPointer LineType::element() const { return isSingleAtom() ? molecule.atoms.front()->element() : nullptr; }

std::optional<ElementCategory> LineType::elementCategory() const {
    const auto e = element();
    return e ? std::optional(e->elementCategory) : std::nullopt;
}
std::optional<std::int64_t> LineType::group() const {
    const auto e = element();
    return e ? std::optional(e->group) : std::nullopt;
}
std::optional<std::int64_t> LineType::verticalPosition() const {
    const auto e = element();
    return e ? std::optional(e->verticalPosition) : std::nullopt;
}
// The element's field is itself optional here, so an empty result means either that there is no
// element or that the element has no such value. The same goes for the other getters that return
// the field unwrapped.
std::optional<std::string> LineType::electronConfiguration() const {
    const auto e = element();
    return e ? e->electronConfiguration : std::nullopt;
}
std::optional<Element::MolarEnergy> LineType::ionisationEnergy() const {
    const auto e = element();
    return e ? std::optional(e->ionisationEnergy) : std::nullopt;
}
std::optional<Element::MolarEnergy> LineType::ionisationEnergySecond() const {
    const auto e = element();
    return e ? e->ionisationEnergySecond : std::nullopt;
}
std::optional<Element::MolarEnergy> LineType::ionisationEnergyThird() const {
    const auto e = element();
    return e ? e->ionisationEnergyThird : std::nullopt;
}
std::optional<Element::Number> LineType::electronegativity() const {
    const auto e = element();
    return e ? e->electronegativity : std::nullopt;
}
std::optional<std::vector<std::int64_t>> LineType::oxidationStates() const {
    const auto e = element();
    return e ? e->oxidationStates : std::nullopt;
}

std::string LineType::description() const {
    std::string text = uuid.uuidString() + ": ";
    const std::string mass = fmt::format("{:.2f}u", mass_);
    if (unknownStructure) return text + " " + descriptiveString + " (unknown structure) mass=" + mass;
    // Abundance is a fraction and is shown in percent, so 0.9893 prints as 98.93%. It is left out
    // when the multiplicities are not valid.
    if (hasValidMultiplicities())
        return text + " " + formula() + " mass=" + mass + " abundance=" + fmt::format("{:.2f}", abundance * 100) + "%";
    return text + " " + formula() + " mass=" + mass;
}

// ---- Equality -------------------------------------------------------------------------------

namespace {

template <typename T> bool sameOptional(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Two missing lists are equal, but a missing list and an empty one are not.
bool sameHardness(const std::optional<std::vector<LineType::Pressure>>& a,
                  const std::optional<std::vector<LineType::Pressure>>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->size() == b->size() && std::equal(a->begin(), a->end(), b->begin());
}

bool sameAlternatives(const LineType& left, const LineType& right) {
    const std::string target = right.formula();
    const auto hasFormula = [](const std::vector<Molecule>& list, const std::string& text) {
        return std::any_of(list.begin(), list.end(), [&](const Molecule& m) { return m.formula() == text; });
    };
    if (!left.alternatives && !right.alternatives) return false;
    if (left.alternatives && !right.alternatives) return hasFormula(*left.alternatives, target);
    if (!left.alternatives) return hasFormula(*right.alternatives, target);
    // With lists on both sides one match is enough: a left alternative that has the right type's
    // formula or that of one of its alternatives.
    for (const auto& alternative : *left.alternatives) {
        const std::string text = alternative.formula();
        if (text == target || hasFormula(*right.alternatives, text)) return true;
    }
    return false;
}

} // namespace

// Compares in stages. Charge, category, cluster length and descriptive text must agree first; then
// equal formulas normally settle it, and otherwise the properties and the alternatives decide.
// UUIDs and cluster types are not compared, so separately built types can be equal; use
// `sameStoredValues` for exact equality.
bool operator==(const LineType& l, const LineType& r) {
    if (l.ionType != r.ionType || l.degreeOfIonisation != r.degreeOfIonisation ||
        l.moleculeCategory != r.moleculeCategory)
        return false;
    if (l.clusterIon.has_value() != r.clusterIon.has_value()) return false;
    if (l.clusterIon && l.clusterIon->length != r.clusterIon->length) return false;
    if (l.descriptiveString != r.descriptiveString || l.unknownStructure != r.unknownStructure) return false;

    // A short name containing "Copy" on either side disables the formula shortcut, so a duplicate
    // does not equal its source on formula alone.
    const bool copy = l.shortName.find("Copy") != std::string::npos || r.shortName.find("Copy") != std::string::npos;
    if (!copy && l.formula() == r.formula()) return true;

    // Masses may differ by up to 0.2, so 28.0 and 28.15 can match while 28.0 and 28.3 cannot. The
    // other fields have to agree exactly.
    const bool secondStage =
        std::fabs(l.mass_ - r.mass_) <= 0.2 && l.descriptiveName == r.descriptiveName &&
        l.shortName == r.shortName && l.name() == r.name() && l.iuapacName == r.iuapacName &&
        l.pubChem == r.pubChem && sameOptional(l.smiles, r.smiles) && sameOptional(l.inChI, r.inChI) &&
        l.note == r.note && l.source == r.source && l.canTrigger == r.canTrigger && l.meltingPoint == r.meltingPoint &&
        l.boilingPoint == r.boilingPoint && l.heatCapacity == r.heatCapacity && l.resistivity == r.resistivity &&
        l.susceptibility == r.susceptibility && l.density == r.density && l.speedOfSound == r.speedOfSound &&
        l.youngModulus == r.youngModulus && l.bulkModulus == r.bulkModulus && l.shearModulus == r.shearModulus &&
        l.poissonRatio == r.poissonRatio && l.mohsHardness == r.mohsHardness &&
        l.magneticOrdering == r.magneticOrdering && sameHardness(l.brinellHardness, r.brinellHardness) &&
        sameHardness(l.vickersHardness, r.vickersHardness) && l.cristalStructure == r.cristalStructure &&
        l.privateAccess == r.privateAccess && l.isDefault == r.isDefault;
    if (!secondStage) return false;
    return sameAlternatives(l, r);
}

// ---- Lists ----------------------------------------------------------------------------------

const LineType* findLineType(const std::vector<LineType>& lineTypes, const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    // The result points into the caller's vector and becomes invalid when that vector reallocates.
    // If a UUID occurs twice, the first entry wins.
    const auto it = std::find_if(lineTypes.begin(), lineTypes.end(), [&](const LineType& t) { return t.uuid == *uuid; });
    return it == lineTypes.end() ? nullptr : &*it;
}

// Overwrites the whole entry, including its UUID, with `value`. Nothing is inserted if the UUID is
// not found, and a missing UUID or value leaves the list unchanged.
void replaceLineType(std::vector<LineType>& lineTypes, const std::optional<platform::UUID>& uuid,
                     const std::optional<LineType>& value) {
    if (!uuid || !value) return;
    const auto it = std::find_if(lineTypes.begin(), lineTypes.end(), [&](const LineType& t) { return t.uuid == *uuid; });
    if (it != lineTypes.end()) *it = *value;
}

std::optional<std::size_t> firstIndex(const std::vector<LineType>& lineTypes, const std::optional<platform::UUID>& uuid) {
    const auto* found = findLineType(lineTypes, uuid);
    // The subtraction is valid because `found` points into the vector's contiguous storage; the
    // third entry gives 2.
    return found ? std::optional(static_cast<std::size_t>(found - lineTypes.data())) : std::nullopt;
}

// Returns a copy, which outlives later changes to the list, unlike the pointer from
// `findLineType`.
std::optional<LineType> first(const std::vector<LineType>& lineTypes, const std::optional<platform::UUID>& uuid) {
    const auto* found = findLineType(lineTypes, uuid);
    return found ? std::optional(*found) : std::nullopt;
}

} // namespace chemistry
