/*
 * Picks the text an alert shows for an error, given as a reference or as an exception_ptr.
 */
#include "Platform/Foundation/Alert.hpp"

namespace platform {

std::string alertMessage(const std::exception& error) {
    if (const auto* own = dynamic_cast<const AlertText*>(&error)) return own->alertText();
    return error.what();
}

Alert::Alert(std::string title, const std::exception& error) : title(std::move(title)), message(alertMessage(error)) {}

Alert::Alert(std::string title, const std::exception_ptr& error) : title(std::move(title)) {
    try {
        // An exception_ptr reveals its error only by rethrowing, and rethrowing a null one is
        // undefined.
        if (error) std::rethrow_exception(error);
        message = std::string();
    } catch (const std::exception& e) {
        message = alertMessage(e);
    } catch (...) {
        message = "unknown error";
    }
}

} // namespace platform
