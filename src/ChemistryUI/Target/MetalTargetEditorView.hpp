#pragma once

// The metal target form: "Material", "Serial #" (each edit one named undo step) and the note;
// the "Contaminants" table; and, while the target has contaminations, the contaminations editor
// of the selected one, whose edits go to the editor model's updateContamination(). Main thread
// only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Target/TargetEditorViewModel.hpp"

class QGroupBox;
class QLineEdit;

namespace chemistryui {

class ContaminationsEditorView;
class TargetEditorContaminationTableView;
class TargetEditorNoteView;

class MetalTargetEditorView : public QWidget {
public:
    explicit MetalTargetEditorView(std::shared_ptr<TargetEditorViewModel> model, QWidget* parent = nullptr);
    ~MetalTargetEditorView() override;

    QLineEdit* materialField() const noexcept { return material_; }
    QLineEdit* serialField() const noexcept { return serial_; }
    TargetEditorNoteView* noteView() const noexcept { return note_; }
    TargetEditorContaminationTableView* contaminationTable() const noexcept { return table_; }
    /// The contaminations editor; none while the target has no contaminations.
    ContaminationsEditorView* contaminationsEditor() const noexcept { return editor_; }

private:
    void showEditorSection();

    std::shared_ptr<TargetEditorViewModel> model_;
    QLineEdit* material_;
    QLineEdit* serial_;
    TargetEditorNoteView* note_;
    TargetEditorContaminationTableView* table_;
    QGroupBox* editorSection_;
    ContaminationsEditorView* editor_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
