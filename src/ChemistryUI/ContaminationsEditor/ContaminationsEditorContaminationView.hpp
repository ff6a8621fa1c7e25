#pragma once

// The pane "Contamination" of the contaminations editor: the contaminant species and the
// contamination's mass ("# u", three fraction digits), each undoable ("Contaminant", "Mass").
// Main thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorViewModel.hpp"

namespace chemistryui {

class FormattedNumberField;
class SpeciesPicker;

class ContaminationsEditorContaminationView : public QWidget {
public:
    explicit ContaminationsEditorContaminationView(std::shared_ptr<ContaminationsEditorViewModel> model,
                                                   QWidget* parent = nullptr);

    SpeciesPicker* contaminantPicker() const noexcept { return contaminant_; }
    FormattedNumberField* massField() const noexcept { return mass_; }

private:
    std::shared_ptr<ContaminationsEditorViewModel> model_;
    SpeciesPicker* contaminant_;
    FormattedNumberField* mass_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
