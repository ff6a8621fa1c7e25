#pragma once

// What the main view model hands the window for the sheets and panels of line identification:
// the values each sheet is opened with and the handler that takes its result. The window shows
// the sheet and calls the handler once, with the result on OK and none on Cancel.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/IonType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"

namespace velorametrics {

class Project;
class Spectrum;

/// The line type selection panel for adding a line.
struct LineTypeSelectionRequest {
    std::optional<platform::UUID> typeUUID;
    /// The line type catalog to choose from.
    std::optional<platform::UUID> lineTypeLibrary;
    bool noUndefinedLineType = true;
    customunits::IonType ionType = customunits::IonType::cation;
    /// The types the spectrum's rows already have.
    std::optional<std::vector<chemistry::LineType>> excludedTypes;
    std::optional<std::vector<chemistry::LineType>> presentedTypes;
    double minimumIsotopologueAbundance = 0.02;
    std::string title;
    std::function<void(const std::optional<chemistry::LineType>&)> onDismiss;
};

/// The line editor sheet over a working copy of one line of the loaded spectrum.
struct LineEditorRequest {
    Line line;
    std::shared_ptr<const Spectrum> spectrum;
    std::shared_ptr<const Project> project;
    /// Called with the edited line on OK, none on Cancel.
    std::function<void(const std::optional<Line>&)> onDismiss;
};

/// The mass resolution sheet opened at one line.
struct MassResolutionRequest {
    Line line;
    std::shared_ptr<const Project> project;
    /// Called with the drift length in metres, or none.
    std::function<void(std::optional<double>)> onDismiss;
};

} // namespace velorametrics
