#pragma once

// The model behind the line type editor: the line type under edit, the cluster types and main
// isotopologue candidates its pickers offer, the developer flag, an alert waiting to be shown and
// whether anything was edited. The editor's pages read and write the line type only through the
// members below, one getter and setter per edited field, in fixed units (u, kg/m³, m/s, K,
// J/mol∙K; ionisation energies in eV, 0 when absent). Every setter marks `lineTypeDidChange`,
// also when it writes the value already held; replacing the line type whole does not.
//
//     auto model = std::make_shared<LineTypeEditorViewModel>(false);
//     model->setLineType(stored);
//     model->setMolecule(edited);      // recomputes masses and names (update())
//     model->lineTypeChanges().sink([&](const chemistry::LineType& type) { redraw(type); });
//
// Main thread only; nothing throws.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Observation/Publisher.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

/// The cluster type identifier that the cluster picker's "Not in Lib" stands for.
const platform::UUID& notInLibraryClusterTypeUUID();

class LineTypeEditorViewModel {
public:
    explicit LineTypeEditorViewModel(bool developer);

    /// Read only by the molecule page.
    const bool developer;
    /// The choices of the cluster and definition pages; the model never changes them.
    std::vector<chemistry::ClusterType> clusterTypes;
    std::vector<chemistry::LineType> mainIsotopologues;

    // The published line type and alert.
    const chemistry::LineType& lineType() const noexcept { return lineType_; }
    /// Replaces the line type whole; `lineTypeDidChange` stays as it is.
    void setLineType(chemistry::LineType lineType);
    /// Every change of the line type, after it happened.
    platform::Publisher<chemistry::LineType> lineTypeChanges() const { return lineTypeChanged_.publisher(); }
    const std::optional<platform::Alert>& alert() const noexcept { return alert_; }
    void setAlert(std::optional<platform::Alert> alert);
    platform::Publisher<std::optional<platform::Alert>> alertChanges() const { return alertChanged_.publisher(); }
    /// Set by every edit; nothing clears it.
    bool lineTypeDidChange() const noexcept { return lineTypeDidChange_; }
    /// Why the line type as it stands cannot be saved; none when it can. A line type is known by
    /// its formula and found at its mass: a known structure needs a formula that weighs something
    /// (a SMILES text alone gives none), an unknown one its descriptive string and a mass.
    std::optional<std::string> saveProblem() const;

    // Definition.
    chemistry::Molecule molecule() const { return lineType_.molecule; }
    /// Takes the molecule, then update().
    void setMolecule(chemistry::Molecule value);
    std::optional<platform::UUID> mainIsotopologue() const { return lineType_.mainIsotopologue; }
    void setMainIsotopologue(std::optional<platform::UUID> value);
    std::string descriptiveString() const { return lineType_.descriptiveString; }
    /// Only the text: convert() reads it.
    void setDescriptiveString(std::string value);
    bool unknownStructure() const { return lineType_.unknownStructure; }
    void setUnknownStructure(bool value);
    std::string descriptiveName() const { return lineType_.descriptiveName; }
    void setDescriptiveName(std::string value);
    chemistry::MoleculeCategory moleculeCategory() const { return lineType_.moleculeCategory; }
    void setMoleculeCategory(chemistry::MoleculeCategory value);
    std::string iuapacName() const { return lineType_.iuapacName; }
    void setIuapacName(std::string value);
    std::string shortName() const { return lineType_.shortName; }
    void setShortName(std::string value);

    // Molecule identifiers.
    std::string pubChem() const { return lineType_.pubChem; }
    void setPubChem(std::string value);
    /// "" when absent; writing "" stores absent.
    std::string smiles() const { return lineType_.smiles.value_or(std::string()); }
    void setSmiles(std::string value);
    std::string inChI() const { return lineType_.inChI.value_or(std::string()); }
    void setInChI(std::string value);
    std::string note() const { return lineType_.note; }
    void setNote(std::string value);

    // Ion and mass range (u).
    customunits::IonType ionType() const { return lineType_.ionType; }
    void setIonType(customunits::IonType value);
    std::int64_t degreeOfIonisation() const { return lineType_.degreeOfIonisation; }
    /// The degree, with the mass and its window brought to the m/z it gives (a known structure).
    /// A degree above the limit is refused: the line type stays as it is and the alert says why.
    void setDegreeOfIonisation(std::int64_t value);
    /// Whether the line type as it is can take the degree typed for it (within the limit, and no
    /// more charges than a cation has electrons); raises the alert saying why not when it cannot.
    bool acceptsDegreeOfIonisation(std::int64_t value);
    /// Whether the ion type and degree came with a formula typed on the definition page ("Ca2+"),
    /// so that a formula typed anew without a charge ends them. Kept here, as the page is built
    /// anew at each tab switch; setting either on the ion page or replacing the line type clears
    /// it. No edit of the line type.
    bool chargeWasTyped() const noexcept { return chargeWasTyped_; }
    void setChargeWasTyped(bool value) { chargeWasTyped_ = value; }
    double mass() const { return lineType_.mass(); }
    /// The mass, its stored copy and the peak.
    void setMass(double value);
    double minimumMass() const { return lineType_.lowerMass(); }
    void setMinimumMass(double value);
    double peakMass() const { return lineType_.peakMass(); }
    void setPeakMass(double value);
    double maximumMass() const { return lineType_.upperMass(); }
    void setMaximumMass(double value);

