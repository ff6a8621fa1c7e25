/*
 * Turns a caught error, held directly or through an exception pointer, into an alert's message.
 */
#include "Velorametrics/Core/Application/VelorametricsAlert.hpp"

#include "Velorametrics/Core/Project/ProjectError.hpp"

namespace velorametrics {

VelorametricsAlert::VelorametricsAlert(std::string title, const std::exception& error)
    : title(std::move(title)), message(alertMessage(error)) {}

VelorametricsAlert::VelorametricsAlert(std::string title, const std::exception_ptr& error) : title(std::move(title)) {
    try {
        if (error) std::rethrow_exception(error);
        // Reached only for a null pointer, which std::rethrow_exception must not be given.
        message = std::string();
    } catch (const std::exception& e) {
        message = alertMessage(e);
    } catch (...) {
        // A thrown value not derived from std::exception offers no what().
        message = "unknown error";
    }
}

} // namespace velorametrics
