/*
 * Turns the text of a kernel into a list of variable assignments, or into the first error found.
 * parseTextKernel cuts the text into lines, follows the section markers and hands data lines to a
 * Parser, which keeps an unfinished assignment between lines. Parser::readDataLine opens an
 * assignment, readItems fills it and finishAssignment moves it to the result. Numbers go through
 * parseKernelNumber, which also serves other callers, and @-dates through tparse.
 */
#include "Spice/Toolkit/TextKernel.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "Spice/Toolkit/TimeParsing.hpp"

namespace spice::toolkit {

namespace {

constexpr std::size_t maximumNameLength = 32;

// Returns a view into the same characters. Dropping a trailing carriage return lets lines with
// CRLF endings match the markers.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Commas count like blanks, so a run of them separates just once: "(1,,2)" holds two items.
bool isItemDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// State carried from line to line while one kernel is read. The flags describe current: inValue
// covers the whole time its value is awaited or incomplete, inParentheses the part inside a list.
struct Parser {
    // A view, so the caller's name has to outlive the parser.
    std::string_view source;
    std::vector<KernelAssignment> result;
    std::optional<TextKernelError> error;

    // The assignment being read and whether its value list is still open.
    KernelAssignment current;
    bool inValue = false;      // after the "=" and before the value is complete
    bool inParentheses = false;
    // Set by addNumber and addText; it tells an empty list "()" from a filled one.
    bool haveItem = false;
    // Line on which the open assignment began, so that an unfinished value is reported where it
    // starts and not where the text ends.
    std::size_t currentLine = 0;

    // Keeps the first error; later calls leave it alone.
    void fail(std::string shortMessage, std::size_t line, std::string what) {
        if (!error)
            error = TextKernelError{std::move(shortMessage),
                                    fmt::format("{} (line {} of the text kernel {}).", what, line, source)};
    }

    // Appends to the current value. An assignment starts out with an empty number list, so the
    // type is settled by its first item and a mismatch arises only once the other kind of list
    // holds something.
    bool addNumber(double value, std::size_t line) {
        if (auto* texts = std::get_if<std::vector<std::string>>(&current.values); texts && !texts->empty()) {
            fail("SPICE(TYPEMISMATCH)", line, fmt::format("The variable {} mixes numbers and texts", current.name));
            return false;
        }
        if (!std::holds_alternative<std::vector<double>>(current.values)) current.values = std::vector<double>{};
        std::get<std::vector<double>>(current.values).push_back(value);
        haveItem = true;
        return true;
    }

    bool addText(std::string value, std::size_t line) {
        if (auto* numbers = std::get_if<std::vector<double>>(&current.values); numbers && !numbers->empty()) {
            fail("SPICE(TYPEMISMATCH)", line, fmt::format("The variable {} mixes numbers and texts", current.name));
            return false;
        }
        if (!std::holds_alternative<std::vector<std::string>>(current.values))
            current.values = std::vector<std::string>{};
        std::get<std::vector<std::string>>(current.values).push_back(std::move(value));
        haveItem = true;
        return true;
    }

    // Called at the closing parenthesis or after a single bare item. Clearing inValue makes
    // further items on the same line an error, and lets the next line start a new assignment.
    void finishAssignment() {
        result.push_back(std::move(current));
        current = KernelAssignment{};
        inValue = inParentheses = haveItem = false;
    }

