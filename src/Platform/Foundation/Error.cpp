/*
 * Turns a captured exception into text by rethrowing it and catching it by type, and ends the
 * process with a message on stderr.
 */
#include "Platform/Foundation/Error.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

std::string errorDescription(const std::exception_ptr& error, std::string_view unknown) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return std::string(unknown);
    }
}

void fatalError(std::string_view message, std::source_location location) {
    std::string text = "Fatal error: ";
    text.append(message);
    text += ": file ";
    text += location.file_name();
    text += ", line ";
    text += std::to_string(location.line());
    text += '\n';
    // Written and flushed before abort, which runs no destructors or exit handlers.
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace platform
