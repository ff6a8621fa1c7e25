#pragma once

#include <memory>

#include "Velorametrics/Core/Statistics/SequencePlotExport.hpp"
#include "Velorametrics/Core/Statistics/SequenceSettings.hpp"

namespace velorametrics {

/// What a sequence window's content needs from the program: the settings it reads and writes,
/// and the save dialog of its PDF export (none: a PDF save dialog over the window).
struct SequenceViewServices {
    std::shared_ptr<SequenceSettings> settings;
    std::shared_ptr<PDFFileChooser> fileChooser;
};

} // namespace velorametrics