    // Cluster ion.
    bool isClusterIon() const { return lineType_.isClusterIon(); }
    /// True gives a line type without cluster ion a new one (length 1, no type); false removes it.
    void setIsClusterIon(bool value);
    /// The cluster ion as a whole, for undo steps that must bring one back as it was.
    std::optional<chemistry::ClusterIon> clusterIon() const { return lineType_.clusterIon; }
    void setClusterIon(std::optional<chemistry::ClusterIon> value);
    /// None / 0 without a cluster ion; writing without one only marks the change.
    std::optional<platform::UUID> clusterTypeUUID() const { return lineType_.clusterTypeUUID(); }
    void setClusterTypeUUID(std::optional<platform::UUID> value);
    std::int64_t clusterLength() const { return lineType_.clusterLength(); }
    void setClusterLength(std::int64_t value);

    // Alternatives: [] when absent; writing [] stores absent.
    std::vector<chemistry::Molecule> alternatives() const;
    void setAlternatives(std::vector<chemistry::Molecule> value);

    // Physical properties.
    double density() const;
    void setDensity(double kilogramsPerCubicMeter);
    double speedOfSound() const;
    void setSpeedOfSound(double metersPerSecond);
    /// In its stored unit; writing keeps the unit.
    double mohsHardness() const { return lineType_.mohsHardness.value(); }
    void setMohsHardness(double value);
    double meltingPoint() const;
    void setMeltingPoint(double kelvin);
    double boilingPoint() const;
    void setBoilingPoint(double kelvin);
    double heatCapacity() const;
    void setHeatCapacity(double joulesPerMoleKelvin);
    /// eV, 0 when the line type has none.
    double ionisationEnergy() const;
    double ionisationEnergySecond() const;
    double ionisationEnergyThird() const;
    chemistry::MagneticOrdering magneticOrdering() const { return lineType_.magneticOrdering; }
    void setMagneticOrdering(chemistry::MagneticOrdering value);
    chemistry::CrystalStructure cristalStructure() const { return lineType_.cristalStructure; }
    void setCristalStructure(chemistry::CrystalStructure value);

    /// What a change of the molecule rewrites: the molecule and everything update() derives from
    /// it (masses, range, abundance, category, names, identifiers, physical properties). An undo
    /// step of a formula change restores it whole, so that the names and properties the change
    /// cleared come back with the earlier formula.
    struct FormulaState {
        chemistry::Molecule molecule;
        double mass = 0;
        std::vector<double> massRange;
        double abundance = 0;
        chemistry::MoleculeCategory moleculeCategory = chemistry::MoleculeCategory::undefined;
        std::string descriptiveName, iuapacName, shortName, pubChem;
        std::optional<std::string> smiles, inChI;
        chemistry::LineType properties; ///< only its physical property fields and its charge are used

        static FormulaState of(const chemistry::LineType& type);
        void applyTo(chemistry::LineType& type) const;
    };
    FormulaState formulaState() const { return FormulaState::of(lineType_); }
    /// Writes the state back as it was captured (no recomputation).
    void setFormulaState(FormulaState state);

    /// The properties page's "Reset": masses, abundance, category, names and properties
    /// recomputed from the molecule as update() does. An edit like any other: it marks the change.
    void resetProperties();

    /// Recomputes what follows from the molecule: mass, stored mass and peak from the molecular
    /// mass divided by the degree of ionisation (the m/z), the range around it (half-width 0.5),
    /// then abundance, category, names and properties; the PubChem, SMILES and InChI texts typed
    /// since setLineType stay as typed.
    void update();
    /// Rebuilds the molecule from the descriptive string (nothing for an empty one), takes the
    /// degree it states (1 when it does not parse), update(), and raises an alert when a mass
    /// that was not 0 moved by more than 0.1 u.
    void convert();
    /// Appends the molecule, with its own identifier; nothing for none.
    void addAlternative(std::optional<chemistry::Molecule> molecule);
    /// Removes every alternative with that identifier (marks the change also when none has it);
    /// nothing for none.
    void removeAlternative(std::optional<platform::UUID> id);

private:
    /// Raises the alert of a degree of ionisation that is refused, saying why.
    void refuseDegreeOfIonisation(const std::string& problem);
    /// One in-place change of the line type: `edit`, then the change notice.
    template <class Edit> void change(Edit&& edit);
    /// `change`, then the flag.
    template <class Edit> void edit(Edit&& edit);

    /// The identifiers typed in this session (since setLineType), each when it was typed; a
    /// formula change recomputes the others but keeps these.
    struct TypedIdentifiers {
        std::optional<std::string> pubChem;
        std::optional<std::optional<std::string>> smiles, inChI;
        void applyTo(chemistry::LineType& type) const;
    };

    chemistry::LineType lineType_;
    TypedIdentifiers typed_;
    std::optional<platform::Alert> alert_;
    bool lineTypeDidChange_ = false;
    bool chargeWasTyped_ = false;
    platform::PassthroughSubject<chemistry::LineType> lineTypeChanged_;
    platform::PassthroughSubject<std::optional<platform::Alert>> alertChanged_;
};

} // namespace chemistryui
