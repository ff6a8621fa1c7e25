#pragma once

// The "Definition" page of the line type editor: the toggle "Unknown Molecule"; with it on the
// descriptive string (field "Descriptive Name": Return converts it and moves to "Name"); with it
// off the formula in the token field and, while there are candidates, the "Main Isotopologue"
// picker; then "Category" and the three names ("Name", "IUPAC Name", "Short Name", Return walking
// them in a ring). Each control but the main isotopologue picker is one undo step per change
// ("Unknown Molecule", "Descriptive String", "Chemical Formula", "Category", "Name", "IUPAC Name",
// "Short Name"). Undoing a formula change brings back everything the change recomputed.
//
// Main thread only.

#include <memory>

#include "ChemistryUI/LineTypeEditor/LineTypeEditorPage.hpp"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace chemistryui {

class MoleculeTokenField;

class LineTypeEditorDefinitionView : public LineTypeEditorPage {
public:
    explicit LineTypeEditorDefinitionView(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent = nullptr);

    QCheckBox* unknownToggle() const noexcept { return unknown_; }
    QLineEdit* descriptiveStringField() const noexcept { return descriptiveString_; }
    MoleculeTokenField* formulaField() const noexcept { return formula_; }
    QComboBox* mainIsotopologuePicker() const noexcept { return mainIsotopologue_; }
    QComboBox* categoryPicker() const noexcept { return category_; }
    QLineEdit* nameField() const noexcept { return name_; }
    QLineEdit* iupacNameField() const noexcept { return iupacName_; }
    QLineEdit* shortNameField() const noexcept { return shortName_; }
    /// Whether the row of `control` is shown.
    bool showsRow(QWidget* control) const;

protected:
    void refresh() override;

private:
    void refreshMainIsotopologues();

    QFormLayout* structure_ = nullptr;
    QCheckBox* unknown_ = nullptr;
    QLineEdit* descriptiveString_ = nullptr;
    MoleculeTokenField* formula_ = nullptr;
    QComboBox* mainIsotopologue_ = nullptr;
    QComboBox* category_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* iupacName_ = nullptr;
    QLineEdit* shortName_ = nullptr;
    platform::Cancellable unknownBinding_;
};

} // namespace chemistryui
