#pragma once

#include "Velorametrics/Core/Intents/WindowLocators.hpp"
#include "Velorametrics/Views/Statistics/ClusterSequenceView.hpp"
#include "Velorametrics/Views/Statistics/SequenceWindow.hpp"

namespace velorametrics {

/// The "Ion Cluster Sequence" window of a locator; a locator without spectrum shows the current
/// document's project with its selected spectrum.
class ClusterSequenceWindow : public SequenceWindow<ClusterSequenceView> {
public:
    ClusterSequenceWindow(const ClusterSequenceWindowLocator& locator, VelorametricsAppModel& appModel,
                          SequenceViewServices services, QWidget* parent = nullptr)
        : SequenceWindow(locator.id, locator.spectrumID, appModel, std::move(services), parent) {}
};

} // namespace velorametrics
