/*
 * Turns a caught error into an alert with a title.
 */
#include "Velorametrics/ViewModels/VelorametricsAlert.hpp"

#include "Velorametrics/Model/ProjectError.hpp"

namespace velorametrics {

VelorametricsAlert VelorametricsAlert::make(std::string title, const std::exception_ptr& error) {
    VelorametricsAlert alert;
    alert.title = std::move(title);
    try {
        // Rethrowing a null exception_ptr is undefined, so without an error nothing is thrown and
        // the message stays unset.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        alert.message = alertMessage(e);
    } catch (...) {
        alert.message = "Unknown error";
    }
    return alert;
}

} // namespace velorametrics
