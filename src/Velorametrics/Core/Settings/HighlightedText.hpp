#pragma once

// A text with every occurrence of a search term stressed, as the settings window's search shows
// the names of matching settings: the occurrences in the primary colour and bold, the rest in
// the secondary colour. The view draws the runs in its palette's colours.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velorametrics {

struct HighlightedRun {
    enum class Style {
        /// The text as it is (an empty search term).
        plain,
        /// Around the occurrences.
        secondary,
        /// An occurrence: primary colour, bold.
        match,
    };
    std::string text;
    Style style = Style::plain;
    friend bool operator==(const HighlightedRun&, const HighlightedRun&) = default;
};

/// The byte ranges (start, length) of the term's occurrences in the text, in order, found
/// without regard to case (letters A to Z; other characters as they are); an occurrence never
/// starts inside an earlier one. None for an empty term.
std::vector<std::pair<std::size_t, std::size_t>> ranges(std::string_view term, std::string_view text);

/// The text as runs: itself alone for an empty term; else, for each occurrence, the text before
/// it (secondary) and the occurrence (match), then the rest (secondary). "ion" in "Ion Fraction"
/// gives "", "Ion", " Fract", "ion", "".
std::vector<HighlightedRun> highlightedText(std::string_view searchText, std::string_view text);

} // namespace velorametrics
