/*
 * Finds a search term without regard to case and cuts the text into runs around the finds. ranges
 * searches lowered copies, and highlightedText uses its offsets to cut the original, which keeps
 * its capitals.
 */
#include "Velorametrics/Core/Settings/HighlightedText.hpp"

#include <algorithm>

namespace velorametrics {

namespace {

// Maps one byte to one byte, so an offset in the lowered copy is valid in the original text.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowered);
    return result;
}

} // namespace

std::vector<std::pair<std::size_t, std::size_t>> ranges(std::string_view term, std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    if (term.empty()) return found;
    const std::string needle = lowercased(term);
    const std::string haystack = lowercased(text);
    // Continues behind the whole match: "aa" in "aaa" gives only (0, 2).
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
        found.emplace_back(at, needle.size());
    return found;
}

std::vector<HighlightedRun> highlightedText(std::string_view searchText, std::string_view text) {
    if (searchText.empty()) return {{std::string(text), HighlightedRun::Style::plain}};
    std::vector<HighlightedRun> runs;
    std::size_t position = 0;
    for (const auto& [start, length] : ranges(lowercased(searchText), text)) {
        // Pushed even when empty, so matches stay at odd indexes of the result.
        runs.push_back({std::string(text.substr(position, start - position)), HighlightedRun::Style::secondary});
        runs.push_back({std::string(text.substr(start, length)), HighlightedRun::Style::match});
        position = start + length;
    }
    runs.push_back({std::string(text.substr(position)), HighlightedRun::Style::secondary});
    return runs;
}

} // namespace velorametrics
