// Prints where an installed program finds each resource named on the command line, one line
// each; exits with 1 when one is missing.
#include <iostream>

#include "Initialization/Initialization.hpp"
#include "Platform/Foundation/Paths.hpp"

int main(int argc, char** argv) {
    initialization::initialize();
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (const auto file = platform::resourceFile(argv[i])) {
            std::cout << file->string() << '\n';
        } else {
            std::cout << "missing: " << argv[i] << '\n';
            status = 1;
        }
    }
    return status;
}
