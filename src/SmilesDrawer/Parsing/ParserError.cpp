#include "SmilesDrawer/Parsing/ParserError.hpp"

namespace smilesdrawer {

std::string ParserError::Expectation::description() const {
    static constexpr const char* words[] = {"literal", "class", "any", "end", "pattern", "other"};
    return std::string(words[static_cast<std::size_t>(type)]) + ": " + message;
}

ParserError::ParserError(std::string message, std::optional<std::vector<Expectation>> expected,
                         std::optional<std::string> found, Location location)
    : platform::Error(std::move(message)), expected_(std::move(expected)), found_(std::move(found)),
      location_(location) {}

} // namespace smilesdrawer
