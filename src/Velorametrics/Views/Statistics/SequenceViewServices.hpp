#pragma once

#include <memory>
#include <utility>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Statistics/SequencePlotExport.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"

namespace velorametrics {

/// What a sequence window's content needs from the program and its window: the settings it
/// reads and writes, the save dialogs of its exports and the window's presentation queue.
struct SequenceViewServices {
    SequenceViewServices(std::shared_ptr<SequenceSettings> settings = nullptr,
                         std::shared_ptr<PDFFileChooser> fileChooser = nullptr,
                         std::shared_ptr<CSVFileChooser> csvChooser = nullptr)
        : settings(std::move(settings)), fileChooser(std::move(fileChooser)), csvChooser(std::move(csvChooser)) {}

    std::shared_ptr<SequenceSettings> settings;
    std::shared_ptr<PDFFileChooser> fileChooser;
    /// The save dialog of a CSV export (none: a CSV save dialog over the window).
    std::shared_ptr<CSVFileChooser> csvChooser;
    /// The window's alerts and sheets (none: the content's own queue).
    std::shared_ptr<platform::PresentationQueue> presentations;
    /// The history of edits of the shown project's document (the window sets it for its content).
    std::shared_ptr<ProjectEditHistory> history;
};

} // namespace velorametrics
