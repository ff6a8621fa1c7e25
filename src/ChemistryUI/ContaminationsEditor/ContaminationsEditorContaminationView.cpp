/*
 * Binds a species picker and a number field to the view model's published specie and mass, each
 * through an undoable binding. The picker's choices come separately from the model's
 * libraryLineTypes and are set again whenever the library changes.
 */
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorContaminationView.hpp"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "ChemistryUI/ContaminationsEditor/SpeciesPicker.hpp"
#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "ChemistryUI/Kit/ThresholdFormatters.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"

namespace chemistryui {

using uiextensions::Binding;

ContaminationsEditorContaminationView::ContaminationsEditorContaminationView(
    std::shared_ptr<ContaminationsEditorViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto& m = *model_;
    contaminant_ = undoableControl(Binding<std::optional<platform::UUID>>::to(m.specie), "Contaminant",
                                   [](auto binding) { return new SpeciesPicker(std::move(binding)); });
    mass_ = undoableControl(Binding<double>::to(m.mass), "Mass",
                            [](auto binding) { return new FormattedNumberField(massFormatter(3), std::move(binding)); });
    mass_->setRange(fieldranges::ionMass());
    auto* section = new QGroupBox;
    auto* form = new QFormLayout(section);
    form->addRow(tr("Contaminant"), contaminant_);
    form->addRow(tr("Mass"), mass_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(section);
    column->addStretch(1);
    // Fills the picker at construction; the subscription below covers later library changes.
    contaminant_->setLineTypes(m.libraryLineTypes);
    // The signal's payload is ignored and libraryLineTypes is read again, so the model has to
    // update that list before it sends. The lambda uses this, hence the subscription is kept in
    // the view.
    m.libraryDidChange.sink([this](const auto&) { contaminant_->setLineTypes(model_->libraryLineTypes); })
        .store(subscriptions_);
}

} // namespace chemistryui
