/*
 * Binds the contamination model, the reference species and two parameters, each with its sigma, to
 * the view model. The chosen model decides which parameter views are visible, while the
 * reference's choices follow the species library.
 */
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorModelView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "ChemistryUI/ContaminationsEditor/ParameterView.hpp"
#include "ChemistryUI/ContaminationsEditor/SpeciesPicker.hpp"
#include "ChemistryUI/Kit/ChoiceBinding.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"

namespace chemistryui {

using chemistry::ContaminationModel;
using uiextensions::Binding;

ContaminationsEditorModelView::ContaminationsEditorModelView(std::shared_ptr<ContaminationsEditorViewModel> model,
                                                             QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto& m = *model_;
    modelPicker_ = new QComboBox;
    const auto choices =
        describedChoices({ContaminationModel::none, ContaminationModel::constant, ContaminationModel::powerLaw});
    // A further ContaminationModel has to be added to the choices above and to the visibility
    // rules at the end of this constructor.
    subscriptions_.push_back(bindComboBox(
        modelPicker_, undoable(modelPicker_, Binding<ContaminationModel>::to(m.contaminationModel), "Model"), choices));
    reference_ = undoableControl(Binding<std::optional<platform::UUID>>::to(m.reference), "Reference",
                                 [](auto binding) { return new SpeciesPicker(std::move(binding)); });
    // Each parameter view takes two bindings, the value first and its sigma second; both are
    // doubles, so swapping them would still compile.
    parameter1_ = new ParameterView(Binding<double>::to(m.contaminationModelParameter1),
                                    Binding<double>::to(m.contaminationModelParameter1Sigma), "Parameter 1");
    parameter2_ = new ParameterView(Binding<double>::to(m.contaminationModelParameter2),
                                    Binding<double>::to(m.contaminationModelParameter2Sigma), "Parameter 2");

    auto* pickers = new QGroupBox;
    auto* form = new QFormLayout(pickers);
    form->addRow(tr("Model"), modelPicker_);
    form->addRow(tr("Reference"), reference_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(pickers);
    column->addWidget(parameter1_);
    column->addWidget(parameter2_);
    column->addStretch(1);

    reference_->setLineTypes(m.libraryLineTypes);
    // Reads the list from the model again instead of using the signal's payload, so the list has
    // to be current when the signal is sent.
    m.libraryDidChange.sink([this](const auto&) { reference_->setLineTypes(model_->libraryLineTypes); })
        .store(subscriptions_);
    // With none both parameters are hidden, with constant only the first shows, and with powerLaw
    // both do. Hiding changes no value in the model, so switching from powerLaw to constant and
    // back shows the second parameter as it was. The subscription comes after both views are
    // created because it dereferences them.
    m.contaminationModel.sink([this](const ContaminationModel& kind) {
        parameter1_->setVisible(kind != ContaminationModel::none);
        parameter2_->setVisible(kind == ContaminationModel::powerLaw);
    }).store(subscriptions_);
}

} // namespace chemistryui
