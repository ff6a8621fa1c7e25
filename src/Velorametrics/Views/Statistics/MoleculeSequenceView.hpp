#pragma once

#include <memory>
#include <optional>

#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceCorePlotView.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"
#include "Velorametrics/Views/Statistics/SequenceContentView.hpp"
#include "Velorametrics/Views/Statistics/SequenceViewServices.hpp"

namespace velorametrics {

/// The content of the molecule sequence window: its menu offers the molecule type, the switches
/// and the PDF export (and "Select …" for the fit while a line is picked, which nothing here does).
class MoleculeSequenceView : public SequenceContentView<MoleculeSequenceViewModel, MoleculeSequencePlotViewModel,
                                                       MoleculeSequenceCorePlotView> {
public:
    MoleculeSequenceView(const std::shared_ptr<Project>& project, const std::optional<platform::UUID>& spectrumID,
                         const SequenceViewServices& services, QWidget* parent = nullptr);

    QMenu* makeContextMenu(QWidget* parent) override;

private:
    MoleculeSequenceView(MoleculeSequenceWindowState state, QWidget* parent,
                         std::shared_ptr<platform::PresentationQueue> presentations = nullptr);

    uiextensions::UndoProvider<bool> selectForFit_;
    uiextensions::UndoProvider<bool> showFit_;
    uiextensions::UndoProvider<bool> showUncertainties_;
};

} // namespace velorametrics
