/*
 * Turns a parser failure into text: the constructor stores what the parser hands over, one method
 * words a single failed expectation, and a free function puts the column, and the line if needed,
 * before the message.
 */
#include "SmilesDrawer/Parsing/ParserError.hpp"

#include <cctype>

#include <fmt/format.h>

namespace smilesdrawer {

std::string ParserError::Expectation::description() const {
    // Indexed by the enumerator's value, so the order must follow ExpectationType: class_ has
    // value 1 and gives "class".
    static constexpr const char* words[] = {"literal", "class", "any", "end", "pattern", "other"};
    return std::string(words[static_cast<std::size_t>(type)]) + ": " + message;
}

ParserError::ParserError(std::string message, std::optional<std::vector<Expectation>> expected,
                         std::optional<std::string> found, Location location)
    : platform::Error(std::move(message)), expected_(std::move(expected)), found_(std::move(found)),
      location_(location) {}

std::string locatedMessage(const ParserError& error) {
    const auto& start = error.location().start;
    // Offsets of 0 alone don't mark a whole-text error: a text unreadable from its first character
    // has them too, but carries expectations and so still gets "Column 1".
    if (start.offset == 0 && error.location().end.offset == 0 && !error.expected()) return error.message();
    const auto where = start.line > 1 ? fmt::format("Line {}, column {}", start.line, start.column)
                                      : fmt::format("Column {}", start.column);
    std::string message = error.message();
    // The message now continues after a colon. The cast keeps a negative char out of tolower,
    // where it would be undefined.
    if (!message.empty()) message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    return where + ": " + message;
}

} // namespace smilesdrawer
