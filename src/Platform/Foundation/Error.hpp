#pragma once

#include <exception>
#include <source_location>
#include <string>
#include <string_view>

namespace platform {

/// Base of every error type of the system. `what()` is the error's description text.
class Error : public std::exception {
public:
    Error() = default;
    explicit Error(std::string description) : description_(std::move(description)) {}

    const char* what() const noexcept override { return description_.c_str(); }
    const std::string& description() const noexcept { return description_; }

protected:
    void setDescription(std::string description) { description_ = std::move(description); }

private:
    std::string description_;
};

/// The `what()` of a caught error; `unknown` for one that is no std::exception, empty for none.
std::string errorDescription(const std::exception_ptr& error, std::string_view unknown = "unknown error");

/// Stops the program for a violated programming precondition: prints
/// "Fatal error: " + message with the file and line of the caller, then aborts.
[[noreturn]] void fatalError(std::string_view message,
                             std::source_location location = std::source_location::current());

} // namespace platform
