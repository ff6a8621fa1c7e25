/*
 * Picks an alert's text by the error's dynamic type, so errors must arrive by reference: a copy
 * sliced to std::exception would lose the description.
 */
#include "ChemistryUI/Kit/ChemistryAlert.hpp"

#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"

namespace chemistryui {

std::string alertMessage(const std::exception& error) {
    if (const auto* maintenance = dynamic_cast<const LineTypeMaintenanceError*>(&error))
        return maintenance->description();
    return error.what();
}

ChemistryAlert::ChemistryAlert(std::string title, const std::exception& error)
    : ChemistryAlert(std::move(title), std::optional(alertMessage(error))) {}

} // namespace chemistryui
