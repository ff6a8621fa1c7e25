/*
 * Offers the line shape models in a combo box whose choices carry the model index as their value.
 * A pick goes through an undoable binding to the view model, which turns the index back into a
 * model and publishes the edited template type. The choices are collected once, in the
 * constructor.
 */
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorProfileView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ChoiceBinding.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"

namespace chemistryui {

using Model = TemplateTypeEditorViewModel;

TemplateTypeEditorProfileView::TemplateTypeEditorProfileView(std::shared_ptr<TemplateTypeEditorViewModel> model,
                                                             QWidget* parent)
    : TemplateTypeEditorTab(std::move(model), parent), profile_(new QComboBox) {
    std::vector<std::pair<QString, std::int64_t>> choices;
    for (const auto& shape : chemistry::LineShapeModel::allModels()) {
        const auto index = shape.index();
        // The name comes from fromIndex(), the same lookup the view model's setter uses, so the
        // text shown belongs to the model that a pick will store.
        choices.emplace_back(QString::fromStdString(chemistry::LineShapeModel::fromIndex(index).shortName()), index);
    }
    subscriptions_.push_back(bindComboBox(
        profile_,
        undoable(profile_,
                 accessor<std::int64_t>([](const Model& m) { return m.lineShapeModelIndex(); },
                                        [](Model& m, std::int64_t v) { m.setLineShapeModelIndex(v); }),
                 "Profile Model"),
        choices));
    auto* section = new QGroupBox;
    auto* form = new QFormLayout(section);
    form->addRow(tr("Profile Model"), profile_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(section);
    column->addStretch(1);
}

} // namespace chemistryui
