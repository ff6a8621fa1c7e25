#pragma once

// The "Properties" page of the line type editor: density, speed of sound and Mohs hardness;
// melting point, boiling point and heat capacity (whole numbers in fixed units, a fraction is
// refused); the first three ionisation energies read-only in eV; magnetic ordering and crystal
// structure. A single atom takes its properties from its element and an unknown structure has
// none, so for both every control is disabled; for a known molecule "Reset" recomputes names and
// properties from the molecule (an edit that enables Save; no undo step). Each other change is one
// undo step named after its row.
//
// Main thread only.

#include <memory>
#include <vector>

#include "ChemistryUI/LineTypeEditor/LineTypeEditorPage.hpp"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace chemistryui {

class LineTypeEditorPropertiesView : public LineTypeEditorPage {
public:
    explicit LineTypeEditorPropertiesView(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent = nullptr);

    /// The shared formatters of the page ("# m/s", "# kg/m³", "# °K", "# J/mol°K", "# eV").
    static const platform::NumberFormatter& speedFormatter();
    static const platform::NumberFormatter& densityFormatter();
    static const platform::NumberFormatter& temperatureFormatter();
    static const platform::NumberFormatter& heatCapacityFormatter();
    static const platform::NumberFormatter& energyFormatter();

    QLineEdit* densityField() const noexcept { return density_; }
    QLineEdit* speedOfSoundField() const noexcept { return speedOfSound_; }
    QLineEdit* mohsHardnessField() const noexcept { return mohsHardness_; }
    QLineEdit* meltingPointField() const noexcept { return meltingPoint_; }
    QLineEdit* boilingPointField() const noexcept { return boilingPoint_; }
    QLineEdit* heatCapacityField() const noexcept { return heatCapacity_; }
    /// The first, second and third ionisation energy.
    const std::vector<QLineEdit*>& ionisationFields() const noexcept { return energies_; }
    QComboBox* magneticOrderingPicker() const noexcept { return magneticOrdering_; }
    QComboBox* crystalStructurePicker() const noexcept { return crystalStructure_; }
    /// Shown only for a known structure of more than one atom.
    QPushButton* resetButton() const noexcept { return reset_; }
    /// The controls that the user may edit (all disabled for a single atom or unknown structure).
    std::vector<QWidget*> editableControls() const;

protected:
    void refresh() override;

private:
    QLineEdit* density_ = nullptr;
    QLineEdit* speedOfSound_ = nullptr;
    QLineEdit* mohsHardness_ = nullptr;
    QLineEdit* meltingPoint_ = nullptr;
    QLineEdit* boilingPoint_ = nullptr;
    QLineEdit* heatCapacity_ = nullptr;
    std::vector<QLineEdit*> energies_;
    QComboBox* magneticOrdering_ = nullptr;
    QComboBox* crystalStructure_ = nullptr;
    QPushButton* reset_ = nullptr;
};

} // namespace chemistryui
