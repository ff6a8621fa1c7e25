/*
 * Keeps one replaceable picker for the process and supplies the default, which turns a request
 * into a selection panel shown as a sheet.
 */
#include "ChemistryUI/ClusterCatalog/LineTypePicker.hpp"

#include <memory>

#include "ChemistryUI/LineTypeSelection/LineTypeSelectionPanel.hpp"

namespace chemistryui {

namespace {

/// The line type selection sheet over the asking widget's window.
void pickInSelectionPanel(QWidget& over, const LineTypePickerRequest& request,
                          std::function<void(const std::optional<chemistry::LineType>&)> onDismiss) {
    LineTypeSelectionViewModel::Values values;
    values.typeUUID = request.typeUUID;
    values.lineTypeLibrary = request.lineTypeLibrary;
    values.noUndefinedLineType = request.noUndefinedLineType;
    values.ionType = request.ionType;
    values.title = request.title;
    values.minimumIsotoplogueAbundance = request.minimumIsotoplogueAbundance;
    // The panel lives until its sheet has answered.
    auto held = std::make_shared<std::shared_ptr<LineTypeSelectionPanel>>(LineTypeSelectionPanel::make(values));
    const auto panel = *held;
    panel->beginSheet(&over, [held, onDismiss](const std::optional<chemistry::LineType>& picked) {
        // Emptying held lets the panel go even if the callback itself is kept longer, while keep
        // holds it until onDismiss has returned.
        const auto keep = std::move(*held);
        if (onDismiss) onDismiss(picked);
    });
}

// Created on first use, so it is ready however early it is asked for. Callers of lineTypePicker()
// get a reference to this one object and see later installs unless they copy it.
LineTypePicker& installed() {
    static LineTypePicker picker = pickInSelectionPanel;
    return picker;
}

} // namespace

void setLineTypePicker(LineTypePicker picker) { installed() = picker ? std::move(picker) : pickInSelectionPanel; }
const LineTypePicker& lineTypePicker() { return installed(); }

} // namespace chemistryui
