#pragma once

// The tab "Notes" of the material editor: the free-text note, 5 to 9 lines high, edited without
// a step of the window's undo stack. Main thread only.

#include "ChemistryUI/Materials/MaterialsEditorForm.hpp"

class QPlainTextEdit;

namespace chemistryui {

class MaterialsEditorNotesView : public MaterialsEditorForm {
public:
    explicit MaterialsEditorNotesView(std::shared_ptr<MaterialsEditorViewModel> model, QWidget* parent = nullptr);

    QPlainTextEdit* noteField() const noexcept { return note_; }

private:
    QPlainTextEdit* note_;
};

} // namespace chemistryui
