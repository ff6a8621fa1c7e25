#pragma once

// The tab "Source" of the material editor: where the material comes from. Every row is undoable
// under its label. Main thread only.

#include "ChemistryUI/Materials/MaterialsEditorForm.hpp"

class QDateTimeEdit;
class QLineEdit;

namespace chemistryui {

class MaterialsEditorSourceView : public MaterialsEditorForm {
public:
    explicit MaterialsEditorSourceView(std::shared_ptr<MaterialsEditorViewModel> model, QWidget* parent = nullptr);

    QLineEdit* nameField() const noexcept { return name_; }
    QLineEdit* dustMaterialField() const noexcept { return dustMaterial_; }
    QLineEdit* producerField() const noexcept { return producer_; }
    QLineEdit* batchField() const noexcept { return batch_; }
    QDateTimeEdit* producedField() const noexcept { return produced_; }
    QLineEdit* sampleField() const noexcept { return sample_; }

private:
    QLineEdit* textRow(const char* label, platform::Published<std::string>& field);

    QLineEdit* name_;
    QLineEdit* dustMaterial_;
    QLineEdit* producer_;
    QLineEdit* batch_;
    QDateTimeEdit* produced_;
    QLineEdit* sample_;
};

} // namespace chemistryui
