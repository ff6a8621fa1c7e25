#pragma once

// Splitting text into user-perceived characters (extended grapheme clusters): a letter with its
// combining marks, a flag, an emoji sequence joined by zero-width joiners, and "\r\n" are each
// one character. The boundaries follow the platform's Unicode rules (ICU), which stay out of
// this header.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The user-perceived characters of UTF-8 text, in order, each as its UTF-8 bytes. The pieces
/// joined give the text back byte for byte; a byte that is no valid UTF-8 stays in the piece it
/// falls into (it counts as one replacement character for the boundaries). Thread-safe.
std::vector<std::string> userPerceivedCharacters(std::string_view text);

} // namespace platform
