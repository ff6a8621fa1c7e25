#pragma once

// The line identification's "Add Line": the line type selection panel over the document
// window, opened for the request the main view model gives; the request's handler receives the
// chosen line type, or none after "Cancel".

#include <functional>
#include <memory>

#include "Velorametrics/Core/LineTable/LineIdentificationSheets.hpp"

class QAbstractButton;
class QWidget;

namespace chemistryui {
class LineTypeSelectionPanel;
}
namespace platform {
class UserDefaults;
}

namespace velorametrics {

class PreferenceManager;

/// Enables `button` and makes each click open the panel over the button's window for the
/// request `makeRequest` gives then. The panel's frame is kept in the settings of
/// `preferences`, which must outlive the button.
void connectAddLineButton(QAbstractButton& button, std::function<LineTypeSelectionRequest()> makeRequest,
                          PreferenceManager& preferences);

/// Opens the panel for `request` over `parent`'s window and returns it; it is kept until it has
/// closed (or the window has gone).
std::shared_ptr<chemistryui::LineTypeSelectionPanel> presentLineTypeSelection(QWidget& parent,
                                                                              LineTypeSelectionRequest request,
                                                                              platform::UserDefaults& defaults);

} // namespace velorametrics
