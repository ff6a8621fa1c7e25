#pragma once

// The tab "Properties" of the material editor: the density and the coating. The three coating
// rows are shown only while "Is Coated" is on (their values stay in the model while hidden).
// Numbers show as whole numbers with their unit and keep a typed fraction. Every row is undoable
// under its label. Main thread only.

#include "ChemistryUI/Materials/MaterialsEditorForm.hpp"

class QCheckBox;
class QLineEdit;

namespace chemistryui {

class FormattedNumberField;

class MaterialsEditorPropertyView : public MaterialsEditorForm {
public:
    explicit MaterialsEditorPropertyView(std::shared_ptr<MaterialsEditorViewModel> model, QWidget* parent = nullptr);

    FormattedNumberField* densityField() const noexcept { return density_; }
    QCheckBox* isCoatedBox() const noexcept { return isCoated_; }
    QLineEdit* coatingField() const noexcept { return coating_; }
    FormattedNumberField* coatingDensityField() const noexcept { return coatingDensity_; }
    FormattedNumberField* coatingThicknessField() const noexcept { return coatingThickness_; }
    /// Whether the coating rows are part of the form now.
    bool coatingRowsShown() const;

private:
    void showCoatingRows(bool coated);
    FormattedNumberField* numberRow(const char* label, const char* pattern, platform::Published<double>& field);

    FormattedNumberField* density_;
    QCheckBox* isCoated_;
    QLineEdit* coating_;
    FormattedNumberField* coatingDensity_;
    FormattedNumberField* coatingThickness_;
};

} // namespace chemistryui
