/*
 * Places three tabs over one shared editor model. The model is filled by load(), either at the
 * first show or when setMaterial brings a different material. Edits travel the other way, from a
 * field through the model's subject to the callback, and leave material_ as it was bound.
 */
#include "ChemistryUI/Materials/MaterialsEditorView.hpp"

#include <QIcon>
#include <QShowEvent>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/Materials/MaterialsEditorNotesView.hpp"
#include "ChemistryUI/Materials/MaterialsEditorPropertyView.hpp"
#include "ChemistryUI/Materials/MaterialsEditorSourceView.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

// The tabs receive model_ while the members are being initialised, so model_ must stay declared
// before them.
MaterialsEditorView::MaterialsEditorView(const chemistry::Material& material, OnChange onChange, QWidget* parent)
    : QWidget(parent), material_(material), onChange_(std::move(onChange)), tabs_(new QTabWidget),
      source_(new MaterialsEditorSourceView(model_)), properties_(new MaterialsEditorPropertyView(model_)),
      notes_(new MaterialsEditorNotesView(model_)) {
    const QIcon gear = QIcon::fromTheme("preferences-system");
    tabs_->addTab(source_, gear, tr("Source"));
    tabs_->addTab(properties_, gear, tr("Properties"));
    tabs_->addTab(notes_, gear, tr("Notes"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(tabs_);
    subscription_ = model_->materialDidChangeSubject.sink([this](const chemistry::Material& edited) {
        if (onChange_) onChange_(edited);
    });
}

void MaterialsEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first time: the bound material is the selection as it was when picked, so a
    // later reload would put back values the user has edited since.
    if (!event->spontaneous() && !loaded_) load();
}

void MaterialsEditorView::setMaterial(const chemistry::Material& material) {
    // Compared before the assignment below, after which there would be no difference left to see.
    const bool other = !(material == material_);
    material_ = material;
    if (!other) return;
    load();
    // The recorded steps write into the same model fields, so undoing one after the reload would
    // put the previous material's value into the new material.
    if (QUndoStack* stack = uiextensions::undoStack(this)) stack->clear();
}

void MaterialsEditorView::load() {
    loaded_ = true;
    // Goes before the footers, which read the identifier from the model's copy.
    model_->load(material_);
    for (MaterialsEditorForm* form : {static_cast<MaterialsEditorForm*>(source_),
                                      static_cast<MaterialsEditorForm*>(properties_),
                                      static_cast<MaterialsEditorForm*>(notes_)})
        form->refreshFooter();
}

} // namespace chemistryui
