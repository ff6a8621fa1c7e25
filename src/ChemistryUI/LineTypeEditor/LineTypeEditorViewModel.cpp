/*
 * Holds the line type being edited and sends it to observers after each change. Setters for single
 * members go through edit(), which also marks the line type as changed; loading a line type and
 * the intermediate steps of a recalculation go through change(), which does not. A new formula
 * takes a longer path: the molecule is replaced, then update() derives mass, window, names and
 * properties from it and finally puts back the identifiers typed in this session. FormulaState
 * captures all that such a step alters, so it can be restored as a whole. Problems reach the user
 * as an alert or as the text from saveProblem().
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CustomUnits/CustomUnits.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"

namespace chemistryui {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("ChemistryUI", "LineTypeEditorViewModel");
    return log;
}

// An energy that is missing becomes 0, so a caller cannot tell it from a real zero.
double electronVolts(const std::optional<chemistry::Element::MolarEnergy>& energy) {
    return energy ? energy->converted(customunits::UnitMolarEnergy::electronVolts()).value() : 0.0;
}

} // namespace

const platform::UUID& notInLibraryClusterTypeUUID() {
    // Parsed once, on first use. The result is dereferenced without a test, so the literal must
    // remain a well-formed UUID.
    static const platform::UUID uuid = *platform::UUID::fromString("0C6A2119-CFF8-466C-A83A-EB93362D74C2");
    return uuid;
}

LineTypeEditorViewModel::LineTypeEditorViewModel(bool developer) : developer(developer) {}

// Sends the change without marking the line type as edited. Use it for loading and for steps
// inside a larger operation that raises the flag itself.
template <class Edit> void LineTypeEditorViewModel::change(Edit&& edit) {
    std::forward<Edit>(edit)(lineType_);
    lineTypeChanged_.send(lineType_);
}

// The path for changes by the user. It alters the line type in place, then raises the flag, then
// notifies.
template <class Edit> void LineTypeEditorViewModel::edit(Edit&& edit) {
    // The flag is up before observers hear of the change (the dialog's Save reads it then).
    std::forward<Edit>(edit)(lineType_);
    lineTypeDidChange_ = true;
    lineTypeChanged_.send(lineType_);
}

// Loads another line type. What was typed for the previous one is forgotten first; otherwise the
// next update() would write the old identifiers into the new line type. The changed flag is left
// as it is.
void LineTypeEditorViewModel::setLineType(chemistry::LineType lineType) {
    typed_ = {};
    chargeWasTyped_ = false;
    change([&](chemistry::LineType& type) { type = std::move(lineType); });
}

void LineTypeEditorViewModel::setAlert(std::optional<platform::Alert> alert) {
    alert_ = std::move(alert);
    alertChanged_.send(alert_);
}

// Returns the first problem found, or none when the line type can be saved. An unknown structure
// is judged by its descriptive name and its own mass, a known one by the mass of its molecule,
// whatever mass the line type itself holds.
std::optional<std::string> LineTypeEditorViewModel::saveProblem() const {
    if (lineType_.unknownStructure) {
        if (lineType_.descriptiveString.empty())
            return "The line type needs a descriptive name: type it on the Definition page.";
        // Written as a negation so that a NaN mass is refused along with zero and negative ones.
        if (!(lineType_.mass() > 0)) return "The line type needs a mass: enter it on the Ion page.";
        return std::nullopt;
    }
    double molecular = 0.0;
    try {
        molecular = lineType_.molecule.mass();
    } catch (const chemistry::FormulaError&) {
        // a group never closed weighs nothing
    }
    if (!(molecular > 0)) return "The line type needs a chemical formula: type it on the Definition page.";
    return std::nullopt;
}

// Observers hear of this four times: once here and three times from update(). In the first three
// notices the mass, window or properties may still belong to the old molecule, and the changed
// flag is raised only before the last.
void LineTypeEditorViewModel::setMolecule(chemistry::Molecule value) {
    change([&](chemistry::LineType& type) { type.molecule = std::move(value); });
    update();
}

void LineTypeEditorViewModel::setMainIsotopologue(std::optional<platform::UUID> value) {
    edit([&](chemistry::LineType& type) { type.mainIsotopologue = value; });
}
void LineTypeEditorViewModel::setDescriptiveString(std::string value) {
    edit([&](chemistry::LineType& type) { type.descriptiveString = std::move(value); });
}
void LineTypeEditorViewModel::setUnknownStructure(bool value) {
    edit([&](chemistry::LineType& type) { type.unknownStructure = value; });
}
void LineTypeEditorViewModel::setDescriptiveName(std::string value) {
    edit([&](chemistry::LineType& type) { type.descriptiveName = std::move(value); });
}
void LineTypeEditorViewModel::setMoleculeCategory(chemistry::MoleculeCategory value) {
    edit([&](chemistry::LineType& type) { type.moleculeCategory = value; });
}
void LineTypeEditorViewModel::setIuapacName(std::string value) {
    edit([&](chemistry::LineType& type) { type.iuapacName = std::move(value); });
}
void LineTypeEditorViewModel::setShortName(std::string value) {
    edit([&](chemistry::LineType& type) { type.shortName = std::move(value); });
}
void LineTypeEditorViewModel::setPubChem(std::string value) {
    // Remembered before the text is moved away below. An erased identifier counts as typed too, so
    // update() keeps it erased.
    typed_.pubChem = value;
    edit([&](chemistry::LineType& type) { type.pubChem = std::move(value); });
}
void LineTypeEditorViewModel::setSmiles(std::string value) {
    typed_.smiles = value.empty() ? std::nullopt : std::optional<std::string>(value);
    // The value is taken from typed_, so the line type and the copy that update() puts back are
    // the same.
    edit([&](chemistry::LineType& type) { type.smiles = *typed_.smiles; });
}
void LineTypeEditorViewModel::setInChI(std::string value) {
    typed_.inChI = value.empty() ? std::nullopt : std::optional<std::string>(value);
    edit([&](chemistry::LineType& type) { type.inChI = *typed_.inChI; });
}

// Writes only the identifiers that were typed; the others keep what the line type already holds,
// such as those found for a new formula.
void LineTypeEditorViewModel::TypedIdentifiers::applyTo(chemistry::LineType& type) const {
    if (pubChem) type.pubChem = *pubChem;
    if (smiles) type.smiles = *smiles;
    if (inChI) type.inChI = *inChI;
}
void LineTypeEditorViewModel::setNote(std::string value) {
    edit([&](chemistry::LineType& type) { type.note = std::move(value); });
}

void LineTypeEditorViewModel::setIonType(customunits::IonType value) {
    // Cleared before edit() notifies, so an observer already sees the new state.
    chargeWasTyped_ = false;
    edit([&](chemistry::LineType& type) { type.ionType = value; });
}
void LineTypeEditorViewModel::refuseDegreeOfIonisation(const std::string& problem) {
    // The full stop is added here, so the problem texts must come without one.
    setAlert(platform::Alert("Invalid Degree of Ionization", problem + "."));
}

// Meant to be asked before setDegreeOfIonisation: it changes nothing in the line type, but a
// refusal raises an alert. The number is checked on its own first, and only if it passes is it
// checked against the molecule and the ion type.
bool LineTypeEditorViewModel::acceptsDegreeOfIonisation(std::int64_t value) {
    auto problem = chemistry::degreeOfIonisationProblem(value);
    // A type of unknown structure has no atoms to count the electrons of.
    if (!problem && !lineType_.unknownStructure)
        problem = chemistry::chargeProblem(lineType_.molecule, lineType_.ionType, value);
    if (!problem) return true;
    refuseDegreeOfIonisation(*problem);
    return false;
}

void LineTypeEditorViewModel::setDegreeOfIonisation(std::int64_t value) {
    // Not the electron count: a charge typed with a formula arrives before its formula, and the
    // formula reader has checked the two together.
    if (auto problem = chemistry::degreeOfIonisationProblem(value)) {
        // A refused value leaves the line type, the changed flag and the typed-charge flag as they
        // were.
        refuseDegreeOfIonisation(*problem);
        return;
    }
    chargeWasTyped_ = false;
    // The mass is the m/z of the charge, and the window follows it.
    edit([&](chemistry::LineType& type) { type.setDegreeOfIonisation(value, 0.5); });
}
void LineTypeEditorViewModel::setMass(double value) {
    edit([&](chemistry::LineType& type) { type.setMass(value); });
}
void LineTypeEditorViewModel::setMinimumMass(double value) {
    edit([&](chemistry::LineType& type) { type.setLowerMass(value); });
}
void LineTypeEditorViewModel::setPeakMass(double value) {
    edit([&](chemistry::LineType& type) { type.setPeakMass(value); });
}
void LineTypeEditorViewModel::setMaximumMass(double value) {
    edit([&](chemistry::LineType& type) { type.setUpperMass(value); });
}

void LineTypeEditorViewModel::setIsClusterIon(bool value) {
    edit([&](chemistry::LineType& type) { type.setIsClusterIon(value); });
}
void LineTypeEditorViewModel::setClusterIon(std::optional<chemistry::ClusterIon> value) {
    edit([&](chemistry::LineType& type) { type.clusterIon = std::move(value); });
}
void LineTypeEditorViewModel::setClusterTypeUUID(std::optional<platform::UUID> value) {
    edit([&](chemistry::LineType& type) { type.setClusterTypeUUID(value); });
}
void LineTypeEditorViewModel::setClusterLength(std::int64_t value) {
    edit([&](chemistry::LineType& type) { type.setClusterLength(value); });
}

// Returns a copy, and an empty list when none is stored, so callers need not tell the two apart.
// Changing the copy has no effect until it goes through setAlternatives.
std::vector<chemistry::Molecule> LineTypeEditorViewModel::alternatives() const {
    return lineType_.alternatives.value_or(std::vector<chemistry::Molecule>());
}
void LineTypeEditorViewModel::setAlternatives(std::vector<chemistry::Molecule> value) {
    edit([&](chemistry::LineType& type) {
        // An empty list is stored as none, which leaves one form for "no alternatives". The
        // emptiness test is evaluated before the list is moved.
        type.alternatives = value.empty() ? std::nullopt : std::optional(std::move(value));
    });
}

// Getters convert to the fixed unit that the page shows: a density held as 2.65 g/cm³ reads as
// 2650. The matching setter takes that unit and stores the value in it, so the original unit is
// not kept after an edit.
double LineTypeEditorViewModel::density() const {
    return lineType_.density.converted(customunits::UnitDensity::kilogramsPerCubicMeter()).value();
}
void LineTypeEditorViewModel::setDensity(double value) {
    edit([&](chemistry::LineType& type) { type.density = customunits::measurement::kilogramsPerCubicMeter(value); });
}
double LineTypeEditorViewModel::speedOfSound() const {
    return lineType_.speedOfSound.converted(platform::UnitSpeed::metersPerSecond()).value();
}
void LineTypeEditorViewModel::setSpeedOfSound(double value) {
    edit([&](chemistry::LineType& type) { type.speedOfSound = {value, platform::UnitSpeed::metersPerSecond()}; });
}
void LineTypeEditorViewModel::setMohsHardness(double value) {
    // Mohs hardness keeps whatever unit the line type already has, since no conversion is
    // involved.
    edit([&](chemistry::LineType& type) { type.mohsHardness = {value, type.mohsHardness.unit()}; });
}
// Always in kelvin: a melting point held as 0 °C reads as 273.15.
double LineTypeEditorViewModel::meltingPoint() const {
    return lineType_.meltingPoint.converted(platform::UnitTemperature::kelvin()).value();
}
void LineTypeEditorViewModel::setMeltingPoint(double value) {
    edit([&](chemistry::LineType& type) { type.meltingPoint = {value, platform::UnitTemperature::kelvin()}; });
}
double LineTypeEditorViewModel::boilingPoint() const {
    return lineType_.boilingPoint.converted(platform::UnitTemperature::kelvin()).value();
}
void LineTypeEditorViewModel::setBoilingPoint(double value) {
    edit([&](chemistry::LineType& type) { type.boilingPoint = {value, platform::UnitTemperature::kelvin()}; });
}
double LineTypeEditorViewModel::heatCapacity() const {
    return lineType_.heatCapacity.converted(customunits::UnitMolarHeatCapacity::joulesPerMoleKelvin()).value();
}
void LineTypeEditorViewModel::setHeatCapacity(double value) {
    edit([&](chemistry::LineType& type) {
        type.heatCapacity = {value, customunits::UnitMolarHeatCapacity::joulesPerMoleKelvin()};
    });
}
double LineTypeEditorViewModel::ionisationEnergy() const { return electronVolts(lineType_.ionisationEnergy()); }
double LineTypeEditorViewModel::ionisationEnergySecond() const {
    return electronVolts(lineType_.ionisationEnergySecond());
}
double LineTypeEditorViewModel::ionisationEnergyThird() const {
    return electronVolts(lineType_.ionisationEnergyThird());
}
void LineTypeEditorViewModel::setMagneticOrdering(chemistry::MagneticOrdering value) {
    edit([&](chemistry::LineType& type) { type.magneticOrdering = value; });
}
void LineTypeEditorViewModel::setCristalStructure(chemistry::CrystalStructure value) {
    edit([&](chemistry::LineType& type) { type.cristalStructure = value; });
}

LineTypeEditorViewModel::FormulaState LineTypeEditorViewModel::FormulaState::of(const chemistry::LineType& type) {
    FormulaState state;
    state.molecule = type.molecule;
    state.mass = type.mass();
    state.massRange = type.massRange;
    state.abundance = type.abundance;
    state.moleculeCategory = type.moleculeCategory;
    state.descriptiveName = type.descriptiveName;
    state.iuapacName = type.iuapacName;
    state.shortName = type.shortName;
    state.pubChem = type.pubChem;
    state.smiles = type.smiles;
    state.inChI = type.inChI;
    // The whole line type is copied, and applyTo() picks from it. A further property that depends
    // on the formula therefore needs a line in applyTo() and none here.
    state.properties = type;
    state.properties.alternatives.reset(); // not part of the state; no need to carry them
    return state;
}

// Restores what a formula change can alter. The note, the descriptive string, the cluster data and
// the alternatives are not assigned here, so edits made to them since the snapshot are not
// replaced by it.
void LineTypeEditorViewModel::FormulaState::applyTo(chemistry::LineType& type) const {
    type.molecule = molecule;
    // The mass goes in before the range, so the saved window has the last word whatever setMass
    // does to it.
    type.setMass(mass);
    type.massRange = massRange;
    type.abundance = abundance;
    type.moleculeCategory = moleculeCategory;
    type.descriptiveName = descriptiveName;
    type.iuapacName = iuapacName;
    type.shortName = shortName;
    type.pubChem = pubChem;
    type.smiles = smiles;
    type.inChI = inChI;
    const chemistry::LineType& p = properties;
    // A charge typed with the formula ("Ca2+") changed these with it.
    type.ionType = p.ionType;
    // Assigned directly rather than through setDegreeOfIonisation, which would work out mass and
    // window again and replace the ones just restored.
    type.degreeOfIonisation = p.degreeOfIonisation;
    type.meltingPoint = p.meltingPoint;
    type.boilingPoint = p.boilingPoint;
    type.heatCapacity = p.heatCapacity;
    type.resistivity = p.resistivity;
    type.susceptibility = p.susceptibility;
    type.magneticOrdering = p.magneticOrdering;
    type.density = p.density;
    type.speedOfSound = p.speedOfSound;
    type.youngModulus = p.youngModulus;
    type.bulkModulus = p.bulkModulus;
    type.shearModulus = p.shearModulus;
    type.poissonRatio = p.poissonRatio;
    type.mohsHardness = p.mohsHardness;
    type.brinellHardness = p.brinellHardness;
    type.vickersHardness = p.vickersHardness;
    type.cristalStructure = p.cristalStructure;
}

// Goes through edit() and not update(), because a recalculation would overwrite the restored
// values. Taking a step back therefore also counts as a change to be saved.
void LineTypeEditorViewModel::setFormulaState(FormulaState state) {
    edit([&](chemistry::LineType& type) { state.applyTo(type); });
}

void LineTypeEditorViewModel::resetProperties() {
    // The same recalculation as in update(), but as a single edit with one notice; the window is
    // not set here separately.
    edit([](chemistry::LineType& type) { type.updateMasses(true, 0.0); });
}

// Works out everything that follows from the molecule. The order matters: mass, then the window
// around it, then names and properties, and the typed identifiers last.
void LineTypeEditorViewModel::update() {
    double molecular = 0.0;
    try {
        molecular = lineType_.molecule.mass();
    } catch (const chemistry::FormulaError&) {
        // A group that is never closed has no mass (the chemistry model logs it); the editor
        // goes on with 0 rather than failing inside an edit.
    }
    // The m/z of the charge: the window is placed around the mass the line type will have.
    change([&](chemistry::LineType& type) {
        // A molecular mass of 40 with an effective degree of 2 gives 20. With a molecular mass of
        // 0 the result is 0 as well.
        type.setMass(molecular / static_cast<double>(type.effectiveDegreeOfIonisation()));
    });
    change([](chemistry::LineType& type) { type.setMassRange(0.5); });
    // Done without a notice, because the recalculation may replace identifiers. Observers hear of
    // it after the typed ones are back in place.
    lineType_.updateMasses(true, 0.0);
    // The identifiers the user typed in this session are the user's, whatever the formula.
    typed_.applyTo(lineType_);
    logger().debug("update() updated masses");
    lineTypeDidChange_ = true;
    lineTypeChanged_.send(lineType_);
}

// Turns the descriptive string into a molecule and recalculates from it. An empty string does
// nothing.
void LineTypeEditorViewModel::convert() {
    const std::string text = lineType_.descriptiveString;
    if (text.empty()) return;
    logger().info(" convert {} + n {} z {}", text, lineType_.neutronNumber(), lineType_.atomicNumber());
    // Read before the molecule changes, to be compared with the result at the end.
    const double old = lineType_.mass();
    change([&](chemistry::LineType& type) {
        // Parsing replaces the molecule in place and returns the charge found in the text. It must
        // be stored before update(), which divides the mass by it.
        type.degreeOfIonisation = type.molecule.update(text, false, 0.0);
    });
    update();
    // Without an earlier mass there is nothing to compare with.
    if (old == 0) return;
    const double now = lineType_.mass();
    // The converted molecule is kept either way; the alert just reports the difference. Going from
    // 18.02 to 18.01 passes, going from 18 to 17 is reported.
    if (std::abs(old - now) > 0.1)
        setAlert(platform::Alert("Mass of converted molecule is incorrect!",
                                "The mass of " + lineType_.formula() + " is " + platform::numberText(now) +
                                    ", but should be " + platform::numberText(old)));
}

void LineTypeEditorViewModel::addAlternative(std::optional<chemistry::Molecule> molecule) {
    if (!molecule) return;
    auto list = alternatives();
    // No check for duplicates: adding the same molecule twice lists it twice.
    list.push_back(std::move(*molecule));
    setAlternatives(std::move(list));
}

// Removing the last alternative stores none. An id that matches nothing leaves the list as it was,
// yet still counts as an edit and notifies, since setAlternatives runs in either case.
void LineTypeEditorViewModel::removeAlternative(std::optional<platform::UUID> id) {
    if (!id) return;
    auto list = alternatives();
    std::erase_if(list, [&](const chemistry::Molecule& molecule) { return molecule.id() == *id; });
    setAlternatives(std::move(list));
}

} // namespace chemistryui
