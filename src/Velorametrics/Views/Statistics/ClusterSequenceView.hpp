#pragma once

#include <memory>
#include <optional>

#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceCorePlotView.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotViewModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceViewModel.hpp"
#include "Velorametrics/Views/Statistics/SequenceContentView.hpp"
#include "Velorametrics/Views/Statistics/SequenceViewServices.hpp"

namespace velorametrics {

/// The content of the cluster sequence window: a right click on a point picks its line for the
/// view model, then the menu opens (cluster type, "Select …" for the fit, "Set … to Fit", the
/// switches and the PDF export).
class ClusterSequenceView
    : public SequenceContentView<ClusterSequenceViewModel, ClusterSequencePlotViewModel, ClusterSequenceCorePlotView> {
public:
    ClusterSequenceView(const std::shared_ptr<const Project>& project, const std::optional<platform::UUID>& spectrumID,
                        const SequenceViewServices& services, QWidget* parent = nullptr);

    QMenu* makeContextMenu(QWidget* parent) override;

private:
    uiextensions::UndoProvider<bool> selectForFit_;
    uiextensions::UndoProvider<bool> showFit_;
    uiextensions::UndoProvider<bool> showUncertainties_;
    platform::Cancellable pickSubscription_;
};

} // namespace velorametrics
