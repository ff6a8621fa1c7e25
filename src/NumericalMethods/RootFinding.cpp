/*
 * Prints a line to standard output and flushes it at once.
 */
#include "NumericalMethods/RootFinding.hpp"

namespace numericalmethods::detail {

void printLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace numericalmethods::detail
