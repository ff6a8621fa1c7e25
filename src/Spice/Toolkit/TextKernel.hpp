#pragma once

// The text-kernel language: data sections between "\begindata" and "\begintext" (everything
// before the first "\begindata" is comment), assignments "NAME = value" and "NAME += value",
// a value being one item or a parenthesised list of items separated by blanks or commas,
// possibly over several lines. Items are numbers (a D or E exponent, either case), texts in
// single quotes (a doubled quote stands for one quote) or @-dates (seconds past J2000 counted
// without leap seconds). A list holds numbers or texts, never both.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace spice::toolkit {

struct KernelAssignment {
    std::string name;
    bool append = false;  // "+=" rather than "="
    std::variant<std::vector<double>, std::vector<std::string>> values;
    std::size_t line = 0; // line of the name, counted from 1
};

struct TextKernelError {
    std::string shortMessage; // "SPICE(...)"
    std::string message;      // long message, naming the line
};

/// Reads a whole kernel text; `source` names it in error messages.
std::variant<std::vector<KernelAssignment>, TextKernelError> parseTextKernel(std::string_view text,
                                                                             std::string_view source);

/// Whether the text has a line "\begindata": a file without one is no text kernel (an empty
/// file, a web page saved in a kernel's place).
bool hasDataMarker(std::string_view text);

/// Reads one number in the kernel's notation ("1.5D-3", "-2", ".5", "1E10"), the whole text.
std::optional<double> parseKernelNumber(std::string_view text);

} // namespace spice::toolkit
