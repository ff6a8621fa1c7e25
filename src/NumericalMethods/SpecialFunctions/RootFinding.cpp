#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"

#include <stdio.h> // flockfile

namespace numericalmethods::detail {

void printLine(const char* text) {
    // One locked write per message, so that lines from concurrent calls never interleave.
    ::flockfile(stdout);
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    ::funlockfile(stdout);
}

} // namespace numericalmethods::detail
