#pragma once

// The error of the SMILES parser: its message, and for a text that could not be read to its end
// what would have been accepted at the furthest position reached, the character where reading
// stopped and where both lie.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"

namespace smilesdrawer {

class ParserError : public platform::Error {
public:
    enum class ExpectationType { literal, class_, any, end, pattern, other };

    /// One test that failed: a literal text, a digit class, or a character pattern.
    struct Expectation {
        ExpectationType type = ExpectationType::literal;
        /// The literal or the pattern ("^[NOPSFI]"); empty for a class.
        std::string message;
        /// "1" and "9" for the digit class, none otherwise.
        std::vector<std::string> parts;
        bool inverted = false;
        bool ignoreCase = false;

        /// "literal: l", "pattern: ^[1-9]", "class: ".
        std::string description() const;

        friend bool operator==(const Expectation&, const Expectation&) = default;
    };

    struct Position {
        /// Index of the character in the text, counted in user-perceived characters from 0.
        std::int64_t offset = 0;
        /// From 1.
        std::int64_t line = 1;
        /// From 1.
        std::int64_t column = 1;

        friend bool operator==(const Position&, const Position&) = default;
    };

    struct Location {
        Position start;
        Position end;

        friend bool operator==(const Location&, const Location&) = default;
    };

    ParserError(std::string message, std::optional<std::vector<Expectation>> expected, std::optional<std::string> found,
                Location location);

    const std::string& message() const noexcept { return description(); }
    /// The expectations that failed at the furthest position, in the order they failed (only
    /// for a text that was not read to its end).
    const std::optional<std::vector<Expectation>>& expected() const noexcept { return expected_; }
    /// The character at which reading stopped (only for a text that was not read to its end).
    const std::optional<std::string>& found() const noexcept { return found_; }
    const Location& location() const noexcept { return location_; }

private:
    std::optional<std::vector<Expectation>> expected_;
    std::optional<std::string> found_;
    Location location_;
};

/// The error as a person reads it: the column where it lies and what is wrong there ("Column 2:
/// the ring bond is not closed.", "Column 6: the ring digit \"2\" has no atom before it."); an
/// error about the whole text is its message alone.
std::string locatedMessage(const ParserError& error);

} // namespace smilesdrawer
