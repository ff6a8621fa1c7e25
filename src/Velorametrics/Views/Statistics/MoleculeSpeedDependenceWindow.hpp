#pragma once

#include "Velorametrics/Core/Intents/WindowLocators.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceView.hpp"
#include "Velorametrics/Views/Statistics/SequenceWindow.hpp"

namespace velorametrics {

/// A speed-dependence study window of a project: the study's content for the locator's project
/// while it is open, else for the current document's project, else empty; it closes with its
/// locator's project. The composition and line-area windows are the same with their contents.
template <class Locator, class Content>
class SpeedDependenceWindow : public SequenceWindow<Content> {
public:
    SpeedDependenceWindow(const Locator& locator, VelorametricsAppModel& appModel, SequenceViewServices services,
                          QWidget* parent = nullptr)
        : SequenceWindow<Content>(locator.id, std::nullopt, appModel, std::move(services), parent, false) {}
};

/// The "Sequence Speed Dependence" window.
using MoleculeSpeedDependenceWindow = SpeedDependenceWindow<MoleculeSpeedDependenceWindowLocator, MoleculeSpeedDependenceView>;

} // namespace velorametrics