    // Reads the items of `rest`; returns false after an error.
    bool readItems(std::string_view rest, std::size_t line) {
        std::size_t i = 0;
        while (i < rest.size()) {
            const char c = rest[i];
            // Skipped before the inValue test, so blanks or commas after a complete value do no
            // harm, while "A = 5 6" fails at the 6.
            if (isItemDelimiter(c)) {
                ++i;
                continue;
            }
            if (!inValue) {
                fail("SPICE(KERNELPOOLSYNTAX)", line, "Text follows a complete assignment");
                return false;
            }
            if (c == '(') {
                if (inParentheses || haveItem) {
                    fail("SPICE(UNBALANCEDPAREN)", line, "A \"(\" opens a second list");
                    return false;
                }
                inParentheses = true;
                ++i;
                continue;
            }
            if (c == ')') {
                if (!inParentheses) {
                    fail("SPICE(UNBALANCEDPAREN)", line, "A \")\" closes no list");
                    return false;
                }
                if (!haveItem) {
                    fail("SPICE(BADVARASSIGN)", line, fmt::format("The list of {} is empty", current.name));
                    return false;
                }
                ++i;
                finishAssignment();
                // The assignment is already finished, so this has to bypass the test at the end of
                // the loop, which would store a second, empty one.
                continue;
            }
            if (c == '\'') {
                std::string text;
                std::size_t j = i + 1;
                bool closed = false;
                while (j < rest.size()) {
                    if (rest[j] == '\'') {
                        // A doubled quote is one quote inside the text: 'it''s' yields it's. A
                        // single one ends the text.
                        if (j + 1 < rest.size() && rest[j + 1] == '\'') {
                            text.push_back('\'');
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    text.push_back(rest[j++]);
                }
                if (!closed) {
                    fail("SPICE(UNBALANCEDQUOTE)", line, "A quoted text is not closed on its line");
                    return false;
                }
                if (!addText(std::move(text), line)) return false;
                i = j;
            } else {
                // A bare item runs to the next delimiter, parenthesis or quote, so "5)" gives 5
                // and leaves the parenthesis for the next round. The first character is none of
                // these, so the item has at least one character.
                std::size_t j = i;
                while (j < rest.size() && !isItemDelimiter(rest[j]) && rest[j] != ')' && rest[j] != '(' && rest[j] != '\'')
                    ++j;
                const std::string_view item = rest.substr(i, j - i);
                // The date is a single bare item and therefore cannot contain blanks or commas;
                // its seconds are stored as an ordinary number.
                if (item.front() == '@') {
                    std::string why;
                    auto seconds = tparse(item.substr(1), why);
                    if (!seconds) {
                        fail("SPICE(BADTIMESPEC)", line, fmt::format("The date {} cannot be read: {}", item, why));
                        return false;
                    }
                    if (!addNumber(*seconds, line)) return false;
                } else if (auto number = parseKernelNumber(item)) {
                    if (!addNumber(*number, line)) return false;
                } else {
                    fail("SPICE(NUMBEREXPECTED)", line, fmt::format("\"{}\" is neither a number, a quoted text nor a date", item));
                    return false;
                }
                i = j;
            }
            // Outside parentheses one item is the whole value.
            if (!inParentheses) finishAssignment();
        }
        return true;
    }

    // Returns false once an error is recorded; parseTextKernel looks at the error itself. Blank
    // lines are passed over, even inside an open list.
    bool readDataLine(std::string_view line, std::size_t lineNumber) {
        const std::string_view content = trim(line);
        if (content.empty()) return true;
        if (inValue) return readItems(content, lineNumber);
        // A new assignment: NAME = ..., NAME += ...
        std::size_t i = 0;
        // Stopping at "+" lets "A+=3" be read without blanks. It also means a name cannot contain
        // one: "A+B = 3" leaves "+B = 3", which is refused as no assignment.
        while (i < content.size() && content[i] != ' ' && content[i] != '\t' && content[i] != '=' && content[i] != '+')
            ++i;
        const std::string_view name = content.substr(0, i);
        std::string_view rest = trim(content.substr(i));
        bool append = false;
        if (rest.starts_with("+=")) {
            append = true;
            rest.remove_prefix(2);
        } else if (rest.starts_with("=")) {
            rest.remove_prefix(1);
        } else {
            fail("SPICE(BADVARASSIGN)", lineNumber, fmt::format("\"{}\" is not an assignment", content));
            return false;
        }
        if (name.empty()) {
            fail("SPICE(BADVARNAME)", lineNumber, "An assignment has no variable name");
            return false;
        }
        if (name.size() > maximumNameLength) {
            fail("SPICE(BADVARNAME)", lineNumber,
                 fmt::format("The variable name {} is longer than {} characters", name, maximumNameLength));
            return false;
        }
        // The empty number list is a neutral start that addText replaces when the first item is a
        // text.
        current = KernelAssignment{std::string(name), append, std::vector<double>{}, lineNumber};
        inValue = true;
        currentLine = lineNumber;
        if (trim(rest).empty()) return true; // the value starts on a later line
        return readItems(rest, lineNumber);
    }
};

// The marker has to stand alone on its line, in lower case, with nothing but blanks or tabs around
// it.
bool isMarker(std::string_view line, std::string_view marker) { return trim(line) == marker; }

} // namespace

bool hasDataMarker(std::string_view text) {
    // A last line without a newline is checked too: end becomes the text size and the next start
    // lies beyond it, which ends the loop. An empty text counts as one empty line.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (isMarker(text.substr(start, end - start), "\\begindata")) return true;
        start = end + 1;
    }
    return false;
}

std::optional<double> parseKernelNumber(std::string_view text) {
    if (text.empty() || text.size() > 80) return std::nullopt;
    std::string s(text);
    // std::from_chars does not know the D exponent: "1.5D-3" becomes "1.5E-3", which is 0.0015.
    for (char& c : s)
        if (c == 'D' || c == 'd') c = 'E';
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // std::from_chars accepts a leading minus but no plus.
    if (*first == '+') ++first;
    if (first == last) return std::nullopt;
    // A leading point or a trailing point ("5.") are both numbers in the kernel notation.
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    // The whole text has to be used up, so "12abc" is no number, and the finite test turns away
    // "inf" and "nan", which std::from_chars would accept.
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::variant<std::vector<KernelAssignment>, TextKernelError> parseTextKernel(std::string_view text,
                                                                             std::string_view source) {
    Parser parser;
    parser.source = source;
    bool inData = false;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Comment lines count as well, so the numbers in messages match the file as an editor
        // shows it.
        ++lineNumber;
        if (isMarker(line, "\\begindata")) {
            if (parser.inValue) parser.fail("SPICE(UNBALANCEDPAREN)", lineNumber, "A list is still open at \\begindata");
            inData = true;
        } else if (isMarker(line, "\\begintext")) {
            if (parser.inValue)
                parser.fail("SPICE(UNBALANCEDPAREN)", parser.currentLine,
                            fmt::format("The value of {} is not complete", parser.current.name));
            inData = false;
        } else if (inData) {
            parser.readDataLine(line, lineNumber);
        }
        // The first error ends the reading and the assignments gathered so far are dropped, so the
        // caller gets either the complete list or an error.
        if (parser.error) return *parser.error;
        if (end == text.size()) break;
        start = end + 1;
    }
    // Catches a list never closed, or a name and "=" with no value after them, when no later
    // marker exposed it.
    if (parser.inValue)
        parser.fail("SPICE(UNBALANCEDPAREN)", parser.currentLine,
                    fmt::format("The value of {} is not complete at the end of the kernel", parser.current.name));
    if (parser.error) return *parser.error;
    return std::move(parser.result);
}

} // namespace spice::toolkit
