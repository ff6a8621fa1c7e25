#pragma once

#include <cstdint>
#include <memory>

#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceGraphView.hpp"
#include "Velorametrics/Views/Statistics/SequenceContentView.hpp"
#include "Velorametrics/Views/Statistics/SequenceViewServices.hpp"

namespace velorametrics {

/// The content of the "Line Area Speed Dependence" window: its menu chooses the cluster number,
/// the compared cluster types, the reference and the uncertainty switch (the pickers and the
/// switch are undo steps) and saves the PDF.
class LineAreaSpeedDependenceView
    : public SequenceContentView<LineAreaSpeedDependenceViewModel, LineAreaSpeedDependencePlotViewModel,
                                 LineAreaSpeedDependenceGraphView> {
public:
    LineAreaSpeedDependenceView(const std::shared_ptr<const Project>& project, const SequenceViewServices& services,
                                QWidget* parent = nullptr);

    QMenu* makeContextMenu(QWidget* parent) override;

private:
    uiextensions::UndoProvider<std::int64_t> clusterNumber_;
    uiextensions::UndoProvider<platform::UUID> reference_;
    uiextensions::UndoProvider<bool> showUncertainties_;
};

} // namespace velorametrics
