#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// printf-style formatting with the C locale's decimal point, whatever locale the process runs
/// in (as the platform's string-format operation does). Only for formats fixed in the code.
std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Formats one floating-point value with a printf-style format given at run time. The format
/// must hold exactly one floating conversion (%f, %e, %g, %a and their upper-case forms, with
/// flags, width and precision) besides literal text and "%%"; any other format gives none.
std::optional<std::string> formatFloatingValue(std::string_view format, double value);

} // namespace platform
