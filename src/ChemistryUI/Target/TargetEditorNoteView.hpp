#pragma once

// The "Note" field of both target forms: the target's note, three to five lines high. Edits
// register no undo step. Main thread only.

#include <memory>

#include <QWidget>

#include "ChemistryUI/Target/TargetEditorViewModel.hpp"

class QPlainTextEdit;

namespace chemistryui {

class TargetEditorNoteView : public QWidget {
public:
    explicit TargetEditorNoteView(std::shared_ptr<TargetEditorViewModel> model, QWidget* parent = nullptr);

    QPlainTextEdit* field() const noexcept { return field_; }

private:
    std::shared_ptr<TargetEditorViewModel> model_;
    QPlainTextEdit* field_;
    platform::Cancellable binding_;
};

} // namespace chemistryui
