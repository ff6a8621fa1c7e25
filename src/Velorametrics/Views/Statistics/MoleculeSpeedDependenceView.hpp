#pragma once

#include <memory>

#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceGraphView.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceViewModel.hpp"
#include "Velorametrics/Views/Statistics/SequenceContentView.hpp"
#include "Velorametrics/Views/Statistics/SequenceViewServices.hpp"

namespace velorametrics {

/// The content of the "Sequence Speed Dependence" window: its menu offers the molecule type, the
/// fit and uncertainty switches (each change one undo step) and the PDF export.
class MoleculeSpeedDependenceView
    : public SequenceContentView<MoleculeSpeedDependenceViewModel, MoleculeSpeedDependencePlotViewModel,
                                 MoleculeSpeedDependenceGraphView> {
public:
    MoleculeSpeedDependenceView(const std::shared_ptr<const Project>& project, const SequenceViewServices& services,
                                QWidget* parent = nullptr);

    QMenu* makeContextMenu(QWidget* parent) override;

private:
    uiextensions::UndoProvider<platform::UUID> moleculeType_;
    uiextensions::UndoProvider<bool> showFit_;
    uiextensions::UndoProvider<bool> showUncertainties_;
};

} // namespace velorametrics
