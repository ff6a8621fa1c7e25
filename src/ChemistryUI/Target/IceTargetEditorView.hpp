#pragma once

// The ice target form: the "Solvent" section, "Solute 1", "Solute 2" while solute 1 is set,
// "Solute 3" while solute 2 is set, and the note. Each solute has its substance picker and its
// "Molarity" field ("#.### M"); every picker and molarity edit is one named undo step. Hidden
// sections keep their values. Main thread only.

#include <array>
#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Target/TargetEditorViewModel.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"

namespace chemistryui {

class FormattedNumberField;
class SubstancePicker;
class TargetEditorNoteView;

class IceTargetEditorView : public QWidget {
public:
    IceTargetEditorView(std::shared_ptr<TargetEditorViewModel> model, platform::NumberFormatter molarityFormatter,
                        QWidget* parent = nullptr);
    ~IceTargetEditorView() override;

    /// "#.### M": at most three fraction digits, at least one integer digit, unscaled.
    static platform::NumberFormatter makeMolarityFormatter();

    SubstancePicker* solventPicker() const noexcept { return solvent_; }
    /// Solute 1 to 3 (index 0 to 2).
    SubstancePicker* solutePicker(int index) const { return solutes_.at(static_cast<std::size_t>(index)); }
    FormattedNumberField* molarityField(int index) const { return molarities_.at(static_cast<std::size_t>(index)); }
    /// The sections "Solvent", "Solute 1", "Solute 2", "Solute 3" and the note's, in order.
    QWidget* section(int index) const { return sections_.at(static_cast<std::size_t>(index)); }
    TargetEditorNoteView* noteView() const noexcept { return note_; }

private:
    void showSections();

    std::shared_ptr<TargetEditorViewModel> model_;
    platform::NumberFormatter molarityFormatter_;
    SubstancePicker* solvent_;
    std::array<SubstancePicker*, 3> solutes_{};
    std::array<FormattedNumberField*, 3> molarities_{};
    std::array<QWidget*, 5> sections_{};
    TargetEditorNoteView* note_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
