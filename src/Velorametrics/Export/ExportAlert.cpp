/*
 * Turns an exception into an alert, preferring the `details` of a ProjectError, found by its
 * dynamic type, over the general `what()` text.
 */
#include "Velorametrics/Export/ExportAlert.hpp"

#include "Velorametrics/Model/ProjectError.hpp"

namespace velorametrics {

ExportAlert ExportAlert::fromError(std::string title, const std::exception& error) {
    ExportAlert alert;
    alert.title = std::move(title);
    if (const auto* projectError = dynamic_cast<const ProjectError*>(&error)) alert.message = projectError->details;
    else alert.message = error.what();
    return alert;
}

} // namespace velorametrics
