#pragma once

// The editing area of the materials window: one material in the tabs "Source", "Properties"
// and "Notes", over an editor model of its own. The editor is reloaded, and the window's undo
// stack cleared, only when a material with another identifier is bound; every edit leaves
// through `onChange` as the whole edited material (the bound material itself is never
// written). Main thread only.

#include <functional>
#include <memory>

#include <QWidget>

#include "Chemistry/Materials/Material.hpp"
#include "ChemistryUI/Materials/MaterialsEditorViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QTabWidget;

namespace chemistryui {

class MaterialsEditorNotesView;
class MaterialsEditorPropertyView;
class MaterialsEditorSourceView;

class MaterialsEditorView : public QWidget {
public:
    using OnChange = std::function<void(const chemistry::Material&)>;

    MaterialsEditorView(const chemistry::Material& material, OnChange onChange, QWidget* parent = nullptr);

    const std::shared_ptr<MaterialsEditorViewModel>& model() const noexcept { return model_; }
    /// The bound material changed: another identifier reloads the editor and clears the undo stack.
    void setMaterial(const chemistry::Material& material);

    QTabWidget* tabs() const noexcept { return tabs_; }
    MaterialsEditorSourceView* sourceView() const noexcept { return source_; }
    MaterialsEditorPropertyView* propertyView() const noexcept { return properties_; }
    MaterialsEditorNotesView* notesView() const noexcept { return notes_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();

    std::shared_ptr<MaterialsEditorViewModel> model_ = std::make_shared<MaterialsEditorViewModel>();
    chemistry::Material material_;
    OnChange onChange_;
    bool loaded_ = false;
    QTabWidget* tabs_;
    MaterialsEditorSourceView* source_;
    MaterialsEditorPropertyView* properties_;
    MaterialsEditorNotesView* notes_;
    platform::Cancellable subscription_;
};

} // namespace chemistryui
