#pragma once

// The pane "Cont. Model" of the contaminations editor: the dependence model, the reference
// species and the model's parameters ("Parameter 1" for the constant and the power law,
// "Parameter 2" for the power law). Hidden parameters keep their values. Main thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorViewModel.hpp"

class QComboBox;

namespace chemistryui {

class ParameterView;
class SpeciesPicker;

class ContaminationsEditorModelView : public QWidget {
public:
    explicit ContaminationsEditorModelView(std::shared_ptr<ContaminationsEditorViewModel> model,
                                           QWidget* parent = nullptr);

    QComboBox* modelPicker() const noexcept { return modelPicker_; }
    SpeciesPicker* referencePicker() const noexcept { return reference_; }
    ParameterView* parameter1() const noexcept { return parameter1_; }
    ParameterView* parameter2() const noexcept { return parameter2_; }

private:
    std::shared_ptr<ContaminationsEditorViewModel> model_;
    QComboBox* modelPicker_;
    SpeciesPicker* reference_;
    ParameterView* parameter1_;
    ParameterView* parameter2_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
