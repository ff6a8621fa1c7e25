#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The bytes read as UTF-8: valid sequences are kept byte for byte, each ill-formed sequence
/// (its maximal part, as the Unicode standard counts it) becomes one replacement character
/// U+FFFD. Never fails.
std::string decodeUTF8Replacing(std::string_view bytes);

/// Whether the bytes are well-formed UTF-8 throughout.
bool isValidUTF8(std::string_view bytes) noexcept;

/// The bytes as text that shows what they are: valid UTF-8 is kept byte for byte, each byte of
/// an ill-formed sequence is written "\xNN" (upper-case hex). For names that are bytes, not text
/// (file names), where a replacement character would hide which bytes they hold. Never fails.
std::string escapeInvalidUTF8(std::string_view bytes);

} // namespace platform
