#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The bytes read as UTF-8: valid sequences are kept byte for byte, each ill-formed sequence
/// (its maximal part, as the Unicode standard counts it) becomes one replacement character
/// U+FFFD. Never fails.
std::string decodeUTF8Replacing(std::string_view bytes);

} // namespace platform
