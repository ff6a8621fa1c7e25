#pragma once

#include <memory>

#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependenceViewModel.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceGraphView.hpp"
#include "Velorametrics/Views/Statistics/SequenceContentView.hpp"
#include "Velorametrics/Views/Statistics/SequenceViewServices.hpp"

namespace velorametrics {

/// The content of the "Composition Speed Dependence" window: the stacked composition plot, its
/// data problems as alerts, and a menu that saves the plot as PDF and the table as CSV.
class CompositionSpeedDependenceView
    : public SequenceContentView<CompositionSpeedDependenceViewModel, CompositionSpeedDependencePlotViewModel,
                                 CompositionSpeedDependenceGraphView> {
public:
    CompositionSpeedDependenceView(const std::shared_ptr<const Project>& project, const SequenceViewServices& services,
                                   QWidget* parent = nullptr);

    QMenu* makeContextMenu(QWidget* parent) override;
};

} // namespace velorametrics
