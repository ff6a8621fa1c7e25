#include "SmilesDrawer/Parsing/ParserError.hpp"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace smilesdrawer {

std::string ParserError::Expectation::description() const {
    static constexpr const char* words[] = {"literal", "class", "any", "end", "pattern", "other"};
    return std::string(words[static_cast<std::size_t>(type)]) + ": " + message;
}

ParserError::ParserError(std::string message, std::optional<std::vector<Expectation>> expected,
                         std::optional<std::string> found, Location location)
    : platform::Error(std::move(message)), expected_(std::move(expected)), found_(std::move(found)),
      location_(location) {}

std::string locatedMessage(const ParserError& error) {
    const auto& start = error.location().start;
    const auto where = start.line > 1 ? fmt::format("Line {}, column {}", start.line, start.column)
                                      : fmt::format("Column {}", start.column);
    if (!error.expected()) {
        if (start.offset == 0 && error.location().end.offset == 0) return error.message();
        std::string message = error.message();
        if (!message.empty()) message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
        return where + ": " + message;
    }
    // What would have been accepted at the furthest position, each once, in the order tried.
    std::vector<std::string> accepted;
    for (const auto& expectation : *error.expected()) {
        std::string text;
        switch (expectation.type) {
        case ParserError::ExpectationType::class_: text = "a digit"; break;
        case ParserError::ExpectationType::pattern: {
            const auto& p = expectation.message;
            // "^[NOPSFI]" reads as "one of NOPSFI", "^[1-9]" as "one of 1-9".
            const auto inner = p.size() > 3 ? p.substr(2, p.size() - 3) : p;
            text = "one of " + inner;
            break;
        }
        default: text = "\"" + expectation.message + "\""; break;
        }
        if (std::find(accepted.begin(), accepted.end(), text) == accepted.end()) accepted.push_back(text);
    }
    std::string list;
    for (std::size_t i = 0; i < accepted.size(); ++i) list += (i == 0 ? "" : ", ") + accepted[i];
    if (start.offset == error.location().end.offset && error.found())
        return fmt::format("{}: \"{}\" cannot be read here; expected {}.", where, *error.found(), list);
    return fmt::format("{}: expected {}.", where, list);
}

} // namespace smilesdrawer
