#pragma once

#include "Velorametrics/Core/Intents/WindowLocators.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSequenceView.hpp"
#include "Velorametrics/Views/Statistics/SequenceWindow.hpp"

namespace velorametrics {

/// The "Molecule Cluster Sequence" window of a locator.
class MoleculeSequenceWindow : public SequenceWindow<MoleculeSequenceView> {
public:
    MoleculeSequenceWindow(const MoleculeSequenceWindowLocator& locator, VelorametricsAppModel& appModel,
                           SequenceViewServices services, QWidget* parent = nullptr)
        : SequenceWindow(locator.id, locator.spectrumID, appModel, std::move(services), parent) {}
};

} // namespace velorametrics
