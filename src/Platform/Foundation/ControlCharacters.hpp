#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The text with its control characters written out, so that a name or identifier from a file
/// or the network cannot break a log line, forge another or hide behind a NUL: "\n", "\r" and
/// "\t" for line feed, carriage return and tab, "\xNN" for the other C0 characters and DEL,
/// "\u{NNNN}" for the C1 characters (U+0080 to U+009F). Everything else, invalid UTF-8
/// included, stays as it is. The logger writes every entry through it.
std::string escapeControlCharacters(std::string_view text);

} // namespace platform
