#pragma once

// The search rule of the chemistry windows' search fields over formula texts: the stored texts
// write mass numbers and counts in superscript and subscript digits ("³⁹K", "H₂O"), a user types
// plain ones ("39K", "H2O"); both sides are compared with those digits (and the superscript
// signs) read as plain ones. Letter case counts, as it does in the windows' searches. Any thread.

#include <string>
#include <string_view>

namespace chemistryui {

/// The text with superscript and subscript digits and signs replaced by their ASCII forms.
std::string plainScriptText(std::string_view text);

/// `text` contains `search` once both are plain script text; an empty search matches.
bool searchMatches(std::string_view text, std::string_view search);

} // namespace chemistryui
