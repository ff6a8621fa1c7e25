#pragma once

// How the cluster type form asks for a line type: it hands the picker what to offer and where
// the current choice stands, and hears the picked line type (none for "Cancel" or no pick). The
// picker is the line type selection sheet over the asking widget's window; tests and other
// hosts may install another one. Main thread only.
//
//     chemistryui::setLineTypePicker([](QWidget& over, const LineTypePickerRequest& request, auto done) {
//         ... present a sheet over `over`, then done(picked) ...
//     });

#include <functional>
#include <optional>
#include <string>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"

class QWidget;

namespace chemistryui {

struct LineTypePickerRequest {
    /// The sheet's title ("Set Ion", ...).
    std::string title;
    /// The current choice.
    std::optional<platform::UUID> typeUUID;
    /// The line type catalog to offer.
    std::optional<platform::UUID> lineTypeLibrary;
    bool noUndefinedLineType = true;
    customunits::IonType ionType = customunits::IonType::cation;
    double minimumIsotoplogueAbundance = 0.02;
};

using LineTypePicker = std::function<void(QWidget& over, const LineTypePickerRequest& request,
                                          std::function<void(const std::optional<chemistry::LineType>&)> onDismiss)>;

/// Installs the process's line type picker (an empty one restores the selection sheet).
void setLineTypePicker(LineTypePicker picker);
/// The installed picker.
const LineTypePicker& lineTypePicker();

} // namespace chemistryui
